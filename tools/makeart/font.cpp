/*
 * Turns UTF-8 text into lettering in two ways. For large lettering it builds outline paths from
 * glyphs cached at 1000 units per em, which the path filler then draws. For small labels it blends
 * FreeType's hinted coverage bitmaps straight onto a canvas. InitFonts must run first: it finds
 * each family through fontconfig and opens the faces the other functions read. One mutex guards
 * the FreeType library, the faces and both caches, because the small-text pixel size is state on
 * the shared face and the caches fill lazily from whichever thread calls.
 */
#include "font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {
// Held by every public function here except TextWidth and TextInk, which get it through TextPath;
// GlyphAt1000 relies on its caller holding it.
std::mutex fontLock;
FT_Library library = nullptr;
// Two nullptr entries, one per family. FACE_MINCHO may end up aliasing the FACE_GOTHIC face after
// InitFonts.
FT_Face faces[FACE_COUNT] = {nullptr, nullptr};
// Keyed by (face, codepoint). std::map keeps element references stable, so the reference
// GlyphAt1000 returns survives later insertions.
std::map<std::pair<int, unsigned>, Path> glyphCache[FACE_COUNT];
std::map<std::pair<int, unsigned>, float> advanceCache;

// Returns the file path of the best fontconfig match, or an empty string when the match's family
// name differs from the one asked for.
std::string FindFontFile(const char* family) {
    std::string result;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pattern, &res);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        // accept only the face asked for: a substitute would change every picture
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
            std::strcmp(reinterpret_cast<char*>(fam), family) == 0)
            result = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

// Decodes one UTF-8 sequence and advances `s` past it. Example: bytes C3 A9 give lead bits 0x03
// and one continuation 0x29, so (0x03 << 6) | 0x29 = 0xE9. A NUL inside the sequence stops the
// continuation loop early.
unsigned NextCodepoint(const char*& s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    unsigned c = p[0];
    int extra = 0;
    if (c >= 0xF0) {
        c &= 0x07;
        extra = 3;
    } else if (c >= 0xE0) {
        c &= 0x0F;
        extra = 2;
    } else if (c >= 0xC0) {
        c &= 0x1F;
        extra = 1;
    }
    for (int i = 1; i <= extra && p[i]; ++i) c = (c << 6) | (p[i] & 0x3F);
    s += 1 + extra;
    return c;
}

struct Decompose {
    Path* path;
    float scale;
};
// Font outlines have y pointing up and canvas paths y pointing down, so y is negated while
// scaling.
V2 ToV2(const FT_Vector* v, float scale) { return {v->x * scale, -v->y * scale}; }
int MoveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decompose*>(user);
    d->path->MoveTo(ToV2(to, d->scale));
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decompose*>(user);
    d->path->LineTo(ToV2(to, d->scale));
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decompose*>(user);
    d->path->QuadTo(ToV2(c, d->scale), ToV2(to, d->scale));
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decompose*>(user);
    d->path->CubicTo(ToV2(c1, d->scale), ToV2(c2, d->scale), ToV2(to, d->scale));
    return 0;
}

// Glyph outline at 1000 units per em (y down), and its advance in the same units.
const Path& GlyphAt1000(FontFace face, unsigned cp, float* advance) {
    // On a cache hit the advance comes from advanceCache under the same key, so both maps must
    // always be filled together, as the miss path below does.
    auto key = std::make_pair(static_cast<int>(face), cp);
    auto it = glyphCache[face].find(key);
    if (it != glyphCache[face].end()) {
        *advance = advanceCache[key];
        return it->second;
    }
    Path path;
    // A face that failed to open, or a codepoint that does not load, yields an empty outline with
    // a 500-unit advance (half an em), so text keeps its spacing.
    float adv = 500;
    FT_Face f = faces[face];
    if (f && FT_Load_Char(f, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        // Unscaled load, so outline points are in font units. Example: a 2048-unit em gives a
        // scale of about 0.488.
        float scale = 1000.0f / f->units_per_EM;
        Decompose d{&path, scale};
        // Shift and delta of 0 pass the loaded coordinates through unchanged.
        FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
        FT_Outline_Decompose(&f->glyph->outline, &funcs, &d);
        adv = f->glyph->advance.x * scale;
    }
    advanceCache[key] = adv;
    *advance = adv;
    return glyphCache[face][key] = path;
}
}  // namespace

