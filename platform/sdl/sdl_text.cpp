// Text: the default font (a monospaced Japanese gothic found through fontconfig), Shift-JIS
// decoding through iconv's CP932, and a cache of rendered glyphs keyed by their Shift-JIS code.
// Every character sits in a cell of size / 2 pixels (single byte) or size pixels (double byte).
#include <errno.h>
#include <iconv.h>
#include <string.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <vector>
#include "sdl_internal.h"

namespace {
struct Glyph {
    int16_t left, top, width, height;  // the clipped bitmap inside its cell
    int32_t offset;                    // into glyphPixels
};

const int MAX_CACHED_GLYPHS = 16384;
const size_t MAX_GLYPH_BYTES = 8u << 20;

FT_Library ftLibrary;
FT_Face ftFace;
int fontSize = 20;
int baseline = 17;
char fontPath[1024];
int fontSearched;
int32_t glyphIndex[65536];  // by Shift-JIS code; -1 = not rendered yet
std::vector<Glyph> glyphs;
std::vector<uint8_t> glyphPixels;
int cacheReady;

iconv_t toUtf8 = (iconv_t)-1, toUtf32 = (iconv_t)-1;

void ResetGlyphCache()
{
    for (int32_t& g : glyphIndex) g = -1;
    glyphs.clear();
    glyphPixels.clear();
    cacheReady = 1;
}

int IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length in bytes of the character at text (1 or 2; a lead byte at the end counts alone).
int CharLength(const unsigned char* text) { return IsLeadByte(text[0]) && text[1] ? 2 : 1; }

void FindFontFile()
{
    if (fontSearched) return;
    fontSearched = 1;
    fontPath[0] = 0;
    if (!FcInit()) return;
    // IPA Gothic first (full width 20, half width 10 at size 20); any Japanese monospace face otherwise.
    static const char* const PATTERNS[] = {"IPAGothic", "monospace:lang=ja"};
    for (const char* name : PATTERNS) {
        FcPattern* pattern = FcNameParse((const FcChar8*)name);
        if (!pattern) continue;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) continue;
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int usable = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                     strlen((const char*)file) < sizeof fontPath;
        if (usable && name == PATTERNS[0]) {
            usable = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                     strcmp((const char*)family, "IPAGothic") == 0;
        }
        if (usable) strcpy(fontPath, (const char*)file);
        FcPatternDestroy(match);
        if (fontPath[0]) break;
    }
    // The path is all we keep: fontconfig's caches go (it is asked only once per process).
    FcFini();
}

void ApplyFontSize()
{
    if (!ftFace) return;
    FT_Set_Pixel_Sizes(ftFace, 0, (FT_UInt)fontSize);
    // The baseline splits the cell's height in the face's own ascent-to-descent ratio, rounded
    // down so that underscores stay inside the cell (17 of 20 for IPA Gothic).
    long span = ftFace->ascender - ftFace->descender;
    baseline = span > 0 ? (int)((long long)fontSize * ftFace->ascender / span) : fontSize * 7 / 8;
}

// The character's code point, or 0 when code page 932 has none.
uint32_t CodePointOf(const unsigned char* text, int length)
{
    if (length == 1 && text[0] < 0x80) return text[0];
    if (toUtf32 == (iconv_t)-1) toUtf32 = iconv_open("UTF-32LE", "CP932");
    if (toUtf32 == (iconv_t)-1) return 0;
    char in[2] = {(char)text[0], (char)(length > 1 ? text[1] : 0)};
    unsigned char out[8];
    char* ip = in;
    char* op = (char*)out;
    size_t il = (size_t)length, ol = sizeof out;
    iconv(toUtf32, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toUtf32, &ip, &il, &op, &ol) == (size_t)-1 || ol != 4) return 0;
    return out[0] | (out[1] << 8) | (out[2] << 16) | ((uint32_t)out[3] << 24);
}

