// The software renderer: an 800 x 600 back buffer, the picture table and every drawing operation.
// All arithmetic is integer and exact so that tests can check real pixels. The draws of a frame
// are kept in a list and carried out when the back buffer is needed (the present, a capture, a
// test's look): a frame that clears the screen and then repeats the last carried-out list, over
// the same unchanged pictures, would give the very same pixels, and is not drawn again.
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "sdl_internal.h"

uint32_t backBuffer[SCREEN_WIDTH * SCREEN_HEIGHT];
DrawState drawState = {{255, 255, 255}, BlendNone, 0};

static Picture pictures[MAX_PICTURES];  // slot 0 is never used: handles 0 and -1 name nothing
// Changes whenever a slot's pixels may have changed (a new picture, a release, a capture), so a
// kept draw names exactly the pixels it was given.
static uint32_t pictureGeneration[MAX_PICTURES];
static int nextPictureSlot = 1;
static int livePictures = 0;

static void DiscardKeptDraws();
static void CarryOutKeptDraws();

// round(x / 255) for 0 <= x <= 255 * 255
static inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

static inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

void DrawStart()
{
    DrawShutdown();
    DiscardKeptDraws();
    drawState.bright[0] = drawState.bright[1] = drawState.bright[2] = 255;
    drawState.blendMode = BlendNone;
    drawState.blendParam = 0;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++) backBuffer[i] = 0xFF000000u;
    nextPictureSlot = 1;
}

void FreePictureData(Picture* picture)
{
    free(picture->pixels);
    picture->pixels = nullptr;
    picture->width = picture->height = 0;
    picture->opaque = 0;
    picture->source.valid = 0;
}

void DrawShutdown()
{
    DiscardKeptDraws();
    for (int i = 1; i < MAX_PICTURES; i++) {
        if (pictures[i].pixels) FreePictureData(&pictures[i]);
    }
    livePictures = 0;
}

static Picture* LookupPicture(ImageHandle image)
{
    if (!PlatformStarted() || image <= 0 || image >= MAX_PICTURES) return nullptr;
    return pictures[image].pixels ? &pictures[image] : nullptr;
}

const Picture* FindPicture(ImageHandle image) { return LookupPicture(image); }

ImageHandle AdoptPicture(Picture picture)
{
    // Slots are taken round-robin so that a handle just released is not handed out again at once.
    for (int n = 0; n < MAX_PICTURES - 1; n++) {
        int slot = nextPictureSlot;
        nextPictureSlot = nextPictureSlot + 1 >= MAX_PICTURES ? 1 : nextPictureSlot + 1;
        if (!pictures[slot].pixels) {
            pictures[slot] = picture;
            pictureGeneration[slot]++;
            livePictures++;
            return slot;
        }
    }
    FreePictureData(&picture);
    return -1;
}

int GetLiveImageCount() { return livePictures; }

// A tinted colour (tr, tg, tb) over dst at the effective opacity or strength ea: added and
// saturated, or mixed.
static inline uint32_t MixTinted(uint32_t dst, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ea, bool add)
{
    uint32_t dr = (dst >> 16) & 255, dg = (dst >> 8) & 255, db = dst & 255;
    if (add) {
        dr += Div255(tr * ea);
        dg += Div255(tg * ea);
        db += Div255(tb * ea);
        if (dr > 255) dr = 255;
        if (dg > 255) dg = 255;
        if (db > 255) db = 255;
    } else {
        uint32_t inv = 255 - ea;
        dr = Div255(tr * ea + dr * inv);
        dg = Div255(tg * ea + dg * inv);
        db = Div255(tb * ea + db * inv);
    }
    return 0xFF000000u | (dr << 16) | (dg << 8) | db;
}

// Brightness, then the blend mode with its opacity or strength, exactly as every draw applies them.
uint32_t BlendPixel(uint32_t dst, uint32_t src, const DrawState& state)
{
    uint32_t a = src >> 24;
    uint32_t r = Div255(((src >> 16) & 255) * (uint32_t)state.bright[0]);
    uint32_t g = Div255(((src >> 8) & 255) * (uint32_t)state.bright[1]);
    uint32_t b = Div255((src & 255) * (uint32_t)state.bright[2]);
    uint32_t ea = state.blendMode == BlendNone ? a : Div255(a * (uint32_t)state.blendParam);
    return MixTinted(dst, r, g, b, ea, state.blendMode == BlendAdd);
}

// The same arithmetic as BlendPixel, with the per-source work done once for runs of equal pixels.
struct SpanBlender {
    DrawState state;
    uint32_t lastSrc;
    uint32_t tr, tg, tb, ea, inv;
    int add;

