// The game's six music loops and its one sound effect.
#pragma once
#include <stdint.h>
#include <vector>

struct TrackInfo {
    const char* fileName;
    const char* mood;
    bool loops;
    std::vector<int16_t> (*render)();  // interleaved 16-bit stereo at SAMPLE_RATE
};

extern const TrackInfo TRACKS[];
extern const int TRACK_COUNT;
