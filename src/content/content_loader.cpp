// The readers of every data asset: member by member, with the checks that make an asset safe for the game
// (board shape and size, soldier values, colour indices, spawner data, template and material names).
#include "content/content_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "content/asset_reader.h"
#include "content/remote_option_reader.h"
#include "platform/log.h"

namespace Corvane::SO {

namespace fs = std::filesystem;
using Marlune::Config::AudioClipInfo;
using Marlune::Config::ConfigInstallerData;
using Marlune::Config::CorvaneConfig;
using Marlune::Config::SoundConfig;

namespace {

// What a reader needs besides the document: where relative paths start and what names are checked against.
struct ReadScope {
    // Assets named inside this one are loaded through the same loader, so they share its cache and
    // report their own errors.
    ContentLoader* loader;
    // Points at the loader's own context. Its callbacks may be unset, so a reader tests each one
    // before calling it.
    const ContentContext* context;
    AssetFolder dir;       // the asset's folder, in the normal spelling
    // -1 means that no colour table is known; CheckColour then tests only the lower bound.
    // ReadGameLevelData sets it before the board is read.
    int colourCount = -1;  // for the cells of a level
};

// The root has an empty path, so a member of it gets no leading dot: "" and "key" give "key",
// while "a[2]" and "key" give "a[2].key".
std::string ChildPath(const std::string& parent, std::string_view name) {
    return parent.empty() ? std::string(name) : parent + "." + std::string(name);
}

// For faults that have no node to call Fail on, mainly an absent member: the caller spells the
// path the member would have had. Load catches the error and turns it into the log line.
[[noreturn]] void FailAt(std::string path, std::string reason) {
    throw AssetError{std::move(path), std::move(reason)};
}

// Only exactly one takes the singular: "1 line", but "0 lines" and "21 lines".
std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The named file, from the folder of the asset that names it.
std::string ReadAssetPath(const ReadScope& s, const JsonNode& node) {
    // StringRef fails on anything but a string, null included, so callers that accept null must
    // test for it first. An empty string is refused because joining it would name the folder
    // itself.
    const std::string& relative = node.StringRef();
    if (relative.empty()) node.Fail("empty asset path");
    return s.dir.Join(relative);
}

// Empty (or null) names no template.
engine::PrefabRef ReadTemplate(const ReadScope& s, const JsonNode& node) {
    if (node.IsNull()) return {};
    std::string name = node.AsString();
    if (name.empty()) return {};
    // Without an isKnownTemplate callback every name is accepted as it stands.
    if (s.context->isKnownTemplate && !s.context->isKnownTemplate(name))
        node.Fail("unknown template \"" + name + "\"");
    return {name};
}

// An absent member leaves `out` as it was, while a null or empty one replaces it with a reference
// to no template.
void ReadTemplateMember(const ReadScope& s, const JsonNode& object, std::string_view name,
                        engine::PrefabRef& out) {
    if (auto m = object.Member(name)) out = ReadTemplate(s, *m);
}

// Only the name is required; colour and floats keep the defaults of engine::Material when absent.
// Both a colour entry with an inline material and the material list go through here.
engine::Material ReadMaterial(const JsonNode& node) {
    node.CheckObject({"name", "color", "floats"});
    engine::Material material;
    auto name = node.Member("name");
    if (!name) FailAt(ChildPath(node.path(), "name"), "missing; a material needs a name");
    material.name = name->AsString();
    if (material.name.empty()) name->Fail("a material needs a name");
    ReadMember(node, "color", material.color);
    if (auto floats = node.Member("floats")) {
        if (!floats->value().is_object()) floats->Fail("expected an object of named numbers");
        // The property names are free, so there is no CheckObject for them. Each is looked up
        // again through Member to get a node with its own path, which lets AsFloat name the exact
        // property in its error.
        for (const auto& [property, _] : floats->value().items())
            material.floats[property] = floats->Member(property)->AsFloat();
    }
    return material;
}

// ---- levels ----

// The path of the item's soldierData.<member>, for its messages.
std::string SoldierPath(const JsonNode& item, std::string_view member) {
    // Works even when the item has no soldierData at all: for "x.itemData" and "value" it gives
    // "x.itemData.soldierData.value".
    return ChildPath(ChildPath(item.path(), "soldierData"), member);
}

// With a table of 4 colours, 0 to 3 pass and 4 fails. A negative index passes the first test,
// since -1 is not 4 or more, and is caught by the second, which applies even when the count is
// unknown. A count of 0 refuses every index.
void CheckColour(const ReadScope& s, const JsonNode& item, int index) {
    if (s.colourCount >= 0 && index >= s.colourCount)
        FailAt(SoldierPath(item, "materialIndex"),
               std::to_string(index) + " is outside the colour table of " + std::to_string(s.colourCount) +
                   (s.colourCount == 1 ? " colour" : " colours"));
    if (index < 0)
        FailAt(SoldierPath(item, "materialIndex"), std::to_string(index) + " is not a colour index (0 or more)");
}

// Called for open soldiers only. The empty value is tested before the parse so that it is reported
// as missing and not as a malformed operator. Extra characters after a value that parses are a
// warning, not an error, and the string is kept whole.
void CheckSoldierValue(const JsonNode& item, const SoldierData& soldier) {
    if (soldier.value.empty())
        FailAt(SoldierPath(item, "value"),
               "missing; an open soldier needs an operator (+ - x /) followed by a digit");
    if (!ParseSoldierValue(soldier.value))
        FailAt(SoldierPath(item, "value"),
               "\"" + soldier.value + "\" is not an operator (+ - x /) followed by a digit");
    if (soldier.value.size() > 2)
        item.session().Warn(SoldierPath(item, "value"),
                            "\"" + soldier.value + "\": only the first two characters are read");
}

// Checks types only. Whether the value and the colour index make sense depends on the item being
// an open soldier, which ReadItemData knows once it has read the whole item. A null value counts
// as an empty string.
void ReadSoldierData(const JsonNode& node, SoldierData& d) {
    node.CheckObject({"materialIndex", "value", "unknown"});
    ReadMember(node, "materialIndex", d.materialIndex);
    if (auto value = node.Member("value")) d.value = value->IsNull() ? std::string() : value->AsString();
    ReadMember(node, "unknown", d.unknown);
}

// Declared ahead because the two readers call each other: an item may hold a spawner, whose queue
// holds items again. The nesting limit applied when the document is parsed bounds this recursion.
void ReadItemData(const ReadScope& s, const JsonNode& node, ItemData& d);

void ReadSpawnerData(const ReadScope& s, const JsonNode& node, SoldierSpawnerData& d) {
    node.CheckObject({"Direction", "SpawnitemDataList"});
    ReadMember(node, "Direction", d.Direction);
    if (auto list = node.Member("SpawnitemDataList")) {
        std::size_t n = list->ArraySize();
        // Tested before the resize, so an oversized list is refused without allocating room for
        // it. A queue of exactly kMaxSpawnerQueue items is accepted.
        if (n > static_cast<std::size_t>(kMaxSpawnerQueue))
            list->Fail(Count(n, "item", "items") + "; a spawner holds at most " +
                       std::to_string(kMaxSpawnerQueue));
        d.SpawnitemDataList.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The node is kept so that the warning below can name the queue position. A blocked
            // item stays in the queue; only the log mentions it.
            JsonNode element = list->Element(i);
            ReadItemData(s, element, d.SpawnitemDataList[i]);
            if (d.SpawnitemDataList[i].close)
                element.Warn("blocked item in a spawner queue (close is true or omitted)");
        }
    }
}

// Every member present is read and type-checked first, whatever kind of cell it is; the rules on
// values follow for open cells only. A closed cell with materialIndex 99 therefore loads, while
// one whose materialIndex is a word fails.
void ReadItemData(const ReadScope& s, const JsonNode& node, ItemData& d) {
    node.CheckObject({"close", "closeItemType", "itemType", "soldierData", "soldierSpawnerData"});
    ReadMember(node, "close", d.close);
    ReadMember(node, "closeItemType", d.closeItemType);
    ReadMember(node, "itemType", d.itemType);
    if (auto soldier = node.Member("soldierData")) ReadSoldierData(*soldier, d.soldierData);
    if (auto spawner = node.Member("soldierSpawnerData"); spawner && !spawner->IsNull()) {
        // The optional is filled only for a member that is present and not null, so the test for
        // missing spawner data further down can rely on it. An empty object counts as spawner
        // data.
        d.soldierSpawnerData.emplace();
        ReadSpawnerData(s, *spawner, *d.soldierSpawnerData);
    }
    // A blocked cell is only a piece of scenery: nothing else of it is read.
    if (d.close) return;
    // Only these two item types have requirements of their own; an open cell of another type
    // passes with whatever it holds.
    if (d.itemType == ItemType::Soldier) {
        CheckSoldierValue(node, d.soldierData);
        CheckColour(s, node, d.soldierData.materialIndex);
    } else if (d.itemType == ItemType::SoldierSpawner && !d.soldierSpawnerData) {
        FailAt(ChildPath(node.path(), "soldierSpawnerData"),
               "missing; an open SoldierSpawner cell needs spawner data");
    }
}

// How a grid of a level is spelled in the asset and named in its messages.
struct GridShape {
    // These three are views, so they must point at text that outlives the shape, such as the
    // string literals used below.
    std::string_view member;      // the list of lines
    std::string_view lineMember;  // a line's list of cells
    std::string_view cellMember;  // a cell's record
    std::string grid;             // "board": "the board is empty"
    std::string aGrid;            // "a board": "a board is at most 20 high"
    std::string line;             // "board line": "the first board line is empty"
    const char* cell;             // one cell, and many, in counts
    const char* cells;
    int maxSize;  // in either direction
};

// Reads a rectangular grid of lines, each holding the same number of cells (1 to maxSize of each), into
// `lines`; `readCell` reads a cell's record when the cell has one.
template <class Line, class Cells, class ReadCell>
void ReadGrid(const JsonNode& level, const GridShape& g, std::vector<Line>& lines, Cells Line::*cellsOf,
              ReadCell readCell) {
    // The error path is the member's name alone because `level` is the root of its document; a
    // grid nested deeper would need ChildPath.
    auto grid = level.Member(g.member);
    if (!grid) FailAt(std::string(g.member), "missing; the " + g.grid + " is empty");
    std::size_t height = grid->ArraySize();
    if (height == 0) grid->Fail("the " + g.grid + " is empty");
    // Both height tests come before the resize, which fixes the number of lines for good.
    if (height > static_cast<std::size_t>(g.maxSize))
        grid->Fail(Count(height, "line", "lines") + "; " + g.aGrid + " is at most " + std::to_string(g.maxSize) +
                   " high");
    lines.resize(height);
    std::size_t width = 0;
    for (std::size_t y = 0; y < height; ++y) {
        JsonNode line = grid->Element(y);
        line.CheckObject({g.lineMember});
        auto cells = line.Member(g.lineMember);
        // A line without its cell list counts as a line of 0 cells, so it falls under the checks
        // for an empty first line or an unequal length and needs no message of its own.
        std::size_t n = cells ? cells->ArraySize() : 0;
        // Spelled from the line and not from the cell list, which may be absent. As a lambda it
        // costs nothing unless a check fails.
        auto cellsPath = [&] { return ChildPath(line.path(), g.lineMember); };
        if (y == 0) {
            if (n == 0) FailAt(cellsPath(), "the first " + g.line + " is empty");
            if (n > static_cast<std::size_t>(g.maxSize))
                FailAt(cellsPath(), Count(n, g.cell, g.cells) + "; " + g.aGrid + " is at most " +
                                        std::to_string(g.maxSize) + " wide");
            // The first line sets the width for all. Later lines are not tested against maxSize
            // because they must equal a width that has passed it: with 6 cells in the first line,
            // a line of 5 or 7 fails.
            width = n;
        } else if (n != width) {
            FailAt(cellsPath(), Count(n, g.cell, g.cells) + ", but the first line has " +
                                    std::to_string(width) + "; every " + g.line + " needs the same length");
        }
        // The member pointer picks the cell list of whichever line type is being read. At this
        // point n is at least 1, since 0 has failed above, so `cells` is known to be set when it
        // is dereferenced below.
        auto& row = lines[y].*cellsOf;
        row.resize(n);
        for (std::size_t x = 0; x < n; ++x) {
            JsonNode cell = cells->Element(x);
            cell.CheckObject({g.cellMember});
            // A cell object without a record keeps its default values, and the checks made inside
            // `readCell` are not run for it.
            if (auto record = cell.Member(g.cellMember)) readCell(*record, row[x]);
        }
    }
}

void ReadBoard(const ReadScope& s, const JsonNode& level, GameLevelData& d) {
    static const GridShape board{"LevelSoldierDataColumn",
                                 "LevelSoldierDataRowList",
                                 "itemData",
                                 "board",
                                 "a board",
                                 "board line",
                                 "cell",
                                 "cells",
                                 kMaxBoardSize};
    // The lambda carries the scope along because board cells need the template check and the
    // colour count. That count must be settled before this call.
    ReadGrid(level, board, d.LevelSoldierDataColumn, &LevelItemDataColumn::LevelSoldierDataRowList,
             [&](const JsonNode& item, LevelItemDataRow& cell) { ReadItemData(s, item, cell.itemData); });
}

void ReadEnemies(const JsonNode& level, GameLevelData& d) {
    static const GridShape enemies{"EnemyDataColumnList", "EnemyDataRowList", "enemyData", "enemy grid",
                                   "an enemy grid",       "enemy line",       "enemy",     "enemies",
                                   kMaxEnemyGridSize};
    // Enemy cells name no template or colour, so this grid is read without the scope.
    ReadGrid(level, enemies, d.EnemyDataColumnList, &EnemyDataColumn::EnemyDataRowList,
             [](const JsonNode& enemy, EnemyDataRow& cell) {
                 enemy.CheckObject({"Value"});
                 ReadMember(enemy, "Value", cell.enemyData.Value);
             });
}

// Works in three stages: the level's own simple members, then the tables it names, then the two
// grids. The board comes last but one because its colour check needs the size of the colour table
// loaded in the second stage.
void ReadGameLevelData(ReadScope& s, const JsonNode& node, GameLevelData& d) {
    node.CheckObject({"levelPrefab", "soldierMaterialSettings", "LevelItemSettings", "LevelSoldierDataColumn",
                      "EnemyDataColumnList", "cameraOffset"});
    // Type errors of the level itself come before anything it names is loaded.
    auto colours = node.Member("soldierMaterialSettings");
    auto items = node.Member("LevelItemSettings");
    fs::path coloursPath, itemsPath;
    // Null is treated like an absent member: the path stays empty and nothing is loaded for it.
    if (colours && !colours->IsNull()) coloursPath = ReadAssetPath(s, *colours);
    if (items && !items->IsNull()) itemsPath = ReadAssetPath(s, *items);
    ReadTemplateMember(s, node, "levelPrefab", d.levelPrefab);
    ReadMember(node, "cameraOffset", d.cameraOffset);

    // A broken table the level names is reported on its own; the game does not read it through the level.
    if (!coloursPath.empty())
        d.soldierMaterialSettings = s.loader->LoadSoldierMaterialSettings(coloursPath).asset;
    // Only the asset is taken and the error dropped, since the nested load has logged it. The
    // pointer is null after a failure, and the level still loads.
    if (!itemsPath.empty()) d.LevelItemSettings = s.loader->LoadLevelItemSettings(itemsPath).asset;
    s.colourCount = s.context->colourCount;
    // A count given by the context wins over the level's own table. With -1 there and a table of 6
    // entries, indices 0 to 5 are valid. If the table is absent or failed to load, the count stays
    // -1 and there is no upper bound.
    if (s.colourCount < 0 && d.soldierMaterialSettings)
        s.colourCount = static_cast<int>(d.soldierMaterialSettings->SoldierMaterialDatas.size());

    ReadBoard(s, node, d);
    ReadEnemies(node, d);
}

// Fills two lists that run in parallel: levelPaths[i] is the file of LevelSOList[i]. A null entry
// takes a place in both, as an empty path and no level, so the positions in the asset are kept.
void ReadLevelConfig(ReadScope& s, const JsonNode& node, LevelConfig& d) {
    node.CheckObject({"levelNoToLoopFrom", "LevelSOList"});
    ReadMember(node, "levelNoToLoopFrom", d.levelNoToLoopFrom);
    auto list = node.Member("LevelSOList");
    // A missing list and an empty one both fail the asset, because there would be no level to
    // play.
    if (!list) FailAt("LevelSOList", "missing; the level list is empty");
    std::size_t n = list->ArraySize();
    if (n == 0) list->Fail("the level list is empty");
    d.levelPaths.reserve(n);
    d.LevelSOList.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        JsonNode entry = list->Element(i);
        if (entry.IsNull()) {
            entry.Warn("no level at this position");
            d.levelPaths.emplace_back();
        } else {
            d.levelPaths.push_back(ReadAssetPath(s, entry));
        }
    }
    // Levels load only once the list itself is known to be valid. A level that fails stays in its place
    // as none: progression then reports "THERE IS NO LEVEL" for it instead of shifting every later level.
    for (const auto& path : d.levelPaths)
        d.LevelSOList.push_back(
            path.empty() || !s.context->loadListedLevels ? nullptr : s.loader->LoadGameLevelData(path).asset);
}

