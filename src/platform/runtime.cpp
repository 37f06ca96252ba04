#include "platform/runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <optional>

#include "platform/camera.h"
#include "platform/errors.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/tween/tween_manager.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
Gui& HeadlessGui() {
    static Gui gui;
    return gui;
}
}  // namespace

// ---- Component ----

Component::~Component() = default;

RoutineHandle Component::StartRoutine(Routine routine) { return Runtime::Current().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle h) { Runtime::Current().StopRoutine(h); }
void Component::StopAllRoutines() { Runtime::Current().StopRoutinesOf(*this); }

void Behaviour::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    Runtime::MarkLookupChanged();
    if (owner_) Runtime::Current().OnBehaviourEnabledChanged(*this, e);
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("A timed routine threw an exception; it is stopped.");
}

// ---- Runtime ----

Runtime::Runtime()
    : tweens_(std::make_unique<TweenManager>()),
      physics_(std::make_unique<Physics>()),
      input_(std::make_unique<Input>()),
      persistent_(std::make_unique<Scene>()),
      active_(std::make_unique<Scene>()) {
    persistent_->name_ = "DontDestroyOnLoad";
    active_->name_ = "Untitled";
    previous_ = g_current;
    g_current = this;
}

Runtime::~Runtime() {
    g_current = this;
    // Tear down everything still alive so every OnDisable / OnDestroy runs and no handle dangles.
    while (!active_->roots_.empty()) DestroyNow(*active_->roots_.back());
    while (!persistent_->roots_.empty()) DestroyNow(*persistent_->roots_.back());
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    tweens_.reset();
    g_current = previous_;
}

Runtime& Runtime::Current() {
    ENGINE_CHECK(g_current, "no engine runtime exists");
    return *g_current;
}
bool Runtime::HasCurrent() { return g_current != nullptr; }

void Runtime::Advance(float seconds, float step) {
    int frames = static_cast<int>(std::llround(seconds / step));
    if (frames < 1 && seconds > 0) frames = 1;
    for (int i = 0; i < frames; ++i) Step(step);
}

void Runtime::Step(float dt) {
    if (dt < 0) dt = 0;
    inStep_ = true;
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = time_.paused ? 0.0f : dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;

    input_->BeginFrame(*this);
    RunStarts();

    // Fixed steps follow game time.
    static constexpr int kMaxFixedSteps = 8;
    time_.fixedTime += time_.deltaTime;
    int steps = 0;
    float fdt = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02f;
    while (time_.fixedTime >= fdt - 1e-6f && steps < kMaxFixedSteps) {
        time_.fixedTime -= fdt;
        time_.inFixedStep = true;
        float saved = time_.deltaTime;
        time_.deltaTime = fdt;
        physics_->FixedStep(fdt);
        RunUpdate(0);
        time_.deltaTime = saved;
        time_.inFixedStep = false;
        ++steps;
    }
    if (steps == kMaxFixedSteps) time_.fixedTime = 0;

    RunUpdate(1);
    for (auto& hook : frameHooks_) hook.second();
    RunRoutines();
    tweens_->Update(time_.deltaTime, time_.unscaledDeltaTime, time_.paused);
    RunUpdate(2);
    RunGui();
    Flush();
    inStep_ = false;
}

void Runtime::Quit() {
    for (auto& ref : CollectAll())
        if (auto* c = ref.get()) c->OnApplicationQuit();
}

int Runtime::AddFrameHook(std::function<void()> hook) {
    int id = nextListenerId_++;
    frameHooks_.emplace_back(id, std::move(hook));
    return id;
}
void Runtime::RemoveFrameHook(int id) {
    std::erase_if(frameHooks_, [&](auto& p) { return p.first == id; });
}

void Runtime::SetGui(Gui* gui) { gui_ = gui; }

bool Runtime::HoldsRunning(const SceneObject& o) {
    if (!o.activeSelf_) return false;  // nothing below an inactive object is live
    for (auto& c : o.components_)
        if (c->live_ && c->started_ && c->phases_) return true;
    for (auto& ch : o.children_)
        if (HoldsRunning(*ch)) return true;
    return false;
}

