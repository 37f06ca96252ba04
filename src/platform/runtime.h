// The runtime: loaded scenes, the frame loop and the engine's static entry points (Instantiate,
// Destroy, FindObjectOfType, Time, SceneManager). One Runtime is current at a time; tests make their
// own and advance it with Advance(seconds) at a fixed step.
//
// One Step(dt) is one frame, in this order: input and clicks -> pending Starts -> fixed steps
// (physics contacts) -> Update -> timed routines -> tweens and delayed calls -> LateUpdate -> GUI ->
// end-of-frame destruction and scene loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace engine {

class Container;
class TweenManager;
class Physics;
class Input;
class Gui;

class Scene {
public:
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    bool isLoaded() const { return loaded_; }

private:
    friend class Runtime;
    friend class SceneObject;
    friend class Transform;
    int buildIndex_ = -1;
    std::string name_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

// Progress of a background scene load: 0..0.9 while activation is held, 1 when done.
class AsyncOperation {
public:
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void(Scene&)>;

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0;
    double time = 0;
    double unscaledTime = 0;
    long frameCount = 0;
    bool inFixedStep = false;
    // The game's pause: game time stands still (deltaTime 0, no fixed steps, game-time waits hold) and
    // so does every tween and delayed call, scaled or not, except those marked to run through a pause.
    // The unscaled clock goes on: it is the real time that paused interfaces animate on.
    bool paused = false;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // One frame of dt seconds (unscaled); game time advances by dt * timeScale.
    void Step(float dt);
    // Steps fixed frames of `step` seconds until `seconds` of unscaled time have passed.
    void Advance(float seconds, float step = 1.0f / 60.0f);
    // Runs OnApplicationQuit on every live component.
    void Quit();

    TimeState& time() { return time_; }
    TweenManager& tweens() { return *tweens_; }
    Physics& physics() { return *physics_; }
    Input& input() { return *input_; }

    // Injection: components built while this container is set are injected with it before Awake.
    void SetContainer(Container* container) { container_ = container; }
    Container* container() const { return container_; }

    // Scenes by build index, registered by the composition root.
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    int sceneCountInBuildSettings() const;
    void LoadScene(int buildIndex);  // at the end of the frame
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Listeners run after a scene became active (its objects awake and enabled).
    int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    void RemoveSceneLoadedListener(int id);

    // Object creation. Outside a construction scope a new component is awoken at once; inside one
    // (a template being built, a scene being composed) everything waits for the end of the scope.
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    SceneObject* Instantiate(const std::string& prefab, Transform* parent = nullptr);
    SceneObject* Instantiate(const std::string& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
    void Destroy(SceneObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    void DestroyImmediate(SceneObject* object);
    void DontDestroyOnLoad(SceneObject& object);

    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();

    // Walk of every loaded object (persistent scene first, then the active one), depth first.
    void ForEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive = false);
    // Depth first over the loaded objects that are not being destroyed, until fn returns true.
    template <class Fn>
    void ForEachObjectUntil(Fn&& fn) {
        WalkLoadedUntil<false>(fn);
    }
    // The same over the active objects only: an inactive object's subtree is passed by whole.
    template <class Fn>
    void ForEachActiveObjectUntil(Fn&& fn) {
        WalkLoadedUntil<true>(fn);
    }
    // Where the walk above meets an object, as the walk's order: the scene (0 the persistent one, 1
    // the active one), the root's place among the scene's roots, then each place among the children
    // down to the object. False when the walk passes it by (inactive or being destroyed, itself or
    // above, or not under a loaded root).
    bool WalkPlace(const SceneObject& object, std::vector<size_t>& place) const;
    // The first T the walk above meets. Game code asks for its managers this way many times a frame, so
    // the answer (none included) is kept per type until something a walk could see has changed.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        static const uint32_t slot = NextKeptFindSlot();
        KeptFind& kept = keptFind(2 * slot + (includeInactive ? 1 : 0));
        if (kept.version == lookupVersion_ && (!kept.found || kept.component.alive()))
            return static_cast<T*>(kept.found);
        T* found = nullptr;
        auto find = [&](SceneObject& o) { return (found = o.GetComponent<T>()) != nullptr; };
        if (includeInactive)
            ForEachObjectUntil(find);
        else
            ForEachActiveObjectUntil(find);
        kept.version = lookupVersion_;
        kept.found = const_cast<std::remove_cv_t<T>*>(found);
        if constexpr (std::is_base_of_v<Component, T>)
            kept.component = found;
        else
            kept.component = found ? dynamic_cast<Component*>(const_cast<std::remove_cv_t<T>*>(found)) : nullptr;
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachObject(
            [&](SceneObject& o) {
                for (auto* c : o.GetComponents<T>()) out.push_back(c);
            },
            includeInactive);
        return out;
    }
    SceneObject* FindWithTag(const std::string& tag);
    SceneObject* Find(const std::string& name);
    size_t liveObjectCount() const;

