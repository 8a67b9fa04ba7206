/*
 * Averages the unscaled frame time in update and draws it as text in onGUI, so game-time scaling
 * does not distort the reading.
 */
#include "behaviours/FpsHesapla.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Gui.h"
#include "platform/core/Registry.h"

namespace curbside {

void FpsHesapla::update() {
    // Closes a tenth of the gap each frame. Starting at 0 with 0.020 s frames it reads 0.002, then
    // 0.0038, so early values are too small.
    deltaTime += (engine().unscaledDeltaTime() - deltaTime) * 0.1f;
}

void FpsHesapla::format(float frameTime, std::string& out) {
    char buffer[64];
    double ms = static_cast<double>(frameTime) * 1000.0;
    double fps = frameTime > 0 ? 1.0 / static_cast<double>(frameTime) : 0.0;
    int n = std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", ms, fps);
    out.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void FpsHesapla::onGUI() {
    Engine& e = engine();
    int h = e.screenHeight();
    int w = e.screenWidth();
    // Two percent of the screen height, in whole pixels: 1080 gives 21.
    int size = h * 2 / 100;
    format(deltaTime, text_);
    e.gui().label(Rect{0, 0, static_cast<float>(w), static_cast<float>(size)}, text_,
                  Color{0, 0, 0.5f, 1}, size);
}

void FpsHesapla::bind(Registry& registry) {
    ClassBuilder<FpsHesapla>(registry, "FpsHesapla").base<Component>();
}

}  // namespace curbside
