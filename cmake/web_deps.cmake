# The libraries of the web build (emcmake): the header-only ones come from the host's Debian packages
# through a folder of links (the host's /usr/include as a whole would bring glibc's headers in), SQLite,
# SDL2 and Dear ImGui from the WebAssembly builds that scripts/install-web-deps makes.
set(COUNTERMARCH_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "prefix of the WebAssembly libraries made by scripts/install-web-deps")
if(NOT EXISTS "${COUNTERMARCH_WEB_DEPS}/lib/libsqlite3.a")
  message(FATAL_ERROR "No WebAssembly libraries in ${COUNTERMARCH_WEB_DEPS}: run scripts/install-web-deps")
endif()

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  if(NOT EXISTS "${host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${host_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_headers}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${host_headers}")
add_library(PkgConfig::SQLITE3 STATIC IMPORTED)
set_target_properties(PkgConfig::SQLITE3 PROPERTIES
  IMPORTED_LOCATION "${COUNTERMARCH_WEB_DEPS}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${COUNTERMARCH_WEB_DEPS}/include")

# libc++ here builds without exceptions unless asked; the game's error paths throw and catch.
add_compile_options(-fexceptions)
# clang 14 takes the Coroutines TS header the toolchain has, and says it will not for long.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
