// The countermarch executable: the desktop window by default, headless subcommands for tools.
#include "platform/log.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    engine::Log::Info("countermarch: nothing to run yet");
    return 0;
}