// ---- shared settings ----

void ReadSoldierMaterialSettings(ReadScope& s, const JsonNode& node, SoldierMaterialSettings& d) {
    node.CheckObject({"SoldierMaterialDatas"});
    auto list = node.Member("SoldierMaterialDatas");
    // Without the list the table loads empty. A level that takes its colour count from it then has
    // 0 colours, and its first open soldier fails the check.
    if (!list) return;
    std::size_t n = list->ArraySize();
    d.SoldierMaterialDatas.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        JsonNode entry = list->Element(i);
        entry.CheckObject({"MaterialID", "Material", "Mark", "LabelColor"});
        auto& colour = d.SoldierMaterialDatas[i];
        ReadMember(entry, "MaterialID", colour.MaterialID);
        ReadMember(entry, "LabelColor", colour.LabelColor);
        if (auto mark = entry.Member("Mark")) {
            const std::string name = mark->AsString();
            auto plate = engine::ParseTextPlate(name);
            // None parses as a plate but is refused here; an entry that wants no mark of its own
            // leaves the member out and keeps the default.
            if (!plate || *plate == engine::TextPlate::None)
                mark->Fail("unknown mark \"" + name +
                           "\" (expected Circle, Square, Diamond, Triangle, TriangleDown or Hexagon)");
            colour.Mark = *plate;
        }
        // The only required member of an entry. Null fails with the same message as absence,
        // because the entry would be left without a material.
        auto material = entry.Member("Material");
        if (!material || material->IsNull())
            FailAt(ChildPath(entry.path(), "Material"),
                   "missing; every colour needs a material (a name or an object)");
        if (material->value().is_object()) {
            // An inline material belongs to this entry alone: it is not added to the library, so
            // no other asset can refer to it by name.
            colour.Material = std::make_shared<const engine::Material>(ReadMaterial(*material));
        } else {
            // Anything but an object must be a name. Without a findMaterial callback it is looked
            // up in the material library, so the materials have to be added there before this
            // table is loaded.
            std::string name = material->AsString();
            colour.Material =
                s.context->findMaterial ? s.context->findMaterial(name) : engine::MaterialLibrary::Find(name);
            if (!colour.Material) material->Fail("unknown material \"" + name + "\"");
        }
    }
}

