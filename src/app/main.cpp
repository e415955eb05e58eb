/*
 * Turns the result of app::run into the process exit code through finish_main.
 */
#include "app/App.h"
#include "platform/services/Host.h"

int main(int argc, char** argv) {
    return engine::host::finish_main(app::run(argc, argv));
}
