/*
 * Registers a subcommand's name and description at once, and leaves its options to a callback that
 * CLI11 runs before it parses the subcommand's own arguments.
 */
#include "tools/shared/command_options.h"

#include <utility>

namespace app {

CLI::App* AddCommandWithOptions(CLI::App& cli, const std::string& name, const std::string& description,
                                std::function<void(CLI::App&)> addOptions, const CommandFilter& wanted) {
    if (wanted && !wanted(name)) return nullptr;
    CLI::App* command = cli.add_subcommand(name, description);
    // The callback owns addOptions, because parsing happens after this call has returned.
    command->preparse_callback([command, addOptions = std::move(addOptions)](std::size_t) {
        if (addOptions) addOptions(*command);
    });
    return command;
}

}  // namespace app
