// What stands on one board cell, and the items a soldier spawner emits: the cell records of a level.
// A new ItemData describes a blocked cell; the author clears `close` to put a soldier or spawner there.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/enum_info.h"

namespace Corvane::SO {

enum class ItemType { Soldier = 0, SoldierSpawner = 1, Empty = 2 };

enum class CloseItemType {
    Square = 0,
    Corner = 1,
    Side = 2,
    OneColumnMiddle = 3,
    OneColumnSide = 4,
    FullRounded = 5
};

// The neighbour a spawner feeds. The board's SoldierSpawner names this type DirectionEnum.
enum class SoldierSpawnerDirection { Down = 0, Right = 1, Up = 2, Left = 3 };

template <>
struct EnumInfo<ItemType> {
    static constexpr std::string_view kTypeName = "ItemType";
    static constexpr std::array<std::pair<std::string_view, ItemType>, 3> kValues{{
        {"Soldier", ItemType::Soldier},
        {"SoldierSpawner", ItemType::SoldierSpawner},
        {"Empty", ItemType::Empty},
    }};
};

template <>
struct EnumInfo<CloseItemType> {
    static constexpr std::string_view kTypeName = "CloseItemType";
    static constexpr std::array<std::pair<std::string_view, CloseItemType>, 6> kValues{{
        {"Square", CloseItemType::Square},
        {"Corner", CloseItemType::Corner},
        {"Side", CloseItemType::Side},
        {"OneColumnMiddle", CloseItemType::OneColumnMiddle},
        {"OneColumnSide", CloseItemType::OneColumnSide},
        {"FullRounded", CloseItemType::FullRounded},
    }};
};

template <>
struct EnumInfo<SoldierSpawnerDirection> {
    static constexpr std::string_view kTypeName = "DirectionEnum";
    static constexpr std::array<std::pair<std::string_view, SoldierSpawnerDirection>, 4> kValues{{
        {"Down", SoldierSpawnerDirection::Down},
        {"Right", SoldierSpawnerDirection::Right},
        {"Up", SoldierSpawnerDirection::Up},
        {"Left", SoldierSpawnerDirection::Left},
    }};
};

struct SoldierData {
    int materialIndex = 0;  // colour: position in SoldierMaterialSettings.SoldierMaterialDatas
    std::string value;      // operator character then digit, e.g. "x2"; empty means none
    bool unknown = false;   // starts under the mystery cover
};

// A soldier's operation as the board reads it: the first two characters of SoldierData.value.
struct SoldierValue {
    char op = '+';  // '+', '-', 'x' or '/'
    int value = 0;  // 0 to 9
    friend bool operator==(const SoldierValue&, const SoldierValue&) = default;
};

bool IsSoldierOperator(char c);
// None unless `text` starts with an operator character followed by a decimal digit; later characters
// are not read ("+12" is plus 1).
std::optional<SoldierValue> ParseSoldierValue(std::string_view text);

struct ItemData;

struct SoldierSpawnerData {
    SoldierSpawnerDirection Direction = SoldierSpawnerDirection::Down;
    std::vector<ItemData> SpawnitemDataList;  // delivery order, first element first
};

struct ItemData {
    bool close = true;                                    // blocked cell
    CloseItemType closeItemType = CloseItemType::Square;  // written by the board when it shapes blocked tiles
    ItemType itemType = ItemType::Soldier;
    SoldierData soldierData;
    std::optional<SoldierSpawnerData> soldierSpawnerData;  // required for an unblocked SoldierSpawner
};

}  // namespace Corvane::SO
