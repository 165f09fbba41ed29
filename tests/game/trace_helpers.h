// Small queries over the test drive's trace for the boot and title tests.
#pragma once
#include "../../platform/testdrive.h"

#include <string>
#include <vector>

// Entries of one frame that come after its last ClearDrawTarget: what the frame presents.
inline std::vector<const TraceEntry*> PresentedDraws(int frame)
{
    std::vector<const TraceEntry*> all;
    for (int i = 0; i < TraceCount(); i++) {
        const TraceEntry* e = TraceAt(i);
        if (e->frame != frame)
            continue;
        if (e->kind == TRACE_CLEAR)
            all.clear();
        else
            all.push_back(e);
    }
    return all;
}

// The picture drawn with DrawRotatedImage at (x, y) in what the frame presents, or null.
inline const TraceEntry* PictureAt(int frame, int x, int y)
{
    const TraceEntry* found = nullptr;
    for (const TraceEntry* e : PresentedDraws(frame))
        if (e->kind == TRACE_DRAW_ROTATED && e->args[0] == x && e->args[1] == y)
            found = e;
    return found;
}

inline int CountKind(int frame, int kind)
{
    int n = 0;
    for (int i = 0; i < TraceCount(); i++)
        if (TraceAt(i)->frame == frame && TraceAt(i)->kind == kind)
            n++;
    return n;
}

// Frame of the first load of a picture path, or -1.
inline int FrameOfLoad(const char* path)
{
    for (int i = 0; i < TraceCount(); i++) {
        const TraceEntry* e = TraceAt(i);
        if (e->kind == TRACE_LOAD_IMAGE && std::string(e->text) == path)
            return e->frame;
    }
    return -1;
}