void Runtime::MarkPhasesMoved(const SceneObject& object) {
    if (HoldsRunning(object)) MarkPhasesChanged();
}

uint32_t Runtime::NextKeptFindSlot() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Runtime::KeptLookup& Runtime::keptLookup(const void* key) {
    for (auto& [k, kept] : keptLookups_)
        if (k == key) return *kept;
    keptLookups_.emplace_back(key, std::make_unique<KeptLookup>());
    return *keptLookups_.back().second;
}

std::shared_ptr<const Runtime::PhaseLists> Runtime::CollectLive() {
    const bool grown = !liveList_ || liveVersion_ != phaseVersion_;
    if (!grown && liveShrunk_ == phaseShrinkVersion_) return liveList_;
    // A phase running the kept lists holds them: the new ones are built apart.
    std::shared_ptr<PhaseLists> lists = liveList_;
    if (!lists || lists.use_count() > 2) lists = std::make_shared<PhaseLists>();
    if (grown) {
        lists->fixed.clear();
        lists->update.clear();
        lists->late.clear();
        lists->gui.clear();
        for (auto& r : persistent_->roots_) GatherLive(*r, *lists);
        for (auto& r : active_->roots_) GatherLive(*r, *lists);
    } else {
        // Only stops since the gathering: what is still live and started keeps its order.
        auto running = [](const Ref<Component>& ref) {
            const Component* c = ref.get();
            return c && c->live_ && c->started_;
        };
        auto keep = [&](ComponentList& to, const ComponentList& from) {
            if (&to == &from) {
                std::erase_if(to, [&](const Ref<Component>& ref) { return !running(ref); });
                return;
            }
            to.clear();
            for (auto& ref : from)
                if (running(ref)) to.push_back(ref);
        };
        keep(lists->fixed, liveList_->fixed);
        keep(lists->update, liveList_->update);
        keep(lists->late, liveList_->late);
        keep(lists->gui, liveList_->gui);
    }
    liveList_ = std::move(lists);
    liveVersion_ = phaseVersion_;
    liveShrunk_ = phaseShrinkVersion_;
    return liveList_;
}

void Runtime::GatherLive(SceneObject& o, PhaseLists& out) {
    if (!o.activeSelf_ || o.destroying_) return;
    for (auto& c : o.components_) {
        if (!c->live_ || !c->started_) continue;
        if (c->phases_ & detail::kFixedPhase) out.fixed.emplace_back(c.get());
        if (c->phases_ & detail::kUpdatePhase) out.update.emplace_back(c.get());
        if (c->phases_ & detail::kLatePhase) out.late.emplace_back(c.get());
        if (c->phases_ & detail::kGuiPhase) out.gui.emplace_back(c.get());
    }
    for (auto& ch : o.children_) GatherLive(*ch, out);
}

void Runtime::MarkTreeChanged(SceneObject& at) {
    const uint64_t now = ++treeVersion_;
    for (SceneObject* o = &at; o; o = o->parent_) o->treeStamp_ = now;
    MarkStructureChanged();
}

bool Runtime::TreeSameSince(const SceneObject& top, uint64_t since) {
    if (everywhereTree_ > since) return false;
    for (const SceneObject* o = &top; o; o = o->parent_)
        if (o->treeStamp_ > since) return false;
    return true;
}

std::vector<Ref<Component>> Runtime::CollectAll() {
    std::vector<Ref<Component>> out;
    ForEachObject([&](SceneObject& o) {
        for (auto& c : o.components_)
            if (c->awoken_) out.emplace_back(c.get());
    });
    return out;
}

void Runtime::RunStarts() {
    // Starts scheduled by a Start run next frame, like everything enabled during this one.
    auto pending = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c) continue;
        c->startPending_ = false;
        if (!c->started_ && c->live_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            MarkStructureChanged();
            if (c->phases_) MarkPhasesChanged();
            c->Start();
        }
    }
}