const Glyph* GlyphFor(const unsigned char* text, int length, int cellWidth)
{
    if (!cacheReady) ResetGlyphCache();
    int key = length == 2 ? (text[0] << 8) | text[1] : text[0];
    if (glyphIndex[key] >= 0) return &glyphs[(size_t)glyphIndex[key]];
    if ((int)glyphs.size() >= MAX_CACHED_GLYPHS || glyphPixels.size() >= MAX_GLYPH_BYTES) ResetGlyphCache();
    Glyph g = {0, 0, 0, 0, (int32_t)glyphPixels.size()};
    uint32_t cp = CodePointOf(text, length);
    if (ftFace && cp > 0x20 && FT_Get_Char_Index(ftFace, cp) != 0 &&
        FT_Load_Char(ftFace, cp, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_Bitmap& bm = ftFace->glyph->bitmap;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
            // The bitmap is cut to its cell so that every character keeps exactly its width.
            int left = ftFace->glyph->bitmap_left, top = baseline - ftFace->glyph->bitmap_top;
            int x0 = left < 0 ? 0 : left, y0 = top < 0 ? 0 : top;
            int x1 = left + (int)bm.width, y1 = top + (int)bm.rows;
            if (x1 > cellWidth) x1 = cellWidth;
            if (y1 > fontSize) y1 = fontSize;
            if (x1 > x0 && y1 > y0) {
                g.left = (int16_t)x0;
                g.top = (int16_t)y0;
                g.width = (int16_t)(x1 - x0);
                g.height = (int16_t)(y1 - y0);
                for (int j = y0; j < y1; j++) {
                    const unsigned char* row = bm.buffer + (j - top) * bm.pitch;
                    for (int i = x0; i < x1; i++) glyphPixels.push_back(row[i - left]);
                }
            }
        }
    }
    glyphIndex[key] = (int32_t)glyphs.size();
    glyphs.push_back(g);
    return &glyphs.back();
}
}  // namespace

int TextStart(int size)
{
    TextShutdown();
    fontSize = size > 0 ? size : 20;
    FindFontFile();
    if (!fontPath[0] || FT_Init_FreeType(&ftLibrary) != 0) {
        ftLibrary = nullptr;
        return -1;
    }
    if (FT_New_Face(ftLibrary, fontPath, 0, &ftFace) != 0) {
        ftFace = nullptr;
        return -1;
    }
    ApplyFontSize();
    return 0;
}

void TextShutdown()
{
    if (ftFace) FT_Done_Face(ftFace);
    if (ftLibrary) FT_Done_FreeType(ftLibrary);
    ftFace = nullptr;
    ftLibrary = nullptr;
    ResetGlyphCache();
    glyphs.shrink_to_fit();
    glyphPixels.shrink_to_fit();
}

void TextSetSize(int size)
{
    if (size < 4) size = 4;
    if (size > 256) size = 256;
    if (size == fontSize) return;
    DrawCarryOut();  // texts kept for drawing keep the size they were given at
    fontSize = size;
    ApplyFontSize();
    ResetGlyphCache();
}

int TextGlyphCacheCount() { return (int)glyphs.size(); }

int TextSize() { return fontSize; }

int SjisToUtf8(const char* sjis, char* out, size_t outSize)
{
    if (!out || outSize == 0) return 0;
    out[0] = 0;
    if (!sjis) return 0;
    if (toUtf8 == (iconv_t)-1) toUtf8 = iconv_open("UTF-8", "CP932");
    size_t used = 0;
    const unsigned char* p = (const unsigned char*)sjis;
    while (*p) {
        int length = CharLength(p);
        char utf8[8];
        size_t n = 0;
        if (toUtf8 != (iconv_t)-1) {
            char* ip = (char*)p;
            char* op = utf8;
            size_t il = (size_t)length, ol = sizeof utf8;
            iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
            if (iconv(toUtf8, &ip, &il, &op, &ol) != (size_t)-1 && il == 0) n = sizeof utf8 - ol;
        }
        if (n == 0) {
            static const char REPLACEMENT[] = "\xEF\xBF\xBD";
            memcpy(utf8, REPLACEMENT, 3);
            n = 3;
        }
        if (used + n + 1 > outSize) break;
        memcpy(out + used, utf8, n);
        used += n;
        p += length;
    }
    out[used] = 0;
    return (int)used;
}

int MeasureSjisText(const char* sjis, int size)
{
    int width = 0;
    for (const unsigned char* p = (const unsigned char*)sjis; p && *p;) {
        int length = CharLength(p);
        width += length == 2 ? size : size / 2;
        p += length;
    }
    return width;
}

void DrawSjisText(int x, int y, const char* sjis, uint32_t rgb)
{
    if (y >= SCREEN_HEIGHT || y + fontSize <= 0) return;
    for (const unsigned char* p = (const unsigned char*)sjis; *p && x < SCREEN_WIDTH;) {
        int length = CharLength(p);
        int cell = length == 2 ? fontSize : fontSize / 2;
        if (x + cell > 0 && *p > 0x20) {
            const Glyph* g = GlyphFor(p, length, cell);
            if (g->width > 0) {
                BlendMask(x + g->left, y + g->top, &glyphPixels[(size_t)g->offset], g->width, g->height, g->width,
                          rgb, x, y, x + cell, y + fontSize);
            }
        }
        x += cell;
        p += length;
    }
}