    explicit SpanBlender(const DrawState& s) : state(s), lastSrc(0), tr(0), tg(0), tb(0), ea(0), inv(255)
    {
        add = s.blendMode == BlendAdd;
    }
    inline void Prepare(uint32_t src)
    {
        lastSrc = src;
        uint32_t a = src >> 24;
        tr = Div255(((src >> 16) & 255) * (uint32_t)state.bright[0]);
        tg = Div255(((src >> 8) & 255) * (uint32_t)state.bright[1]);
        tb = Div255((src & 255) * (uint32_t)state.bright[2]);
        ea = state.blendMode == BlendNone ? a : Div255(a * (uint32_t)state.blendParam);
        inv = 255 - ea;
        if (add) {
            tr = Div255(tr * ea);
            tg = Div255(tg * ea);
            tb = Div255(tb * ea);
        }
    }
    inline void Apply(uint32_t* d, uint32_t src)
    {
        if (src != lastSrc) Prepare(src);
        if (ea == 0) return;
        uint32_t v = *d;
        uint32_t dr = (v >> 16) & 255, dg = (v >> 8) & 255, db = v & 255;
        if (add) {
            dr += tr;
            dg += tg;
            db += tb;
            if (dr > 255) dr = 255;
            if (dg > 255) dg = 255;
            if (db > 255) db = 255;
        } else if (inv == 0) {
            dr = tr;
            dg = tg;
            db = tb;
        } else {
            dr = Div255(tr * ea + dr * inv);
            dg = Div255(tg * ea + dg * inv);
            db = Div255(tb * ea + db * inv);
        }
        *d = 0xFF000000u | (dr << 16) | (dg << 8) | db;
    }
};

// Nothing drawn in this state can change a pixel.
static int DrawStateIsInvisible(const DrawState& s)
{
    if (s.blendMode != BlendNone && s.blendParam == 0) return 1;
    if (s.blendMode == BlendAdd && s.bright[0] == 0 && s.bright[1] == 0 && s.bright[2] == 0) return 1;
    return 0;
}

static int DrawStateIsNeutral(const DrawState& s)
{
    return s.bright[0] == 255 && s.bright[1] == 255 && s.bright[2] == 255 &&
           (s.blendMode == BlendNone || (s.blendMode == BlendAlpha && s.blendParam == 255));
}

// Rows of pixels whose opacity is the same everywhere (opaque pictures, rectangles): the
// arithmetic of BlendPixel on four pixels at a time, in 16-bit lanes, with exactly its rounding.
enum { SOURCE_ROW, SOURCE_MAPPED, SOURCE_CONSTANT };

template <int SOURCE>
static void BlendOpaqueRow(uint32_t* dst, const uint32_t* src, const int* ucol, int n, const DrawState& s)
{
    int i = 0;
    uint32_t ea = s.blendMode == BlendNone ? 255 : (uint32_t)s.blendParam;  // the opacity of an opaque pixel
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i bright = _mm_set_epi16(255, (short)s.bright[0], (short)s.bright[1], (short)s.bright[2], 255,
                                         (short)s.bright[0], (short)s.bright[1], (short)s.bright[2]);
    const __m128i eaVec = _mm_set1_epi16((short)ea), invVec = _mm_set1_epi16((short)(255 - ea));
    const __m128i round = _mm_set1_epi16(128), alpha = _mm_set1_epi32((int)0xFF000000u);
    auto div255 = [&](__m128i x) {
        __m128i t = _mm_add_epi16(x, round);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i sv;
        if (SOURCE == SOURCE_ROW) {
            sv = _mm_loadu_si128((const __m128i*)(src + i));
        } else if (SOURCE == SOURCE_MAPPED) {
            sv = _mm_set_epi32((int)src[ucol[i + 3]], (int)src[ucol[i + 2]], (int)src[ucol[i + 1]], (int)src[ucol[i]]);
        } else {
            sv = _mm_set1_epi32((int)src[0]);
        }
        __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), bright));
        __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), bright));
        __m128i out;
        if (s.blendMode == BlendAdd) {
            lo = div255(_mm_mullo_epi16(lo, eaVec));
            hi = div255(_mm_mullo_epi16(hi, eaVec));
            out = _mm_adds_epu8(_mm_loadu_si128((const __m128i*)(dst + i)), _mm_packus_epi16(lo, hi));
        } else if (ea == 255) {
            out = _mm_packus_epi16(lo, hi);
        } else {
            __m128i dv = _mm_loadu_si128((const __m128i*)(dst + i));
            lo = div255(_mm_add_epi16(_mm_mullo_epi16(lo, eaVec), _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), invVec)));
            hi = div255(_mm_add_epi16(_mm_mullo_epi16(hi, eaVec), _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), invVec)));
            out = _mm_packus_epi16(lo, hi);
        }
        _mm_storeu_si128((__m128i*)(dst + i), _mm_or_si128(out, alpha));
    }
