/*
 * Installs one handler for SIGINT and SIGTERM that stores the signal's number in a flag, which the
 * static queries read until the saved handlers are put back.
 */
#include "app/StopSignals.h"

#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previous_int {};
struct sigaction g_previous_term {};

void on_signal(int number) {
    g_received = number;
}

}  // namespace

StopSignals::StopSignals() {
    // Cleared before the handler goes in: done afterwards, it could wipe out a signal that had
    // just arrived.
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previous_int);
    sigaction(SIGTERM, &action, &g_previous_term);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &g_previous_int, nullptr);
    sigaction(SIGTERM, &g_previous_term, nullptr);
}

bool StopSignals::received() {
    return g_received != 0;
}

std::string StopSignals::name() {
    return g_received == SIGINT ? "SIGINT" : g_received == SIGTERM ? "SIGTERM" : "a stop signal";
}

}  // namespace app
