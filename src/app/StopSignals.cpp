#include "app/StopSignals.h"

#include <csignal>

namespace curbside {

namespace {

volatile std::sig_atomic_t gCaught = 0;

extern "C" void onStopSignal(int signal) {
    // The first one counts: `timeout` sends its signal to the process and then to its whole
    // group, so the same stop often comes twice.
    if (gCaught == 0) gCaught = signal;
}

}  // namespace

void StopSignals::install() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignals::caught() {
    return gCaught;
}

void StopSignals::check() {
    if (int s = gCaught) throw Stopped{s};
}

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

}  // namespace curbside
