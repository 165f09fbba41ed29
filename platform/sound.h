// Sounds decoded whole to PCM at load and played from three playback buffers each.
// An invalid handle (-1 or one that names no sound) returns -1 and does nothing.
#pragma once

typedef int SoundHandle;

enum { PlayNormal = 0, PlayBackground = 1, PlayLoop = 3 };

SoundHandle LoadSoundFile(const char* path, int bufferCount, int unused);  // MP3 or Ogg Vorbis through fileAccessTable; -1 on failure
int SetSoundVolume(int volume, SoundHandle sound);          // 0..255 (clamped): 0 silent, else 1000 x log10(v / 255) hundredths of a dB
int PlaySoundHandle(SoundHandle sound, int playType, int fromStart);  // next of the three buffers, stopped first; always from the beginning
int StopSoundHandle(SoundHandle sound);                     // every playing buffer of the sound stops at once
int IsSoundPlaying(SoundHandle sound);                      // 1 while any buffer plays (already in the frame it started), 0 if none
int GetSoundAttenuation(SoundHandle sound);                 // the attenuation in hundredths of a dB now set (for tests)
int GetLiveSoundCount();                                    // sounds currently alive (for leak checks in tests)
// Loads several sounds at once: files are read in order, decoded on worker threads, and the
// handles are created in the order of the paths (out[i] as LoadSoundFile(paths[i], bufferCount, -1) would give).
int LoadSoundFilesBatch(const char* const* paths, int count, int bufferCount, SoundHandle* out);
