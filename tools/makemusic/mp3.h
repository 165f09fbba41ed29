// MP3 encoding with a LAME/Xing header that records the encoder delay and padding,
// so that a gapless decoder gives back exactly the samples that went in.
#pragma once
#include <stdint.h>
#include <vector>

// Encodes interleaved 16-bit stereo; false (with a message) when the encoder fails.
bool EncodeMp3(const std::vector<int16_t>& pcm, int sampleRate, std::vector<unsigned char>& mp3);