// Both lists are optional and read alike, one keyed by item type and the other by the type of
// closed item. A null or empty tileItem leaves the entry in the table with no template.
void ReadLevelItemSettings(ReadScope& s, const JsonNode& node, LevelItemSettings& d) {
    node.CheckObject({"LevelItemDataList", "LevelCloseItemDataList"});
    if (auto list = node.Member("LevelItemDataList")) {
        d.LevelItemDataList.resize(list->ArraySize());
        for (std::size_t i = 0; i < d.LevelItemDataList.size(); ++i) {
            JsonNode entry = list->Element(i);
            entry.CheckObject({"itemType", "tileItem"});
            ReadMember(entry, "itemType", d.LevelItemDataList[i].itemType);
            ReadTemplateMember(s, entry, "tileItem", d.LevelItemDataList[i].tileItem);
        }
    }
    if (auto list = node.Member("LevelCloseItemDataList")) {
        d.LevelCloseItemDataList.resize(list->ArraySize());
        for (std::size_t i = 0; i < d.LevelCloseItemDataList.size(); ++i) {
            JsonNode entry = list->Element(i);
            entry.CheckObject({"closeItemType", "tileItem"});
            ReadMember(entry, "closeItemType", d.LevelCloseItemDataList[i].closeItemType);
            ReadTemplateMember(s, entry, "tileItem", d.LevelCloseItemDataList[i].tileItem);
        }
    }
}

