#pragma once

#include <memory>
#include <string>

#include "platform/content/Sprite.h"
#include "platform/core/Component.h"

namespace curbside {

/// On an image: shows the picture `zh` in Chinese and `en` in English, switching in the next
/// frame after the language changes. Other language codes leave the picture alone.
class LocalizationImage : public Component {
  public:
    static void bind(Registry& registry);

    std::shared_ptr<Sprite> zh, en;
    std::string key;  ///< the language applied last

    void start() override;
    void update() override;

  private:
    void apply(const std::string& language);
};

}  // namespace curbside
