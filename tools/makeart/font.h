// Lettering from the IPA fonts: glyph outlines as paths for large lettering, hinted
// coverage for the small button labels.
#pragma once
#include "raster.h"

enum FontFace { FACE_GOTHIC, FACE_MINCHO, FACE_COUNT };

// Finds the font files through fontconfig; false when not even IPA Gothic is installed.
bool InitFonts();
// Appends the outline of UTF-8 text with its baseline starting at origin; returns the advance.
float TextPath(Path& out, FontFace face, const char* utf8, float size, V2 origin, float tracking = 0.0f);
float TextWidth(FontFace face, const char* utf8, float size, float tracking = 0.0f);
// Ink box of the text's outline (x0, y0, x1, y1) relative to the origin.
void TextInk(FontFace face, const char* utf8, float size, float tracking, float box[4]);
// Hinted, pixel-aligned text for very small sizes.
void DrawSmallText(Canvas& canvas, FontFace face, const char* utf8, int pixelSize, int x, int baseline, RGBA colour);
int SmallTextWidth(FontFace face, const char* utf8, int pixelSize);
