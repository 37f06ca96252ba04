// The view of a level on any screen. The board camera's placement point follows the board's size by
// the board's own rule, and the level stands a fixed distance before it; around that point this picks
// the camera's pitch, field of view and distance back along its view, where the match bar and the enemy
// grid stand beyond the board's exit row, and how far the ground reaches, so that on the current
// screen's shape the whole board, the bar with its extra slot and the enemies are in view, clear of the
// interface bands at the top and the bottom, and nothing but ground lies behind them. A level's
// cameraOffset then moves the whole view, as a designer's tweak.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class Camera;
class Canvas;
class Container;
}  // namespace engine
namespace Marlune::Managers {
class LevelManager;
}
namespace GameMechanic::Grid {
class GridManager;
}

namespace GameMechanic {

class EnemyGenerator;

// Authored limits and spacing of the fit (assets/board/templates.json, "view").
struct BoardViewFitSettings {
    float pitchMin = 50.0f, pitchMax = 80.0f;  // degrees below the horizon
    float preferredPitch = 62.0f;              // among equally good views, the one nearest this
    float fovMin = 30.0f, fovMax = 50.0f;      // vertical, degrees
    float horizonClearance = 8.0f;             // the top of the view stays this many degrees below the horizon
    // The interface bands that take presses, in canvas units: nothing of the level is placed under them.
    float topReserve = 320.0f, bottomReserve = 300.0f;
    float sideMargin = 0.02f;  // of the screen's width, kept free at either side
    float barGap = 1.2f;       // world units between the exit row's far edge and the bar's near edge
    float enemyGap = 1.0f;     // between the bar's far edge and the nearest enemy line
    float itemHeight = 1.9f;   // how high a soldier and its label stand above its tile
    float enemyHeight = 1.8f;  // the same for an enemy
    float groundMargin = 4.0f; // the ground reaches this far past the edges of the view
};

// An axis-aligned box on the ground, x across and z in depth.
struct GroundBox {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    float width() const { return maxX - minX; }
    float depth() const { return maxZ - minZ; }
};

struct BoardViewInput {
    engine::Vec3 cameraPoint{0.0f};  // the board's camera placement, before any level offset
    engine::Vec3 levelPoint{0.0f};   // where the level (bar and enemies) stands for that camera point
    GroundBox board;                 // the tiles' outer edges
    GroundBox bar;                   // the bar's pads, local to its own position, extra slots included
    GroundBox enemies;               // the enemy cells' bases, local to the enemy grid's position
    bool hasEnemies = false;
    float aspect = 9.0f / 16.0f;  // screen width over height
    float bottomBand = 0.0f;      // fractions of the screen's height kept free
    float topBand = 0.0f;
};

struct BoardViewPose {
    bool found = false;  // false: no pitch and field of view in the limits fit; the widest view is used
    float pitch = 62.0f, fov = 40.0f, distance = 0.0f;
    float barZ = 0.0f;    // the bar's local depth from the level point
    float enemyZ = 0.0f;  // the enemy grid's local depth from the level point
};

// Where a world point lands for a camera at `eye` with that pitch and vertical field of view: x and y
// as fractions of the screen from the bottom left, z the depth in front of the camera.
engine::Vec3 ProjectForPitch(engine::Vec3 eye, float pitch, float fov, float aspect, engine::Vec3 point);

// The view with the largest far row that keeps every constraint; ties go to the preferred pitch.
BoardViewPose SolveBoardView(const BoardViewInput& in, const BoardViewFitSettings& s);

// Marks the scenery's ground, which the fit stretches under the whole view.
class ViewGround : public engine::Behaviour {};

// On the board's object: refits whenever the board, the screen or the level's scenery change.
class BoardViewFit : public engine::Behaviour {
  public:
    BoardViewFitSettings settings;
    engine::Ref<Grid::GridManager> gridManager;
    engine::Ref<engine::Camera> camera;      // a child of the board camera's placement point
    engine::Ref<engine::Transform> matchBar;  // local to the level placement
    engine::Ref<engine::Transform> enemyGrid;
    engine::Ref<engine::Canvas> canvas;  // whose scale turns the reserved bands into pixels
    // Objects that keep their composed offset from the bar when it moves (the extra collect tile).
    struct Follower {
        engine::Ref<engine::Transform> transform;
        engine::Vec3 offsetFromBar{0.0f};
    };
    std::vector<Follower> barFollowers;

    void Inject(engine::Container& container) override;
    void LateUpdate() override;

    // Fits at once for the current board and screen (LateUpdate does it when something changed).
    void Refit();
    const BoardViewPose& pose() const { return _pose; }
    const GroundBox& ground() const { return _ground; }

  private:
    BoardViewInput Gather() const;
    void FitGround();

    Marlune::Managers::LevelManager* _levelManager = nullptr;
    BoardViewPose _pose;
    GroundBox _ground;
    // The scenery's ground under the level's parent, as found at that count of tree changes.
    engine::Ref<engine::Transform> _groundParent;
    engine::Ref<ViewGround> _viewGround;
    uint64_t _groundFound = 0;
    // What the last fit was made for.
    struct Key {
        int screenW = 0, screenH = 0, boardW = -1, boardH = -1, enemiesW = -1, enemiesH = -1;
        float cell = 0;
        engine::Vec3 origin{0.0f};
        bool operator==(const Key&) const = default;
    } _key;
    struct GroundKey {
        engine::Vec3 eye{0.0f};
        engine::Quat rotation{1, 0, 0, 0};
        engine::Vec3 parent{0.0f};
        float fov = 0;
        int screenW = 0, screenH = 0;
        const void* ground = nullptr;
        bool operator==(const GroundKey&) const = default;
    } _groundKey;
    // The camera's and the ground's parent's transforms and their world stamps when the key was last
    // worked out: while they are the same (and the key had no NaN, so it equalled itself), the key's
    // world values would come out the same, and with them the whole key.
    struct GroundStamp {
        engine::ObjectRegistry::Id eye, parent;
        uint32_t eyeStamp = 0, parentStamp = 0;
        bool holds = false;
    } _groundStamp;
};

}  // namespace GameMechanic
