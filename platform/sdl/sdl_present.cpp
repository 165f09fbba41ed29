// Frames into a window's pixels that still hold the last frame: the new back buffer is compared
// with the last one tile by tile, and only the window pixels whose filter taps read a changed
// screen pixel are scaled again and sent.
#include <string.h>
#include "sdl_internal.h"

namespace {
enum {
    TILE_W = 32, TILE_H = 16,
    TILE_COLUMNS = SCREEN_WIDTH / TILE_W,
    TILE_ROWS = (SCREEN_HEIGHT + TILE_H - 1) / TILE_H,
};
static_assert(SCREEN_WIDTH % TILE_W == 0, "tiles split the screen's width evenly");

uint32_t lastFrame[SCREEN_WIDTH * SCREEN_HEIGHT];  // what the window's pixels show, unscaled
int lastValid;                                     // 0: the window's pixels are to be made whole
int lastW, lastH;

// Marks the tiles whose pixels differ from the last frame and takes their rows into it; the
// changed tiles are returned as rectangles of the screen: runs of tiles in a tile row, grown
// downwards while the next tile row has the same run. -1 when they would be more than fit.
int ChangedTiles(const uint32_t* screen, ScaleRectArea* out, int maxRects)
{
    int count = 0;
    int open[TILE_COLUMNS];  // per first tile column: index of a rect ending on the row above, or -1
    int openNext[TILE_COLUMNS];
    for (int& o : open) o = -1;
    for (int ty = 0; ty < TILE_ROWS; ty++) {
        bool dirty[TILE_COLUMNS] = {};
        const int y0 = ty * TILE_H, y1 = y0 + TILE_H < SCREEN_HEIGHT ? y0 + TILE_H : SCREEN_HEIGHT;
        for (int y = y0; y < y1; y++) {
            const uint32_t* now = screen + y * SCREEN_WIDTH;
            uint32_t* was = lastFrame + y * SCREEN_WIDTH;
            if (memcmp(now, was, SCREEN_WIDTH * 4) == 0) continue;
            for (int tx = 0; tx < TILE_COLUMNS; tx++) {
                if (!dirty[tx] && memcmp(now + tx * TILE_W, was + tx * TILE_W, TILE_W * 4) != 0) dirty[tx] = true;
            }
            memcpy(was, now, SCREEN_WIDTH * 4);
        }
        for (int& o : openNext) o = -1;
        for (int tx = 0; tx < TILE_COLUMNS;) {
            if (!dirty[tx]) {
                tx++;
                continue;
            }
            int end = tx;
            while (end < TILE_COLUMNS && dirty[end]) end++;
            const int x0 = tx * TILE_W, x1 = end * TILE_W;
            int i = open[tx];
            if (i >= 0 && out[i].x1 == x1) {
                out[i].y1 = y1;
            } else {
                if (count == maxRects) return -1;
                i = count++;
                out[i] = {x0, y0, x1, y1};
            }
            openNext[tx] = i;
            tx = end;
        }
        memcpy(open, openNext, sizeof open);
    }
    return count;
}
}  // namespace

void PresentForget() { lastValid = 0; }

int PresentScreenChanges(const uint32_t* screen, uint32_t* dst, int dstW, int dstH, int dstPitchPixels, int full,
                         int sameScreen, WindowRect* rects)
{
    if (!screen || !dst || !ScaleAreaUsable(dstW, dstH, dstPitchPixels)) return -1;
    ScreenViewport v = ComputeViewport(dstW, dstH);
    ScaleRectArea areas[MAX_PRESENT_RECTS];
    if (full || !lastValid || dstW != lastW || dstH != lastH) {
        memcpy(lastFrame, screen, sizeof lastFrame);
        lastValid = 1;
        lastW = dstW;
        lastH = dstH;
        ScaleScreenInto(screen, dst, dstW, dstH, dstPitchPixels);
        rects[0] = {0, 0, dstW, dstH};
        return 1;
    }
    if (sameScreen) return 0;
    int count = ChangedTiles(screen, areas, MAX_PRESENT_RECTS);
    if (count == 0) return 0;
    if (count < 0) {
        memcpy(lastFrame, screen, sizeof lastFrame);  // the comparison stopped part way
    } else {
        long long pixels = 0;
        for (int i = 0; i < count; i++) {
            areas[i] = ScaleReach(dstW, dstH, areas[i].x0, areas[i].y0, areas[i].x1, areas[i].y1);
            pixels += (long long)(areas[i].x1 - areas[i].x0) * (areas[i].y1 - areas[i].y0);
        }
        // Most of the screen changed (a fade, a new scene): one rectangle says it more cheaply.
        if (pixels * 2 > (long long)v.w * v.h) count = -1;
    }
    if (count < 0) {
        areas[0] = {0, 0, v.w, v.h};
        count = 1;
    }
    ScaleRects(screen, dst, dstW, dstH, dstPitchPixels, areas, count);
    for (int i = 0; i < count; i++)
        rects[i] = {v.x + areas[i].x0, v.y + areas[i].y0, areas[i].x1 - areas[i].x0, areas[i].y1 - areas[i].y0};
    return count;
}