void ReadEvolveLevelSettings(ReadScope& s, const JsonNode& node, EvolveLevelSettings& d) {
    node.CheckObject({"EvolveDatas"});
    auto list = node.Member("EvolveDatas");
    if (!list) return;
    d.EvolveDatas.resize(list->ArraySize());
    for (std::size_t i = 0; i < d.EvolveDatas.size(); ++i) {
        JsonNode entry = list->Element(i);
        entry.CheckObject({"EvolveValue", "MergeModelController"});
        // Read before the order check below, which compares it with the entry before. Values 2, 4,
        // 3 give one warning, at the third entry; equal neighbours give none, and the list is kept
        // in its given order.
        ReadMember(entry, "EvolveValue", d.EvolveDatas[i].EvolveValue);
        ReadTemplateMember(s, entry, "MergeModelController", d.EvolveDatas[i].MergeModelController);
        // The look-up scans from the end, so an entry out of order hides the ones before it.
        if (i > 0 && d.EvolveDatas[i].EvolveValue < d.EvolveDatas[i - 1].EvolveValue)
            entry.Warn("EvolveValue " + std::to_string(d.EvolveDatas[i].EvolveValue) +
                       " is below the one before (" + std::to_string(d.EvolveDatas[i - 1].EvolveValue) +
                       "); the list must ascend");
    }
}

