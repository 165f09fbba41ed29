// Sounds: MP3 (gapless) and Ogg Vorbis decoded whole to 16-bit stereo PCM at load, and our own
// mixer, driven by the SDL audio callback or, without a device and in test drive, by a virtual
// clock that moves 1/60 s per presented frame.
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <SDL.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>
#include <mutex>
#include <vector>
#include "sdl_internal.h"

namespace {
// A play sets playing and loop and rewinds position. The mixer clears playing when a voice that
// does not loop reaches the end, and wraps a looping one back to frame 0.
struct Voice {
    int playing, loop;
    uint32_t position;  // next sample frame
};
// A sound has voiceCount buffers that plays take in turn through nextVoice. The mixer reads both
// attenuation and gain, and gain is the value it applies.
struct Sound {
    int16_t* pcm;  // interleaved stereo at MIX_RATE
    uint32_t frames;
    int attenuation;  // hundredths of a dB
    int32_t gain;     // 1.0 = 65536
    int voiceCount, nextVoice;
    Voice voices[MAX_SOUND_VOICES];
};

// Append, Finish and both adopt paths all enforce this cap on sample frames, so a decode of
// anything longer fails.
const uint32_t MAX_DECODED_FRAMES = MIX_RATE * 60 * 30;  // half an hour

// A handle is an index into this array. Slot 0 is never handed out, so any handle of 0 or below is
// rejected as unknown.
Sound* sounds[MAX_SOUNDS];  // slot 0 unused
// Slots are handed out round-robin from here, wrapping from MAX_SOUNDS - 1 back to 1, so
// AdoptSound's scan starts just after the last slot it gave.
int nextSoundSlot = 1;
// AdoptSound counts up and SoundShutdown zeroes this; GetLiveSoundCount reads it without the lock.
int liveSounds;
std::mutex mixLock;  // guards sounds[] and every voice against the audio thread
SDL_AudioDeviceID device;
int audioStarted;

// Turns hundredths of a dB into 16.16 gain as 10^(attenuation / 2000). For example, -299 gives
// about 0.709, which is 46,447. -10000 or below gives 0, and the mixer then adds nothing for the
// sound.
int32_t GainFromAttenuation(int attenuation)
{
    if (attenuation <= -10000) return 0;
    return (int32_t)lround(pow(10.0, attenuation / 2000.0) * 65536.0);
}

// Callers hold mixLock. Gives null for a handle out of range or for an empty slot.
Sound* LookupSound(SoundHandle handle)
{
    if (handle <= 0 || handle >= MAX_SOUNDS) return nullptr;
    return sounds[handle];
}

// SDL passes length in bytes, and a frame of 16-bit stereo is 4 bytes, so length / 4 frames are
// mixed on the audio thread.
void AudioCallback(void*, Uint8* stream, int length) { SoundMix((int16_t*)stream, length / 4); }

// The sound library SDL opens prints its own error lines for every device it cannot open (eight on
// a machine without a sound card). While the device is opened they are held back: without a
// device the player reads one line of ours instead; with one, nothing changes.
typedef void (*SoundLibraryErrorHandler)(const char* file, int line, const char* function, int err,
                                         const char* format, ...);
// Swallows every message it is given.
void HoldBackSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

// The handler is looked up once per process. If the library or the symbol is missing, holding back
// does nothing. Passing null puts the library's default printing back.
void HoldBackSoundLibraryErrors(int hold)
{
    static int (*setHandler)(SoundLibraryErrorHandler);
    static int looked;
    if (!looked) {
        looked = 1;
        // The same library SDL loads; kept loaded for the life of the process.
        if (void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
            setHandler = (int (*)(SoundLibraryErrorHandler))dlsym(library, "snd_lib_error_set_handler");
    }
    if (setHandler) setHandler(hold ? HoldBackSoundLibraryError : nullptr);
}

// Appends interleaved samples of any rate and channel count as stereo at MIX_RATE. The buffer grows
// with realloc (large blocks are remapped, not copied) and at MIX_RATE is handed over as it is.
struct PcmBuilder {
    // Each frame is two int16 values, 4 bytes, so capacity and frames count frames and realloc is
    // sized grown * 4.
    int16_t* source = nullptr;  // stereo at sourceRate
    size_t frames = 0, capacity = 0;
    long sourceRate = 0;
    int failed = 0;

    ~PcmBuilder() { free(source); }
    bool Empty() const { return frames == 0; }

    // count is in frames of the input's channel count. Mono is copied into both sides, and
    // channels beyond the first two are dropped. Once failed is set, later appends are ignored and
    // Finish returns -1.
    void Append(const int16_t* samples, size_t count, int channels)
    {
        if (failed || channels < 1) return;
        if (frames + count > MAX_DECODED_FRAMES) {
            failed = 1;
            return;
        }
        if (frames + count > capacity) {
            // Starts at 65536 frames, then grows by half: 65536, 98304, 147456. It jumps straight
            // to the need when one append is larger.
            size_t grown = capacity < 65536 ? 65536 : capacity + capacity / 2;
            if (grown < frames + count) grown = frames + count;
            int16_t* bigger = (int16_t*)realloc(source, grown * 4);
            if (!bigger) {
                failed = 1;
                return;
            }
            source = bigger;
            capacity = grown;
        }
        int16_t* out = source + frames * 2;
        for (size_t i = 0; i < count; i++) {
            int16_t left = samples[i * channels];
            out[i * 2] = left;
            out[i * 2 + 1] = channels > 1 ? samples[i * channels + 1] : left;
        }
        frames += count;
    }
    // Linear interpolation to MIX_RATE; malloc'ed result.
    int Finish(int16_t** pcm, uint32_t* outFramesResult)
    {
        size_t inFrames = frames;
        if (failed || inFrames == 0 || sourceRate <= 0) return -1;
        // One second at any rate maps to MIX_RATE frames. A source at half MIX_RATE doubles the
        // frame count.
        uint64_t outFrames = sourceRate == MIX_RATE ? inFrames : (uint64_t)inFrames * MIX_RATE / (uint64_t)sourceRate;
        if (outFrames == 0 || outFrames > MAX_DECODED_FRAMES) return -1;
        int16_t* out;
        if (sourceRate == MIX_RATE) {
            // The buffer itself, trimmed to its length.
            out = (int16_t*)realloc(source, (size_t)outFrames * 4);
            // If the trim fails, the untrimmed buffer is handed over instead; its extra capacity
            // only wastes memory.
            if (!out) out = source;
            // Ownership passes to the caller, so the destructor must not free this buffer.
            source = nullptr;
            frames = capacity = 0;
        } else {
            out = (int16_t*)malloc((size_t)outFrames * 4);
            if (!out) return -1;
            for (uint64_t i = 0; i < outFrames; i++) {
                // at / MIX_RATE is the integer source frame k, and at % MIX_RATE is the fraction f
                // in MIX_RATE units. At half MIX_RATE, output frame 3 gives k = 1 and f = MIX_RATE
                // / 2, the midpoint of source frames 1 and 2.
                uint64_t at = i * (uint64_t)sourceRate;  // position in source frames times MIX_RATE
                uint64_t k = at / MIX_RATE, f = at % MIX_RATE;
                // The last source frame has no next one, so it is paired with itself.
                uint64_t k1 = k + 1 < inFrames ? k + 1 : k;
                for (int c = 0; c < 2; c++) {
                    int64_t a = source[k * 2 + c], b = source[k1 * 2 + c];
                    out[i * 2 + c] = (int16_t)(a + (b - a) * (int64_t)f / MIX_RATE);
                }
            }
        }
        *pcm = out;
        *outFramesResult = (uint32_t)outFrames;
        return 0;
    }
};

int DecodeMp3(const uint8_t* data, size_t size, PcmBuilder* builder)
{
    static std::once_flag once;
    // DecodeSound can run on several decode threads at once, and call_once runs the library's init
    // exactly once among them.
    std::call_once(once, [] { mpg123_init(); });
    int error = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &error);
    if (!mh) return -1;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // All output formats are cleared, then every rate the library supports is allowed in mono or
    // stereo, but only as signed 16-bit. Whatever the stream holds therefore reaches Append as
    // int16.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; i++) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    int channels = 0;
    int result = -1;
    // The whole file is fed in one call, so MPG123_NEED_MORE below means the input is used up, and
    // it is treated as a normal end.
    if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, data, size) == MPG123_OK) {
        std::vector<unsigned char> chunk(1 << 16);
        for (;;) {
            size_t done = 0;
            int ret = mpg123_read(mh, chunk.data(), chunk.size(), &done);
            if (ret == MPG123_NEW_FORMAT) {
                long rate;
                int encoding;
                // channels is set only here, and the check below skips any bytes that come before
                // the first format is known.
                mpg123_getformat(mh, &rate, &channels, &encoding);
                // A stream that changes its format half way keeps what came before.
                if (builder->sourceRate != 0 && builder->sourceRate != rate) break;
                builder->sourceRate = rate;
            }
            // done is in bytes, and a frame is 2 bytes per channel. For example, 4608 bytes of
            // stereo are 1152 frames.
            if (done > 0 && channels > 0) builder->Append((const int16_t*)chunk.data(), done / (2 * channels), channels);
            if (builder->failed) break;
            if (ret == MPG123_NEED_MORE || ret == MPG123_DONE) {
                result = 0;
                break;
            }
            // Any other return, an error among them, ends the reading.
            if (ret != MPG123_OK && ret != MPG123_NEW_FORMAT) break;
        }
    }
    mpg123_delete(mh);
    // A damaged stream still gives what was decoded before the damage.
    (void)result;
    // Succeeds whenever any frames were appended, whatever result says.
    return builder->Empty() ? -1 : 0;
}

