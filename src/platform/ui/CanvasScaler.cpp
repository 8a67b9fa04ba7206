/*
 * Turns a window's pixel size into the canvas scale and the canvas size.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>

namespace curbside {

CanvasScaler::Fit CanvasScaler::fit(int windowWidth, int windowHeight) {
    Fit f;
    // Returning here also keeps a zero scale out of the divisions below.
    if (windowWidth <= 0 || windowHeight <= 0) return f;
    float w = float(windowWidth), h = float(windowHeight);
    // For 1920 x 1440, min(1.5, 2) is 1.5 and the canvas 1280 x 960.
    f.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    f.width = w / f.scale;
    f.height = h / f.scale;
    return f;
}

}  // namespace curbside