// The scope is unnamed because nothing here needs it; it is in the signature since Load calls each
// reader with the same three arguments. Each coin entry must be an integral number, so a null in
// the list fails the asset.
void ReadLevelCoinContainer(ReadScope&, const JsonNode& node, LevelCoinContainer& d) {
    node.CheckObject({"LevelCoinList", "InfiniteCoinAmount"});
    if (auto list = node.Member("LevelCoinList")) {
        d.LevelCoinList.resize(list->ArraySize());
        for (std::size_t i = 0; i < d.LevelCoinList.size(); ++i)
            d.LevelCoinList[i] = list->Element(i).AsInt();
    }
    ReadMember(node, "InfiniteCoinAmount", d.InfiniteCoinAmount);
}

void ReadEnvironmentOptions(ReadScope& s, const JsonNode& node, EnvironmentOptions& d) {
    node.CheckObject({"bgColor", "levelEnvironment"});
    ReadMember(node, "bgColor", d.bgColor);
    ReadTemplateMember(s, node, "levelEnvironment", d.levelEnvironment);
}

// ---- configuration ----

void ReadCorvaneConfig(ReadScope&, const JsonNode& node, CorvaneConfig& d) {
    node.CheckObject({"fpsDisplayEnabled", "debugConsoleEnabled", "modifiedGameSpeed", "screenOrientation"});
    ReadMember(node, "fpsDisplayEnabled", d.fpsDisplayEnabled);
    ReadMember(node, "debugConsoleEnabled", d.debugConsoleEnabled);
    if (auto speed = node.Member("modifiedGameSpeed")) {
        // The range includes both ends. Storing the value before testing it does no harm, because
        // a failure discards the whole asset. The message prints the number as the document holds
        // it, not the rounded float.
        d.modifiedGameSpeed = speed->AsFloat();
        if (d.modifiedGameSpeed < 0.0f || d.modifiedGameSpeed > 5.0f)
            speed->Fail(speed->value().dump() + " is outside the range 0 to 5");
    }
    ReadMember(node, "screenOrientation", d.screenOrientation);
}