void Runtime::RunUpdate(int phase) {
    auto lists = CollectLive();
    const ComponentList& list = phase == 0 ? lists->fixed : phase == 1 ? lists->update : lists->late;
    for (auto& ref : list) {
        Component* c = ref.get();
        if (!c || !c->live_ || !c->started_) continue;
        switch (phase) {
            case 0: c->FixedUpdate(); break;
            case 1:
                if (!c->updateIdle_) c->Update();
                break;
            default: c->LateUpdate(); break;
        }
    }
}

void Runtime::RunGui() {
    Gui& gui = gui_ ? *gui_ : HeadlessGui();
    auto lists = CollectLive();
    for (auto& ref : lists->gui) {
        Component* c = ref.get();
        if (c && c->live_) c->OnGUI(gui);
    }
}

// ---- Objects ----

SceneObject* Runtime::CreateObject(const std::string& name, Transform* parent) {
    std::unique_ptr<SceneObject> obj(new SceneObject(name));
    SceneObject* raw = obj.get();
    if (parent) {
        SceneObject& p = parent->gameObject();
        raw->parent_ = &p;
        raw->scene_ = p.scene_;
        p.children_.push_back(std::move(obj));
    } else {
        AdoptRoot(std::move(obj), active_.get());
    }
    MarkTreeChanged(*raw);
    if (constructionDepth_ > 0) constructed_.emplace_back(raw);
    return raw;
}

SceneObject* Runtime::Instantiate(const std::string& prefab, Transform* parent) {
    const PrefabRecipe* recipe = PrefabRegistry::Find(prefab);
    if (!recipe) {
        Log::Warning("Instantiate: no template named \"" + prefab + "\"");
        return nullptr;
    }
    ConstructionScope scope;
    SceneObject* obj = CreateObject(prefab, parent);
    (*recipe)(*obj);
    return obj;
}

SceneObject* Runtime::Instantiate(const std::string& prefab, Vec3 position, Quat rotation, Transform* parent) {
    const PrefabRecipe* recipe = PrefabRegistry::Find(prefab);
    if (!recipe) {
        Log::Warning("Instantiate: no template named \"" + prefab + "\"");
        return nullptr;
    }
    ConstructionScope scope;
    SceneObject* obj = CreateObject(prefab, parent);
    (*recipe)(*obj);
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    return obj;
}

void Runtime::EndConstruction() {
    assert(constructionDepth_ > 0);
    if (--constructionDepth_ > 0) return;
    auto built = std::move(constructed_);
    constructed_.clear();
    // Injection for everything first, so Awake can rely on every collaborator of the batch.
    for (auto& ref : built) {
        SceneObject* o = ref.get();
        if (!o) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->injected_) {
                c->injected_ = true;
                if (container_) c->Inject(*container_);
            }
        }
    }
    for (auto& ref : built)
        if (SceneObject* o = ref.get()) Awaken(*o);
}

void Runtime::OnComponentAdded(Component& c) {
    MarkTreeChanged(*c.owner_);
    if (constructionDepth_ > 0) {
        // An object gets its parts right after it is made: listed once, it wakes once with the batch (a
        // second wake of an object already woken in the same batch finds nothing left to do).
        if (constructed_.empty() || constructed_.back().id() != c.owner_->id()) constructed_.emplace_back(c.owner_);
        return;
    }
    if (!c.injected_) {
        c.injected_ = true;
        if (container_) c.Inject(*container_);
    }
    Awaken(*c.owner_);
}

static void ScheduleStart(std::vector<Ref<Component>>& pending, Component& c, bool& startPending, bool started) {
    if (!started && !startPending) {
        startPending = true;
        pending.emplace_back(&c);
    }
}

