// The trace's line writer gives, byte for byte, the compact text the JSON library's document of the same
// members dumps to (the form every trace has always had): texts with every kind of byte, whole numbers
// and numbers at their edges, the short way of writing thousandths across its range, nesting and
// separators. And a line written while another one's members are being written comes out first, whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "tools/sim/sim_session.h"
#include "tools/sim/trace_event.h"
#include "tools/sim/trace_recorder.h"
#include "tools/sim/trace_writer.h"

namespace {

using app::TraceValue;
using app::TraceWriter;
using Doc = nlohmann::ordered_json;

std::string Library(const Doc& doc) { return doc.dump(-1, ' ', false, Doc::error_handler_t::replace); }

std::string Written(const TraceValue& value) {
    std::string buffer;
    TraceWriter out(buffer);
    out.Value(value);
    return std::string(out.text());
}

TEST(TraceWriter, TextsAreEscapedAsTheLibraryEscapesThem) {
    const std::vector<std::string> texts = {
        "",
        "Virtual camera is null",
        "say \"hi\"",
        "back\\slash\\",
        std::string("nul\0byte", 8),
        "\b\t\n\f\r",
        "\x01\x1f and \x7f",
        "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80",  // two-, three- and four-byte sequences
        "\xff lone byte",                              // never valid
        "cut \xe2\x80",                                // a sequence cut short by the end
        "\xe2\x80 cut inside",                         // ... and by the next byte
        "\xc3\xa9\x80\"\n",                            // a stray continuation byte among escapes
        "\xed\xa0\x80 surrogate",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(Library(Doc(text)));
        EXPECT_EQ(Written(text), Library(Doc(text)));
        std::string buffer;
        TraceWriter out(buffer);
        out.BeginObject().Member(text, 1).EndObject();  // a key is escaped alike
        Doc object = Doc::object();
        object[text] = 1;
        EXPECT_EQ(out.text(), Library(object));
    }
}

TEST(TraceWriter, NumbersAreWrittenAsTheLibraryWritesThem) {
    const std::vector<std::pair<TraceValue, Doc>> cases = {
        {0, 0},
        {-1, -1},
        {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::min()},
        {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max()},
        {std::numeric_limits<unsigned long long>::max(), std::numeric_limits<unsigned long long>::max()},
        {0.0, 0.0},
        {-0.0, -0.0},
        {1.067, 1.067},
        {180.0, 180.0},
        {-0.001, -0.001},
        {99999.999, 99999.999},
        {100000.001, 100000.001},  // past the short way's range
        {0.1234, 0.1234},          // not thousandths
        {1e-7, 1e-7},
        {1e20, 1e20},
        {-123456789.125, -123456789.125},
        {0.1f, 0.1f},  // a float is the double it converts to
        {std::nan(""), std::nan("")},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
        {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
        {true, true},
        {false, false},
        {nullptr, nullptr},
    };
    for (const auto& [value, doc] : cases) EXPECT_EQ(Written(value), Library(doc));
}

TEST(TraceWriter, ThousandthsHaveTheLibrarysDigitsAcrossTheirRange) {
    // Every number of thousandths near zero, and a sweep of the rest of the range up to its end.
    std::vector<long long> counts;
    for (long long k = -200000; k <= 200000; ++k) counts.push_back(k);
    const auto last = static_cast<long long>(TraceWriter::kThousandthsBelow * 1000.0) - 1;
    for (long long k = 200001; k <= last; k += 9973) {
        counts.push_back(k);
        counts.push_back(-k);
    }
    counts.push_back(last);
    counts.push_back(-last);
    int refused = 0, differ = 0;
    for (long long k : counts) {
        const double v = static_cast<double>(k) / 1000.0;
        char buffer[TraceWriter::kNumberRoom];
        char* end = TraceWriter::Thousandths(v, buffer);
        if (!end) {
            refused += k != 0;  // zero (and its sign) is left to the library
            continue;
        }
        const std::string ours(buffer, end);
        const std::string library(buffer, nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v));
        if (ours != library && ++differ < 5) ADD_FAILURE() << k << ": " << ours << " against " << library;
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(differ, 0);
    char buffer[TraceWriter::kNumberRoom];
    EXPECT_EQ(TraceWriter::Thousandths(TraceWriter::kThousandthsBelow, buffer), nullptr);
    EXPECT_EQ(TraceWriter::Thousandths(0.0005, buffer), nullptr);
}

TEST(TraceWriter, NestingAndSeparatorsAreTheLibrarys) {
    std::string buffer(3, 'x');  // a buffer too short for the line, holding something
    TraceWriter w(buffer);
    w.BeginObject().Member("t", 1.25).Member("event", "tiles");
    w.Key("cells").BeginArray();
    w.BeginArray().BeginObject().Member("kind", "empty").Member("screen", app::TracePoint{2.5, -3.0}).EndObject();
    w.BeginObject().EndObject().EndArray();
    w.BeginArray().EndArray();
    w.EndArray();
    w.Key("path").BeginArray().Value(app::TraceCell{0, 1}).Value(app::TraceCell{-1, 2}).EndArray();
    w.Members({{"camera", nullptr}, {"raised", true}});
    w.EndObject();

    Doc doc = Doc::object();
    doc["t"] = 1.25;
    doc["event"] = "tiles";
    doc["cells"] = Doc::array(
        {Doc::array({Doc{{"kind", "empty"}, {"screen", Doc::array({2.5, -3.0})}}, Doc::object()}), Doc::array()});
    doc["path"] = Doc::array({Doc::array({0, 1}), Doc::array({-1, 2})});
    doc["camera"] = nullptr;
    doc["raised"] = true;
    EXPECT_EQ(w.text(), Library(doc));
}

TEST(TraceRecorder, ALineLoggedWhileAnotherIsWrittenComesOutFirstAndWhole) {
    app::SimOptions options;
    options.assetsDir = COUNTERMARCH_SOURCE_ASSETS;
    options.levelFile = std::string(COUNTERMARCH_SOURCE_ASSETS) + "/levels/level_001.json";
    options.realServices = false;
    std::vector<std::string> lines, rows;
    std::vector<std::string> events;
    app::SimSession session(options, [&](const app::TraceLine& line) {
        lines.emplace_back(line.text);
        rows.emplace_back(line.row());
        events.emplace_back(line.event);
    });
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    lines.clear();
    rows.clear();
    events.clear();
    session.recorder().EmitWith("probe", [](TraceWriter& out) {
        out.Member("a", 1);
        engine::Log::Warning("while the probe is written");
        out.Member("b", "two");
    });
    ASSERT_EQ(events, (std::vector<std::string>{"log", "probe"}));
    const std::string t = Library(Doc(session.recorder().Now()));
    EXPECT_EQ(lines[0], R"({"t":)" + t + R"(,"event":"log","level":"warning","text":"while the probe is written"})");
    EXPECT_EQ(lines[1], R"({"t":)" + t + R"(,"event":"probe","a":1,"b":"two"})");
    EXPECT_EQ(rows[1], lines[1] + "\n");
}

}  // namespace
