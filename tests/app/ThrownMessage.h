#pragma once

#include <functional>
#include <string>

#include "app/ScriptError.h"

namespace curbside::test {

/// The message of the script error `f` throws, or "nothing thrown".
inline std::string thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const ScriptError& e) {
        return e.message;
    }
    return "nothing thrown";
}

}  // namespace curbside::test