void Runtime::Awaken(SceneObject& o) {
    Ref<SceneObject> self(&o);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (!self || !o.activeInHierarchy()) return;
        Component* c = o.components_[i].get();
        if (c->destroying_) continue;
        if (!c->injected_) {
            c->injected_ = true;
            if (container_) c->Inject(*container_);
        }
        Ref<Component> cref(c);
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!cref || !self || !o.activeInHierarchy()) continue;
        if (c->enabled() && !c->live_) {
            c->live_ = true;
            MarkStructureChanged();
            if (c->started_ && c->phases_) MarkPhasesChanged();
            c->OnEnable();
            if (cref) ScheduleStart(pendingStarts_, *c, c->startPending_, c->started_);
        }
    }
}

void Runtime::OnActiveChanged(SceneObject& o, bool nowActive) {
    if (nowActive) {
        if (constructionDepth_ > 0) {
            // Part of a batch being built: it wakes with the batch.
            std::function<void(SceneObject&)> add = [&](SceneObject& x) {
                constructed_.emplace_back(&x);
                for (auto& ch : x.children_) add(*ch);
            };
            add(o);
            return;
        }
        std::vector<Ref<SceneObject>> subtree;
        std::function<void(SceneObject&)> collect = [&](SceneObject& x) {
            if (!x.activeSelf_) return;
            subtree.emplace_back(&x);
            for (auto& ch : x.children_) collect(*ch);
        };
        collect(o);
        for (auto& r : subtree)
            if (SceneObject* x = r.get()) Awaken(*x);
    } else {
        // Routines of the subtree stop with it.
        auto stops = [&](RunningRoutine& r) {
            Component* owner = r.owner.get();
            return !owner || owner->transform().IsChildOf(o.transform());
        };
        for (auto& r : routines_)
            if (stops(r)) r.killed = true;
        if (iterating_)
            for (auto& r : *iterating_)
                if (stops(r)) r.killed = true;
        PurgeKilledRoutines();

        std::vector<Ref<Component>> live;
        std::function<void(SceneObject&)> collect = [&](SceneObject& x) {
            for (auto& c : x.components_)
                if (c->live_) live.emplace_back(c.get());
            for (auto& ch : x.children_)
                if (ch->activeSelf_) collect(*ch);
        };
        collect(o);
        for (auto& ref : live) {
            Component* c = ref.get();
            if (c && c->live_) {
                c->live_ = false;
                MarkStructureChanged();
                if (c->started_ && c->phases_) MarkPhasesShrank();
                c->OnDisable();
            }
        }
    }
}

void Runtime::OnBehaviourEnabledChanged(Component& c, bool nowEnabled) {
    if (!c.owner_->activeInHierarchy() || c.destroying_) return;
    if (constructionDepth_ > 0 && !c.awoken_) return;
    if (nowEnabled) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (!c.live_ && c.enabled()) {
            c.live_ = true;
            MarkStructureChanged();
            if (c.started_ && c.phases_) MarkPhasesChanged();
            c.OnEnable();
            ScheduleStart(pendingStarts_, c, c.startPending_, c.started_);
        }
    } else if (c.live_) {
        c.live_ = false;
        MarkStructureChanged();
        if (c.started_ && c.phases_) MarkPhasesShrank();
        c.OnDisable();
    }
}

void Runtime::AdoptRoot(std::unique_ptr<SceneObject> object, Scene* scene) {
    std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
        o.scene_ = scene;
        for (auto& c : o.children_) setScene(*c);
    };
    setScene(*object);
    object->parent_ = nullptr;
    MarkPhasesMoved(*object);
    SceneObject& adopted = *object;
    scene->roots_.push_back(std::move(object));
    MarkTreeChanged(adopted);
}

std::unique_ptr<SceneObject> Runtime::DetachRoot(SceneObject& object) {
    Scene* s = object.scene_;
    ENGINE_CHECK(s, "the object belongs to no scene");
    auto it = std::find_if(s->roots_.begin(), s->roots_.end(), [&](auto& p) { return p.get() == &object; });
    ENGINE_CHECK(it != s->roots_.end(), "the object is not a root of its scene");
    auto out = std::move(*it);
    s->roots_.erase(it);
    MarkTreeChanged(object);
    return out;
}