struct MemoryFile {
    const uint8_t* data;
    size_t size, position;
};
// Returns whole items only. For example, with size 4, 10 bytes left and 16 wanted, 8 bytes are
// copied and 2 is returned.
size_t MemRead(void* out, size_t size, size_t count, void* source)
{
    MemoryFile* m = (MemoryFile*)source;
    size_t want = size * count, left = m->size - m->position;
    if (size == 0) return 0;
    if (want > left) want = left - left % size;
    memcpy(out, m->data + m->position, want);
    m->position += want;
    return want / size;
}
int MemSeek(void* source, ogg_int64_t offset, int whence)
{
    MemoryFile* m = (MemoryFile*)source;
    ogg_int64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? (ogg_int64_t)m->position : (ogg_int64_t)m->size);
    ogg_int64_t at = base + offset;
    // A target before the start or past the end fails with -1 and leaves the position where it
    // was.
    if (at < 0 || at > (ogg_int64_t)m->size) return -1;
    m->position = (size_t)at;
    return 0;
}
long MemTell(void* source) { return (long)((MemoryFile*)source)->position; }

int DecodeOgg(const uint8_t* data, size_t size, PcmBuilder* builder)
{
    MemoryFile file = {data, size, 0};
    // The close callback is null because the bytes belong to the caller and there is nothing to
    // close.
    ov_callbacks callbacks = {MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return -1;
    vorbis_info* info = ov_info(&vf, -1);
    int channels = info ? info->channels : 0;
    // The rate and channel count of the first stream apply to the whole decode.
    builder->sourceRate = info ? info->rate : 0;
    std::vector<char> chunk(1 << 16);
    int section = 0, firstSection = -1;
    // A channel count of 0 skips the loop, so the builder stays empty and the decode fails.
    while (channels > 0 && !builder->failed) {
        // The arguments ask for little-endian, 2-byte, signed samples.
        long got = ov_read(&vf, chunk.data(), (int)chunk.size(), 0, 2, 1, &section);
        // OV_HOLE marks a gap in the data; reading goes on past it.
        if (got == OV_HOLE) continue;
        if (got <= 0) break;
        if (firstSection < 0) firstSection = section;
        // In a chained file, a later section with another channel count or rate ends the decode
        // and keeps what came before.
        if (section != firstSection) {
            vorbis_info* now = ov_info(&vf, section);
            if (!now || now->channels != channels || now->rate != builder->sourceRate) break;
        }
        builder->Append((const int16_t*)chunk.data(), (size_t)got / (2 * channels), channels);
    }
    ov_clear(&vf);
    return builder->Empty() ? -1 : 0;
}
}  // namespace

