// Written music for the synthesiser: chord progressions and melodies in a compact text form.
//   progression: "Dm:4 Bbmaj7:4 F/A:2 C:2"   chord symbol and length in beats
//   melody:      "A4:1 D5:1.5 E5:.5 r:1"      note (or r for a rest) and length in beats
#pragma once
#include <vector>

#include "synth.h"

struct Chord {
    int root;          // pitch class 0-11, C = 0
    int bass;          // pitch class of the bass note (the root unless written after a slash)
    int intervals[6];  // semitones above the root, ascending
    int count;
};

struct ChordSpan {
    double beat;
    double beats;
    Chord chord;
};

struct MelodyNote {
    double beat;
    double beats;
    int pitch;         // MIDI number, -1 for a rest
};

// Both stop the tool with a message on a malformed score, or when the lengths do not add up.
std::vector<ChordSpan> Progression(const char* text, double startBeat, double expectBeats);
std::vector<MelodyNote> Melody(const char* text, double startBeat, double expectBeats);

// The chord playing at a beat.
const Chord& ChordAt(const std::vector<ChordSpan>& progression, double beat);
// The chord's tones as MIDI numbers, each put in the octave nearest to centre; ascending.
int Voicing(const Chord& chord, int centre, int* out);
// The chord's tones stacked upward from the root at or above low: index 0 is the root,
// then the other tones, then the root an octave up and so on.
int ArpeggioTone(const Chord& chord, int low, int index);
// The bass note at or above low.
int BassNote(const Chord& chord, int low);
// The chord's fifth just above its bass note (or its own bass note when it has no fifth).
int FifthAbove(const Chord& chord, int low);

// Plays every note of a melody.
void PlayMelody(Mix& mix, const Part& part, const std::vector<MelodyNote>& melody, float velocity,
                double transpose = 0.0, double legato = 0.95);
// Drum pattern over bars: one character per step; 'x' hit, 'X' accent, 'o' soft, anything else rests.
void PlayPattern(Mix& mix, const Part& part, double startBeat, int bars, int beatsPerBar, const char* steps,
                 float velocity, double pitch = 60.0);