#endif
    for (; i < n; i++) {
        uint32_t sp = SOURCE == SOURCE_ROW ? src[i] : (SOURCE == SOURCE_MAPPED ? src[ucol[i]] : src[0]);
        dst[i] = BlendPixel(dst[i], sp | 0xFF000000u, s);
    }
}

// Rows of pixels with their own opacity (pictures with alpha): BlendPixel's arithmetic on four
// pixels at a time, with its rounding. A pixel of opacity 0 leaves the (opaque) back buffer as it
// was and one of opacity 255 replaces it, so one formula serves every pixel; four transparent
// pixels in a row are passed over.
template <int SOURCE>
static void BlendAlphaRow(uint32_t* dst, const uint32_t* src, const int* ucol, int n, const DrawState& s)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i bright = _mm_set_epi16(255, (short)s.bright[0], (short)s.bright[1], (short)s.bright[2], 255,
                                         (short)s.bright[0], (short)s.bright[1], (short)s.bright[2]);
    const __m128i param = _mm_set1_epi16((short)s.blendParam), full = _mm_set1_epi16(255);
    const __m128i round = _mm_set1_epi16(128), alpha = _mm_set1_epi32((int)0xFF000000u);
    auto div255 = [&](__m128i x) {
        __m128i t = _mm_add_epi16(x, round);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    // The opacity of each pixel in all four lanes of its colour.
    auto opacity = [&](__m128i wide) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        return s.blendMode == BlendNone ? a : div255(_mm_mullo_epi16(a, param));
    };
    auto blend = [&](__m128i wide, __m128i under) {
        __m128i ea = opacity(wide), tint = div255(_mm_mullo_epi16(wide, bright));
        if (s.blendMode == BlendAdd) return div255(_mm_mullo_epi16(tint, ea));
        return div255(_mm_add_epi16(_mm_mullo_epi16(tint, ea), _mm_mullo_epi16(under, _mm_sub_epi16(full, ea))));
    };
    for (; i + 4 <= n; i += 4) {
        __m128i sv;
        if (SOURCE == SOURCE_ROW) {
            sv = _mm_loadu_si128((const __m128i*)(src + i));
        } else {
            sv = _mm_set_epi32((int)src[ucol[i + 3]], (int)src[ucol[i + 2]], (int)src[ucol[i + 1]], (int)src[ucol[i]]);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alpha), zero)) == 0xFFFF) continue;
        __m128i dv = _mm_loadu_si128((const __m128i*)(dst + i));
        __m128i lo = blend(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        __m128i hi = blend(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        if (s.blendMode == BlendAdd) out = _mm_adds_epu8(dv, out);
        _mm_storeu_si128((__m128i*)(dst + i), _mm_or_si128(out, alpha));
    }
#endif
    for (; i < n; i++) dst[i] = BlendPixel(dst[i], SOURCE == SOURCE_ROW ? src[i] : src[ucol[i]], s);
}

// Source index for each destination pixel along one axis: the destination span runs from d0 to d1
// (d1 < d0 mirrors), pixel i is covered when its centre i + 0.5 lies inside it, and samples the
// source pixel under that centre (nearest neighbour) among [s0, s0 + sn).
static int MapAxis(double d0, double d1, int s0, int sn, int flip, int limit, int* first, int* map)
{
    if (sn <= 0 || !isfinite(d0) || !isfinite(d1) || d1 == d0) return 0;
    double lo = d0 < d1 ? d0 : d1, hi = d0 < d1 ? d1 : d0;
    if (lo < -1e7) lo = -1e7;
    if (hi > 1e7) hi = 1e7;
    int i0 = (int)ceil(lo - 0.5), i1 = (int)ceil(hi - 0.5);
    if (i0 < 0) i0 = 0;
    if (i1 > limit) i1 = limit;
    if (i1 <= i0) return 0;
    double k = (double)sn / (d1 - d0);
    for (int i = i0; i < i1; i++) {
        int u = (int)floor((i + 0.5 - d0) * k);
        if (u < 0) u = 0;
        if (u >= sn) u = sn - 1;
        if (flip) u = sn - 1 - u;
        map[i - i0] = s0 + u;
    }
    *first = i0;
    return i1 - i0;
}

