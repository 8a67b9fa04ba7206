#pragma once

namespace curbside {

/// SIGINT (Ctrl-C) and SIGTERM (`timeout`, `kill`, a CI's cancel) as a request to stop: the
/// handlers only note the signal, and the loop that runs frames (the window's, the headless
/// real-time one, a script's) ends there the normal way, so that the stores are closed, a
/// recording gets its ending and a script's temporary data folder goes. Later signals change
/// nothing (`timeout` sends its own twice); SIGKILL still ends a process that hangs.
///
/// Installed before any window opens: SDL then leaves them as they are (it puts its own only
/// where there is none), so a script in the window stops as a headless one does.
class StopSignals {
  public:
    /// What a script's frame loop throws once a stop was asked for.
    struct Stopped {
        int signal;
    };

    static void install();
    /// The signal that asked to stop, 0 when none did.
    static int caught();
    /// Throws Stopped when a stop was asked for.
    static void check();
    /// The signal's name, as `kill -l` gives it with "SIG" ("SIGTERM").
    static const char* name(int signal);
};

}  // namespace curbside
