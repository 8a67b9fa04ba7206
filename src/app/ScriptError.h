#pragma once

#include <string>

namespace curbside {

/// The script is wrong or cannot go on: the runner stops at the line and exits with status 2.
/// The message names no place; the runner puts the script's FILE:LINE in front of it.
struct ScriptError {
    std::string message;
};

}  // namespace curbside
