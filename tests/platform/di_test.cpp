/*
 * Exercises a dependency container that maps a type to an instance or to a factory run on first
 * use, and that drives the Initialize, Tick and Dispose hooks of what is bound as a service. Most
 * checks compare addresses, since resolving hands out a raw pointer to the very object that was
 * bound. Hook order is read from a list of strings that the recording stubs append to and the
 * tests own. Failures are checked through captured log lines, with stderr output switched off
 * meanwhile.
 */
#include "platform/di/container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

using namespace engine;

namespace {

struct Config {
    int level = 1;
};
// Its name matters: two tests search the log text for "Missing", so renaming the type breaks them.
struct Missing {};

// Stands in for a component with injected fields.
struct Consumer {
    Config* config = nullptr;
    void Inject(Container& c) { config = c.Resolve<Config>(); }
};

// Keeps the pointer it was built with, which shows whose Config a factory resolved: the parent's
// or the child's.
struct RemoteOptions {
    explicit RemoteOptions(Config* c) : config(c) {}
    Config* config;
};

// Records every hook call as "<name>.<hook>".
struct Recorder : IInitializable, ITickable, IDisposable {
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void Initialize() override { log.push_back(name + ".Initialize"); }
    void Tick() override { log.push_back(name + ".Tick"); }
    void Dispose() override { log.push_back(name + ".Dispose"); }
    // A reference, so the list must outlive the recorder; the tests declare it before the
    // container that may own the recorder.
    std::vector<std::string>& log;
    std::string name;
};
// Has one hook of the three, so Initialize and Dispose have to pass over it without a gap in the
// order of the others.
struct TickOnly : ITickable {
    explicit TickOnly(std::vector<std::string>& log) : log(log) {}
    void Tick() override { log.push_back("TickOnly.Tick"); }
    std::vector<std::string>& log;
};
// Bound under an interface that is not itself a hook: the hooks are found on the instance.
struct IMatchManager {
    // The virtual destructor makes the type polymorphic, which a dynamic_cast from it to an
    // unrelated hook interface requires.
    virtual ~IMatchManager() = default;
};
// The hooks come from Recorder, a sibling base of IMatchManager, so a pointer to the interface
// does not convert to them at compile time.
struct MatchEntry : IMatchManager, Recorder {
    using Recorder::Recorder;
};

// Restores stderr output in the destructor, so a test that leaves early through a failed ASSERT
// does not silence the tests after it. It sets true, not the former state, so these objects must
// not be nested.
struct QuietLog {
    QuietLog() { Log::SetStderrEnabled(false); }
    ~QuietLog() { Log::SetStderrEnabled(true); }
};

}  // namespace

TEST(Container, BoundInstanceReachesEveryResolver) {
    Container c;
    auto config = std::make_shared<Config>();
    c.Bind(config);
    Consumer a, b;
    a.Inject(c);
    b.Inject(c);
    EXPECT_EQ(a.config, config.get());
    EXPECT_EQ(b.config, config.get());
    EXPECT_TRUE(c.Has<Config>());
}

TEST(Container, OwnsSharedInstancesButNotPlainPointers) {
    Config onStack;
    std::weak_ptr<RemoteOptions> owned;
    {
        Container c;
        c.Bind(&onStack);  // ASan would report a bad free if the container deleted it
        auto options = std::make_shared<RemoteOptions>(&onStack);
        // Taken before the move below, which leaves options empty. The weak pointer watches the
        // object without keeping it alive.
        owned = options;
        c.Bind(std::move(options));
        EXPECT_EQ(c.Resolve<Config>(), &onStack);
        // The container now holds the only strong reference, so expiry after the scope proves that
        // its destructor let go.
        EXPECT_FALSE(owned.expired());
    }
    EXPECT_TRUE(owned.expired());
}

TEST(Container, LazyBindingIsCreatedOnFirstResolveExactlyOnce) {
    Container c;
    Config config;
    c.Bind(&config);
    int made = 0;
    c.BindLazy<RemoteOptions>([&made](Container& from) {
        ++made;
        return std::make_shared<RemoteOptions>(from.Resolve<Config>());
    });
    // A lazy binding counts as bound before its factory has run, and asking must not run it.
    EXPECT_TRUE(c.Has<RemoteOptions>());
    EXPECT_EQ(made, 0);

    RemoteOptions* first = c.Resolve<RemoteOptions>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->config, &config);  // the factory resolves its own collaborators
    EXPECT_EQ(c.Resolve<RemoteOptions>(), first);
    EXPECT_EQ(c.TryResolve<RemoteOptions>(), first);
    EXPECT_EQ(made, 1);
}

TEST(Container, LazyFactoryReturningAPointerLeavesOwnershipWithTheMaker) {
    Config held;
    {
        Container c;
        c.BindLazy<Config>([&held](Container&) { return &held; });
        EXPECT_EQ(c.Resolve<Config>(), &held);
    }
    held.level = 2;  // still alive: ASan flags a use after free otherwise
    EXPECT_EQ(held.level, 2);
}

