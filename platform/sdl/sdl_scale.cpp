// The 800 x 600 back buffer scaled into a window's pixels: bilinear inside the letterbox,
// black bars beside it, an exact copy when the area is the screen's own size.
#include <string.h>
#include "sdl_internal.h"

namespace {
enum { MAX_SCALED_SIDE = 16384 };

// Source coordinate of each destination column or row, sampled at pixel centres as a linear
// texture filter does: the left (or upper) source index and the weight of the next one, 0..256.
struct Tap {
    int index;
    int weight;
};

void MakeTaps(int srcSize, int dstSize, Tap* taps)
{
    // In 16.16 fixed point: (d + 0.5) * src / dst - 0.5, held inside the source.
    long long step = ((long long)srcSize << 16) / dstSize;
    long long pos = step / 2 - 32768;
    for (int d = 0; d < dstSize; d++, pos += step) {
        long long p = pos < 0 ? 0 : pos;
        int i = (int)(p >> 16);
        int w = (int)((p & 0xFFFF) >> 8);
        if (i >= srcSize - 1) {
            i = srcSize - 1;
            w = 0;
        }
        taps[d].index = i;
        taps[d].weight = w;
    }
}

// a + (b - a) * w / 256 on the four channels, two at a time.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w)
{
    uint32_t rb = a & 0x00FF00FFu, ag = (a >> 8) & 0x00FF00FFu;
    uint32_t rb2 = b & 0x00FF00FFu, ag2 = (b >> 8) & 0x00FF00FFu;
    rb = (rb * (256 - w) + rb2 * w) >> 8 & 0x00FF00FFu;
    ag = (ag * (256 - w) + ag2 * w) & 0xFF00FF00u;
    return rb | ag;
}

// One source row scaled across the letterbox's width.
void ScaleRow(const uint32_t* src, const Tap* taps, int width, uint32_t* out)
{
    for (int x = 0; x < width; x++) {
        const Tap c = taps[x];
        uint32_t a = src[c.index];
        out[x] = c.weight ? Mix(a, src[c.index + 1], (uint32_t)c.weight) : a;
    }
}

// Two scaled rows blended byte by byte: a plain loop the compiler turns into vector code.
void BlendRows(const uint8_t* upper, const uint8_t* lower, int weight, int bytes, uint8_t* out)
{
    const unsigned keep = 256u - (unsigned)weight, take = (unsigned)weight;
    for (int i = 0; i < bytes; i++) out[i] = (uint8_t)((upper[i] * keep + lower[i] * take) >> 8);
}

Tap columnTaps[MAX_SCALED_SIDE], rowTaps[MAX_SCALED_SIDE];
uint32_t scaledRows[2][MAX_SCALED_SIDE];  // source rows scaledIndex[0] and scaledIndex[1], scaled across
}  // namespace

int ScaleScreenInto(const uint32_t* screen, uint32_t* dst, int dstW, int dstH, int dstPitchPixels)
{
    if (!screen || !dst || dstW <= 0 || dstH <= 0 || dstW > MAX_SCALED_SIDE || dstH > MAX_SCALED_SIDE ||
        dstPitchPixels < dstW)
        return -1;
    ScreenViewport v = ComputeViewport(dstW, dstH);
    for (int y = 0; y < v.y; y++) memset(dst + (size_t)y * dstPitchPixels, 0, (size_t)dstW * 4);
    for (int y = v.y + v.h; y < dstH; y++) memset(dst + (size_t)y * dstPitchPixels, 0, (size_t)dstW * 4);
    if (v.w == SCREEN_WIDTH && v.h == SCREEN_HEIGHT) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            uint32_t* row = dst + (size_t)(v.y + y) * dstPitchPixels;
            memset(row, 0, (size_t)v.x * 4);
            memcpy(row + v.x, screen + y * SCREEN_WIDTH, SCREEN_WIDTH * 4);
            memset(row + v.x + v.w, 0, (size_t)(dstW - v.x - v.w) * 4);
        }
        return 0;
    }
    MakeTaps(SCREEN_WIDTH, v.w, columnTaps);
    MakeTaps(SCREEN_HEIGHT, v.h, rowTaps);
    // Each source row is scaled across once; a destination row blends the two it lies between.
    int scaledIndex[2] = {-1, -1};
    for (int y = 0; y < v.h; y++) {
        uint32_t* row = dst + (size_t)(v.y + y) * dstPitchPixels;
        memset(row, 0, (size_t)v.x * 4);
        memset(row + v.x + v.w, 0, (size_t)(dstW - v.x - v.w) * 4);
        const Tap t = rowTaps[y];
        int lowerIndex = t.weight ? t.index + 1 : t.index;
        if (scaledIndex[0] != t.index) {
            if (scaledIndex[1] == t.index) {
                memcpy(scaledRows[0], scaledRows[1], (size_t)v.w * 4);
            } else {
                ScaleRow(screen + t.index * SCREEN_WIDTH, columnTaps, v.w, scaledRows[0]);
            }
            scaledIndex[0] = t.index;
        }
        if (t.weight == 0) {
            memcpy(row + v.x, scaledRows[0], (size_t)v.w * 4);
            continue;
        }
        if (scaledIndex[1] != lowerIndex) {
            ScaleRow(screen + lowerIndex * SCREEN_WIDTH, columnTaps, v.w, scaledRows[1]);
            scaledIndex[1] = lowerIndex;
        }
        BlendRows((const uint8_t*)scaledRows[0], (const uint8_t*)scaledRows[1], t.weight, v.w * 4,
                  (uint8_t*)(row + v.x));
    }
    return 0;
}