// The outputs are zeroed first, so a failure leaves null and 0. At least 4 bytes are needed for
// the format test.
int DecodeSound(const uint8_t* data, size_t size, int16_t** pcm, uint32_t* sampleFrames)
{
    *pcm = nullptr;
    *sampleFrames = 0;
    if (!data || size < 4) return -1;
    PcmBuilder builder;
    int decoded = -1;
    // Told apart by their first bytes: an Ogg page, or an ID3 tag or MPEG frame sync for MP3.
    if (memcmp(data, "OggS", 4) == 0) {
        decoded = DecodeOgg(data, size, &builder);
    } else if (memcmp(data, "ID3", 3) == 0 || (data[0] == 0xFF && (data[1] & 0xE0) == 0xE0)) {
        decoded = DecodeMp3(data, size, &builder);
    }
    if (decoded != 0) return -1;
    return builder.Finish(pcm, sampleFrames);
}

// Maps volume 0..255 to attenuation as 1000 * log10(volume / 255). For example, 128 gives -299.3,
// which truncates to -299. 0 or below gives -10000, which means silence, and 255 or above gives 0.
int AttenuationFromVolume(int volume)
{
    if (volume <= 0) return -10000;
    if (volume >= 255) return 0;
    int attenuation = (int)(1000.0 * log10(volume / 255.0));  // the cast truncates toward zero
    return attenuation < -10000 ? -10000 : attenuation;
}

