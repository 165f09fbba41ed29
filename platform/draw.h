// Immediate-mode drawing into the back buffer, pictures, text and screen capture.
// A picture handle of 0 or -1 (or any handle that names no picture) draws nothing and returns -1.
#pragma once

typedef int ImageHandle;
typedef unsigned int ColorValue;

enum { BlendNone = 0, BlendAlpha = 1, BlendAdd = 2 };

int ClearDrawTarget();                                             // the back buffer becomes black
int DrawRotatedImage(int x, int y, int cx, int cy, double scale, double angle,
                     ImageHandle image, int transparent, int flip); // point (cx, cy) of the picture at (x, y), scaled about it; angle 0 and no flip
int DrawImageStretched(int x1, int y1, int x2, int y2, ImageHandle image, int transparent);  // whole picture over [x1, x2) x [y1, y2)
int DrawImagePart(int dx, int dy, int sx, int sy, int w, int h, ImageHandle image, int transparent, int flip);  // w x h part at (sx, sy) drawn at (dx, dy)
int DrawRectangle(int x1, int y1, int x2, int y2, ColorValue color, int fill);  // filled [x1, x2) x [y1, y2)
int DrawTextAt(int x, int y, const char* sjisText, ColorValue color, ColorValue edgeColor);  // default font, top left at (x, y); edge colour 0 = none
int DrawFormattedTextAt(int x, int y, ColorValue color, const char* format, ...);  // printf into at most 1,024 bytes, then DrawTextAt
int SetBlendMode(int mode, int param);                             // BlendNone / BlendAlpha opacity / BlendAdd strength; param clamped to 0..255
int SetDrawBrightness(int r, int g, int b);                        // later pictures and texts are multiplied by r/255, g/255, b/255 (clamped)
ColorValue GetColorValue(int r, int g, int b);                     // a colour for rectangles and texts
ImageHandle CreateBlankImage(int width, int height, int bits);     // a picture that can receive a capture; -1 on failure
int CaptureScreenToImage(int x1, int y1, int x2, int y2, ImageHandle image, int transparent);  // what the back buffer holds so far this frame
ImageHandle LoadImageFile(const char* path, int flags);            // PNG (with transparency) or JPEG read through fileAccessTable; -1 on failure
int ReleaseImage(ImageHandle image);                               // frees the picture; -1 for a handle that names none
int GetLiveImageCount();                                           // pictures currently alive (for leak checks in tests)
// Loads several pictures at once: files are read in order, decoded on worker threads, and the
// handles are created in the order of the paths (out[i] as LoadImageFile(paths[i], 0) would give).
int LoadImageFilesBatch(const char* const* paths, int count, ImageHandle* out);
