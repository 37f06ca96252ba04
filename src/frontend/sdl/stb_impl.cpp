// Debian's Dear ImGui library leaves font rasterising and rectangle packing to the stb headers and
// expects their code from elsewhere; the front end compiles it here, from the same system headers,
// for ImGui and for its own font atlas.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
