// A small deterministic synthesiser: voices rendered note by note into a loop buffer,
// a reverb and a delay that run over the loop twice so that their tails wrap round.
#pragma once
#include <stdint.h>
#include <vector>

const int SAMPLE_RATE = 44100;

enum Instrument {
    INST_HARP, INST_PLUCK, INST_PIZZ, INST_EPIANO, INST_PIANO, INST_CELESTA, INST_BELL,
    INST_PAD, INST_STRINGS, INST_STACCATO, INST_BRASS, INST_FLUTE, INST_LEAD,
    INST_BASS, INST_SOFTBASS, INST_SYNTHBASS,
    INST_KICK, INST_SNARE, INST_HAT, INST_OPENHAT, INST_SHAKER, INST_RIM, INST_TOM,
    INST_TIMPANI, INST_CRASH, INST_SWELL, INST_BOOM,
    INST_COUNT
};

// How one instrument sits in a track: level, place in the stereo field and effect sends.
struct Part {
    int instrument;
    float gain;
    float pan;          // -1 left .. 1 right
    float reverbSend;
    float delaySend;
    float timingJitter; // largest random shift of a note, in seconds
    float velocityJitter;
};

struct Mix {
    int length;             // samples in the loop (or in the one-shot)
    bool wraps;             // loop: whatever sounds past the end is folded onto the start
    double samplesPerBeat;
    uint32_t rng;
    std::vector<float> dryL, dryR;         // the stereo mix
    std::vector<float> reverbSend, delaySend;  // mono effect sends
    float roomSize;         // reverb feedback, 0.7 .. 0.9
    float damping;          // reverb high-frequency damping, 0 .. 1
    float reverbLevel;
    double delayBeats;      // ping-pong delay time
    float delayFeedback;
    float delayLevel;
    float targetRms;        // loudness the master gain aims at
    std::vector<float> voice;  // the note being rendered
};

void InitSynth();
// The mix buffers of the calling thread, kept from one track to the next.
Mix& WorkerMix();
void InitMix(Mix& mix, double bpm, double beats, bool wraps, uint32_t seed);
// Sounds one note; beat and length in beats, pitch as a MIDI number (60 = middle C), velocity 0..1.
void Play(Mix& mix, const Part& part, double beat, double beats, double pitch, float velocity);
// Runs the effects and the master stage; returns interleaved 16-bit stereo samples.
std::vector<int16_t> MasterMix(Mix& mix);