// Draws picture pixels chosen by the two axis maps onto the back buffer.
static void BlitMapped(const Picture* p, int x0, int nx, const int* ucol, int y0, int ny, const int* vrow,
                       int transparent)
{
    const DrawState s = drawState;
    if (nx <= 0 || ny <= 0 || DrawStateIsInvisible(s)) return;
    int contiguous = 1;
    for (int i = 1; i < nx; i++) {
        if (ucol[i] != ucol[i - 1] + 1) {
            contiguous = 0;
            break;
        }
    }
    if (contiguous && DrawStateIsNeutral(s) && p->opaque) {
        for (int j = 0; j < ny; j++) {
            memcpy(&backBuffer[(y0 + j) * SCREEN_WIDTH + x0], &p->pixels[vrow[j] * p->width + ucol[0]],
                   (size_t)nx * 4);
        }
        return;
    }
    if (p->opaque || !transparent) {
        for (int j = 0; j < ny; j++) {
            const uint32_t* srow = &p->pixels[vrow[j] * p->width];
            uint32_t* drow = &backBuffer[(y0 + j) * SCREEN_WIDTH + x0];
            if (contiguous) {
                BlendOpaqueRow<SOURCE_ROW>(drow, srow + ucol[0], nullptr, nx, s);
            } else {
                BlendOpaqueRow<SOURCE_MAPPED>(drow, srow, ucol, nx, s);
            }
        }
        return;
    }
    for (int j = 0; j < ny; j++) {
        const uint32_t* srow = &p->pixels[vrow[j] * p->width];
        uint32_t* drow = &backBuffer[(y0 + j) * SCREEN_WIDTH + x0];
        if (contiguous) {
            BlendAlphaRow<SOURCE_ROW>(drow, srow + ucol[0], nullptr, nx, s);
        } else {
            BlendAlphaRow<SOURCE_MAPPED>(drow, srow, ucol, nx, s);
        }
    }
}

// The part [sx, sx + sw) x [sy, sy + sh) of a picture over the destination span [dx0, dx1) x [dy0, dy1).
static void DrawMapped(const Picture* p, double dx0, double dy0, double dx1, double dy1, int sx, int sy, int sw,
                       int sh, int transparent, int flip)
{
    int ucol[SCREEN_WIDTH], vrow[SCREEN_HEIGHT];
    int x0 = 0, y0 = 0;
    int nx = MapAxis(dx0, dx1, sx, sw, flip, SCREEN_WIDTH, &x0, ucol);
    int ny = MapAxis(dy0, dy1, sy, sh, 0, SCREEN_HEIGHT, &y0, vrow);
    BlitMapped(p, x0, nx, ucol, y0, ny, vrow, transparent);
}

// Rotation (never used by the game, kept for completeness): each destination pixel of the turned
// picture's bounding box samples the source pixel under it.
static void DrawTurned(const Picture* p, int x, int y, int cx, int cy, double scale, double angle, int transparent,
                       int flip)
{
    const DrawState s = drawState;
    if (DrawStateIsInvisible(s)) return;
    double c = cos(angle), sn = sin(angle);
    double corners[4][2] = {{0, 0}, {(double)p->width, 0}, {0, (double)p->height}, {(double)p->width, (double)p->height}};
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (auto& k : corners) {
        double u = (k[0] - cx) * scale, v = (k[1] - cy) * scale;
        double px = x + u * c - v * sn, py = y + u * sn + v * c;
        if (px < minX) minX = px;
        if (px > maxX) maxX = px;
        if (py < minY) minY = py;
        if (py > maxY) maxY = py;
    }
    if (!(minX <= maxX) || !(minY <= maxY) || !isfinite(maxX - minX) || !isfinite(maxY - minY)) return;
    int x0 = (int)fmin(SCREEN_WIDTH, fmax(0.0, floor(minX))), x1 = (int)fmax(0.0, fmin(SCREEN_WIDTH, ceil(maxX)));
    int y0 = (int)fmin(SCREEN_HEIGHT, fmax(0.0, floor(minY))), y1 = (int)fmax(0.0, fmin(SCREEN_HEIGHT, ceil(maxY)));
    SpanBlender blender(s);
    uint32_t force = transparent ? 0 : 0xFF000000u;
    blender.Prepare(force);
    for (int j = y0; j < y1; j++) {
        for (int i = x0; i < x1; i++) {
            double ox = i + 0.5 - x, oy = j + 0.5 - y;
            double u = (ox * c + oy * sn) / scale + cx, v = (-ox * sn + oy * c) / scale + cy;
            if (u < 0 || v < 0 || u >= p->width || v >= p->height) continue;
            int iu = (int)u, iv = (int)v;
            if (flip) iu = p->width - 1 - iu;
            blender.Apply(&backBuffer[j * SCREEN_WIDTH + i], p->pixels[iv * p->width + iu] | force);
        }
    }
}