void Runtime::Destroy(SceneObject* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0) {
        timedDestroy_.push_back({Ref<SceneObject>(object), time_.time + delay});
        return;
    }
    if (object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    pendingDestroy_.emplace_back(object);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    pendingComponentDestroy_.emplace_back(component);
}

void Runtime::DestroyImmediate(SceneObject* object) {
    if (object) DestroyNow(*object);
}

void Runtime::TearDownObject(SceneObject& o) {
    // Children first, then this object's components: OnDisable, then OnDestroy.
    std::vector<Ref<SceneObject>> kids;
    kids.reserve(o.children_.size());
    for (auto& ch : o.children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (SceneObject* ch = k.get(); ch && !ch->destroying_) TearDownObject(*ch);
    std::vector<Ref<Component>> comps;
    comps.reserve(o.components_.size());
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->destroying_) continue;
        if (c->live_) {
            c->live_ = false;
            MarkStructureChanged();
            if (c->started_ && c->phases_) MarkPhasesShrank();
            c->OnDisable();
        }
    }
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->destroying_) continue;
        c->destroying_ = true;
        if (c->awoken_) c->OnDestroy();
    }
    o.destroying_ = true;
    MarkTreeChanged(o);
}

void Runtime::ReleaseSubtree(SceneObject& o) {
    for (auto& ch : o.children_) ReleaseSubtree(*ch);
    for (auto& c : o.components_) {
        c->destroying_ = true;
        StopRoutinesOf(*c);
        c->ReleaseHandle();
    }
    o.transform().ReleaseHandle();
    o.ReleaseHandle();
}

void Runtime::DestroyNow(SceneObject& o) {
    if (!o.alive()) return;
    MarkTreeChanged(o);
    if (!o.destroying_) TearDownObject(o);
    if (!o.alive()) return;  // a callback destroyed it already
    ReleaseSubtree(o);
    std::unique_ptr<SceneObject> owned;
    if (o.parent_) {
        auto& list = o.parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    } else if (o.scene_) {
        auto& list = o.scene_->roots_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    }
    // Memory lives to the flush point: a caller up the stack may still be inside one of its methods.
    if (owned) graveyard_.push_back(std::move(owned));
    MarkTreeChanged(o);  // o still names its parent
}

void Runtime::DestroyComponentNow(Component& c) {
    if (c.destroying_ || !c.alive()) return;
    if (c.live_) {
        c.live_ = false;
        MarkStructureChanged();
        if (c.started_ && c.phases_) MarkPhasesShrank();
        c.OnDisable();
    }
    c.destroying_ = true;
    if (c.awoken_) c.OnDestroy();
    StopRoutinesOf(c);
    c.ReleaseHandle();
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        componentGraveyard_.push_back(std::move(*it));
        list.erase(it);
        c.owner_->ComponentsChanged();
    }
    MarkTreeChanged(*c.owner_);
}

bool Runtime::WalkPlace(const SceneObject& object, std::vector<size_t>& place) const {
    place.clear();
    auto indexIn = [](const std::vector<std::unique_ptr<SceneObject>>& list, const SceneObject& o) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
        return it == list.end() ? std::optional<size_t>() : static_cast<size_t>(it - list.begin());
    };
    const SceneObject* o = &object;
    for (; o->parent_; o = o->parent_) {
        if (o->destroying_ || !o->activeSelf_) return false;
        const auto index = indexIn(o->parent_->children_, *o);
        if (!index) return false;
        place.push_back(*index);
    }
    if (o->destroying_ || !o->activeSelf_) return false;
    // The persistent scene is walked first.
    for (const Scene* scene : {persistent_.get(), active_.get()}) {
        if (const auto index = indexIn(scene->roots_, *o)) {
            place.push_back(*index);
            place.push_back(scene == persistent_.get() ? 0 : 1);
            std::reverse(place.begin(), place.end());
            return true;
        }
    }
    return false;
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object.transform().root()->gameObject();
    if (root->scene_ == persistent_.get()) return;
    auto owned = DetachRoot(*root);
    AdoptRoot(std::move(owned), persistent_.get());
}

