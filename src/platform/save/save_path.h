// Where the game keeps its files on this machine. Pure look-ups: nothing is created here (the store
// creates the folders it needs when it opens).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// $XDG_DATA_HOME/countermarch, else ~/.local/share/countermarch (home from $HOME or the user database),
// else ./countermarch when no home can be found.
std::filesystem::path UserDataDirectory();

// $COUNTERMARCH_SAVE when set, else save.db in the user data directory.
std::filesystem::path DefaultSavePath();

// The command-line override when given (and not empty), else DefaultSavePath().
std::filesystem::path ResolveSavePath(const std::optional<std::string>& overridePath);

// True when ResolveSavePath gives a path someone named (the override or $COUNTERMARCH_SAVE) rather than
// the game's own place: a file found there may belong to something else.
bool SavePathIsGiven(const std::optional<std::string>& overridePath);

}  // namespace engine
