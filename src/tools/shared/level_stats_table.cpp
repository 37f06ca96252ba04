/*
 * Turns one level's measurement into a CSV line and back, and lays a list of them out as an
 * aligned text table. ToCsv and FromCsv are a pair: they share the column order, the outcome words
 * and the quoting, so a change to one needs the same change in the other and in kStatsColumns.
 * ReadProofs puts the lines of a whole file through FromCsv and keeps the measured rows.
 * FormatTable reads the rows directly and shares just the number and size formatting.
 */
#include "tools/shared/level_stats_table.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/sim/sim_options.h"

namespace app {

const char* const kStatsColumns =
    "level,file,outcome,board,enemy_grid,enemy_health,soldiers,colours,hidden,spawners,blocked,operators,"
    "gap,fewest_taps,checker_states,plays,wins,win_share,full_bar_losses,fallen_attacker_losses,stuck,"
    "winning_taps";

namespace {

// The number of names in kStatsColumns and of fields ToCsv writes. FromCsv refuses a line with any
// other count, so all three change together.
constexpr size_t kColumnCount = 22;

// Text without a comma, quote or newline passes unchanged. Other text is wrapped in quotes and its
// own quotes are doubled, so a,"b" becomes "a,""b""". A newline becomes a space, because
// ReadProofs takes one row per line.
std::string Quote(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

// Walks the line once, `quoted` telling whether a comma is data or a separator. An empty line
// gives one empty field, and a,,b gives three.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Tested before the closing quote: inside quotes, two in a row stand for one, and the
            // extra step passes over the second.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            // A carriage return outside quotes is dropped, so a line that ends in CRLF gives the
            // same last field.
            fields.back() += c;
        }
    }
    return fields;
}

// FromCsv compares against these exact words, so a changed word makes it refuse lines written
// before.
const char* OutcomeName(LevelStats::Outcome o) {
    switch (o) {
        case LevelStats::Outcome::Measured: return "measured";
        case LevelStats::Outcome::NotWinnable: return "not winnable";
        case LevelStats::Outcome::Invalid: return "invalid";
    }
    return "invalid";
}

std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

bool ParseSize(const std::string& text, int& w, int& h) { return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2; }

}  // namespace

std::string ToCsv(const StatsRow& row) {
    const LevelStats& s = row.stats;
    const LevelMechanics& m = s.mechanics;
    std::ostringstream out;
    // The last column has two meanings: the winning order for a measured level, the checker's
    // message for the others. The operators always start with '+', so a level with just that one
    // still has a filled cell.
    out << row.level << ',' << Quote(row.file) << ',' << OutcomeName(s.outcome) << ','
        << Size(m.boardWidth, m.boardHeight) << ',' << Size(m.enemyWidth, m.enemyHeight) << ','
        << m.enemyHealth << ',' << m.soldiers << ',' << m.colours << ',' << m.hidden << ',' << m.spawners
        << ',' << m.blocked << ',' << (m.operators.empty() ? "+" : "+" + m.operators) << ','
        << Fixed(s.gap, 1) << ',' << s.fewestTaps.size() << ',' << s.states << ',' << s.plays << ','
        << s.wins << ',' << Fixed(s.winShare(), 3) << ',' << s.fullBarLosses << ','
        << s.fallenAttackerLosses << ',' << s.stuck << ','
        << Quote(s.outcome == LevelStats::Outcome::Measured ? FormatTaps(s.fewestTaps) : s.error);
    return out.str();
}