static void TraceDrawArgs(TraceEntry* e, const int* args, int n, int result)
{
    if (!e) return;
    for (int i = 0; i < n && i < 8; i++) e->args[i] = args[i];
    e->result = result;
}

static void FillSpan(int x0, int y0, int x1, int y1, uint32_t src)
{
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > SCREEN_WIDTH) x1 = SCREEN_WIDTH;
    if (y1 > SCREEN_HEIGHT) y1 = SCREEN_HEIGHT;
    if (x1 <= x0 || y1 <= y0 || DrawStateIsInvisible(drawState)) return;
    for (int j = y0; j < y1; j++) {
        BlendOpaqueRow<SOURCE_CONSTANT>(&backBuffer[j * SCREEN_WIDTH + x0], &src, nullptr, x1 - x0, drawState);
    }
}

// --- the frame's draws, kept until the back buffer is needed

enum { KEPT_CLEAR, KEPT_MAPPED, KEPT_TURNED, KEPT_FILL, KEPT_TEXT };
enum { MAX_KEPT_DRAWS = 4096, KEPT_TEXT_BYTES = 64 * 1024 };

// One draw with everything it depends on; zeroed before it is filled, so that two lists compare
// byte for byte.
struct KeptDraw {
    int kind;
    DrawState state;
    int image;
    uint32_t generation;
    double span[4];  // mapped: the destination span; turned: scale and angle
    int args[8];     // mapped: sx sy sw sh transparent flip; turned: x y cx cy transparent flip;
                     // fill: x0 y0 x1 y1 colour; text: x y colour, size, offset and length of the text
};

struct KeptList {
    KeptDraw draws[MAX_KEPT_DRAWS];
    int count;
    char text[KEPT_TEXT_BYTES];
    int textBytes;
};

static KeptList kept;        // this frame's draws, not yet carried out
static KeptList lastDrawn;   // the list whose pixels the back buffer holds, when lastDrawnValid
static int lastDrawnValid;
static int frameCarriedOut;  // part of this frame has been drawn already (its list is no whole frame)

static int SameList(const KeptList& a, const KeptList& b)
{
    return a.count == b.count && a.textBytes == b.textBytes &&
           memcmp(a.draws, b.draws, sizeof(KeptDraw) * (size_t)a.count) == 0 &&
           memcmp(a.text, b.text, (size_t)a.textBytes) == 0;
}

static void CopyList(const KeptList& from, KeptList* to)
{
    memcpy(to->draws, from.draws, sizeof(KeptDraw) * (size_t)from.count);
    memcpy(to->text, from.text, (size_t)from.textBytes);
    to->count = from.count;
    to->textBytes = from.textBytes;
}

static void RunKeptDraw(const KeptDraw& d)
{
    const DrawState saved = drawState;
    drawState = d.state;
    const Picture* p = &pictures[d.image];
    const int* a = d.args;
    switch (d.kind) {
    case KEPT_CLEAR:
        for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++) backBuffer[i] = 0xFF000000u;
        break;
    case KEPT_MAPPED: DrawMapped(p, d.span[0], d.span[1], d.span[2], d.span[3], a[0], a[1], a[2], a[3], a[4], a[5]); break;
    case KEPT_TURNED: DrawTurned(p, a[0], a[1], a[2], a[3], d.span[0], d.span[1], a[4], a[5]); break;
    case KEPT_FILL: FillSpan(a[0], a[1], a[2], a[3], (uint32_t)a[4]); break;
    case KEPT_TEXT: DrawSjisText(a[0], a[1], &kept.text[a[4]], (uint32_t)a[2]); break;
    default: break;
    }
    drawState = saved;
}

static void DiscardKeptDraws()
{
    kept.count = kept.textBytes = 0;
    lastDrawnValid = 0;
    frameCarriedOut = 0;
}

// Draws what the frame has kept so far: the back buffer is about to be read or a picture to change.
static void CarryOutKeptDraws()
{
    if (kept.count == 0) return;
    for (int i = 0; i < kept.count; i++) RunKeptDraw(kept.draws[i]);
    kept.count = kept.textBytes = 0;
    lastDrawnValid = 0;
    frameCarriedOut = 1;
}

static KeptDraw* Keep(int kind)
{
    if (kept.count == MAX_KEPT_DRAWS) CarryOutKeptDraws();
    KeptDraw* d = &kept.draws[kept.count++];
    memset(d, 0, sizeof *d);
    d->kind = kind;
    d->state = drawState;
    return d;
}