void SoundStart(int useDevice)
{
    // Frees the device and every sound of an earlier start, and numbering restarts at slot 1.
    SoundShutdown();
    nextSoundSlot = 1;
    if (!useDevice) return;
    HoldBackSoundLibraryErrors(1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audioStarted = 1;
        SDL_AudioSpec want, have;
        SDL_zero(want);
        want.freq = MIX_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        // The buffer is 1024 frames, so each callback mixes that many when the device keeps the
        // requested size.
        want.samples = 1024;
        want.callback = AudioCallback;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // The device starts paused; unpausing it starts the callbacks.
        if (device) SDL_PauseAudioDevice(device, 0);
    }
    HoldBackSoundLibraryErrors(0);
    // device is still 0 if either the subsystem init or the open failed, and from then on
    // SoundUsesVirtualClock reports true.
    if (!device) fprintf(stderr, "No sound device could be opened (%s): the game plays without sound\n", SDL_GetError());
}

void SoundShutdown()
{
    // Closing the device stops its callbacks before the sounds they read are freed below.
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted = 0;
    std::lock_guard<std::mutex> hold(mixLock);
    for (int i = 1; i < MAX_SOUNDS; i++) {
        if (sounds[i]) {
            free(sounds[i]->pcm);
            delete sounds[i];
            sounds[i] = nullptr;
        }
    }
    liveSounds = 0;
}

int SoundUsesVirtualClock() { return device == 0; }