// The clips of a table sit in one folder as a rule: the folder is opened once and each clip looked up in
// it, not walked to from the root again for every entry.
class ClipFolder {
  public:
    ClipFolder() = default;
    // The object owns an open descriptor; a copy would close the same one a second time.
    ClipFolder(const ClipFolder&) = delete;
    ClipFolder& operator=(const ClipFolder&) = delete;
    ~ClipFolder() { Close(); }

    // stat() of `file`.
    bool Stat(const std::string& file, struct stat& st) {
        // For "sounds/hit.wav" the slash is at 6, which gives the folder "sounds" and the name
        // "hit.wav".
        const std::size_t slash = file.rfind('/');
        // No folder to look in, or none but the root, or no name after the last slash ("b/" names the
        // folder itself): the path as it stands.
        if (slash == std::string::npos || slash == 0 || slash + 1 == file.size())
            return ::stat(file.c_str(), &st) == 0;
        const std::string_view folder(file.data(), slash);
        // Clips of the same folder in a row share one descriptor, and a change of folder replaces
        // it. A folder that could not be opened is tried again for the next clip.
        if (fd_ < 0 || folder != path_) {
            Close();
            path_ = folder;
            // O_PATH yields a handle that serves only for lookups and needs no read permission on
            // the folder. O_DIRECTORY makes the open fail for anything but a folder, and O_CLOEXEC
            // keeps the handle out of programs started later.
            fd_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd_ < 0) return ::stat(file.c_str(), &st) == 0;
        // The name is the tail of `file`, so it is already terminated and needs no copy. Flags of
        // 0 follow symbolic links, as the plain stat() calls above do.
        return ::fstatat(fd_, file.c_str() + slash + 1, &st, 0) == 0;
    }

  private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // The reset makes a second Close harmless, which matters because the destructor calls it
        // whether or not a folder is open.
        fd_ = -1;
    }
    std::string path_;
    int fd_ = -1;
};

void ReadSoundConfig(ReadScope& s, const JsonNode& node, SoundConfig& d) {
    node.CheckObject({"allSounds"});
    auto list = node.Member("allSounds");
    if (!list) return;
    d.allSounds.resize(list->ArraySize());
    ClipFolder clips;
    for (std::size_t i = 0; i < d.allSounds.size(); ++i) {
        JsonNode entry = list->Element(i);
        entry.CheckObject({"soundName", "volume", "keyCode", "audioClip"});
        AudioClipInfo& info = d.allSounds[i];
        ReadMember(entry, "soundName", info.soundName);
        if (auto volume = entry.Member("volume")) {
            // A volume out of range fails the whole table, unlike a missing clip, which only gives
            // a warning. Both 0 and 1 are allowed.
            info.volume = volume->AsFloat();
            if (info.volume < 0.0f || info.volume > 1.0f)
                volume->Fail(volume->value().dump() + " is outside the range 0 to 1");
        }
        ReadMember(entry, "keyCode", info.keyCode);
        // Applies to a code given as "" as well as to one left empty by default, so the stored
        // code is never empty.
        if (info.keyCode.empty()) info.keyCode = "None";
        // Absent, null and empty all mean an entry without a clip and give no warning. Any other
        // type fails in StringRef.
        if (auto clip = entry.Member("audioClip"); clip && !clip->IsNull() && !clip->StringRef().empty()) {
            // The stored clip is this joined path, not the text of the asset, so it does not
            // depend on the folder of the table any more.
            std::string path = ReadAssetPath(s, *clip);
            struct stat st {};
            // A missing clip only silences its entry; the rest of the table stays usable.
            if (!clips.Stat(path, st))
                clip->Warn("sound file " + path + " not found; the entry has no clip");
            else if (!S_ISREG(st.st_mode))
                clip->Warn("sound file " + path + " is not a regular file; the entry has no clip");
            else
                info.audioClip = std::move(path);
        }
    }
}

// All members are read before the first load, so a wrong type in any of them is reported without
// loading anything. A referenced asset that fails leaves its pointer null, and the installer
// itself still succeeds.
void ReadConfigInstaller(ReadScope& s, const JsonNode& node, ConfigInstallerData& d) {
    node.CheckObject({"soundConfig", "corvaneConfig", "levelConfig", "defaultRemoteConfigDataPrefab"});
    std::string sound, corvane, levels;
    if (auto m = node.Member("soundConfig"); m && !m->IsNull()) sound = ReadAssetPath(s, *m);
    if (auto m = node.Member("corvaneConfig"); m && !m->IsNull()) corvane = ReadAssetPath(s, *m);
    if (auto m = node.Member("levelConfig"); m && !m->IsNull()) levels = ReadAssetPath(s, *m);
    ReadTemplateMember(s, node, "defaultRemoteConfigDataPrefab", d.defaultRemoteConfigDataPrefab);
    if (!sound.empty()) d.soundConfig = s.loader->LoadSoundConfig(sound).asset;
    if (!corvane.empty()) d.corvaneConfig = s.loader->LoadCorvaneConfig(corvane).asset;
    if (!levels.empty()) d.levelConfig = s.loader->LoadLevelConfig(levels).asset;
}

