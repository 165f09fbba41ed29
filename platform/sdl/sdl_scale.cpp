// The 800 x 600 back buffer scaled into a window's pixels: bilinear inside the letterbox,
// black bars beside it, an exact copy when the area is the screen's own size. Rectangles of the
// letterbox can be scaled alone, with exactly the bytes a whole scale gives them; large ones are
// split into row bands that a few threads scale side by side.
#include <string.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "sdl_internal.h"

namespace {
enum { MAX_SCALED_SIDE = 16384, MAX_BANDS = 4 };
// Below this many window pixels a change is scaled on the game's thread alone: waking the
// workers costs more than they save.
const long long PARALLEL_MIN_PIXELS = 200000;

// Source coordinate of each destination column or row, sampled at pixel centres as a linear
// texture filter does: the left (or upper) source index, the next one (the same at the edge) and
// the weight of the next one, 0..255.
struct Taps {
    int index[MAX_SCALED_SIDE];
    int next[MAX_SCALED_SIDE];
    uint8_t weight[MAX_SCALED_SIDE];
    uint8_t channelWeight[4 * MAX_SCALED_SIDE];  // the weight once for each byte of a pixel
};

void MakeTaps(int srcSize, int dstSize, Taps* taps)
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
        taps->index[d] = i;
        taps->next[d] = w ? i + 1 : i;
        taps->weight[d] = (uint8_t)w;
        memset(taps->channelWeight + 4 * d, w, 4);
    }
}

// What a window of one size needs to scale into its letterbox.
struct Layout {
    int areaW, areaH;
    ScreenViewport v;
    int exact;  // the letterbox is the screen's own size: a plain copy
    Taps columns, rows;
};
Layout layout = {-1, -1, {0, 0, 0, 0}, 0, {}, {}};

const Layout& LayoutFor(int areaW, int areaH)
{
    if (layout.areaW != areaW || layout.areaH != areaH) {
        layout.areaW = areaW;
        layout.areaH = areaH;
        layout.v = ComputeViewport(areaW, areaH);
        layout.exact = layout.v.w == SCREEN_WIDTH && layout.v.h == SCREEN_HEIGHT;
        MakeTaps(SCREEN_WIDTH, layout.v.w, &layout.columns);
        MakeTaps(SCREEN_HEIGHT, layout.v.h, &layout.rows);
    }
    return layout;
}

// One source row scaled across columns [x0, x1) of the letterbox: the two taps of each column
// gathered, then mixed channel by channel as (a * (256 - w) + b * w) >> 8 in a loop the compiler
// turns into vector code.
void ScaleRow(const uint32_t* src, const Taps& taps, int x0, int x1, uint32_t* left, uint32_t* right, uint32_t* out)
{
    const int n = x1 - x0;
    const int* index = taps.index + x0;
    const int* next = taps.next + x0;
    for (int x = 0; x < n; x++) {
        left[x] = src[index[x]];
        right[x] = src[next[x]];
    }
    const uint8_t* weight = taps.channelWeight + 4 * x0;
    const uint8_t* a = (const uint8_t*)left;
    const uint8_t* b = (const uint8_t*)right;
    uint8_t* o = (uint8_t*)out;
    for (int i = 0; i < 4 * n; i++) {
        const uint16_t take = weight[i], keep = (uint16_t)(256 - take);
        o[i] = (uint8_t)((uint16_t)(a[i] * keep + b[i] * take) >> 8);
    }
}

// Two scaled rows blended byte by byte: a plain loop the compiler turns into vector code.
void BlendRows(const uint8_t* upper, const uint8_t* lower, int weight, int bytes, uint8_t* out)
{
    const unsigned keep = 256u - (unsigned)weight, take = (unsigned)weight;
    for (int i = 0; i < bytes; i++) out[i] = (uint8_t)((upper[i] * keep + lower[i] * take) >> 8);
}

// Scratch of one band: the two source rows that the band's current destination row lies
// between, scaled across, and the gathered taps.
struct BandRows {
    uint32_t scaled[2][MAX_SCALED_SIDE];
    uint32_t left[MAX_SCALED_SIDE], right[MAX_SCALED_SIDE];
};
BandRows bandRows[MAX_BANDS];