    // Routines (used by Component::StartRoutine).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    size_t runningRoutineCount() const { return routines_.size(); }

    bool inStep() const { return inStep_; }

    // Per-frame hooks of plain services (the injection container's tick), run after Update.
    int AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(int id);
    // The immediate-mode gui components draw with; none means the headless one.
    void SetGui(Gui* gui);

    // Engine internals used by SceneObject and Component.
    void OnComponentAdded(Component& c);
    void OnActiveChanged(SceneObject& object, bool nowActive);
    void OnBehaviourEnabledChanged(Component& c, bool nowEnabled);
    void AdoptRoot(std::unique_ptr<SceneObject> object, Scene* scene);
    std::unique_ptr<SceneObject> DetachRoot(SceneObject& object);
    // Something in the scene's structure changed: an object's place in the tree, its active flag, a
    // component added, removed, enabled, disabled or started. One count for every runtime, so a change
    // made while another runtime is current is not missed.
    static void MarkStructureChanged() {
        ++structureVersion_;
        ++lookupVersion_;
    }
    static uint64_t structureVersion() { return structureVersion_; }
    // The tree itself changed at `at`: an object made, destroyed or moved in the tree, a component
    // added or removed. A structure change too; an active flag or a component's live or started state
    // is a structure change only. `at` and every object above it take the new count (see treeStamp),
    // so a subtree whose top has an older one is as it was then, unless the tree changed everywhere at
    // once (a scene load) since.
    static void MarkTreeChanged(SceneObject& at);
    static void MarkTreeChangedEverywhere() {
        everywhereTree_ = ++treeVersion_;
        MarkStructureChanged();
    }
    static uint64_t treeVersion() { return treeVersion_; }
    // The tree below `top` and the objects above it are as they were at tree count `since`.
    static bool TreeSameSince(const SceneObject& top, uint64_t since);
    // What a walk of every loaded object finds can change with the structure and also with an
    // enabled switch or a tag, which no frame phase cares about: those count here only.
    static void MarkLookupChanged() { ++lookupVersion_; }
    static uint64_t lookupVersion() { return lookupVersion_; }
    // What the frame phases run may have grown or changed order: a started component with something
    // to do in a phase became live again, a live one started, or objects holding components moved in
    // the tree. The lists are then gathered again from the tree.
    static void MarkPhasesChanged() { ++phaseVersion_; }
    // The same for an object that moves in the tree, only when it or an active object below it holds
    // a component a phase runs: moving anything else changes no phase's order.
    static void MarkPhasesMoved(const SceneObject& object);
    // A started component with something to do in a phase stopped being live: the next phase drops it
    // from the kept lists, so that it does not run in that phase even if it comes back during it.
    static void MarkPhasesShrank() { ++phaseShrinkVersion_; }

    // A walk's answer kept in this runtime between calls: the components it found, in walk order,
    // valid while `version` equals lookupVersion(). One slot per key (the address of something of the
    // caller's: a function's own static, a type's key).
    struct KeptLookup {
        uint64_t version = 0;
        std::vector<Ref<Component>> found;
        bool fresh() const { return version == lookupVersion_; }
        void Keep() { version = lookupVersion_; }
    };
    KeptLookup& keptLookup(const void* key);

private:
    // What FindObjectOfType found for one type (and one choice of includeInactive), and when.
    struct KeptFind {
        uint64_t version = 0;
        void* found = nullptr;     // a T*, or none
        Ref<Component> component;  // the component it is part of
    };
    static uint32_t NextKeptFindSlot();
    KeptFind& keptFind(size_t index) {
        if (index >= keptFinds_.size()) keptFinds_.resize(index + 1);
        return keptFinds_[index];
    }

    // The walks above: persistent scene first, then the active one; an object being destroyed is passed
    // by with its subtree, and with `kActiveOnly` an inactive one too.
    template <bool kActiveOnly, class Fn>
    void WalkLoadedUntil(Fn& fn) {
        for (auto& r : persistent_->roots_)
            if (WalkUntil<kActiveOnly>(*r, fn)) return;
        for (auto& r : active_->roots_)
            if (WalkUntil<kActiveOnly>(*r, fn)) return;
    }
    template <bool kActiveOnly, class Fn>
    static bool WalkUntil(SceneObject& o, Fn& fn) {
        if (o.destroying_ || (kActiveOnly && !o.activeSelf_)) return false;
        if (fn(o)) return true;
        for (auto& ch : o.children_)
            if (WalkUntil<kActiveOnly>(*ch, fn)) return true;
        return false;
    }

    struct RunningRoutine {
        uint64_t id;
        Ref<Component> owner;
        Routine::Handle handle;
        long startFrame;
        double resumeAt;
        bool killed = false;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    struct PendingAsync {
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
        int framesLoading = 0;
    };
    struct TimedDestroy {
        Ref<SceneObject> object;
        double at;
    };

