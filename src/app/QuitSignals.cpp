/*
 * Keeps the last SIGTERM or SIGINT in a flag for the game to poll, since a signal handler may do
 * little more than set one.
 */
#include "app/QuitSignals.h"

#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void note_quit_signal(int number) {
    received = number;
}

}  // namespace

void watch_quit_signals() {
    struct sigaction action {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool quit_signal_received() {
    return received != 0;
}

const char* quit_signal_name() {
    // Without a signal this reads "SIGTERM" too, so ask quit_signal_received() first.
    return received == SIGINT ? "SIGINT" : "SIGTERM";
}

}  // namespace app