static void KeepMapped(ImageHandle image, double dx0, double dy0, double dx1, double dy1, int sx, int sy, int sw,
                       int sh, int transparent, int flip)
{
    KeptDraw* d = Keep(KEPT_MAPPED);
    d->image = image;
    d->generation = pictureGeneration[image];
    d->span[0] = dx0;
    d->span[1] = dy0;
    d->span[2] = dx1;
    d->span[3] = dy1;
    const int args[6] = {sx, sy, sw, sh, transparent, flip};
    memcpy(d->args, args, sizeof args);
}

static void KeepFill(int x0, int y0, int x1, int y1, uint32_t src)
{
    KeptDraw* d = Keep(KEPT_FILL);
    const int args[5] = {x0, y0, x1, y1, (int)src};
    memcpy(d->args, args, sizeof args);
}

static void KeepText(int x, int y, const char* sjis, uint32_t rgb)
{
    size_t length = strlen(sjis);
    if (length >= KEPT_TEXT_BYTES) {
        // Longer than a frame's text can hold (no screen has such): drawn at once, in its turn.
        CarryOutKeptDraws();
        DrawSjisText(x, y, sjis, rgb);
        return;
    }
    if (kept.textBytes + (int)length + 1 > KEPT_TEXT_BYTES) CarryOutKeptDraws();
    KeptDraw* d = Keep(KEPT_TEXT);
    const int args[6] = {x, y, (int)rgb, TextSize(), kept.textBytes, (int)length};
    memcpy(d->args, args, sizeof args);
    memcpy(&kept.text[kept.textBytes], sjis, length + 1);
    kept.textBytes += (int)length + 1;
}

void DrawCarryOut() { CarryOutKeptDraws(); }

int DrawFinishFrame()
{
    int changed;
    if (!frameCarriedOut && lastDrawnValid && SameList(kept, lastDrawn)) {
        changed = 0;
    } else {
        // Only a list that starts by clearing the screen gives the same pixels whatever was there.
        int whole = !frameCarriedOut && kept.count > 0 && kept.draws[0].kind == KEPT_CLEAR;
        for (int i = 0; i < kept.count; i++) RunKeptDraw(kept.draws[i]);
        changed = frameCarriedOut || kept.count > 0;
        if (whole) CopyList(kept, &lastDrawn);
        lastDrawnValid = whole || (lastDrawnValid && !changed);
    }
    kept.count = kept.textBytes = 0;
    frameCarriedOut = 0;
    return changed;
}

int ClearDrawTarget()
{
    int result = PlatformStarted() ? 0 : -1;
    if (result == 0) Keep(KEPT_CLEAR);
    if (TraceEntry* e = TraceBegin(TRACE_CLEAR)) e->result = result;
    return result;
}

int DrawRotatedImage(int x, int y, int cx, int cy, double scale, double angle, ImageHandle image, int transparent,
                     int flip)
{
    const Picture* p = FindPicture(image);
    int result = p ? 0 : -1;
    if (p && scale != 0 && isfinite(scale) && isfinite(angle)) {
        if (angle == 0) {
            double dx0 = x - scale * cx, dy0 = y - scale * cy;
            KeepMapped(image, dx0, dy0, dx0 + scale * p->width, dy0 + scale * p->height, 0, 0, p->width, p->height,
                       transparent, flip);
        } else {
            KeptDraw* d = Keep(KEPT_TURNED);
            d->image = image;
            d->generation = pictureGeneration[image];
            d->span[0] = scale;
            d->span[1] = angle;
            const int args[6] = {x, y, cx, cy, transparent, flip};
            memcpy(d->args, args, sizeof args);
        }
    }
    if (TraceEntry* e = TraceBegin(TRACE_DRAW_ROTATED)) {
        int args[8] = {x, y, cx, cy, image, transparent, flip, (int)lround(angle * 1000.0)};
        TraceDrawArgs(e, args, 8, result);
        e->scale = scale;
    }
    return result;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, ImageHandle image, int transparent)
{
    const Picture* p = FindPicture(image);
    int result = p ? 0 : -1;
    if (p) KeepMapped(image, x1, y1, x2, y2, 0, 0, p->width, p->height, transparent, 0);
    if (TraceEntry* e = TraceBegin(TRACE_DRAW_STRETCHED)) {
        int args[6] = {x1, y1, x2, y2, image, transparent};
        TraceDrawArgs(e, args, 6, result);
    }
    return result;
}

