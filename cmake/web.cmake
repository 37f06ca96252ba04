# The web build's programs.
# `countermarch` itself becomes a node program whose files are the machine's own: the headless tools
# and their traces, compared with the native build's.
target_link_options(countermarch PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

# The page: the web front end (with the desktop renderer, its shaders, ImGui windows and SDL sound
# and input code) on SDL2, WebGL 2 and the IndexedDB-backed save folder. Its files go to build/web/.
set(COUNTERMARCH_PAGE_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page's files are written")
set(COUNTERMARCH_PAGE_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
  "the font packed into the page (at the same path, where the renderer looks for it)")
file(GLOB FRONTEND_WEB_SOURCES CONFIGURE_DEPENDS src/frontend/web/*.cpp)
set(FRONTEND_SHARED_SDL_SOURCES
  src/frontend/sdl/console_window.cpp src/frontend/sdl/font.cpp src/frontend/sdl/gl_program.cpp
  src/frontend/sdl/imgui_gui.cpp src/frontend/sdl/scene_renderer.cpp src/frontend/sdl/sdl_audio.cpp
  src/frontend/sdl/sdl_keys.cpp src/frontend/sdl/sdl_pointer.cpp src/frontend/sdl/stb_impl.cpp)
add_executable(countermarch_page src/web_main.cpp ${FRONTEND_WEB_SOURCES} ${FRONTEND_SHARED_SDL_SOURCES})
target_link_libraries(countermarch_page PRIVATE countermarch_app
  "${COUNTERMARCH_WEB_DEPS}/lib/libimgui.a" "${COUNTERMARCH_WEB_DEPS}/lib/libSDL2.a")
# SDL2's own headers before the toolchain's bundled SDL 1 ones.
target_include_directories(countermarch_page BEFORE PRIVATE "${COUNTERMARCH_WEB_DEPS}/include/SDL2")
target_include_directories(countermarch_page SYSTEM PRIVATE "${COUNTERMARCH_WEB_DEPS}/include/imgui")
target_compile_definitions(countermarch_page PRIVATE COUNTERMARCH_HAVE_SDL=1 IMGUI_IMPL_OPENGL_ES3)
set(page_dir "${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web")
set_target_properties(countermarch_page PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${COUNTERMARCH_PAGE_DIR}"
  LINK_DEPENDS "${page_dir}/index.html;${page_dir}/page_pre.js;${page_dir}/page_library.js")
target_link_options(countermarch_page PRIVATE
  -sUSE_SDL=0 -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
  "--js-library=${page_dir}/page_library.js"
  # Debian's emscripten breaks an .html output at -O1 and above unless its minifier is off.
  -sMINIFY_HTML=0
  "-sEXPORTED_FUNCTIONS=_main,_countermarch_probe" "-sEXPORTED_RUNTIME_METHODS=ccall"
  "--shell-file=${page_dir}/index.html" "--pre-js=${page_dir}/page_pre.js"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--preload-file=${COUNTERMARCH_PAGE_FONT}@${COUNTERMARCH_PAGE_FONT}")
