#pragma once

#include <string>

#include "platform/core/Component.h"

namespace curbside {

/// On a text label: shows the text of `key` in the current language ("@@" as a line break),
/// and keeps showing it, so a language switch appears in the next frame. A key the table
/// does not have leaves the label's own text.
class LocalizationText : public Component {
  public:
    static void bind(Registry& registry);

    std::string key = " ";

    void start() override;
    void update() override;

  private:
    void apply();
    const std::string* source_ = nullptr;  ///< the table text `translated_` was made from
    std::string translated_;               ///< reused: no allocation once the text is known
};

}  // namespace curbside