// Letterbox rows [y0, y1) of a rectangle scaled into dst (the letterbox's top left pixel).
void ScaleRect(const uint32_t* screen, const Layout& l, const ScaleRectArea& r, int y0, int y1, uint32_t* dst,
               int pitch, BandRows& rows)
{
    const int n = r.x1 - r.x0;
    if (l.exact) {
        for (int y = y0; y < y1; y++)
            memcpy(dst + (size_t)y * pitch + r.x0, screen + y * SCREEN_WIDTH + r.x0, (size_t)n * 4);
        return;
    }
    // Each source row is scaled across once; a destination row blends the two it lies between.
    int scaledIndex[2] = {-1, -1};
    for (int y = y0; y < y1; y++) {
        uint32_t* row = dst + (size_t)y * pitch + r.x0;
        const int upper = l.rows.index[y], lower = l.rows.next[y], weight = l.rows.weight[y];
        if (scaledIndex[0] != upper) {
            if (scaledIndex[1] == upper) {
                memcpy(rows.scaled[0], rows.scaled[1], (size_t)n * 4);
            } else {
                ScaleRow(screen + upper * SCREEN_WIDTH, l.columns, r.x0, r.x1, rows.left, rows.right, rows.scaled[0]);
            }
            scaledIndex[0] = upper;
        }
        if (weight == 0) {
            memcpy(row, rows.scaled[0], (size_t)n * 4);
            continue;
        }
        if (scaledIndex[1] != lower) {
            ScaleRow(screen + lower * SCREEN_WIDTH, l.columns, r.x0, r.x1, rows.left, rows.right, rows.scaled[1]);
            scaledIndex[1] = lower;
        }
        BlendRows((const uint8_t*)rows.scaled[0], (const uint8_t*)rows.scaled[1], weight, n * 4, (uint8_t*)row);
    }
}

// The work of one call, split into bands of letterbox rows; each band scales its rows of every
// rectangle, so no two threads write one pixel.
struct BandWork {
    const uint32_t* screen;
    const Layout* layout;
    const ScaleRectArea* rects;
    int rectCount;
    uint32_t* dst;
    int pitch;
    int top, bottom;  // the rows the rectangles span
    int bands;
};

void RunBand(const BandWork& w, int band)
{
    const int span = w.bottom - w.top;
    const int y0 = w.top + (int)((long long)span * band / w.bands);
    const int y1 = w.top + (int)((long long)span * (band + 1) / w.bands);
    for (int i = 0; i < w.rectCount; i++) {
        const ScaleRectArea& r = w.rects[i];
        const int from = r.y0 > y0 ? r.y0 : y0, to = r.y1 < y1 ? r.y1 : y1;
        if (from < to) ScaleRect(w.screen, *w.layout, r, from, to, w.dst, w.pitch, bandRows[band]);
    }
}

// A few threads that take bands of the current work; the game's thread takes bands too and
// returns when every band is done.
struct BandPool {
    std::mutex lock;
    std::condition_variable ready, done;
    std::thread threads[MAX_BANDS - 1];
    int threadCount = 0;
    BandWork work{};
    unsigned generation = 0;
    int nextBand = 0, bandsLeft = 0;
    bool end = false;

    // Takes and runs bands until none is left to take. Held lock.
    void RunBands(std::unique_lock<std::mutex>& hold)
    {
        while (nextBand < work.bands) {
            int band = nextBand++;
            hold.unlock();
            RunBand(work, band);
            hold.lock();
            if (--bandsLeft == 0) done.notify_all();
        }
    }
    void Loop()
    {
        std::unique_lock<std::mutex> hold(lock);
        unsigned seen = generation;
        for (;;) {
            ready.wait(hold, [&] { return end || generation != seen; });
            if (end) return;
            seen = generation;
            RunBands(hold);
        }
    }
    void Start(int count)
    {
        for (; threadCount < count; threadCount++) threads[threadCount] = std::thread([this] { Loop(); });
    }
    void Run(const BandWork& w)
    {
        std::unique_lock<std::mutex> hold(lock);
        work = w;
        nextBand = 0;
        bandsLeft = w.bands;
        generation++;
        ready.notify_all();
        RunBands(hold);
        done.wait(hold, [&] { return bandsLeft == 0; });
    }
    void End()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            end = true;
        }
        ready.notify_all();
        for (int i = 0; i < threadCount; i++) threads[i].join();
        threadCount = 0;
        end = false;  // no thread is left to see it
    }
    // A program that ends without ending the platform must not destroy running threads.
    ~BandPool() { End(); }
};
BandPool pool;