void Runtime::ForEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) {
    auto visit = [&](SceneObject& o) {
        fn(o);
        return false;
    };
    if (includeInactive)
        ForEachObjectUntil(visit);
    else
        ForEachActiveObjectUntil(visit);
}

SceneObject* Runtime::FindWithTag(const std::string& tag) {
    SceneObject* found = nullptr;
    ForEachActiveObjectUntil([&](SceneObject& o) {
        if (o.tag() == tag) found = &o;
        return found != nullptr;
    });
    return found;
}

SceneObject* Runtime::Find(const std::string& name) {
    SceneObject* found = nullptr;
    ForEachActiveObjectUntil([&](SceneObject& o) {
        if (o.name() == name) found = &o;
        return found != nullptr;
    });
    return found;
}

size_t Runtime::liveObjectCount() const {
    size_t n = 0;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        ++n;
        for (auto& c : o.children_) walk(*c);
    };
    for (auto& r : persistent_->roots_) walk(*r);
    for (auto& r : active_->roots_) walk(*r);
    return n;
}

// ---- Scenes ----

void Runtime::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_[buildIndex] = {std::move(name), std::move(builder)};
}

int Runtime::sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }

void Runtime::LoadScene(int buildIndex) {
    if (!scenes_.count(buildIndex)) {
        Log::Warning("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scenes_.count(buildIndex)) {
        Log::Warning("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        op->isDone = true;
        return op;
    }
    asyncLoads_.push_back({buildIndex, op, 0});
    return op;
}

int Runtime::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    int id = nextListenerId_++;
    sceneLoadedListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Runtime::RemoveSceneLoadedListener(int id) {
    std::erase_if(sceneLoadedListeners_, [&](auto& p) { return p.first == id; });
}

void Runtime::DoLoadScene(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) return;
    // The old scene goes first; survivors live in the persistent scene and are untouched.
    while (!active_->roots_.empty()) DestroyNow(*active_->roots_.back());
    auto old = std::move(active_);
    active_ = std::make_unique<Scene>();
    MarkTreeChangedEverywhere();
    MarkPhasesChanged();
    active_->buildIndex_ = buildIndex;
    active_->name_ = it->second.name;
    old->loaded_ = false;
    retiredScenes_.push_back(std::move(old));
    {
        ConstructionScope scope;
        it->second.builder(*active_);
    }
    auto listeners = sceneLoadedListeners_;
    for (auto& l : listeners) l.second(*active_);
}

void Runtime::Flush() {
    double now = time_.time;
    for (size_t i = 0; i < timedDestroy_.size();) {
        if (timedDestroy_[i].at <= now + 1e-9) {
            if (SceneObject* o = timedDestroy_[i].object.get()) DestroyNow(*o);
            timedDestroy_.erase(timedDestroy_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Destruction can queue more destruction (OnDestroy destroying others); drain it all.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.get()) DestroyNow(*o);
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(*c);
    }
    for (auto& a : asyncLoads_) {
        a.framesLoading++;
        a.op->progress = std::min(0.9f, 0.3f * static_cast<float>(a.framesLoading));
    }
    int load = pendingLoad_;
    pendingLoad_ = -1;
    for (size_t i = 0; i < asyncLoads_.size();) {
        auto& a = asyncLoads_[i];
        if (a.op->progress >= 0.9f && a.op->allowSceneActivation && load < 0) {
            load = a.buildIndex;
            auto op = a.op;
            asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
            DoLoadScene(load);
            op->progress = 1.0f;
            op->isDone = true;
            load = -2;  // loaded already
            break;
        }
        ++i;
    }
    if (load >= 0) DoLoadScene(load);
    graveyard_.clear();
    componentGraveyard_.clear();
    retiredScenes_.clear();
}

// ---- Routines ----

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.owner_->activeInHierarchy() || owner.destroying_) {
        Log::Warning("Routine couldn't be started because the object '" + owner.name() + "' is inactive");
        h.destroy();
        return {};
    }
    RunningRoutine r{nextRoutineId_++, Ref<Component>(&owner), h, time_.frameCount, 0.0, false};
    killedWhileResuming_ = 0;
    RoutineHandle handle{r.id};
    uint64_t savedResuming = resumingId_;
    resumingId_ = r.id;
    h.resume();
    resumingId_ = savedResuming;
    if (h.done() || r.killed || killedWhileResuming_ == r.id) {
        h.destroy();
        return handle;
    }
    ScheduleRoutine(r);
    routines_.push_back(std::move(r));
    return handle;
}