TEST(Container, LazyFactoryThatFailsOrNeedsItselfIsReportedAndNotRetried) {
    QuietLog quiet;
    LogCapture log;
    Container c;
    int calls = 0;
    // The return type is spelled out because a lambda returning a bare nullptr would deduce
    // std::nullptr_t, not Config*.
    c.BindLazy<Config>([&calls](Container&) -> Config* {
        ++calls;
        return nullptr;
    });
    EXPECT_EQ(c.Resolve<Config>(), nullptr);
    EXPECT_EQ(c.Resolve<Config>(), nullptr);
    // Two resolves make one call and one warning: the failure is remembered rather than tried
    // again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "produced nothing"), 1);

    // The factory asks for the type it is making. That must end in null and one error, not in
    // endless recursion.
    c.BindLazy<Missing>([](Container& self) { return self.Resolve<Missing>(); });
    EXPECT_EQ(c.Resolve<Missing>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Missing"), 1);
}

TEST(Container, UnboundTypeWarnsWithItsNameUnlessTried) {
    QuietLog quiet;
    LogCapture log;
    Container parent;
    Container c(&parent);
    EXPECT_EQ(c.TryResolve<Missing>(), nullptr);
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_FALSE(c.Has<Missing>());

    EXPECT_EQ(c.Resolve<Missing>(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);  // once, not once per container in the chain
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("Missing"), std::string::npos) << log.lines()[0].text;
}

TEST(Container, BindingTwiceReplacesWithAWarning) {
    QuietLog quiet;
    LogCapture log;
    std::vector<std::string> calls;
    Container c;
    auto first = std::make_shared<Recorder>(calls, "first");
    std::weak_ptr<Recorder> firstAlive = first;
    // Moved in, so that the container is the only owner and firstAlive can show below that
    // replacing the binding released it.
    c.BindService(std::move(first));
    auto second = std::make_shared<Recorder>(calls, "second");
    c.BindService(second);

    EXPECT_EQ(log.Count(LogLevel::Warning, "Recorder"), 1);
    EXPECT_EQ(c.Resolve<Recorder>(), second.get());
    EXPECT_TRUE(firstAlive.expired());
    c.Initialize();
    c.Tick();
    // The replaced service must leave the hook lists too, not just the lookup; otherwise "first"
    // would appear here.
    EXPECT_EQ(calls, (std::vector<std::string>{"second.Initialize", "second.Tick"}));
}

TEST(Container, ServiceHooksRunInBindingOrderAndDisposeInReverseOnce) {
    std::vector<std::string> calls;
    Container c;
    c.BindService(std::make_shared<Recorder>(calls, "a"));
    c.BindService(std::make_shared<TickOnly>(calls));
    MatchEntry match(calls, "match");
    // The explicit argument makes the interface the key for resolving, while the hooks still have
    // to be found on the MatchEntry behind it.
    c.BindService<IMatchManager>(&match);
    c.Bind(std::make_shared<Config>());  // plain bindings have no hooks

    c.Initialize();
    c.Initialize();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Initialize", "match.Initialize"}));
    EXPECT_EQ(c.Resolve<IMatchManager>(), &match);

    calls.clear();
    c.Tick();
    c.Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Tick", "TickOnly.Tick", "match.Tick", "a.Tick",
                                               "TickOnly.Tick", "match.Tick"}));

    calls.clear();
    c.Dispose();
    c.Dispose();
    c.Tick();
    c.Initialize();
    // The second Dispose adds nothing, and Tick and Initialize stay silent once disposed. TickOnly
    // has no Dispose, so the reverse of a, TickOnly, match leaves two entries.
    EXPECT_EQ(calls, (std::vector<std::string>{"match.Dispose", "a.Dispose"}));
}

TEST(Container, HooksMayChangeBindingsWhileTheyRun) {
    std::vector<std::string> calls;
    Container c;
    struct Changer : ITickable {
        Changer(Container& c, std::vector<std::string>& log) : c(c), log(log) {}
        void Tick() override {
            if (done) return;
            // Set before the bindings change, so the second Tick neither unbinds nor adds another
            // TickOnly, which would put more than one entry in the list.
            done = true;
            c.Unbind<Recorder>();                            // bound after this one: must not tick any more
            c.BindService(std::make_shared<TickOnly>(log));  // joins on the next Tick
        }
        Container& c;
        std::vector<std::string>& log;
        bool done = false;
    };
    c.BindService(std::make_shared<Changer>(c, calls));
    c.BindService(std::make_shared<Recorder>(calls, "late"));
    c.Tick();
    // Empty proves two things at once: the service unbound during the pass was skipped, and the
    // one added during it did not run yet.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(c.Has<Recorder>());
    c.Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"TickOnly.Tick"}));
}

TEST(Container, ChildFallsBackToParentAndMayOverride) {
    Container parent;
    Config parentConfig;
    parent.Bind(&parentConfig);
    int made = 0;
    parent.BindLazy<RemoteOptions>([&made](Container& from) {
        ++made;
        return std::make_shared<RemoteOptions>(from.Resolve<Config>());
    });

    Container child(&parent);
    EXPECT_TRUE(child.Has<Config>());
    EXPECT_EQ(child.Resolve<Config>(), &parentConfig);

    Config childConfig;
    child.Bind(&childConfig);
    EXPECT_EQ(child.Resolve<Config>(), &childConfig);
    EXPECT_EQ(parent.Resolve<Config>(), &parentConfig);

    // A parent's lazy binding is made in the parent, from the parent's bindings, and shared with it.
    RemoteOptions* options = child.Resolve<RemoteOptions>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->config, &parentConfig);
    EXPECT_EQ(parent.Resolve<RemoteOptions>(), options);
    EXPECT_EQ(made, 1);
}

TEST(Container, InstallerBindsIntoTheContainer) {
    // Owns the Config it binds by plain pointer, and is declared before the container so that it
    // outlives it.
    struct ConfigInstallerStub : IInstaller {
        Config config;
        void InstallBindings(Container& c) override { c.Bind(&config); }
    } installer;
    Container c;
    c.Install(installer);
    EXPECT_EQ(c.Resolve<Config>(), &installer.config);
}
