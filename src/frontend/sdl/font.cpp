// The ASCII range is rasterised when the font loads; any other character the game shows is added to the
// atlas the first time it is asked for (the distance field of a glyph takes a moment to compute).
#include "frontend/sdl/font.h"

#include <stb/stb_truetype.h>

#include <cstdlib>
#include <memory>

#include "platform/bounded_file.h"
#include "platform/log.h"

namespace frontend {
namespace {

constexpr int kAtlasSize = 1024;
constexpr float kBakeHeight = 48.0f;  // pixels per line in the atlas
constexpr int kPadding = 6;           // distance field reach outside the glyph, pixels
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / kPadding;

}  // namespace

// Baking state kept for glyphs added later.
struct SdfFontBaker {
    std::vector<uint8_t> ttf;
    stbtt_fontinfo info{};
    float scale = 1.0f;
    int cursorX = 1, cursorY = 1, rowHeight = 0;
    bool full = false;
};

namespace {

std::optional<SdfFont::Glyph> Bake(SdfFontBaker& b, uint32_t codepoint, GLuint texture) {
    int glyphIndex = stbtt_FindGlyphIndex(&b.info, static_cast<int>(codepoint));
    if (glyphIndex == 0 && codepoint != ' ') return std::nullopt;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&b.info, glyphIndex, &advance, &bearing);
    SdfFont::Glyph g;
    g.advance = static_cast<float>(advance) * b.scale / kBakeHeight;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&b.info, b.scale, glyphIndex, kPadding, kOnEdge, kDistanceScale,
                                           &w, &h, &xoff, &yoff);
    if (!sdf || w <= 0 || h <= 0) {
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
        return g;  // a blank such as the space: advance only
    }
    if (b.cursorX + w + 1 > kAtlasSize) {
        b.cursorX = 1;
        b.cursorY += b.rowHeight + 1;
        b.rowHeight = 0;
    }
    if (b.cursorY + h + 1 > kAtlasSize) {
        stbtt_FreeSDF(sdf, nullptr);
        if (!b.full) engine::Log::Warning("Font atlas is full; further characters are not drawn");
        b.full = true;
        return std::nullopt;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, b.cursorX, b.cursorY, w, h, GL_RED, GL_UNSIGNED_BYTE, sdf);
    stbtt_FreeSDF(sdf, nullptr);
    g.x0 = static_cast<float>(xoff) / kBakeHeight;
    g.x1 = static_cast<float>(xoff + w) / kBakeHeight;
    g.y0 = static_cast<float>(-(yoff + h)) / kBakeHeight;
    g.y1 = static_cast<float>(-yoff) / kBakeHeight;
    // Rows of the atlas run top-down like the bitmap: v0 is the glyph's top.
    g.u0 = static_cast<float>(b.cursorX) / kAtlasSize;
    g.u1 = static_cast<float>(b.cursorX + w) / kAtlasSize;
    g.v1 = static_cast<float>(b.cursorY) / kAtlasSize;
    g.v0 = static_cast<float>(b.cursorY + h) / kAtlasSize;
    b.cursorX += w + 1;
    b.rowHeight = std::max(b.rowHeight, h);
    return g;
}

}  // namespace

std::optional<std::filesystem::path> FindFontFile(const std::filesystem::path& assetsDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* env = std::getenv("COUNTERMARCH_FONT"); env && *env) {
        if (fs::is_regular_file(env, ec)) return fs::path(env);
        engine::Log::Warning(std::string("COUNTERMARCH_FONT names no font file: ") + env);
    }
    if (!assetsDir.empty() && fs::is_directory(assetsDir / "fonts", ec)) {
        for (auto& entry : fs::directory_iterator(assetsDir / "fonts", ec)) {
            auto ext = entry.path().extension().string();
            if (ext == ".ttf" || ext == ".TTF" || ext == ".otf") return entry.path();
        }
    }
    static const char* kSystemFonts[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
        "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    };
    for (const char* p : kSystemFonts)
        if (fs::is_regular_file(p, ec)) return fs::path(p);
    return std::nullopt;
}

SdfFont::SdfFont() = default;

SdfFont::~SdfFont() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool SdfFont::LoadFile(const std::filesystem::path& path) {
    // Through the engine's reader: a FIFO named as the font (COUNTERMARCH_FONT, assets/fonts) is refused,
    // not waited on; no font is bigger than this.
    constexpr std::uintmax_t kMaxFontFileBytes = 64u * 1024 * 1024;
    engine::BoundedRead read = engine::ReadBoundedFile(path, kMaxFontFileBytes);
    if (!read) {
        engine::Log::Warning("Could not open the font \"" + path.string() + "\"" +
                             (read.error == engine::BoundedRead::Error::NotRegular ? ": not a regular file" : ""));
        return false;
    }
    std::vector<uint8_t> bytes(read.text.begin(), read.text.end());
    return Load(bytes, path.filename().string());
}

bool SdfFont::Load(const std::vector<uint8_t>& ttf, const std::string& name) {
    auto baker = std::make_unique<SdfFontBaker>();
    baker->ttf = ttf;
    if (ttf.empty() ||
        !stbtt_InitFont(&baker->info, baker->ttf.data(), stbtt_GetFontOffsetForIndex(baker->ttf.data(), 0))) {
        engine::Log::Warning("The font \"" + name + "\" cannot be read");
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&baker->info, &ascent, &descent, &gap);
    if (ascent - descent <= 0) {
        engine::Log::Warning("The font \"" + name + "\" has no usable line height");
        return false;
    }
    // The line height is the ascent-to-descent span: kBakeHeight pixels in the atlas.
    baker->scale = stbtt_ScaleForPixelHeight(&baker->info, kBakeHeight);
    ascent_ = static_cast<float>(ascent) / static_cast<float>(ascent - descent);
    spread_ = static_cast<float>(kPadding) / kBakeHeight;
    name_ = name;

    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<uint8_t> empty(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glyphs_.clear();
    baker_ = std::move(baker);
    SdfFontBaker& b = *baker_;
    for (uint32_t cp = 32; cp < 127; ++cp)
        if (auto g = Bake(b, cp, texture_)) glyphs_[cp] = *g;
    return true;
}

const SdfFont::Glyph* SdfFont::Find(uint32_t codepoint) const {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
    if (!baker_) return nullptr;
    std::optional<Glyph> g = Bake(*baker_, codepoint, texture_);
    if (!g) {
        // Remember the miss (drawn as the replacement mark or nothing) so it is not baked again.
        const Glyph* fallback = codepoint != 0xFFFD ? Find(0xFFFD) : nullptr;
        if (!fallback && codepoint != '?') fallback = Find('?');
        glyphs_[codepoint] = fallback ? *fallback : Glyph{};
        return &glyphs_[codepoint];
    }
    glyphs_[codepoint] = *g;
    return &glyphs_[codepoint];
}

float SdfFont::Advance(uint32_t codepoint) const {
    const Glyph* g = Find(codepoint);
    return g ? g->advance : 0.5f;
}

}  // namespace frontend
