#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace curbside {

/// An argument of a host call: the host takes ordered integers and strings.
using HostArgument = std::variant<int, std::string>;
/// What a host method may answer.
using HostResult = std::variant<int, bool, std::string>;

/// The native application the game runs inside. The game calls its methods by name; the host
/// answers some of them, and later sends messages (a completed rewarded video) to a named
/// scene object through the engine, which delivers them between frames on the main thread.
/// Where a host sends what it has to tell the game: a message to a named scene object (delivered
/// between frames on the main thread) and the request to quit. The engine is one.
class HostMessageSink {
  public:
    virtual ~HostMessageSink() = default;
    virtual void postHostMessage(std::string objectName, std::string method) = 0;
    virtual void quitFromHost() = 0;
};

class HostApplication {
  public:
    virtual ~HostApplication() = default;

    /// Calls host method `method`; the result is empty for methods that answer nothing.
    virtual std::optional<HostResult> call(std::string_view method,
                                           std::span<const HostArgument> arguments) = 0;
    /// Called by the engine at the end of every frame with the frame's real time, so that a
    /// host stand-in can send its delayed messages.
    virtual void update(double /*realDeltaTime*/) {}
};

}  // namespace curbside
