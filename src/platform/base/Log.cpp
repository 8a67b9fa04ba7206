/*
 * Keeps and echoes diagnostic lines, and searches the kept ones from a given index, so a caller
 * can note size() and later look just at what came after.
 */
#include "platform/base/Log.h"

#include <cstdio>

namespace curbside {

void Log::write(Level level, std::string_view text) {
    if (keep_) lines_.push_back(Line{level, std::string(text)});
    if (echo_) {
        if (level == Level::Error) std::fputs("error: ", stderr);
        // Written by length, because a string_view need not end in a null character.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
}

std::size_t Log::find(std::string_view text, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].text == text) return i;
    }
    return npos;
}

bool Log::contains(std::string_view fragment, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace curbside
