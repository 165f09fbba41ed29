// Queries over the trace of platform calls (platform/testdrive.h).
//
// Arguments kept per kind (args[], in call order):
//   DRAW_ROTATED  x, y, cx, cy, image, transparent, flip, angle x 1000 (scale in .scale)
//   DRAW_STRETCHED x1, y1, x2, y2, image, transparent
//   DRAW_PART     dx, dy, sx, sy, w, h, image, transparent (flip not kept)
//   DRAW_RECT     x1, y1, x2, y2, colour, fill
//   DRAW_TEXT     x, y, colour, edge colour; .text holds the Shift-JIS text
//   BLEND mode, param;  BRIGHTNESS r, g, b;  CREATE_IMAGE w, h, bits (.result the handle)
//   CAPTURE x1, y1, x2, y2, image, transparent;  RELEASE_IMAGE image
//   LOAD_IMAGE flags (.text path, .result handle);  LOAD_SOUND buffers, unused (.text path, .result handle)
//   SOUND_VOLUME volume, sound;  PLAY_SOUND sound, play type, from start;  STOP_SOUND sound
//   FILE_OPEN useCache, third flag, async (.text path, .result 1 opened / 0 failed);  CLEAR, PRESENT: none
// A frame argument of -1 matches every frame. Pointers stay valid until the next traced call.
#pragma once
#include <stddef.h>
#include <stdio.h>
#include "platform/testdrive.h"

enum { ANY_FRAME = -1 };

int TraceIsDraw(const TraceEntry* e);        // a picture draw (rotated, stretched, part)
int TraceImageOf(const TraceEntry* e);       // the picture handle of a draw, capture or release; 0 for others
int TraceSoundOf(const TraceEntry* e);       // the sound handle of a volume, play or stop; 0 for others
int TraceIndexOf(const TraceEntry* e);       // position in the trace, for order checks; -1 for null

const TraceEntry* TraceFindKind(int kind, int frame, int nth = 0);
int TraceCountKind(int kind, int frame);
const TraceEntry* TraceFindDraw(int image, int frame, int nth = 0);  // draws of one picture
int TraceCountDraws(int image, int frame);
const TraceEntry* TraceFindSound(int kind, int sound, int frame, int nth = 0);
int TraceCountSound(int kind, int sound, int frame);
const TraceEntry* TraceFindText(const char* utf8Text, int frame, int nth = 0);         // whole text equal
const TraceEntry* TraceFindTextContaining(const char* utf8Text, int frame, int nth = 0);
const TraceEntry* TraceFindFileOpen(const char* pathPart, int nth = 0);              // path contains pathPart
int TraceLastFrame();  // the frame of the last entry, -1 for an empty trace

int Utf8ToSjis(const char* utf8, char* out, size_t size);  // code page 932; -1 when something cannot be converted
void TraceDescribe(const TraceEntry* e, char* out, size_t size);  // one readable line
void TraceDump(FILE* out, int firstFrame, int lastFrame);        // every entry of those frames