template <class T>
void ReadWrapper(const JsonNode& node, Corvane::RemoteConfig::RemoteConfigJSONWrapper<T>& out) {
    node.CheckObject({"key", "value"});
    ReadMember(node, "key", out.key);
    // A key left out fails here too when `out` starts with an empty one, so absence needs no
    // separate test.
    if (out.key.empty()) FailAt(ChildPath(node.path(), "key"), "the remote key is empty");
    // An absent value leaves the record as it stands in `out`; only the key is required.
    if (auto value = node.Member("value")) Corvane::RemoteConfig::ReadRecord(*value, out.value);
}

void ReadRemoteOptions(ReadScope&, const JsonNode& node, Corvane::RemoteConfig::RemoteOptions& d) {
    node.CheckObject({"levelConfig", "settingsOptions", "interstitialOptions", "popupOptions"});
    // Generic because each option wraps a different record type. The bare name serves as the error
    // path since `node` is the root.
    auto wrapper = [&](std::string_view name, auto& out) {
        auto m = node.Member(name);
        if (!m) FailAt(std::string(name), "missing; every remote option needs its key");
        ReadWrapper(*m, out);
    };
    wrapper("levelConfig", d.levelConfig);
    wrapper("settingsOptions", d.settingsOptions);
    wrapper("interstitialOptions", d.interstitialOptions);
    wrapper("popupOptions", d.popupOptions);
}

void ReadMaterials(ReadScope&, const JsonNode& node, std::vector<engine::Material>& d) {
    // This document is an array at its root, where the other assets are objects.
    std::size_t n = node.ArraySize();
    d.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        JsonNode entry = node.Element(i);
        engine::Material material = ReadMaterial(entry);
        // Materials are looked up by name, so names must be unique within the file. The error
        // names the later of the two entries, and one duplicate rejects the whole list.
        for (const auto& earlier : d)
            if (earlier.name == material.name)
                FailAt(ChildPath(entry.path(), "name"), "duplicate material name \"" + material.name + "\"");
        d.push_back(std::move(material));
    }
}

}  // namespace

// Joins text without normalizing: "assets" and "assets/" with "a.json" both give "assets/a.json".
// An empty folder gives the bare name, since a leading slash would make it absolute. A name that
// starts with a slash is still appended, where the `/` operator of a path would let it replace the
// folder.
std::string AssetFile(const fs::path& dir, std::string_view name) {
    const std::string& folder = dir.native();
    if (folder.empty()) return std::string(name);
    std::string file;
    file.reserve(folder.size() + 1 + name.size());
    file += folder;
    if (folder.back() != '/') file += '/';
    file += name;
    return file;
}

ContentLoader::ContentLoader(ContentContext context) : context_(std::move(context)) {}
ContentLoader::~ContentLoader() = default;

namespace {

// The file named from the working folder on, for the cache: the same file named two ways is one asset.
std::string AbsoluteSpelling(const std::string& normal) {
    // With a working folder of "/game", "data/a.json" becomes "/game/data/a.json"; an absolute
    // name is returned as it is. Symbolic links are not resolved, so a file reached through a link
    // has a key of its own.
    if (normal.empty() || normal.front() == '/') return normal;
    char cwd[4096];
    // getcwd fails if the folder's name does not fit the buffer or the folder is gone.
    // std::filesystem is then asked, and if that fails too the relative name itself serves as the
    // key.
    if (::getcwd(cwd, sizeof cwd)) return JoinAssetPath(cwd, normal);
    std::error_code ec;
    const fs::path absolute = fs::absolute(normal, ec);
    return ec ? normal : absolute.lexically_normal().generic_string();
}

}  // namespace

