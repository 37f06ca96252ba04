/*
 * Finds the soldiers of a level's starting board that a click cannot reach, and words the finding
 * for the designer. UnreachableTiles runs one headless game to its first due tap, then resizes the
 * screen, steps a frame and calls Look for each size in turn, stopping at the first size with a
 * finding. Look tests the screen bounds, then the interface, then the physics ray, and gives each
 * tile the first cause that applies. DescribeUnreachable groups the tiles of that one report by
 * cause. The screen size is global state, so KeepScreen restores it at the end.
 */
#include "tools/shared/tile_reach.h"

#include <map>
#include <tuple>
#include <utility>

#include "app/game_host.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_item.h"
#include "board/tile_soldier.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "tools/sim/sim_session.h"
#include "tools/sim/tile_screen_point.h"

namespace app {

namespace {

using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;
using GameMechanic::Grid::TileSoldier;

// The check sets the screens it looks at; whoever called it gets their own back.
class KeepScreen {
  public:
    KeepScreen() : width_(engine::Screen::width()), height_(engine::Screen::height()) {}
    ~KeepScreen() { engine::Screen::SetSize(width_, height_); }
    KeepScreen(const KeepScreen&) = delete;
    KeepScreen& operator=(const KeepScreen&) = delete;

  private:
    int width_, height_;
};

// Collects the soldiers' tiles first and tests them afterwards, so that the interface is asked
// once for all points. Without a grid or a main camera the list is empty, the same answer as when
// every soldier can be reached.
std::vector<UnreachableTile> Look(engine::Runtime& runtime) {
    std::vector<UnreachableTile> out;
    auto* grid = runtime.FindObjectOfType<GridManager>();
    engine::Camera* camera = engine::Camera::main();
    if (!grid || !camera) return out;
    const engine::Rect screen{0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    // The soldiers' tiles on the screen and their points, in board order; the interface is looked at
    // once for all of them.
    struct OnScreen {
        engine::Int2 tile;
        GridTile* gridTile;
        engine::Vec2 point;
    };
    std::vector<OnScreen> looked;
    // Lets the two lists be merged back into board order. With tiles A on, B off, C on and D off
    // the screen, this holds {0, 1} and offScreen holds {B, D}: B is written out before C is
    // tested, and D after the loop.
    std::vector<size_t> offScreenBefore;  // for each tile on the screen, the off-screen tiles before it
    std::vector<engine::Int2> offScreen;
    for (int y = 0; y < grid->height(); ++y)
        for (int x = 0; x < grid->width(); ++x) {
            GridTile* tile = grid->GetGridTile(x, y);
            auto* item = tile ? tile->tileItem.get() : nullptr;
            // A blocked piece is no soldier and its tile takes no clicks by design.
            if (!item || !item->GetComponent<TileSoldier>()) continue;
            engine::Collider* box = tile->collider();
            if (!box || !box->isActiveAndEnabled()) continue;
            const engine::Vec3 s = TileScreenPoint(*tile, *camera);
            const engine::Vec2 point{s.x, s.y};
            // A depth of zero or less is not in front of the camera, so its x and y say nothing
            // about where the tile is seen.
            if (s.z <= 0.0f || !screen.Contains(point)) {
                offScreen.push_back({x, y});
                continue;
            }
            offScreenBefore.push_back(offScreen.size());
            looked.push_back({{x, y}, tile, point});
        }
    std::vector<engine::UiHit> hits;
    // Without an interface `hits` stays empty, and the size check in the loop below sends each
    // tile straight to the ray.
    if (engine::UiSystem::IsInstalled()) {
        std::vector<engine::Vec2> points;
        points.reserve(looked.size());
        for (const auto& l : looked) points.push_back(l.point);
        hits = engine::UiSystem::HitTestAll(points);
    }
    // `off` only moves forward, so each off-screen tile is written once however often the lambda
    // is called.
    size_t off = 0;
    auto offScreenUpTo = [&](size_t count) {
        for (; off < count; ++off) out.push_back({offScreen[off], UnreachableTile::Why::OffScreen, {}});
    };
    for (size_t i = 0; i < looked.size(); ++i) {
        offScreenUpTo(offScreenBefore[i]);
        const OnScreen& l = looked[i];
        if (i < hits.size() && hits[i]) {
            // Names the control that takes the press when there is one, otherwise the object that
            // was hit.
            const engine::SceneObject& over = hits[i].control ? hits[i].control->gameObject() : *hits[i].object;
            out.push_back({l.tile, UnreachableTile::Why::Under, over.name()});
            continue;
        }
        engine::RaycastHit hit;
        if (!runtime.physics().Raycast(camera->ScreenPointToRay(l.point), hit, camera->farClipPlane) ||
            !hit.collider) {
            // "nothing" marks a ray that met no collider; DescribeUnreachable looks for this exact
            // word.
            out.push_back({l.tile, UnreachableTile::Why::Behind, "nothing"});
            continue;
        }
        // The first collider on the ray must belong to the tile's own object; any other one would
        // take the click in its place.
        if (&hit.collider->gameObject() != &l.gridTile->gameObject())
            out.push_back({l.tile, UnreachableTile::Why::Behind, hit.collider->gameObject().name()});
    }
    // The off-screen tiles that come after the last tile on the screen are still to be written.
    offScreenUpTo(offScreen.size());
    return out;
}

}  // namespace

// Splits at each comma and stops at the first size that does not parse, so no partial list is
// returned. A comma at the end leaves an empty last item, which goes through the same parse as the
// others.
std::optional<std::vector<ScreenSize>> ParseScreenList(const std::string& text, std::string& error) {
    std::vector<ScreenSize> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto size = ParseScreenSize(item);
        if (!size) {
            error = "\"" + item + "\" is not WIDTHxHEIGHT (64 to 16384 pixels)";
            return std::nullopt;
        }
        out.push_back(*size);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

UnreachableReport UnreachableTiles(const std::filesystem::path& levelFile, const std::filesystem::path& assetsDir,
                                   const std::vector<ScreenSize>& screens) {
    // Declared before the session, so it is destroyed after it and the caller's screen size comes
    // back once the game is gone, on the early returns too.
    KeepScreen keep;
    SimOptions o;
    o.assetsDir = assetsDir;
    o.levelFile = levelFile;
    o.realServices = false;
    o.maxSeconds = 60.0f;
    SimSession session(o, TraceSink{});
    std::string error;
    if (!session.Start(error)) return {};
    // A game that ends or reaches its limit before a tap is due gives an empty report, just as one
    // that does not start.
    if (session.Run() != SimSession::Pause::TapDue) return {};
    for (const ScreenSize& screen : screens) {
        engine::Screen::SetSize(screen.width, screen.height);
        // Look must come after this step; before it, the camera would still be fitted to the
        // previous screen.
        session.host().Step();  // the view fits itself to the new screen within the frame
        UnreachableReport report{screen, Look(session.host().runtime())};
        if (!report.empty()) return report;
    }
    return {};
}

std::string DescribeUnreachable(const std::filesystem::path& levelFile, const UnreachableReport& report) {
    const std::vector<UnreachableTile>& tiles = report.tiles;
    if (tiles.empty()) return {};
    // Causes in the order their first tile comes, each with its tiles.
    std::vector<std::pair<std::tuple<UnreachableTile::Why, std::string>, std::vector<engine::Int2>>> causes;
    for (const auto& t : tiles) {
        const auto key = std::make_tuple(t.why, t.what);
        // A linear search instead of a map keeps the causes in the order they were first met. The
        // key includes the name, so tiles under two different elements form two groups.
        auto it = causes.begin();
        while (it != causes.end() && it->first != key) ++it;
        if (it == causes.end()) it = causes.insert(causes.end(), {key, {}});
        it->second.push_back(t.tile);
    }
    std::string text = levelFile.string() + ": ";
    for (size_t c = 0; c < causes.size(); ++c) {
        const auto& [key, list] = causes[c];
        const auto& [why, what] = key;
        if (c > 0) text += ", ";
        text += list.size() == 1 ? "tile " : "tiles ";
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0) text += ", ";
            text.append("(").append(std::to_string(list[i].x)).append(", ");
            text.append(std::to_string(list[i].y)).append(")");
        }
        const bool one = list.size() == 1;
        switch (why) {
            case UnreachableTile::Why::Under:
                text += (one ? " lies under " : " lie under ") + what;
                break;
            case UnreachableTile::Why::Behind:
                // The marker set by Look is worded as a click that lands nowhere, not as an object
                // with that name.
                text += what == "nothing" ? (one ? " takes no click" : " take no click")
                                          : (one ? " lies behind " : " lie behind ") + what;
                break;
            case UnreachableTile::Why::OffScreen:
                text += one ? " lies off the screen" : " lie off the screen";
                break;
        }
    }
    text += " at " + std::to_string(report.screen.width) + "x" + std::to_string(report.screen.height) +
            "; move the board with cameraOffset";
    return text;
}

}  // namespace app
