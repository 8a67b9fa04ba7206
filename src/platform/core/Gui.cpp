/*
 * Stores the labels drawn in a GUI pass and searches them by text; entries from count_ on are
 * leftovers whose storage gets reused.
 */
#include "platform/core/Gui.h"

namespace curbside {

void Gui::label(Rect rect, std::string_view text, Color color, int fontSize) {
    if (count_ == labels_.size()) labels_.emplace_back();
    Label& l = labels_[count_++];
    l.rect = rect;
    l.text.assign(text);
    l.color = color;
    l.fontSize = fontSize;
}

bool Gui::drew(std::string_view text) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (labels_[i].text == text) return true;
    return false;
}

}  // namespace curbside
