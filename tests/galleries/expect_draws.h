// Expected draw calls of a frame, compared in order with what the frame presents.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/testdrive.h"
#include "platform/draw.h"
#include "../harness/trace_query.h"

// One expected draw: a trace kind, its leading arguments, a brightness per channel and the blend
// state. Brightness defaults to 255 and blending to BlendNone, so a plain expectation also asserts
// that the draw was neither tinted nor blended.
struct DrawCall {
    int kind = 0;
    std::vector<int> args;  // compared as a prefix of the entry's arguments
    int r = 255, g = 255, b = 255;
    int blendMode = BlendNone, blendParam = 0;
    std::string text;       // texts only: Shift-JIS
};

inline DrawCall Call(int kind, std::vector<int> args)
{
    DrawCall c;
    c.kind = kind;
    c.args = args;
    return c;
}

// Brightness sets all three channels alike: Stretched(50, 50, 210, 170, image, 90) expects
// brightness 90, 90, 90, with no blend unless it is wrapped in Blended.
inline DrawCall Stretched(int x1, int y1, int x2, int y2, int image, int bright = 255)
{
    DrawCall c = Call(TRACE_DRAW_STRETCHED, { x1, y1, x2, y2, image, 1 });
    c.r = c.g = c.b = bright;
    return c;
}

inline DrawCall Blended(DrawCall c, int mode, int param)
{
    c.blendMode = mode;
    c.blendParam = param;
    return c;
}

// Expects a fixed argument list with zeros after the position; ExpectDrawCalls also requires a
// scale of exactly 1.0 for rotated draws.
inline DrawCall Rotated(int x, int y, int image, int bright = 255)
{
    DrawCall c = Call(TRACE_DRAW_ROTATED, { x, y, 0, 0, image, 1, 0, 0 });
    c.r = c.g = c.b = bright;
    return c;
}

inline DrawCall Rect(int x1, int y1, int x2, int y2, int r, int g, int b)
{
    return Call(TRACE_DRAW_RECT, { x1, y1, x2, y2, (int)GetColorValue(r, g, b), 1 });
}

inline DrawCall Text(int x, int y, const std::string& sjis, int r, int g, int b)
{
    DrawCall c = Call(TRACE_DRAW_TEXT, { x, y, (int)GetColorValue(r, g, b) });
    c.text = sjis;
    return c;
}

// Every presented draw of the frame, in order, equals the expected list.
inline void ExpectDrawCalls(const std::vector<const TraceEntry*>& got, const std::vector<DrawCall>& want)
{
    // The count is asserted first so that the indexing below stays inside both lists; a mismatch
    // ends the comparison.
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); i++) {
        const TraceEntry* e = got[i];
        const DrawCall& w = want[i];
        char seen[512];
        TraceDescribe(e, seen, sizeof seen);
        SCOPED_TRACE(::testing::Message() << "draw " << i << ": " << seen);
        // The kind is asserted because the argument and text checks only make sense between draws
        // of the same kind.
        ASSERT_EQ(w.kind, e->kind);
        for (size_t a = 0; a < w.args.size(); a++)
            EXPECT_EQ(w.args[a], e->args[a]) << "argument " << a;
        if (e->kind == TRACE_DRAW_TEXT) {
            EXPECT_EQ(w.text, std::string(e->text));
        }
        // Brightness and blend are checked for every kind, so rectangles and texts must also have
        // been drawn at 255 with no blend.
        EXPECT_EQ(w.r, e->brightness[0]);
        EXPECT_EQ(w.g, e->brightness[1]);
        EXPECT_EQ(w.b, e->brightness[2]);
        EXPECT_EQ(w.blendMode, e->blendMode);
        EXPECT_EQ(w.blendParam, e->blendParam);
        if (e->kind == TRACE_DRAW_ROTATED) {
            EXPECT_DOUBLE_EQ(1.0, e->scale);
        }
    }
}

// The draw state that the frame leaves for the next screen: brightness 255 and no blending.
inline void ExpectNeutralAfter(int frame)
{
    // Only the last brightness and blend entries of the frame count; a frame that sets neither
    // passes unchecked.
    const TraceEntry* lastBright = nullptr;
    const TraceEntry* lastBlend = nullptr;
    for (int i = 0; i < TraceCount(); i++) {
        const TraceEntry* e = TraceAt(i);
        if (e->frame != frame)
            continue;
        if (e->kind == TRACE_BRIGHTNESS)
            lastBright = e;
        if (e->kind == TRACE_BLEND)
            lastBlend = e;
    }
    if (lastBright) {
        EXPECT_EQ(255, lastBright->args[0]);
        EXPECT_EQ(255, lastBright->args[1]);
        EXPECT_EQ(255, lastBright->args[2]);
    }
    if (lastBlend) {
        EXPECT_EQ(BlendNone, lastBlend->args[0]);
    }
}
