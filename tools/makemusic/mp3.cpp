#include "mp3.h"

#include <lame/lame.h>
#include <stdio.h>
#include <string.h>

bool EncodeMp3(const std::vector<int16_t>& pcm, int sampleRate, std::vector<unsigned char>& mp3)
{
    lame_t lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_quality(lame, 4.0f);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);           // the Info/LAME frame with delay and padding
    lame_set_write_id3tag_automatic(lame, 0); // nothing but audio frames in the file
    if (lame_init_params(lame) < 0) {
        fprintf(stderr, "makemusic: the encoder refused its settings\n");
        lame_close(lame);
        return false;
    }

    const int CHUNK = 1152 * 16;
    std::vector<unsigned char> buffer(CHUNK * 5 / 4 + 7200);
    mp3.clear();
    int frames = (int)(pcm.size() / 2);
    for (int at = 0; at < frames; at += CHUNK) {
        int n = frames - at < CHUNK ? frames - at : CHUNK;
        // The encoder takes a non-const pointer but does not write through it.
        short* samples = const_cast<short*>(reinterpret_cast<const short*>(pcm.data()) + 2 * (size_t)at);
        int written = lame_encode_buffer_interleaved(lame, samples, n, buffer.data(), (int)buffer.size());
        if (written < 0) {
            fprintf(stderr, "makemusic: encoding failed (%d)\n", written);
            lame_close(lame);
            return false;
        }
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
    }
    int written = lame_encode_flush(lame, buffer.data(), (int)buffer.size());
    if (written < 0) {
        lame_close(lame);
        return false;
    }
    mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);

    // The encoder left an empty frame at the start for the tag, now that the counts are known.
    unsigned char tag[2880];
    size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    lame_close(lame);
    if (tagSize == 0 || tagSize > sizeof tag || tagSize > mp3.size()) {
        fprintf(stderr, "makemusic: no LAME tag frame\n");
        return false;
    }
    memcpy(mp3.data(), tag, tagSize);
    return true;
}