// Can be called again: once the library exists it only reports whether the Gothic face opened.
bool InitFonts() {
    std::lock_guard<std::mutex> guard(fontLock);
    if (library) return faces[FACE_GOTHIC] != nullptr;
    FcInit();
    if (FT_Init_FreeType(&library) != 0) return false;
    const char* families[FACE_COUNT] = {"IPAGothic", "IPAMincho"};
    for (int i = 0; i < FACE_COUNT; ++i) {
        std::string file = FindFontFile(families[i]);
        if (!file.empty() && FT_New_Face(library, file.c_str(), 0, &faces[i]) != 0) faces[i] = nullptr;
    }
    // A missing Mincho face shares the Gothic face pointer, so FACE_MINCHO text still renders, in
    // the other family's shapes.
    if (!faces[FACE_MINCHO]) {
        std::fprintf(stderr, "makeart: IPA Mincho not found, using IPA Gothic for it\n");
        faces[FACE_MINCHO] = faces[FACE_GOTHIC];
    }
    return faces[FACE_GOTHIC] != nullptr;
}

// `size` is the em size in pixels. Example: size 40 gives scale 0.04, so a 500-unit advance moves
// the pen 20 px. Tracking goes only between glyphs, and the returned width includes it.
float TextPath(Path& out, FontFace face, const char* utf8, float size, V2 origin, float tracking) {
    std::lock_guard<std::mutex> guard(fontLock);
    float x = 0, scale = size / 1000.0f;
    const char* s = utf8;
    bool first = true;
    while (*s) {
        unsigned cp = NextCodepoint(s);
        if (!first) x += tracking;
        first = false;
        float adv;
        // A copy of the cached outline: transforming the cached one would corrupt every later use
        // of the glyph.
        Path g = GlyphAt1000(face, cp, &adv);
        g.Transform(scale, {origin.x + x, origin.y});
        out.Append(g);
        x += adv * scale;
    }
    return x;
}

float TextWidth(FontFace face, const char* utf8, float size, float tracking) {
    Path p;
    return TextPath(p, face, utf8, size, {0, 0}, tracking);
}

// With no drawable ink (empty text or blank glyphs) the box stays inverted at ±1e9, x0 greater
// than x1.
void TextInk(FontFace face, const char* utf8, float size, float tracking, float box[4]) {
    Path p;
    TextPath(p, face, utf8, size, {0, 0}, tracking);
    box[0] = box[1] = 1e9f;
    box[2] = box[3] = -1e9f;
    for (const auto& c : p.contours)
        for (const V2& v : c) {
            box[0] = std::min(box[0], v.x);
            box[1] = std::min(box[1], v.y);
            box[2] = std::max(box[2], v.x);
            box[3] = std::max(box[3], v.y);
        }
}

void DrawSmallText(Canvas& canvas, FontFace face, const char* utf8, int pixelSize, int x, int baseline, RGBA colour) {
    std::lock_guard<std::mutex> guard(fontLock);
    FT_Face f = faces[face];
    if (!f) return;
    // Sets the pixel size on the shared face, which is why the lock is held for the whole loop;
    // the outline path loads with NO_SCALE and is unaffected.
    FT_Set_Pixel_Sizes(f, 0, pixelSize);
    const char* s = utf8;
    int pen = x;
    while (*s) {
        unsigned cp = NextCodepoint(s);
        if (FT_Load_Char(f, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT) != 0) continue;
        FT_Bitmap& bm = f->glyph->bitmap;
        // The bitmap's origin is offset from the pen and the baseline by the glyph's bearing; y
        // grows downward.
        int gx = pen + f->glyph->bitmap_left, gy = baseline - f->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                int tx = gx + static_cast<int>(col), ty = gy + static_cast<int>(row);
                if (tx < 0 || ty < 0 || tx >= canvas.w || ty >= canvas.h) continue;
                float cov = bm.buffer[row * bm.pitch + col] / 255.0f;
                float a = colour.a * cov;
                float* d = canvas.At(tx, ty);
                // Premultiplied "over" on the canvas buffer, with the coverage scaling the
                // colour's alpha.
                d[0] = colour.r * a + d[0] * (1 - a);
                d[1] = colour.g * a + d[1] * (1 - a);
                d[2] = colour.b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
        // The advance is in 26.6 fixed point; adding 32 before the shift rounds to whole pixels.
        // Example: 600 → (600 + 32) >> 6 = 9.
        pen += static_cast<int>((f->glyph->advance.x + 32) >> 6);
    }
}

// Same load flags, sizing and rounding as DrawSmallText, so the width it returns matches where
// that function's pen ends, for centring labels.
int SmallTextWidth(FontFace face, const char* utf8, int pixelSize) {
    std::lock_guard<std::mutex> guard(fontLock);
    FT_Face f = faces[face];
    if (!f) return 0;
    FT_Set_Pixel_Sizes(f, 0, pixelSize);
    const char* s = utf8;
    int pen = 0;
    while (*s) {
        unsigned cp = NextCodepoint(s);
        if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT) != 0) continue;
        pen += static_cast<int>((f->glyph->advance.x + 32) >> 6);
    }
    return pen;
}