    void Awaken(SceneObject& object);
    void RunStarts();
    void RunUpdate(int phase);
    void RunRoutines();
    void RunGui();
    void Flush();
    void DoLoadScene(int buildIndex);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void TearDownObject(SceneObject& object);
    void ResumeRoutine(RunningRoutine& r);
    bool ScheduleRoutine(RunningRoutine& r);
    using ComponentList = std::vector<Ref<Component>>;
    struct PhaseLists {
        ComponentList fixed, update, late, gui;
    };
    // The components each frame phase runs (live and started, on active objects, in tree order, of a
    // type that has something to do in that phase). The lists are kept between phases, gathered again
    // from the tree only after MarkPhasesChanged and, after MarkPhasesShrank alone, cut down to what
    // is still live and started; a phase holds its own reference, so a list being run is never
    // rewritten under it.
    std::shared_ptr<const PhaseLists> CollectLive();
    void GatherLive(SceneObject& object, PhaseLists& out);
    static bool HoldsRunning(const SceneObject& object);
    std::vector<Ref<Component>> CollectAll();
    void PurgeKilledRoutines();
    void ReleaseSubtree(SceneObject& o);

    TimeState time_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Input> input_;
    Container* container_ = nullptr;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::map<int, SceneEntry> scenes_;
    int pendingLoad_ = -1;
    std::vector<PendingAsync> asyncLoads_;
    std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoadedListeners_;
    int nextListenerId_ = 1;
    int constructionDepth_ = 0;
    std::vector<Ref<SceneObject>> constructed_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<RunningRoutine> routines_;
    uint64_t nextRoutineId_ = 1;
    bool inStep_ = false;
    Runtime* previous_ = nullptr;
    std::vector<std::pair<int, std::function<void()>>> frameHooks_;
    Gui* gui_ = nullptr;
    std::vector<std::unique_ptr<Scene>> retiredScenes_;
    std::vector<RunningRoutine>* iterating_ = nullptr;
    uint64_t resumingId_ = 0;
    uint64_t killedWhileResuming_ = 0;
    static inline uint64_t structureVersion_ = 1;
    static inline uint64_t treeVersion_ = 1;
    static inline uint64_t everywhereTree_ = 1;
    static inline uint64_t lookupVersion_ = 1;
    static inline uint64_t phaseVersion_ = 1;
    static inline uint64_t phaseShrinkVersion_ = 1;
    uint64_t liveShrunk_ = 0;
    std::vector<std::pair<const void*, std::unique_ptr<KeptLookup>>> keptLookups_;
    std::vector<KeptFind> keptFinds_;
    uint64_t liveVersion_ = 0;
    std::shared_ptr<PhaseLists> liveList_;

    friend class SceneObject;
};

// Static entry points on the current runtime, for game code that has no runtime at hand.
class Time {
public:
    static float deltaTime() { return Runtime::Current().time().deltaTime; }
    static float unscaledDeltaTime() { return Runtime::Current().time().unscaledDeltaTime; }
    static float timeScale() { return Runtime::Current().time().timeScale; }
    static void setTimeScale(float s) { Runtime::Current().time().timeScale = s < 0 ? 0 : s; }
    static float fixedDeltaTime() { return Runtime::Current().time().fixedDeltaTime; }
    static float time() { return static_cast<float>(Runtime::Current().time().time); }
    static float unscaledTime() { return static_cast<float>(Runtime::Current().time().unscaledTime); }
    static long frameCount() { return Runtime::Current().time().frameCount; }
    static bool paused() { return Runtime::Current().time().paused; }
    static void setPaused(bool paused) { Runtime::Current().time().paused = paused; }
};

class SceneManager {
public:
    static void LoadScene(int buildIndex) { Runtime::Current().LoadScene(buildIndex); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
        return Runtime::Current().LoadSceneAsync(buildIndex);
    }
    static Scene& GetActiveScene() { return Runtime::Current().activeScene(); }
    static int sceneCountInBuildSettings() { return Runtime::Current().sceneCountInBuildSettings(); }
};

inline SceneObject* Instantiate(const std::string& prefab, Transform* parent = nullptr) {
    return Runtime::Current().Instantiate(prefab, parent);
}
inline SceneObject* Instantiate(const std::string& prefab, Vec3 pos, Quat rot, Transform* parent = nullptr) {
    return Runtime::Current().Instantiate(prefab, pos, rot, parent);
}
inline SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr) {
    return Runtime::Current().CreateObject(name, parent);
}
inline void Destroy(SceneObject* o, float delay = 0.0f) { Runtime::Current().Destroy(o, delay); }
inline void Destroy(Component* c) { Runtime::Current().Destroy(c); }
inline void DestroyImmediate(SceneObject* o) { Runtime::Current().DestroyImmediate(o); }
inline void DontDestroyOnLoad(SceneObject& o) { Runtime::Current().DontDestroyOnLoad(o); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectsOfType<T>(includeInactive);
}

// RAII construction scope: objects made inside wake up together when it ends.
class ConstructionScope {
public:
    ConstructionScope() { Runtime::Current().BeginConstruction(); }
    ~ConstructionScope() { Runtime::Current().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace engine