bool Runtime::ScheduleRoutine(RunningRoutine& r) {
    auto& w = r.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::GameSeconds: r.resumeAt = time_.time + w.seconds; break;
        case RoutineWait::Kind::RealSeconds: r.resumeAt = time_.unscaledTime + w.seconds; break;
        default: r.resumeAt = 0; break;
    }
    r.startFrame = time_.frameCount;
    return true;
}

void Runtime::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    if (handle.id == resumingId_) killedWhileResuming_ = handle.id;
    for (auto& r : routines_)
        if (r.id == handle.id) r.killed = true;
    if (iterating_)
        for (auto& r : *iterating_)
            if (r.id == handle.id) r.killed = true;
    PurgeKilledRoutines();
}

void Runtime::StopRoutinesOf(const Component& owner) {
    auto mine = [&](RunningRoutine& r) { return r.owner.get() == &owner || !r.owner; };
    for (auto& r : routines_)
        if (mine(r)) r.killed = true;
    if (iterating_)
        for (auto& r : *iterating_)
            if (mine(r)) r.killed = true;
    PurgeKilledRoutines();
}

void Runtime::PurgeKilledRoutines() {
    // A routine that is running right now is finished by whoever resumed it.
    for (auto it = routines_.begin(); it != routines_.end();) {
        if (it->killed && it->id != resumingId_) {
            if (it->handle) it->handle.destroy();
            it = routines_.erase(it);
        } else {
            ++it;
        }
    }
}

void Runtime::RunRoutines() {
    std::vector<RunningRoutine> current = std::move(routines_);
    routines_.clear();
    iterating_ = &current;
    for (size_t i = 0; i < current.size(); ++i) {
        RunningRoutine& r = current[i];
        if (r.killed) continue;
        Component* owner = r.owner.get();
        if (!owner || !owner->owner_->activeInHierarchy()) {
            r.killed = true;
            continue;
        }
        if (r.startFrame == time_.frameCount) continue;
        auto& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::NextFrame: ready = true; break;
            case RoutineWait::Kind::GameSeconds: ready = time_.time + 1e-6 >= r.resumeAt; break;
            case RoutineWait::Kind::RealSeconds: ready = time_.unscaledTime + 1e-6 >= r.resumeAt; break;
            case RoutineWait::Kind::Until: ready = !w.condition || w.condition(); break;
        }
        if (!ready || r.killed) continue;
        uint64_t saved = resumingId_;
        resumingId_ = r.id;
        killedWhileResuming_ = 0;
        Routine::Handle h = r.handle;  // `current` may not move, but keep a copy anyway
        h.resume();
        resumingId_ = saved;
        RunningRoutine& again = current[i];
        if (killedWhileResuming_ == again.id) again.killed = true;
        if (h.done()) {
            again.killed = true;
        } else if (!again.killed) {
            ScheduleRoutine(again);
        }
    }
    iterating_ = nullptr;
    std::vector<RunningRoutine> kept;
    for (auto& r : current) {
        if (r.killed) {
            if (r.handle) r.handle.destroy();
        } else {
            kept.push_back(std::move(r));
        }
    }
    for (auto& r : routines_) kept.push_back(std::move(r));
    routines_ = std::move(kept);
    PurgeKilledRoutines();
}

}  // namespace engine
