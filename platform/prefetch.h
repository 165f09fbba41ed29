// Decoding ahead of a load. A prefetch reads a file on the calling thread (the file layer belongs to
// the game's thread) and decodes it on a worker thread; a released picture can keep its pixels. A
// later LoadImageFile / LoadImageFilesBatch / LoadSoundFilesBatch still reads every file it is given,
// and takes a kept decode only when the bytes it read are identical (a 128-bit digest and the length)
// to the bytes that decode came from; otherwise it decodes them itself. Handles are made only by the
// loads, on the calling thread, in the order of the paths.
#pragma once
#include "draw.h"
#include "sound.h"

int PrefetchImageFile(const char* path);        // 0 read and queued, -1 unreadable or the platform not started
int PrefetchSoundFile(const char* path);        // the same for a sound
// As LoadImageFilesBatch / LoadSoundFilesBatch, except that a file with a prefetch no load has taken
// yet is not read again: that prefetch's read (failed or not) was this load's read of it.
int LoadPrefetchedImageFiles(const char* const* paths, int count, ImageHandle* out);
int LoadPrefetchedSoundFiles(const char* const* paths, int count, int bufferCount, SoundHandle* out);
int ReleaseImageKeepPixels(ImageHandle image);  // ReleaseImage, the pixels of a file's picture kept for a later load
int DiscardKeptDecodes();                       // waits for unfinished decodes, frees all no load took, returns the memory
int GetKeptDecodeCount();                       // decodes kept and not yet taken (for tests)
int GetDecodeCount();                           // files decoded since the platform started (for tests)
