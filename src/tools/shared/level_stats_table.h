// One line of the level-stats table per level, as the CSV file holds it (and as a worker hands it back):
// the columns are named in kStatsColumns; the winning order is quoted, "X,Y X,Y ...".
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/shared/level_stats.h"

namespace app {

struct StatsRow {
    int level = 0;  // 1-based position in the list measured
    std::string file;
    LevelStats stats;
};

extern const char* const kStatsColumns;  // the CSV header line, without its newline

std::string ToCsv(const StatsRow& row);
// None when the line is not one ToCsv wrote.
std::optional<StatsRow> FromCsv(const std::string& line);

// The measured rows of a CSV file ToCsv wrote, by level file name. None, with the reason in `error`,
// when the file cannot be read or does not start with the header.
std::optional<std::map<std::string, LevelStats>> ReadProofs(const std::filesystem::path& csv, std::string& error);

// The table for people: one line per level, columns aligned.
std::string FormatTable(const std::vector<StatsRow>& rows);

}  // namespace app
