# The web build's programs.
# `countermarch` itself becomes a node program whose files are the machine's own: the headless tools
# and their traces, compared with the native build's.
target_link_options(countermarch PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

# The desktop front end's renderer, shaders, ImGui windows, sound and input code, shared by the page;
# the desktop window itself (its multisampled target, benchmark and screenshot read-back) stays out.
countermarch_layer(countermarch_frontend_sdl frontend/sdl)
get_target_property(sdl_sources countermarch_frontend_sdl SOURCES)
list(FILTER sdl_sources EXCLUDE REGEX "/frontend/sdl/(desktop|multisample_target|frame_benchmark|window_pixels)\\.cpp$")
set_property(TARGET countermarch_frontend_sdl PROPERTY SOURCES ${sdl_sources})
# SDL2's own headers before the toolchain's bundled SDL 1 ones.
target_include_directories(countermarch_frontend_sdl BEFORE PUBLIC "${COUNTERMARCH_WEB_DEPS}/include/SDL2")
target_include_directories(countermarch_frontend_sdl SYSTEM PUBLIC "${COUNTERMARCH_WEB_DEPS}/include/imgui")
target_compile_definitions(countermarch_frontend_sdl PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(countermarch_frontend_sdl PUBLIC countermarch_frontend_common
  "${COUNTERMARCH_WEB_DEPS}/lib/libimgui.a" "${COUNTERMARCH_WEB_DEPS}/lib/libSDL2.a")

# The web front end: the page's frame loop, canvas, touch, sound start and haptics.
countermarch_layer(countermarch_frontend_web frontend/web)
target_link_libraries(countermarch_frontend_web PUBLIC countermarch_frontend_sdl)

# The page: its entry above the game host, the trace and the front end. Its files go to build/web/.
set(COUNTERMARCH_PAGE_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page's files are written")
set(COUNTERMARCH_PAGE_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
  "the font packed into the page (at the same path, where the renderer looks for it)")
add_executable(countermarch_page src/web_main.cpp)
target_link_libraries(countermarch_page PRIVATE countermarch_frontend_web countermarch_tool_sim)
set(page_dir "${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web")
set_target_properties(countermarch_page PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${COUNTERMARCH_PAGE_DIR}"
  LINK_DEPENDS "${page_dir}/index.html;${page_dir}/page_pre.js;${page_dir}/page_library.js")
target_link_options(countermarch_page PRIVATE
  -sUSE_SDL=0 -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
  # Debian's emscripten breaks an .html output at -O1 and above unless its minifier is off.
  -sMINIFY_HTML=0
  "-sEXPORTED_FUNCTIONS=_main,_countermarch_probe" "-sEXPORTED_RUNTIME_METHODS=ccall"
  "--shell-file=${page_dir}/index.html" "--pre-js=${page_dir}/page_pre.js"
  "--js-library=${page_dir}/page_library.js"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--preload-file=${COUNTERMARCH_PAGE_FONT}@${COUNTERMARCH_PAGE_FONT}")