int DrawImagePart(int dx, int dy, int sx, int sy, int w, int h, ImageHandle image, int transparent, int flip)
{
    const Picture* p = FindPicture(image);
    int result = p ? 0 : -1;
    if (p) {
        // Only the part that lies inside the picture is drawn, at the place it would have had.
        int x0 = sx < 0 ? 0 : sx, y0 = sy < 0 ? 0 : sy;
        long long x1 = (long long)sx + w, y1 = (long long)sy + h;
        if (x1 > p->width) x1 = p->width;
        if (y1 > p->height) y1 = p->height;
        if (x1 > x0 && y1 > y0) {
            int cw = (int)(x1 - x0), ch = (int)(y1 - y0);
            // With a mirror the part's columns run the other way across the same destination.
            double ddx = flip ? (double)dx + ((long long)sx + w - x1) : (double)dx + (x0 - sx);
            double ddy = (double)dy + (y0 - sy);
            KeepMapped(image, ddx, ddy, ddx + cw, ddy + ch, x0, y0, cw, ch, transparent, flip);
        }
    }
    if (TraceEntry* e = TraceBegin(TRACE_DRAW_PART)) {
        int args[8] = {dx, dy, sx, sy, w, h, image, transparent};
        TraceDrawArgs(e, args, 8, result);
    }
    return result;
}

int DrawRectangle(int x1, int y1, int x2, int y2, ColorValue color, int fill)
{
    int result = PlatformStarted() ? 0 : -1;
    if (result == 0) {
        if (x2 < x1) {
            int t = x1;
            x1 = x2;
            x2 = t;
        }
        if (y2 < y1) {
            int t = y1;
            y1 = y2;
            y2 = t;
        }
        uint32_t src = 0xFF000000u | (color & 0xFFFFFFu);
        if (fill) {
            KeepFill(x1, y1, x2, y2, src);
        } else if (x2 > x1 && y2 > y1) {
            KeepFill(x1, y1, x2, y1 + 1, src);
            if (y2 - 1 > y1) KeepFill(x1, y2 - 1, x2, y2, src);
            KeepFill(x1, y1 + 1, x1 + 1, y2 - 1, src);
            if (x2 - 1 > x1) KeepFill(x2 - 1, y1 + 1, x2, y2 - 1, src);
        }
    }
    if (TraceEntry* e = TraceBegin(TRACE_DRAW_RECT)) {
        int args[6] = {x1, y1, x2, y2, (int)color, fill};
        TraceDrawArgs(e, args, 6, result);
    }
    return result;
}

void BlendMask(int x, int y, const uint8_t* mask, int w, int h, int pitch, uint32_t rgb, int clipX0, int clipY0,
               int clipX1, int clipY1)
{
    if (clipX0 < 0) clipX0 = 0;
    if (clipY0 < 0) clipY0 = 0;
    if (clipX1 > SCREEN_WIDTH) clipX1 = SCREEN_WIDTH;
    if (clipY1 > SCREEN_HEIGHT) clipY1 = SCREEN_HEIGHT;
    int i0 = x < clipX0 ? clipX0 - x : 0, j0 = y < clipY0 ? clipY0 - y : 0;
    int i1 = x + w > clipX1 ? clipX1 - x : w, j1 = y + h > clipY1 ? clipY1 - y : h;
    const DrawState s = drawState;
    if (i1 <= i0 || j1 <= j0 || DrawStateIsInvisible(s)) return;
    // The colour is the same for every pixel: it is tinted once, and only the coverage varies.
    uint32_t tr = Div255(((rgb >> 16) & 255) * (uint32_t)s.bright[0]);
    uint32_t tg = Div255(((rgb >> 8) & 255) * (uint32_t)s.bright[1]);
    uint32_t tb = Div255((rgb & 255) * (uint32_t)s.bright[2]);
    uint32_t tinted = 0xFF000000u | (tr << 16) | (tg << 8) | tb;
    uint32_t param = (uint32_t)s.blendParam;
    int mode = s.blendMode;
    for (int j = j0; j < j1; j++) {
        const uint8_t* m = mask + j * pitch;
        uint32_t* row = &backBuffer[(y + j) * SCREEN_WIDTH + x];
        for (int i = i0; i < i1; i++) {
            uint32_t a = m[i];
            if (!a) continue;
            uint32_t ea = mode == BlendNone ? a : Div255(a * param);
            if (ea == 0) continue;
            if (mode != BlendAdd && ea == 255)
                row[i] = tinted;
            else
                row[i] = MixTinted(row[i], tr, tg, tb, ea, mode == BlendAdd);
        }
    }
}

