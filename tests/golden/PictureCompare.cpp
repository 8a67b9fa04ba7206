/*
 * Judges a screenshot against its golden picture and draws where they part. Both compare and
 * differencePicture measure a pixel by channelDifference, so with the same limits the pixels
 * counted as different are the ones painted red. Alpha plays no part in the judgement. A result
 * passes only if the share of different pixels and the mean difference both stay within their
 * limits.
 */
#include "golden/PictureCompare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace curbside::golden {

namespace {

/// The largest of the three colour channels' differences.
int channelDifference(const std::uint8_t* a, const std::uint8_t* b, int& sum) {
    int most = 0;
    for (int c = 0; c < 3; ++c) {
        int d = std::abs(int(a[c]) - int(b[c]));
        // Added to, not set, so the caller must pass in a zeroed sum to get one pixel's figure.
        sum += d;
        most = std::max(most, d);
    }
    return most;
}

}  // namespace

PictureCompare::Result PictureCompare::compare(const Picture& actual, const Picture& golden,
                                               const Limits& limits) {
    Result r;
    r.sameSize = actual.width == golden.width && actual.height == golden.height &&
                 actual.width > 0 && actual.height > 0;
    if (!r.sameSize) return r;
    long long total = 0;
    // The box starts inside out, so the first different pixel sets it. Right and bottom are
    // exclusive: a single one at (5, 7) gives left 5, right 6, top 7, bottom 8.
    r.left = actual.width;
    r.top = actual.height;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            int sum = 0;
            int d = channelDifference(actual.at(x, y), golden.at(x, y), sum);
            total += sum;
            r.maxDifference = std::max(r.maxDifference, d);
            // Small differences skip the count and the box but are already in the total, so a
            // faint shift over the whole frame can still fail on the mean.
            if (d <= limits.channelThreshold) continue;
            ++r.differentPixels;
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1);
            r.bottom = std::max(r.bottom, y + 1);
        }
    if (r.differentPixels == 0) r.left = r.top = 0;
    double pixels = double(actual.width) * double(actual.height);
    r.differentShare = double(r.differentPixels) / pixels;
    // Averaged over channels, not pixels: in a 10 x 10 picture, one pixel off by 30 in each
    // channel gives 90 / 300 = 0.3.
    r.meanDifference = double(total) / (pixels * 3);
    r.passes = r.differentShare <= limits.maxDifferentShare &&
               r.meanDifference <= limits.maxMeanDifference;
    return r;
}

std::string PictureCompare::Result::describe(const Limits& limits) const {
    if (!sameSize) return "the pictures differ in size";
    char line[320];
    std::snprintf(line, sizeof line,
                  "%ld pixels differ by more than %d (%.3f%%, limit %.3f%%), mean difference "
                  "%.3f (limit %.3f), largest %d",
                  differentPixels, limits.channelThreshold, differentShare * 100,
                  limits.maxDifferentShare * 100, meanDifference, limits.maxMeanDifference,
                  maxDifference);
    std::string out = line;
    if (differentPixels > 0) {
        std::snprintf(line, sizeof line, ", all inside x %d to %d, y %d to %d", left, right - 1,
                      top, bottom - 1);
        out += line;
    }
    return out;
}

Picture PictureCompare::differencePicture(const Picture& actual, const Picture& golden,
                                          const Limits& limits) {
    // With unequal sizes pixels cannot be paired, so the result is just the darkened actual
    // picture.
    bool same = actual.width == golden.width && actual.height == golden.height;
    const Picture& base = same ? golden : actual;
    Picture out = base;
    for (int y = 0; y < base.height; ++y)
        for (int x = 0; x < base.width; ++x) {
            const std::uint8_t* g = base.at(x, y);
            std::uint8_t* o = out.at(x, y);
            // A quarter of the brightness, so that the marks stand out on any background.
            auto grey = std::uint8_t((int(g[0]) * 3 + int(g[1]) * 6 + int(g[2])) / 40);
            o[0] = o[1] = o[2] = grey;
            o[3] = 255;
            if (!same) continue;
            int sum = 0;
            int d = channelDifference(actual.at(x, y), g, sum);
            if (d > limits.channelThreshold) {
                // Runs up to 255 for the largest possible d, 255, and never falls below 160, so a
                // slight excess still shows; d = 51 gives 160 + 19 = 179.
                o[0] = std::uint8_t(160 + d * 95 / 255);
                o[1] = o[2] = 0;
            } else if (d > 0) {
                // Faint on purpose: a whole frame a level off should not hide the red.
                o[2] = std::uint8_t(std::min(255, grey + d * 4));
            }
        }
    return out;
}

}  // namespace curbside::golden