std::optional<StatsRow> FromCsv(const std::string& line) {
    const std::vector<std::string> f = SplitCsv(line);
    if (f.size() != kColumnCount) return std::nullopt;
    StatsRow row;
    LevelStats& s = row.stats;
    LevelMechanics& m = s.mechanics;
    // stoi, stol and stof throw on text that is no number or is out of range; one such field
    // refuses the whole line.
    try {
        row.level = std::stoi(f[0]);
        row.file = f[1];
        if (f[2] == "measured")
            s.outcome = LevelStats::Outcome::Measured;
        else if (f[2] == "not winnable")
            s.outcome = LevelStats::Outcome::NotWinnable;
        else if (f[2] == "invalid")
            s.outcome = LevelStats::Outcome::Invalid;
        else
            return std::nullopt;
        if (!ParseSize(f[3], m.boardWidth, m.boardHeight) || !ParseSize(f[4], m.enemyWidth, m.enemyHeight))
            return std::nullopt;
        m.enemyHealth = std::stol(f[5]);
        m.soldiers = std::stoi(f[6]);
        m.colours = std::stoi(f[7]);
        m.hidden = std::stoi(f[8]);
        m.spawners = std::stoi(f[9]);
        m.blocked = std::stoi(f[10]);
        // Takes off the '+' that ToCsv put in front: "+-x" gives "-x".
        m.operators = f[11].empty() ? "" : f[11].substr(1);
        // The gap comes back as written, to one decimal. Fields 13 and 17 are not read: they are
        // the length of fewestTaps and winShare(), which follow from the other fields.
        s.gap = std::stof(f[12]);
        s.states = std::stoi(f[14]);
        s.plays = std::stoi(f[15]);
        s.wins = std::stoi(f[16]);
        s.fullBarLosses = std::stoi(f[18]);
        s.fallenAttackerLosses = std::stoi(f[19]);
        s.stuck = std::stoi(f[20]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (s.outcome == LevelStats::Outcome::Measured) {
        std::string error;
        auto taps = ParseTaps(f[21], error);
        if (!taps) return std::nullopt;
        s.fewestTaps = *taps;
    } else {
        s.error = f[21];
    }
    return row;
}

std::optional<std::map<std::string, LevelStats>> ReadProofs(const std::filesystem::path& csv, std::string& error) {
    std::ifstream in(csv);
    std::string line;
    // The header must match to the character, so a file with other columns is refused before a
    // field can be read as the wrong one.
    if (!in || !std::getline(in, line) || line != kStatsColumns) {
        error = csv.string() + " is not a level-stats CSV file";
        return std::nullopt;
    }
    std::map<std::string, LevelStats> proofs;
    // Lines that do not parse and levels that were not measured are passed over without an error.
    // The key is the file name without its folder, so of two rows with the same name the later one
    // stays.
    while (std::getline(in, line))
        if (auto row = FromCsv(line); row && row->stats.outcome == LevelStats::Outcome::Measured)
            proofs[std::filesystem::path(row->file).filename().string()] = row->stats;
    return proofs;
}

std::string FormatTable(const std::vector<StatsRow>& rows) {
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"level", "board", "enemies", "taps", "states", "gap", "random wins", "bar", "attacker",
                     "colours", "hidden", "spawners", "blocked", "ops"});
    for (const StatsRow& row : rows) {
        const LevelStats& s = row.stats;
        const LevelMechanics& m = s.mechanics;
        if (s.outcome != LevelStats::Outcome::Measured) {
            // A level without a measurement gets two cells, its number and the message. The loops
            // below know such a line by its size and keep it out of the alignment.
            cells.push_back({std::to_string(row.level), row.file + ": " + s.error});
            continue;
        }
        // One cell per heading, in the same order. The two loss columns say whether at least one
        // random play ended that way, not how many did.
        cells.push_back({std::to_string(row.level), Size(m.boardWidth, m.boardHeight),
                         Size(m.enemyWidth, m.enemyHeight) + " (" + std::to_string(m.enemyHealth) + ")",
                         std::to_string(s.fewestTaps.size()), std::to_string(s.states), Fixed(s.gap, 1),
                         Fixed(100.0 * s.winShare(), 1) + "%", s.fullBarLosses > 0 ? "yes" : "no",
                         s.fallenAttackerLosses > 0 ? "yes" : "no", std::to_string(m.colours),
                         std::to_string(m.hidden), std::to_string(m.spawners), std::to_string(m.blocked),
                         "+" + m.operators});
    }
    // Widths fixed ahead, so that lines printed one at a time as levels finish still line up.
    static const size_t kWidths[] = {5, 5, 14, 4, 7, 4, 11, 3, 8, 7, 6, 8, 7, 4};
    std::vector<size_t> width(std::begin(kWidths), std::end(kWidths));
    // A column grows past its fixed width when a cell needs it, which also keeps the subtraction
    // in the padding below from going under zero.
    for (const auto& line : cells)
        if (line.size() > 2)
            for (size_t c = 0; c < line.size() && c < width.size(); ++c) width[c] = std::max(width[c], line[c].size());
    std::string out;
    for (const auto& line : cells) {
        for (size_t c = 0; c < line.size(); ++c) {
            if (c > 0) out += "  ";
            out += line[c];
            // The last cell gets no padding, so lines do not end in spaces. In the first column, 5
            // wide, "12" is followed by 3 spaces and then the separator of 2.
            if (line.size() > 2 && c + 1 < line.size()) out.append(width[c] - line[c].size(), ' ');
        }
        out += '\n';
    }
    return out;
}

}  // namespace app
