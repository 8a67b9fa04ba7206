#pragma once

#include <string>

#include "platform/core/Component.h"

namespace curbside {

/// A language panel: its button swaps the choice between Chinese and English and quits the
/// app half a second later, so the next launch starts in the chosen language. While it is
/// shown it keeps "lang" at the flagged language.
class Lang_Change : public Component {
  public:
    static void bind(Registry& registry);

    bool China = false;
    bool English = false;

    void start() override;
    void update() override;
    void LangChange();
    void CloseApp();

    /// The code the flags stand for: "zh" when `China` is set, else "en" when `English` is,
    /// else "zh".
    static const char* chosen(bool china, bool english);

  private:
    void store(const char* code);
    std::string stored_;  ///< what this panel wrote last, so a frame writes only a change
};

}  // namespace curbside
