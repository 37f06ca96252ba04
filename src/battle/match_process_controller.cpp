// Merge order and merge chain of a matched group, the survivor's attack, and the level's placement.
#include "battle/match_process_controller.h"

#include <climits>

#include "battle/enough_soldier_checker.h"
#include "battle/health_controller.h"
#include "battle/permutations.h"
#include "battle/tile_soldier_attack_controller.h"
#include "battle/tile_soldier_facade.h"
#include "battle/tile_soldier_merge_controller.h"
#include "board/grid_manager.h"
#include "board/tile_soldier.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "feedback/sfx_manager.h"
#include "core/keys.h"

namespace GameMechanic {

namespace {
constexpr float kMergeScale = 1.4f;
constexpr float kMergeScaleTime = 0.5f;
constexpr float kMergeJumpPower = 1.0f;
constexpr float kMergeJumpTime = 0.3f;
constexpr float kLevelDistanceFromCamera = 7.0f;
}  // namespace

void MatchProcessController::Inject(engine::Container& container) {
    _levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
}

void MatchProcessController::OnEnable() {
    if (!_levelManager) return;
    _levelLoaded = engine::Subscription(_levelManager->OnLevelLoaded, [this] { OnLevelLoaded(); });
}

void MatchProcessController::OnDisable() { _levelLoaded.Reset(); }

void MatchProcessController::OnLevelLoaded() {
    if (auto* parent = extraTileParent.get()) parent->SetActive(false);
}

// Keeps the camera's x, puts the level on y = 0 and moves it 7 ahead along z: a camera at (1, 5,
// 2) gives (1, 0, 9).
engine::Vec3 MatchProcessController::LevelPlacement(engine::Vec3 camera) {
    return {camera.x, 0.0f, camera.z + kLevelDistanceFromCamera};
}

void MatchProcessController::InitializePosition() {
    auto* cam = targetCam.get();
    if (!cam) return;
    const engine::Vec3 place = LevelPlacement(cam->position());
    if (_levelManager)
        if (auto* parent = _levelManager->LevelGenerator()->LevelParent()) parent->setPosition(place);
    // The level parent and this object get the same position, so the tiles and whatever hangs
    // under this object stay aligned.
    transform().setPosition(place);
    if (auto* grid = gridManager.get()) grid->SetCameraOffset();
}

// For soldiers a, b, c the result is c.Operate(b.Operate(value of a)), so a's own operation plays
// no part. The soldiers themselves are not given new values; MergeAnimations later repeats the
// same steps for real.
int MatchProcessController::EvaluateOrder(const std::vector<Grid::TileSoldier*>& order) {
    if (order.empty()) return 0;
    int v = order.front()->GetVal();
    for (size_t k = 1; k < order.size(); ++k) v = order[k]->Operate(v);
    return v;
}

// Expects a group of one colour, since a single colour is passed on to OnSoldiersMerged. Null
// entries are neither counted nor ordered. Each call lowers the soldier counts, so call it once
// per match.
std::vector<Grid::TileSoldier*> MatchProcessController::FindMaxResult(
    std::vector<Grid::TileSoldier*> tileSoldiers) {
    auto* checker = EnoughSoldierChecker::I();
    if (checker) {
        int merged = 0, colour = -1;
        for (auto* soldier : tileSoldiers)
            if (soldier) ++merged, colour = soldier->ItemId;
        // Read before the loop below lowers the count, because OnSoldiersMerged needs the number
        // from before the merge.
        const int before = checker->CountOf(colour);
        for (auto* soldier : tileSoldiers)
            if (soldier) checker->RemoveSoldierCount(soldier->ItemId);
        checker->OnSoldiersMerged(colour, before, merged);
    }
    std::erase(tileSoldiers, nullptr);
    if (tileSoldiers.empty()) return {};

    std::vector<std::vector<Grid::TileSoldier*>> best;
    int max = INT_MIN;
    for (auto& order : GetPermutations(tileSoldiers)) {
        const int v = EvaluateOrder(order);
        // A strictly larger value starts the list afresh and an equal one joins its end, so the
        // front is the first order to reach the maximum. An order worth INT_MIN itself still gets
        // in through the equal case, which keeps the list from being empty.
        if (v > max) {
            best.clear();
            best.push_back(order);
            max = v;
        } else if (v == max) {
            best.push_back(order);
        }
    }
    OnMaxResultFound.Invoke(best.front(), max);
    return best.front();
}

void MatchProcessController::MergeSoldiers(std::vector<Grid::TileSoldier*> tileSoldiers,
                                           int currentSoldierIndex) {
    // The merge runs over several tweens, and soldiers can be destroyed between them. Refs turn
    // null in that case, where raw pointers would dangle.
    Chain chain;
    chain.reserve(tileSoldiers.size());
    for (auto* s : tileSoldiers) chain.emplace_back(s);
    MergeChain(std::move(chain), currentSoldierIndex);
}

// Takes the chain one step on from index i. Before the last index it starts a jump, whose end
// calls back here with i + 1; at the last index the soldier left there is the survivor. A chain of
// one goes straight to that end, and an empty chain or an index out of range does nothing.
void MatchProcessController::MergeChain(Chain list, int i) {
    const int last = static_cast<int>(list.size()) - 1;
    if (last < 0 || i < 0 || i > last) return;
    if (i < last) {
        MergeAnimations(std::move(list), i);
        return;
    }
    auto* survivor = list[size_t(i)].get();
    if (!survivor) return;
    auto* facade = survivor->GetComponent<TileSoldierFacade>();
    // OnMergeCompleted reads the survivor from here, so this is set before that call.
    _lastSoldier = facade;
    if (!facade) return;
    if (auto* merge = facade->GetTileSoldierMergeController()) merge->SpawnNewModel();
    OnMergeCompleted();
}

void MatchProcessController::MergeAnimations(Chain list, int i) {
    auto* s = list[size_t(i)].get();
    auto* t = list[size_t(i) + 1].get();
    // A soldier taken away during the chain (a board cleared for the next level) is stepped over; when
    // the one to jump onto is gone, the jumping soldier carries the value on in its place.
    if (!s) {
        MergeChain(std::move(list), i + 1);
        return;
    }
    if (!t) {
        list[size_t(i) + 1] = list[size_t(i)];
        MergeChain(std::move(list), i + 1);
        return;
    }
    engine::tween::Scale(s->transform(), t->transform().localScale() * kMergeScale, kMergeScaleTime)
        .SetLoops(2, engine::LoopType::Yoyo);
    engine::Ref<MatchProcessController> self(this);
    // The callback owns a copy of the chain, as this call returns long before the jump ends;
    // mutable lets it change that copy and move it on.
    engine::tween::Jump(s->transform(), t->transform().position(), kMergeJumpPower, 1, kMergeJumpTime)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self, list, i]() mutable {
            // Both are looked up again because either may have gone during the 0.3 s in the air.
            // If only the jumper is gone, the chain goes on with the other soldier's own value.
            auto* from = list[size_t(i)].get();
            auto* onto = list[size_t(i) + 1].get();
            if (from && onto) {
                ::Managers::SFXManager::Play(Keys::SoundKeywords::MERGE);
                // Taken before the jumper is destroyed.
                const int carried = from->GetVal();
                engine::Destroy(&from->gameObject());
                // The running value passes through the receiving soldier's operation, which
                // becomes the value it carries into the next jump.
                onto->SetValue(onto->Operate(carried));
                // True on the last jump only: with 3 soldiers that is i = 1, when the survivor
                // receives the final value.
                if (size_t(i) + 2 == list.size()) onto->ValueTextHypeAnimation();
            } else if (from) {
                list[size_t(i) + 1] = list[size_t(i)];
            }
            // If the controller is gone the chain stops here, with no model change and no attack.
            if (auto* controller = self.get()) controller->MergeChain(std::move(list), i + 1);
        });
}

void MatchProcessController::OnMergeCompleted() {
    auto* facade = _lastSoldier.get();
    if (!facade) return;
    auto* soldier = facade->GetTileSoldier();
    // The merge changed the soldier's value but not its health, so the two are matched before the
    // attack starts.
    if (auto* health = facade->GetHealthController(); health && soldier) health->health = soldier->GetVal();
    if (auto* attack = facade->GetTileSoldierAttackController()) attack->Attack();
}

}  // namespace GameMechanic
