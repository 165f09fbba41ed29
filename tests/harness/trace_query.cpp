// Trace queries: linear scans over the platform's trace.
#include "trace_query.h"
#include <iconv.h>
#include <string.h>

namespace {
// A frame of ANY_FRAME (-1) matches entries of every frame.
int FrameMatches(const TraceEntry* e, int frame) { return frame == ANY_FRAME || e->frame == frame; }

// nth counts matches from 0 and is decremented only when match succeeds. nth 0 returns the first
// match and nth 2 the third. A negative nth never reaches 0 and returns null.
template <typename Match>
const TraceEntry* FindNth(int nth, Match match)
{
    for (int i = 0, n = TraceCount(); i < n; i++) {
        const TraceEntry* e = TraceAt(i);
        if (match(e) && nth-- == 0) return e;
    }
    return nullptr;
}

template <typename Match>
int CountAll(Match match)
{
    int count = 0;
    for (int i = 0, n = TraceCount(); i < n; i++) count += match(TraceAt(i)) ? 1 : 0;
    return count;
}

// Indexed by the kind value, so the order must follow the TRACE_ kind numbering up to
// TRACE_PRESENT, the bound TraceDescribe checks.
const char* KIND_NAMES[] = {"clear", "rotated", "stretched", "part", "rect", "text", "blend", "brightness",
                            "create", "capture", "load-image", "release", "load-sound", "volume",
                            "play", "stop", "open", "present"};
}  // namespace

int TraceIsDraw(const TraceEntry* e)
{
    return e && (e->kind == TRACE_DRAW_ROTATED || e->kind == TRACE_DRAW_STRETCHED || e->kind == TRACE_DRAW_PART);
}

// The image handle sits at a different position per kind. A part draw keeps six numbers (dx, dy,
// sx, sy, w, h) before it, so it reads args[6].
int TraceImageOf(const TraceEntry* e)
{
    if (!e) return 0;
    switch (e->kind) {
    case TRACE_DRAW_ROTATED: return e->args[4];
    case TRACE_DRAW_STRETCHED: return e->args[4];
    case TRACE_DRAW_PART: return e->args[6];
    case TRACE_CAPTURE: return e->args[4];
    case TRACE_RELEASE_IMAGE: return e->args[0];
    default: return 0;
    }
}

int TraceSoundOf(const TraceEntry* e)
{
    if (!e) return 0;
    switch (e->kind) {
    // A volume entry keeps the volume first and the sound second; play and stop keep the sound
    // first.
    case TRACE_SOUND_VOLUME: return e->args[1];
    case TRACE_PLAY_SOUND:
    case TRACE_STOP_SOUND: return e->args[0];
    default: return 0;
    }
}

// The position is the pointer difference from entry 0. Any pointer that falls outside 0..count-1
// gives -1.
int TraceIndexOf(const TraceEntry* e)
{
    if (!e || TraceCount() == 0) return -1;
    const TraceEntry* first = TraceAt(0);
    long index = e - first;
    return index >= 0 && index < TraceCount() ? (int)index : -1;
}

const TraceEntry* TraceFindKind(int kind, int frame, int nth)
{
    return FindNth(nth, [&](const TraceEntry* e) { return e->kind == kind && FrameMatches(e, frame); });
}

int TraceCountKind(int kind, int frame)
{
    return CountAll([&](const TraceEntry* e) { return e->kind == kind && FrameMatches(e, frame); });
}

const TraceEntry* TraceFindDraw(int image, int frame, int nth)
{
    return FindNth(nth, [&](const TraceEntry* e) {
        return TraceIsDraw(e) && TraceImageOf(e) == image && FrameMatches(e, frame);
    });
}

int TraceCountDraws(int image, int frame)
{
    return CountAll(
        [&](const TraceEntry* e) { return TraceIsDraw(e) && TraceImageOf(e) == image && FrameMatches(e, frame); });
}