// Mixes into 32-bit sums in blocks of up to 1024 frames, then clamps each sum to 16 bits. A voice
// can wrap inside a block: with 1000 frames at position 900 and a block of 1024, a looping voice
// takes 100 frames, then 924 from the start.
void SoundMix(int16_t* out, int sampleFrames)
{
    enum { BLOCK = 1024 };
    int32_t mix[BLOCK * 2];
    std::lock_guard<std::mutex> hold(mixLock);
    for (int done = 0; done < sampleFrames;) {
        int n = sampleFrames - done < BLOCK ? sampleFrames - done : BLOCK;
        memset(mix, 0, sizeof(int32_t) * 2 * (size_t)n);
        for (int s = 1; s < MAX_SOUNDS; s++) {
            Sound* sound = sounds[s];
            if (!sound) continue;
            for (int v = 0; v < sound->voiceCount; v++) {
                Voice& voice = sound->voices[v];
                int filled = 0;
                while (voice.playing && filled < n) {
                    uint32_t left = sound->frames - voice.position;
                    int take = (uint32_t)(n - filled) < left ? n - filled : (int)left;
                    const int16_t* src = sound->pcm + (size_t)voice.position * 2;
                    // At zero gain nothing is added, but the position still advances, so a
                    // silenced sound keeps its timing.
                    if (sound->gain != 0) {
                        // For example, a sample of 20000 at gain 46447 adds (20000 * 46447) >> 16,
                        // which is 14174.
                        for (int i = 0; i < take * 2; i++) mix[filled * 2 + i] += (src[i] * sound->gain) >> 16;
                    }
                    filled += take;
                    voice.position += (uint32_t)take;
                    if (voice.position >= sound->frames) {
                        voice.position = 0;
                        if (!voice.loop) voice.playing = 0;
                    }
                }
            }
        }
        for (int i = 0; i < n * 2; i++) {
            int32_t v = mix[i];
            out[done * 2 + i] = (int16_t)(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
        }
        done += n;
    }
}

void SoundAdvanceFrames(int sampleFrames)
{
    // Static scratch, so the mix output is thrown away: positions advance as if the sound played,
    // with nothing heard.
    static int16_t scratch[MIX_FRAMES_PER_TICK * 2];
    while (sampleFrames > 0) {
        // Mixes in chunks of at most MIX_FRAMES_PER_TICK, the size of the scratch buffer.
        int n = sampleFrames < MIX_FRAMES_PER_TICK ? sampleFrames : MIX_FRAMES_PER_TICK;
        SoundMix(scratch, n);
        sampleFrames -= n;
    }
}

// Takes ownership of pcm; when no slot is free, both the PCM and the Sound are freed and -1 is
// returned.
static SoundHandle AdoptSound(int16_t* pcm, uint32_t frames, int bufferCount)
{
    Sound* sound = new Sound;
    memset(sound, 0, sizeof *sound);
    sound->pcm = pcm;
    sound->frames = frames;
    sound->attenuation = 0;
    sound->gain = 65536;
    // bufferCount is held to 1..MAX_SOUND_VOICES, so 0 gives one voice.
    sound->voiceCount = bufferCount < 1 ? 1 : (bufferCount > MAX_SOUND_VOICES ? MAX_SOUND_VOICES : bufferCount);
    std::lock_guard<std::mutex> hold(mixLock);
    // Tries each usable slot at most once, starting at nextSoundSlot and wrapping.
    for (int n = 0; n < MAX_SOUNDS - 1; n++) {
        int slot = nextSoundSlot;
        nextSoundSlot = nextSoundSlot + 1 >= MAX_SOUNDS ? 1 : nextSoundSlot + 1;
        if (!sounds[slot]) {
            sounds[slot] = sound;
            liveSounds++;
            return slot;
        }
    }
    free(pcm);
    delete sound;
    return -1;
}

SoundHandle CreateSoundFromPcm(const int16_t* pcm, uint32_t sampleFrames, int bufferCount)
{
    // The caller's PCM is copied; it keeps its own buffer.
    if (!PlatformStarted() || !pcm || sampleFrames == 0 || sampleFrames > MAX_DECODED_FRAMES) return -1;
    int16_t* copy = (int16_t*)malloc((size_t)sampleFrames * 4);
    if (!copy) return -1;
    memcpy(copy, pcm, (size_t)sampleFrames * 4);
    return AdoptSound(copy, sampleFrames, bufferCount);
}

SoundHandle AdoptDecodedSound(int16_t* pcm, uint32_t sampleFrames, int bufferCount)
{
    // pcm is freed on every rejection, so ownership always passes to this call.
    if (!PlatformStarted() || !pcm || sampleFrames == 0 || sampleFrames > MAX_DECODED_FRAMES) {
        free(pcm);
        return -1;
    }
    return AdoptSound(pcm, sampleFrames, bufferCount);
}

void TraceSoundLoad(const char* path, int bufferCount, int unused, SoundHandle result)
{
    // Recorded only when TraceBegin gives an entry.
    if (TraceEntry* e = TraceBegin(TRACE_LOAD_SOUND)) {
        e->args[0] = bufferCount;
        e->args[1] = unused;
        e->result = result;
        TraceSetText(e, path);
    }
}

SoundHandle LoadSoundFile(const char* path, int bufferCount, int unused)
{
    SoundHandle result = -1;
    uint8_t* data = nullptr;
    size_t size = 0;
    // Read, decode and adopt all run on the calling thread. The file bytes are freed whether or
    // not the decode succeeds.
    if (PlatformStarted() && ReadWholeFile(path, &data, &size) == 0) {
        int16_t* pcm;
        uint32_t frames;
        if (DecodeSound(data, size, &pcm, &frames) == 0) result = AdoptSound(pcm, frames, bufferCount);
        free(data);
    }
    TraceSoundLoad(path, bufferCount, unused, result);
    return result;
}

int SetSoundVolume(int volume, SoundHandle handle)
{
    int result = -1;
    {
        // Both values are set under the lock: attenuation for GetSoundAttenuation, gain for the
        // mixer.
        std::lock_guard<std::mutex> hold(mixLock);
        if (Sound* sound = LookupSound(handle)) {
            sound->attenuation = AttenuationFromVolume(volume);
            sound->gain = GainFromAttenuation(sound->attenuation);
            result = 0;
        }
    }
    if (TraceEntry* e = TraceBegin(TRACE_SOUND_VOLUME)) {
        e->args[0] = volume;
        e->args[1] = handle;
        e->result = result;
    }
    return result;
}

int PlaySoundHandle(SoundHandle handle, int playType, int fromStart)
{
    int result = -1;
    int voiceIndex = -1;
    {
        std::lock_guard<std::mutex> hold(mixLock);
        Sound* sound = LookupSound(handle);
        // Any other play type fails with -1 and leaves every voice as it was.
        if (sound && (playType == PlayNormal || playType == PlayBackground || playType == PlayLoop)) {
            // Each play takes the next buffer in turn, cutting it off if it still sounds.
            voiceIndex = sound->nextVoice;
            // With two voices, plays alternate between voices 0, 1, 0 and so on. A voice still
            // sounding restarts from frame 0.
            sound->nextVoice = (sound->nextVoice + 1) % sound->voiceCount;
            Voice& voice = sound->voices[voiceIndex];
            voice.playing = 1;
            voice.loop = playType == PlayLoop;
            voice.position = 0;
            result = 0;
        }
    }
    if (TraceEntry* e = TraceBegin(TRACE_PLAY_SOUND)) {
        e->args[0] = handle;
        e->args[1] = playType;
        // fromStart is only traced; the position is always reset to 0.
        e->args[2] = fromStart;
        e->result = result;
    }
    // A normal play returns when the sound has ended; without a device there is nothing to wait for.
    if (result == 0 && playType == PlayNormal && !SoundUsesVirtualClock()) {
        while (SoundVoicePosition(handle, voiceIndex) >= 0) SDL_Delay(2);
    }
    // A normal play with a device polls every 2 ms until the voice it started stops, so the call
    // blocks for the length of the sound.
    return result;
}

int StopSoundHandle(SoundHandle handle)
{
    int result = -1;
    {
        std::lock_guard<std::mutex> hold(mixLock);
        if (Sound* sound = LookupSound(handle)) {
            // Every voice of the sound stops and is rewound.
            for (int v = 0; v < sound->voiceCount; v++) {
                sound->voices[v].playing = 0;
                sound->voices[v].position = 0;
            }
            result = 0;
        }
    }
    if (TraceEntry* e = TraceBegin(TRACE_STOP_SOUND)) {
        e->args[0] = handle;
        e->result = result;
    }
    return result;
}

int IsSoundPlaying(SoundHandle handle)
{
    std::lock_guard<std::mutex> hold(mixLock);
    Sound* sound = LookupSound(handle);
    // -1 for an unknown handle, 1 when any voice plays, otherwise 0.
    if (!sound) return -1;
    for (int v = 0; v < sound->voiceCount; v++) {
        if (sound->voices[v].playing) return 1;
    }
    return 0;
}

int GetSoundAttenuation(SoundHandle handle)
{
    std::lock_guard<std::mutex> hold(mixLock);
    Sound* sound = LookupSound(handle);
    return sound ? sound->attenuation : -1;
}

// Read without mixLock.
int GetLiveSoundCount() { return liveSounds; }

int SoundVoicePosition(SoundHandle handle, int voice)
{
    std::lock_guard<std::mutex> hold(mixLock);
    Sound* sound = LookupSound(handle);
    // -1 also for a voice that has stopped, which is what ends the wait in PlaySoundHandle.
    if (!sound || voice < 0 || voice >= sound->voiceCount || !sound->voices[voice].playing) return -1;
    return (int)sound->voices[voice].position;
}

uint32_t SoundLength(SoundHandle handle)
{
    std::lock_guard<std::mutex> hold(mixLock);
    Sound* sound = LookupSound(handle);
    // 0 for an unknown handle.
    return sound ? sound->frames : 0;
}