int BandCount()
{
    int cores = UsableCores();
    return cores > MAX_BANDS ? MAX_BANDS : cores;
}
}  // namespace

int ScaleAreaUsable(int areaW, int areaH, int pitchPixels)
{
    return areaW > 0 && areaH > 0 && areaW <= MAX_SCALED_SIDE && areaH <= MAX_SCALED_SIDE && pitchPixels >= areaW;
}

ScaleRectArea ScaleReach(int areaW, int areaH, int x0, int y0, int x1, int y1)
{
    const Layout& l = LayoutFor(areaW, areaH);
    // The letterbox columns whose taps read a screen column in [x0, x1): taps only move right, so
    // they run from the first that reaches x0 to the last that starts before x1.
    auto reach = [](const Taps& t, int size, int from, int to, int* first, int* last) {
        int lo = 0, hi = size;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (t.next[mid] < from) lo = mid + 1; else hi = mid;
        }
        *first = lo;
        lo = 0;
        hi = size;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (t.index[mid] < to) lo = mid + 1; else hi = mid;
        }
        *last = lo;
    };
    ScaleRectArea r;
    reach(l.columns, l.v.w, x0, x1, &r.x0, &r.x1);
    reach(l.rows, l.v.h, y0, y1, &r.y0, &r.y1);
    if (r.x0 >= r.x1 || r.y0 >= r.y1) r.x0 = r.x1 = r.y0 = r.y1 = 0;
    return r;
}

void ScaleRects(const uint32_t* screen, uint32_t* dst, int areaW, int areaH, int pitchPixels, const ScaleRectArea* rects,
                int count)
{
    const Layout& l = LayoutFor(areaW, areaH);
    BandWork w = {screen, &l, rects, count, dst + (size_t)l.v.y * pitchPixels + l.v.x, pitchPixels, l.v.h, 0, 1};
    long long pixels = 0;
    for (int i = 0; i < count; i++) {
        const ScaleRectArea& r = rects[i];
        if (r.x0 >= r.x1 || r.y0 >= r.y1) continue;
        pixels += (long long)(r.x1 - r.x0) * (r.y1 - r.y0);
        if (r.y0 < w.top) w.top = r.y0;
        if (r.y1 > w.bottom) w.bottom = r.y1;
    }
    if (pixels == 0) return;
    w.bands = pixels >= PARALLEL_MIN_PIXELS ? BandCount() : 1;
    if (w.bands == 1) {
        RunBand(w, 0);
        return;
    }
    pool.Start(w.bands - 1);
    pool.Run(w);
}

void ScaleWorkersEnd() { pool.End(); }

// The bars beside the letterbox black.
static void ClearBars(uint32_t* dst, int areaW, int areaH, int pitchPixels)
{
    ScreenViewport v = LayoutFor(areaW, areaH).v;
    for (int y = 0; y < areaH; y++) {
        uint32_t* row = dst + (size_t)y * pitchPixels;
        if (y < v.y || y >= v.y + v.h) {
            memset(row, 0, (size_t)areaW * 4);
        } else {
            memset(row, 0, (size_t)v.x * 4);
            memset(row + v.x + v.w, 0, (size_t)(areaW - v.x - v.w) * 4);
        }
    }
}

int ScaleScreenInto(const uint32_t* screen, uint32_t* dst, int dstW, int dstH, int dstPitchPixels)
{
    if (!screen || !dst || !ScaleAreaUsable(dstW, dstH, dstPitchPixels)) return -1;
    ClearBars(dst, dstW, dstH, dstPitchPixels);
    ScreenViewport v = LayoutFor(dstW, dstH).v;
    ScaleRectArea whole = {0, 0, v.w, v.h};
    ScaleRects(screen, dst, dstW, dstH, dstPitchPixels, &whole, 1);
    return 0;
}