const TraceEntry* TraceFindSound(int kind, int sound, int frame, int nth)
{
    return FindNth(nth, [&](const TraceEntry* e) {
        return e->kind == kind && TraceSoundOf(e) == sound && FrameMatches(e, frame);
    });
}

int TraceCountSound(int kind, int sound, int frame)
{
    return CountAll(
        [&](const TraceEntry* e) { return e->kind == kind && TraceSoundOf(e) == sound && FrameMatches(e, frame); });
}

// The trace holds Shift-JIS text, so the query is converted first. Text that cannot be converted
// or needs more than 511 bytes finds nothing.
const TraceEntry* TraceFindText(const char* utf8Text, int frame, int nth)
{
    char sjis[512];
    if (Utf8ToSjis(utf8Text, sjis, sizeof sjis) < 0) return nullptr;
    return FindNth(nth, [&](const TraceEntry* e) {
        return e->kind == TRACE_DRAW_TEXT && FrameMatches(e, frame) && strcmp(e->text, sjis) == 0;
    });
}

const TraceEntry* TraceFindTextContaining(const char* utf8Text, int frame, int nth)
{
    char sjis[512];
    if (Utf8ToSjis(utf8Text, sjis, sizeof sjis) < 0) return nullptr;
    return FindNth(nth, [&](const TraceEntry* e) {
        return e->kind == TRACE_DRAW_TEXT && FrameMatches(e, frame) && strstr(e->text, sjis) != nullptr;
    });
}

// A null pathPart matches nothing. File opens are searched in every frame, as there is no frame
// argument.
const TraceEntry* TraceFindFileOpen(const char* pathPart, int nth)
{
    return FindNth(nth, [&](const TraceEntry* e) {
        return e->kind == TRACE_FILE_OPEN && pathPart && strstr(e->text, pathPart) != nullptr;
    });
}

int TraceLastFrame()
{
    int n = TraceCount();
    return n > 0 ? TraceAt(n - 1)->frame : -1;
}

// Up to size - 1 bytes are converted, leaving room for the terminator, and the byte count is
// returned. A leftover inLeft also catches input that did not fit, for example "abc" into size 3.
int Utf8ToSjis(const char* utf8, char* out, size_t size)
{
    if (!out || size == 0) return -1;
    out[0] = 0;
    if (!utf8) return -1;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) return -1;
    char* in = (char*)utf8;
    size_t inLeft = strlen(utf8), outLeft = size - 1;
    char* op = out;
    size_t r = iconv(cd, &in, &inLeft, &op, &outLeft);
    iconv_close(cd);
    *op = 0;
    return r == (size_t)-1 || inLeft != 0 ? -1 : (int)(op - out);
}

void TraceDescribe(const TraceEntry* e, char* out, size_t size)
{
    if (!e) {
        snprintf(out, size, "(none)");
        return;
    }
    // A kind outside 0..TRACE_PRESENT prints as "?" instead of indexing past the table.
    const char* name = e->kind >= 0 && e->kind <= TRACE_PRESENT ? KIND_NAMES[e->kind] : "?";
    snprintf(out, size, "#%d f%d %s [%d %d %d %d %d %d %d %d] scale %.3f -> %d bright(%d,%d,%d) blend %d/%d %s",
             TraceIndexOf(e), e->frame, name, e->args[0], e->args[1], e->args[2], e->args[3], e->args[4], e->args[5],
             e->args[6], e->args[7], e->scale, e->result, e->brightness[0], e->brightness[1], e->brightness[2],
             e->blendMode, e->blendParam, e->text);
}

// Both bounds are inclusive, so 3, 3 dumps only frame 3. Lines longer than 511 characters are cut
// short by snprintf.
void TraceDump(FILE* out, int firstFrame, int lastFrame)
{
    char line[512];
    for (int i = 0, n = TraceCount(); i < n; i++) {
        const TraceEntry* e = TraceAt(i);
        if (e->frame < firstFrame || e->frame > lastFrame) continue;
        TraceDescribe(e, line, sizeof line);
        fprintf(out, "%s\n", line);
    }
}
