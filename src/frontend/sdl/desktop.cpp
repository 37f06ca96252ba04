// The desktop frame: SDL events become ImGui input and engine input events, then one engine frame runs
// inside an ImGui frame (so components' OnGUI can draw), then the scene snapshot is drawn, the
// screenshot taken, the ImGui windows drawn on top and the picture shown; a benchmark run times it.
#include "frontend/sdl/desktop.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <memory>

#include "frontend/common/png.h"
#include "frontend/common/scene_snapshot.h"
#include "frontend/sdl/frame_benchmark.h"
#include "frontend/sdl/font.h"
#include "frontend/sdl/gl.h"
#include "frontend/sdl/multisample_target.h"
#include "frontend/sdl/scene_renderer.h"
#include "frontend/sdl/sdl_audio.h"
#include "frontend/sdl/sdl_front_end.h"
#include "frontend/sdl/window_pixels.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/sdk/sdk.h"
#include "platform/ui.h"

namespace frontend {
namespace {

// Game seconds per frame in a capture run, the same however long a frame takes to draw.
constexpr float kFixedStep = 1.0f / 60.0f;
// Longest step an interactive frame may take: after a stall of two seconds the game advances by
// 0.1 s, not by 2.
constexpr float kMaxStep = 0.1f;
// Build index of the scene that LevelReady() waits for when the options bring no test of their
// own.
constexpr int kGameSceneIndex = 2;
// Seconds that scene must have been active before it counts as ready.
constexpr float kDefaultSettle = 0.5f;

const char* kNoDisplayLine =
    "countermarch: no display to open the game window on; play headless with `countermarch demo` "
    "(or `countermarch sim`), or set DISPLAY";

bool IsPortrait(engine::ScreenOrientation o) {
    return o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
}
bool IsLandscape(engine::ScreenOrientation o) {
    return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

// Edge smoothing samples: $COUNTERMARCH_MSAA (0 turns it off), else 4 on a graphics card and none on a
// software rasteriser, where every sample costs processor time.
int MultisampleCount(const std::string& renderer) {
    // An empty variable counts as unset. One sample smooths nothing, so 1 becomes 0, as does text
    // that is not a number; 32 is cut to 16.
    if (const char* env = std::getenv("COUNTERMARCH_MSAA"); env && *env) {
        int n = std::atoi(env);
        return n <= 1 ? 0 : std::min(n, 16);
    }
    const bool software = renderer.find("llvmpipe") != std::string::npos ||
                          renderer.find("softpipe") != std::string::npos ||
                          renderer.find("Software") != std::string::npos;
    return software ? 0 : 4;
}

// Owns the window, the GL context and everything drawn with them, on top of the event, stepping
// and interface code in SdlFrontEnd. Run() drives it all, and the destructor tears it down whether
// or not Start() succeeded.
class DesktopWindow : private SdlFrontEnd {
  public:
    DesktopWindow(DesktopGame game, const DesktopOptions& options)
        : SdlFrontEnd(std::move(game)), options_(options) {}
    ~DesktopWindow() { Shutdown(); }

    int Run();

  private:
    // True when the run is there to produce a picture or timings. Such a run uses fixed steps, no
    // audio and no wait for the display's refresh, may draw without a display, and ends by itself.
    bool captureRun() const { return options_.screenshotPath.has_value() || options_.benchFrames > 0; }
    int Open();
    void Shutdown();
    void ApplyOrientation();
    bool LevelReady();
    void DrawOverlay();
    // The frame's parts, in the order Run() calls them.
    int Start();
    // False when a screenshot or benchmark run gives up on a level that never became ready.
    bool WatchLevel(double now);
    void DrawScene(double now);
    void FinishDrawingWhileTimed();
    // Writes the screenshot once it is due; false when it cannot be written.
    bool ScreenshotIfDue(double now);
    void TimeFrame(double now);

    DesktopOptions options_;
    SDL_GLContext context_ = nullptr;
    bool imgui_ = false;
    std::unique_ptr<SdfFont> font_;
    std::unique_ptr<SceneRenderer> renderer_;
    MultisampleTarget multisample_;
    int samples_ = 0;
    SdlAudio audio_;
    SceneSnapshot snapshot_;

    bool running_ = true;
    // Last orientation acted on; empty until the first frame, so that frame always applies the
    // game's choice.
    std::optional<engine::ScreenOrientation> appliedOrientation_;

    // Game time at which the game scene became active, or negative while another scene is.
    double gameSceneSince_ = -1.0;
    bool ready_ = false;
    // Game time from which the screenshot delay counts.
    double readyAt_ = 0.0;
    // Starts true when no screenshot is wanted, so the run need not wait for one. This and bench_
    // read options_, which must stay declared before them.
    bool screenshotDone_ = !options_.screenshotPath.has_value();
    FrameBenchmark bench_{options_.benchFrames};
    FrameMarks marks_;
};

// Acts only when the game's orientation changes, so a size the player drags the window to is left
// alone in between. A 540x960 window asked for landscape becomes 960x540.
void DesktopWindow::ApplyOrientation() {
    engine::ScreenOrientation o = engine::Screen::orientation();
    if (appliedOrientation_ && *appliedOrientation_ == o) return;
    // Stored before the auto-rotation return, so going from portrait to auto-rotation and back
    // applies portrait again.
    appliedOrientation_ = o;
    if (!IsPortrait(o) && !IsLandscape(o)) return;  // auto-rotation keeps whatever the player chose
    WindowSize current{windowW_, windowH_};
    WindowSize wanted = current.Oriented(IsPortrait(o));
    if (wanted.width != current.width || wanted.height != current.height) {
        SDL_SetWindowSize(window_, wanted.width, wanted.height);
        SyncScreenSize();
    }
}

// Returns 0 on success, 2 when there is no usable display and 1 when the window, OpenGL or the
// shaders fail. A failure part-way leaves what was already created for Shutdown() to release.
int DesktopWindow::Open() {
    // Keeps SDL from also reporting mouse input as touch events, which would deliver one click
    // twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    // A driver the user chose through SDL_VIDEODRIVER is left alone, and so is SDL's own choice
    // when a Wayland display is named.
    if (!std::getenv("SDL_VIDEODRIVER") && !named("WAYLAND_DISPLAY")) {
        if (!named("DISPLAY")) {
            if (!captureRun()) {
                std::cerr << kNoDisplayLine << "\n";
                return 2;
            }
            // A picture needs no screen: draw into memory without probing for displays that are not there.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        } else {
            // Only an X display is named: asking the other drivers would just print their complaints.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, captureRun() ? "x11,offscreen" : "x11");
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << kNoDisplayLine << "\n";
        return 2;
    }
    // SDL may return null here, and a std::string must not be built from that.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL falls back to drawing into memory when there is no display: nobody could play in that.
    if ((driver == "offscreen" || driver == "dummy") && !captureRun()) {
        std::cerr << kNoDisplayLine << "\n";
        return 2;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    WindowSize size = options_.windowSize.value_or(WindowSize{});
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("Countermarch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, flags);
    if (!window_) {
        std::cerr << "countermarch: the game window could not be opened: " << SDL_GetError() << "\n";
        return driver == "offscreen" || driver == "dummy" ? 2 : 1;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::cerr << "countermarch: no OpenGL 3.3 context: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // A capture run does not wait for the display's refresh, which would otherwise cap the frame
    // rate being timed.
    SDL_GL_SetSwapInterval(captureRun() ? 0 : 1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui neither reads nor writes a settings file.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    font_ = LoadFontOrBuiltIn(
        options_.assetsDir,
        "No font file found (install fonts-dejavu-core or set COUNTERMARCH_FONT); using the built-in font");
    renderer_ = std::make_unique<SceneRenderer>();
    if (!renderer_->Init(*font_)) {
        std::cerr << "countermarch: the renderer's shaders do not build on this OpenGL\n";
        return 1;
    }
    // glGetString needs the current context and may return null, which both uses below allow for.
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    samples_ = MultisampleCount(rendererName ? rendererName : "");
    SyncScreenSize();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    engine::Log::Info("Game window " + std::to_string(windowW_) + "x" + std::to_string(windowH_) + " at (" +
                      std::to_string(x) + ", " + std::to_string(y) + "), " + driver + " video, " +
                      (rendererName ? rendererName : "unknown renderer") + ", OpenGL " +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)) + "; F1 developer panel");
    return 0;
}

// The order matters: whatever holds GL objects goes while the context still exists, the renderer
// before the font it was given, the ImGui backends before ImGui's own context, and the window
// after its GL context. The tests let it run after an Open() that stopped early.
void DesktopWindow::Shutdown() {
    audio_.Close();
    renderer_.reset();
    multisample_.Release();
    font_.reset();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}

bool DesktopWindow::LevelReady() {
    if (options_.levelReady) return options_.levelReady();
    engine::Runtime& rt = *game_.runtime;
    const double now = rt.time().unscaledTime;
    if (rt.activeScene().buildIndex() != kGameSceneIndex) {
        gameSceneSince_ = -1.0;
        return false;
    }
    if (gameSceneSince_ < 0) gameSceneSince_ = now;
    return now - gameSceneSince_ >= kDefaultSettle;
}

void DesktopWindow::DrawOverlay() {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    std::string hint = developerShown_ ? "F1 hide developer panel" : "F1 developer panel";
    if (consoleReady()) hint += consoleShown_ ? "   F2 hide console" : "   F2 console";
    ImVec2 size = ImGui::CalcTextSize(hint.c_str());
    ImVec2 display = ImGui::GetIO().DisplaySize;
    // ImGui's y runs downwards, so the bottom left corner is found by subtracting: a display 960
    // high and text 13 high give y = 941.
    ImVec2 pos(6.0f, display.y - size.y - 6.0f);
    dl->AddRectFilled(ImVec2(pos.x - 4, pos.y - 2), ImVec2(pos.x + size.x + 4, pos.y + size.y + 2),
                      IM_COL32(0, 0, 0, 90), 3.0f);
    dl->AddText(pos, IM_COL32(255, 255, 255, 200), hint.c_str());
}

// The window comes first, so a failed Open() returns before the game has started. The caller's
// afterStart hook runs before the console and GUI are connected.
int DesktopWindow::Start() {
    if (int status = Open(); status != 0) return status;
    if (!captureRun()) audio_.Open();
    game_.start();
    if (options_.afterStart) options_.afterStart();
    // The game asks for its debug console through the SDK slot; the window's console answers.
    engine::Sdk::SetDebugConsole(console_);
    game_.runtime->SetGui(&gui_);
    return 0;
}

bool DesktopWindow::WatchLevel(double now) {
    // ready_ is never cleared, so onLevelReady is called once even if the game later leaves the
    // level.
    if (!ready_ && LevelReady()) {
        ready_ = true;
        readyAt_ = now;
        if (options_.onLevelReady) options_.onLevelReady();
    }
    // Only capture runs give up, since nobody is there to close the window; a player may stay in
    // the menus for as long as they like.
    if (captureRun() && !ready_ && now > options_.readyTimeout) {
        std::cerr << "countermarch: the first level was not ready after " << options_.readyTimeout
                  << " s of game time\n";
        return false;
    }
    return true;
}

void DesktopWindow::DrawScene(double now) {
    // When the multisampled target is off or cannot be had, the scene is drawn straight to the
    // window, without smoothing.
    const bool smoothed = samples_ > 0 && multisample_.Ensure(drawableW_, drawableH_, samples_);
    if (smoothed) multisample_.Bind();
    renderer_->Render(snapshot_, drawableW_, drawableH_, now);
    if (smoothed) multisample_.ResolveToWindow();
}

void DesktopWindow::FinishDrawingWhileTimed() {
    // Waits until the graphics card has finished, so that the next time mark includes the drawing
    // and not just the queuing of commands. Outside a benchmark the wait would only slow the
    // frame.
    if (bench_.running()) glFinish();
}

bool DesktopWindow::ScreenshotIfDue(double now) {
    // Not being due counts as success. The 1e-4 allows for rounding: thirty steps of 1/60 may add
    // up to slightly less than a delay of 0.5 s and would cost another frame.
    if (screenshotDone_ || !ready_ || bench_.running() || now - readyAt_ < options_.screenshotAfter - 1e-4)
        return true;
    // The pixels are read before the ImGui windows are drawn and before the swap, after which the
    // back buffer's contents are undefined.
    if (!WritePngFile(*options_.screenshotPath, ReadWindowPixels(drawableW_, drawableH_))) return false;
    std::cout << "screenshot written: " << *options_.screenshotPath << " (" << drawableW_ << "x" << drawableH_
              << ")" << std::endl;
    screenshotDone_ = true;
    return true;
}

void DesktopWindow::TimeFrame(double now) {
    // Frames before the level is ready are left out, so loading does not distort the timings.
    if (!ready_ || !bench_.running()) return;
    if (bench_.Add(marks_, drawableW_, drawableH_, renderer_->stats(), std::cout))
        readyAt_ = now;  // the screenshot delay counts from the end of the benchmark
}

int DesktopWindow::Run() {
    if (int status = Start(); status != 0) return status;
    auto last = FrameMarks::Clock::now();
    int status = 0;
    while (running_) {
        marks_ = FrameMarks::Begin();
        // Real time is clamped at both ends.
        const float dt = captureRun() ? kFixedStep
                                      : std::clamp(std::chrono::duration<float>(marks_.start - last).count(),
                                                   0.0f, kMaxStep);
        last = marks_.start;

        PollEvents(
            [this](const SDL_Event& e) {
                if (e.type == SDL_QUIT) running_ = false;
            },
            options_.beforePress);
        // Quitting skips the rest of the frame, so the game is not stepped again after the window
        // was closed.
        if (!running_) break;
        SyncScreenSize();
        StepGame(dt, options_.afterFrame);
        marks_.updated = FrameMarks::Clock::now();
        // Follows the game step, so an orientation set in this frame takes effect before the scene
        // is drawn.
        ApplyOrientation();

        const double now = game_.runtime->time().unscaledTime;
        if (!WatchLevel(now)) {
            status = 1;
            break;
        }
        // Taken after the step, so the picture shows the state this frame's update left behind.
        TakeSnapshot(*game_.runtime, snapshot_);
        marks_.snapped = FrameMarks::Clock::now();
        DrawScene(now);
        FinishDrawingWhileTimed();
        marks_.drawn = FrameMarks::Clock::now();
        if (!ScreenshotIfDue(now)) {
            status = 1;
            break;
        }
        DrawInterface([this] { DrawOverlay(); });
        FinishDrawingWhileTimed();
        marks_.overlaid = FrameMarks::Clock::now();
        SDL_GL_SwapWindow(window_);
        marks_.end = FrameMarks::Clock::now();
        // Comes after the swap, because the end mark has to be set first.
        TimeFrame(now);

        // Checked after TimeFrame(), so a run with both a benchmark and a screenshot goes on until
        // the timings are finished and the picture written.
        if (captureRun() && screenshotDone_ && !bench_.running()) break;
        // Swapping a minimised window may not wait for the display, and the pause keeps the loop
        // from taking a whole processor core.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_Delay(16);
    }
    // Both a normal end and a failed frame reach this point. The runtime must let go of gui_,
    // which belongs to this window, and that happens before the game's quit hook.
    game_.runtime->SetGui(nullptr);
    if (game_.quit) game_.quit();
    return status;
}

}  // namespace

// Returns the status of Open() or of the frame loop; the window's destructor then releases
// everything on return.
int RunWindow(DesktopGame game, const DesktopOptions& options) {
    DesktopWindow window(std::move(game), options);
    return window.Run();
}

}  // namespace frontend
