// The page's frame, run by the browser once per display refresh: SDL events become ImGui input and
// engine input events (through the desktop's pointer translation), one engine frame runs inside an
// ImGui frame, then the scene snapshot is drawn and the ImGui windows on top. The browser shows the
// picture when the callback returns.
#include "frontend/web/web_page.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "frontend/common/scene_snapshot.h"
#include "frontend/sdl/font.h"
#include "frontend/sdl/gl.h"
#include "frontend/sdl/scene_renderer.h"
#include "frontend/sdl/sdl_audio.h"
#include "frontend/sdl/sdl_front_end.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/sdk/sdk.h"
#include "platform/ui.h"

extern "C" void countermarch_keep_sound_helpers();  // page_library.js

namespace frontend {
namespace {

constexpr double kMaxStep = 0.1;

// The page's own viewport in CSS pixels: the canvas is made that size and SDL keeps it so on resize
// and rotation.
int ViewportWidth() {
    return EM_ASM_INT({ return Math.max(1, Math.floor(window.innerWidth)); });
}
int ViewportHeight() {
    return EM_ASM_INT({ return Math.max(1, Math.floor(window.innerHeight)); });
}

class WebPage : private SdlFrontEnd {
  public:
    WebPage(DesktopGame game, PageOptions options)
        : SdlFrontEnd(std::move(game)), options_(std::move(options)) {}

    int Start();

  private:
    static void FrameThunk(void* self) { static_cast<WebPage*>(self)->Frame(); }
    int Open();
    void Frame();
    void StartAudioOnce();
    void DrawOverlay();

    PageOptions options_;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<SdfFont> font_;
    std::unique_ptr<SceneRenderer> renderer_;
    SdlAudio audio_;
    bool audioTried_ = false;
    SceneSnapshot snapshot_;

    double lastFrameMs_ = 0;
    bool ready_ = false;
};

int WebPage::Open() {
    // A finger is a finger: no mouse presses made up from touches, and no touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "countermarch: the page cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Edge smoothing by the browser's own multisampled canvas: one resolve, no second target.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("Countermarch", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               ViewportWidth(), ViewportHeight(), flags);
    if (!window_) {
        std::cerr << "countermarch: the page's canvas cannot be used: " << SDL_GetError() << "\n";
        return 1;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::cerr << "countermarch: this browser gives no WebGL 2 context: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_GL_MakeCurrent(window_, context_);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 300 es");

    font_ =
        LoadFontOrBuiltIn(options_.assetsDir, "No font file in the page's files; using the built-in font");
    renderer_ = std::make_unique<SceneRenderer>();
    if (!renderer_->Init(*font_)) {
        std::cerr << "countermarch: the renderer's shaders do not build on this WebGL\n";
        return 1;
    }
    SyncScreenSize();
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    engine::Log::Info("Game page " + std::to_string(windowW_) + "x" + std::to_string(windowH_) +
                      " CSS pixels, " + std::to_string(drawableW_) + "x" + std::to_string(drawableH_) +
                      " device pixels, " + (rendererName ? rendererName : "unknown renderer") + ", " +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                      "; three-finger tap or F1 developer panel");
    return 0;
}

void WebPage::StartAudioOnce() {
    // Browsers keep sound off until the player touches the page; the first touch opens the device.
    if (audioTried_) return;
    audioTried_ = true;
    countermarch_keep_sound_helpers();
    audio_.Open();
}

void WebPage::DrawOverlay() {
    if (!developerShown_ && !consoleShown_) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const char* hint = "three-finger tap or F1: developer panel   four fingers or F2: console";
    ImVec2 size = ImGui::CalcTextSize(hint);
    ImVec2 display = ImGui::GetIO().DisplaySize;
    ImVec2 pos(6.0f, display.y - size.y - 6.0f);
    dl->AddRectFilled(ImVec2(pos.x - 4, pos.y - 2), ImVec2(pos.x + size.x + 4, pos.y + size.y + 2),
                      IM_COL32(0, 0, 0, 90), 3.0f);
    dl->AddText(pos, IM_COL32(255, 255, 255, 200), hint);
}

void WebPage::Frame() {
    const double nowMs = emscripten_get_now();
    const float dt = static_cast<float>(std::clamp((nowMs - lastFrameMs_) / 1000.0, 0.0, kMaxStep));
    lastFrameMs_ = nowMs;

    PollEvents(
        [this](const SDL_Event& e) {
            if (e.type == SDL_KEYDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN)
                StartAudioOnce();
        },
        options_.beforePress);
    SyncScreenSize();
    StepGame(dt, options_.afterFrame);

    const double now = game_.runtime->time().unscaledTime;
    if (!ready_ && options_.levelReady && options_.levelReady()) {
        ready_ = true;
        if (options_.onLevelReady) options_.onLevelReady();
    }
    TakeSnapshot(*game_.runtime, snapshot_);
    renderer_->Render(snapshot_, drawableW_, drawableH_, now);
    DrawInterface([this] { DrawOverlay(); });
    SDL_GL_SwapWindow(window_);
    if (options_.onFrameTime && options_.timingFrames && options_.timingFrames()) {
        glFinish();  // the drawing counts, not just its submission
        options_.onFrameTime(emscripten_get_now() - nowMs);
    }
}

int WebPage::Start() {
    if (int status = Open(); status != 0) return status;
    pointer_.set_onFingersTap([this](int fingers) {
        if (fingers == 3) developerShown_ = !developerShown_;
        if (fingers >= 4 && consoleReady()) consoleShown_ = !consoleShown_;
    });
    game_.start();
    if (options_.afterStart) options_.afterStart();
    engine::Sdk::SetDebugConsole(console_);
    game_.runtime->SetGui(&gui_);
    lastFrameMs_ = emscripten_get_now();
    // 0 frames a second: the browser's display refresh (requestAnimationFrame); never a blocking loop.
    emscripten_set_main_loop_arg(&WebPage::FrameThunk, this, 0, 0);
    return 0;
}

}  // namespace

float PagePixelRatio() {
    return static_cast<float>(emscripten_get_device_pixel_ratio());
}

int RunPage(DesktopGame game, const PageOptions& options) {
    // The page lives as long as the tab: the browser calls its frames after main has returned.
    auto* page = new WebPage(std::move(game), options);
    const int status = page->Start();
    if (status != 0) delete page;
    return status;
}

}  // namespace frontend
