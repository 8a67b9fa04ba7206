#pragma once
// How far a drawn frame is from its golden picture, and whether that is still "the same
// picture" for a player. Only red, green and blue count: the window's alpha is not seen.
//
// Mesa's llvmpipe draws the same frame bit for bit on one machine; another CPU (other vector
// widths in its compiled shaders) can move an anti-aliased edge by a sample or a shade by a
// level or two. So a pixel counts as different only past a per-channel threshold, and the
// picture fails when too many pixels differ (a moved, missing or recoloured element) or when
// the mean difference over every channel of every pixel is too high (a tint over the whole
// frame: fog, light, the sky colour).

#include <string>

#include "golden/Picture.h"

namespace curbside::golden {

class PictureCompare {
  public:
    struct Limits {
        /// A pixel differs when one of its channels differs by more than this, of 255.
        /// 16 is about 6%: past a shade of rounding, below a quarter-sample edge change of
        /// strong contrast.
        int channelThreshold = 16;
        /// The picture fails when more than this share of its pixels differ. 0.1% of
        /// 1280 x 720 is 921 pixels: a 30 x 30 patch, or one button's edges moved by a pixel.
        double maxDifferentShare = 0.001;
        /// ... or when the mean absolute difference over every channel of every pixel is
        /// above this, of 255: a tint of half a level over the whole frame.
        double maxMeanDifference = 0.5;
    };

    struct Result {
        bool sameSize = false;
        long differentPixels = 0;
        double differentShare = 0;  ///< of all pixels, 0 to 1
        double meanDifference = 0;  ///< over every RGB channel, 0 to 255
        int maxDifference = 0;      ///< the largest channel difference, 0 to 255
        /// The rectangle holding every different pixel (empty when none).
        int left = 0, top = 0, right = 0, bottom = 0;
        bool passes = false;

        /// One line for the test's output: the figures against the limits.
        std::string describe(const Limits& limits) const;
    };

    static Result compare(const Picture& actual, const Picture& golden, const Limits& limits);

    /// What differs, for a person to look at: the golden picture faded to a dark grey, with
    /// every different pixel in red (brighter the larger the difference) and any difference
    /// below the threshold tinted faintly blue. Pictures of different sizes give the actual
    /// one faded.
    static Picture differencePicture(const Picture& actual, const Picture& golden,
                                     const Limits& limits);
};

}  // namespace curbside::golden