int DrawTextAt(int x, int y, const char* sjisText, ColorValue color, ColorValue edgeColor)
{
    int result = PlatformStarted() && sjisText ? 0 : -1;
    if (result == 0) {
        if (edgeColor != 0) {
            static const int OFFSETS[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
            for (auto& o : OFFSETS) KeepText(x + o[0], y + o[1], sjisText, edgeColor);
        }
        KeepText(x, y, sjisText, color);
    }
    if (TraceEntry* e = TraceBegin(TRACE_DRAW_TEXT)) {
        int args[4] = {x, y, (int)color, (int)edgeColor};
        TraceDrawArgs(e, args, 4, result);
        TraceSetText(e, sjisText);
    }
    return result;
}

int DrawFormattedTextAt(int x, int y, ColorValue color, const char* format, ...)
{
    if (!format) return DrawTextAt(x, y, nullptr, color, 0);
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) text[0] = 0;
    return DrawTextAt(x, y, text, color, 0);
}

int SetBlendMode(int mode, int param)
{
    int result = -1;
    if (mode == BlendNone || mode == BlendAlpha || mode == BlendAdd) {
        drawState.blendMode = mode;
        drawState.blendParam = ClampByte(param);
        result = 0;
    }
    if (TraceEntry* e = TraceBegin(TRACE_BLEND)) {
        int args[2] = {mode, param};
        TraceDrawArgs(e, args, 2, result);
    }
    return result;
}

int SetDrawBrightness(int r, int g, int b)
{
    drawState.bright[0] = ClampByte(r);
    drawState.bright[1] = ClampByte(g);
    drawState.bright[2] = ClampByte(b);
    if (TraceEntry* e = TraceBegin(TRACE_BRIGHTNESS)) {
        int args[3] = {r, g, b};
        TraceDrawArgs(e, args, 3, 0);
    }
    return 0;
}

ColorValue GetColorValue(int r, int g, int b)
{
    return ((ColorValue)ClampByte(r) << 16) | ((ColorValue)ClampByte(g) << 8) | (ColorValue)ClampByte(b);
}

ImageHandle CreateBlankImage(int width, int height, int bits)
{
    ImageHandle result = -1;
    if (PlatformStarted() && width > 0 && height > 0 && width <= MAX_PICTURE_SIDE && height <= MAX_PICTURE_SIDE &&
        (long long)width * height <= MAX_PICTURE_PIXELS) {
        Picture p;
        memset(&p, 0, sizeof p);
        p.width = width;
        p.height = height;
        p.opaque = 1;
        p.pixels = (uint32_t*)malloc((size_t)width * height * 4);
        if (p.pixels) {
            for (long long i = 0; i < (long long)width * height; i++) p.pixels[i] = 0xFF000000u;
            result = AdoptPicture(p);
        }
    }
    if (TraceEntry* e = TraceBegin(TRACE_CREATE_IMAGE)) {
        int args[3] = {width, height, bits};
        TraceDrawArgs(e, args, 3, result);
    }
    return result;
}

int CaptureScreenToImage(int x1, int y1, int x2, int y2, ImageHandle image, int transparent)
{
    Picture* p = LookupPicture(image);
    int result = p ? 0 : -1;
    if (p) {
        CarryOutKeptDraws();
        pictureGeneration[image]++;
        // The rectangle's top left goes to the picture's top left; what lies outside either is skipped.
        for (int j = y1 < 0 ? 0 : y1; j < y2 && j < SCREEN_HEIGHT && j - y1 < p->height; j++) {
            for (int i = x1 < 0 ? 0 : x1; i < x2 && i < SCREEN_WIDTH && i - x1 < p->width; i++) {
                p->pixels[(j - y1) * p->width + (i - x1)] = backBuffer[j * SCREEN_WIDTH + i] | 0xFF000000u;
            }
        }
    }
    if (TraceEntry* e = TraceBegin(TRACE_CAPTURE)) {
        int args[6] = {x1, y1, x2, y2, image, transparent};
        TraceDrawArgs(e, args, 6, result);
    }
    return result;
}

// The release of a handle; with keep, the picture is handed out instead of freed.
static int ReleasePicture(ImageHandle image, Picture* keep)
{
    Picture* p = LookupPicture(image);
    int result = p ? 0 : -1;
    if (p) {
        CarryOutKeptDraws();  // a kept draw may show this picture
        pictureGeneration[image]++;
        if (keep) {
            *keep = *p;
            p->pixels = nullptr;
        }
        FreePictureData(p);
        livePictures--;
    }
    if (TraceEntry* e = TraceBegin(TRACE_RELEASE_IMAGE)) {
        int args[1] = {image};
        TraceDrawArgs(e, args, 1, result);
    }
    return result;
}

int ReleaseImage(ImageHandle image) { return ReleasePicture(image, nullptr); }

int DetachPicture(ImageHandle image, Picture* out) { return ReleasePicture(image, out); }