template <class T, class Read>
LoadResult<T> ContentLoader::Load(const std::string& file, std::string_view kind, bool cached, Read read) {
    const std::string normal = NormalAssetPath(file);
    const std::string& source = normal;
    // The kind is part of the key, as in "SoundConfig|/game/data/a.json". The cached pointer has
    // lost its type and is cast back to T without a check, so one kind must always stand for one
    // T.
    std::string key(kind);
    key += '|';
    key += AbsoluteSpelling(normal);
    if (cached) {
        // Failures are cached as well: a second request for a broken file returns the same error
        // without reading it or logging again.
        if (auto it = cache_.find(key); it != cache_.end())
            return {std::static_pointer_cast<T>(it->second.asset), it->second.error};
    }

    LoadResult<T> result;
    // Leaves the result in its one failed form, with no asset and with the message that was
    // logged.
    auto fail = [&](const std::string& path, const std::string& reason) {
        result.asset.reset();
        result.error = FormatAssetMessage(source, path, reason);
        engine::Log::Error(result.error);
    };
    std::string reason;
    // Declared outside the try block and held until the end, because every node made while reading
    // points into this document.
    std::shared_ptr<const nlohmann::json> doc;
    if (!ReadAssetDocument(normal, doc, reason)) {
        fail("", reason);
    } else {
        try {
            // Nodes keep a pointer to the session, so it has to outlive the read. The flag turns
            // on warnings for unknown members.
            ReadSession session(source, true);
            ReadScope scope{this, &context_, AssetFolder(AssetPathFolder(normal))};
            // The asset is filled apart from the result and moved there only once `read` has
            // returned, so a reader that throws halfway never exposes a partly filled asset.
            auto asset = std::make_shared<T>();
            // Types not derived from DataAsset, such as the plain vector of materials, have no
            // name or path to set.
            if constexpr (std::is_base_of_v<DataAsset, T>) {
                asset->name = AssetPathStem(normal);
                asset->assetPath = source;
            }
            read(scope, JsonNode(*doc, session), *asset);
            result.asset = std::move(asset);
        } catch (const AssetError& e) {
            // AssetError does not derive from std::exception, so it needs its own handler. The one
            // after it takes failures such as running out of memory, which have no JSON path.
            fail(e.path, e.reason);
        } catch (const std::exception& e) {
            fail("", std::string("cannot be read: ") + e.what());
        }
    }
    // Looked up anew because nested loads may have added entries since the first search. The entry
    // is made only after reading, which is enough because references run one way: installer, level
    // list, level, shared tables.
    if (cached) cache_[key] = Cached{result.asset, result.error};
    return result;
}

// These functions tie one kind name, one asset type and one reader together; a new asset type
// needs a kind name not used by another.
LoadResult<GameLevelData> ContentLoader::LoadGameLevelData(const std::string& file) {
    return Load<GameLevelData>(file, "GameLevelData", true, ReadGameLevelData);
}
LoadResult<LevelConfig> ContentLoader::LoadLevelConfig(const std::string& file) {
    return Load<LevelConfig>(file, "LevelConfig", true, ReadLevelConfig);
}
LoadResult<SoldierMaterialSettings> ContentLoader::LoadSoldierMaterialSettings(const std::string& file) {
    return Load<SoldierMaterialSettings>(file, "SoldierMaterialSettings", true, ReadSoldierMaterialSettings);
}
LoadResult<LevelItemSettings> ContentLoader::LoadLevelItemSettings(const std::string& file) {
    return Load<LevelItemSettings>(file, "LevelItemSettings", true, ReadLevelItemSettings);
}
LoadResult<EvolveLevelSettings> ContentLoader::LoadEvolveLevelSettings(const std::string& file) {
    return Load<EvolveLevelSettings>(file, "EvolveLevelSettings", true, ReadEvolveLevelSettings);
}
LoadResult<LevelCoinContainer> ContentLoader::LoadLevelCoinContainer(const std::string& file) {
    return Load<LevelCoinContainer>(file, "LevelCoinContainer", true, ReadLevelCoinContainer);
}
LoadResult<EnvironmentOptions> ContentLoader::LoadEnvironmentOptions(const std::string& file) {
    return Load<EnvironmentOptions>(file, "EnvironmentOptions", true, ReadEnvironmentOptions);
}
LoadResult<CorvaneConfig> ContentLoader::LoadCorvaneConfig(const std::string& file) {
    return Load<CorvaneConfig>(file, "CorvaneConfig", true, ReadCorvaneConfig);
}
LoadResult<SoundConfig> ContentLoader::LoadSoundConfig(const std::string& file) {
    return Load<SoundConfig>(file, "SoundConfig", true, ReadSoundConfig);
}
LoadResult<ConfigInstallerData> ContentLoader::LoadConfigInstaller(const std::string& file) {
    return Load<ConfigInstallerData>(file, "ConfigInstaller", true, ReadConfigInstaller);
}
LoadResult<Corvane::RemoteConfig::RemoteOptions> ContentLoader::LoadRemoteOptions(const std::string& file) {
    return Load<Corvane::RemoteConfig::RemoteOptions>(file, "RemoteOptions", true, ReadRemoteOptions);
}

LoadResult<std::vector<engine::Material>> ContentLoader::LoadMaterials(const std::string& file) {
    // Not cached, since the call also has an effect outside the loader: each one reads the list
    // and adds its materials to the library again. A list with any fault adds none, because the
    // asset is then null.
    auto result = Load<std::vector<engine::Material>>(file, "Materials", false, ReadMaterials);
    if (result.asset)
        for (const auto& material : *result.asset) engine::MaterialLibrary::Add(material);
    return result;
}

}  // namespace Corvane::SO
