/*
 * Turns the score text into chord spans and melody notes, then into concrete MIDI pitches for the
 * synthesiser. Progression and Melody both walk the text with ForEachToken, which keeps the
 * running beat and hands each token to ParseChord or ParsePitch. CheckLength then compares the
 * summed lengths with the expected count. A malformed token ends the process through ScoreError or
 * CheckLength instead of returning an error. The voicing helpers place pitch classes into a
 * register with the same non-negative modulo, and PlayMelody and PlayPattern schedule the notes
 * into a Mix through Play.
 */
#include "score.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

[[noreturn]] void ScoreError(const char* what, const char* text)
{
    fprintf(stderr, "makemusic: %s in \"%.60s\"\n", what, text);
    exit(1);
}

// Reads a pitch class letter with its sharps and flats; returns the characters used, 0 if none.
int ReadPitchClass(const char* s, int& pitchClass)
{
    // Indexed by letter minus 'A'; the outer modulo wraps flats below C, so "Cb" gives -1, then
    // (-1 % 12 + 12) % 12 = 11.
    static const int LETTER[7] = { 9, 11, 0, 2, 4, 5, 7 };  // A B C D E F G
    if (*s < 'A' || *s > 'G') return 0;
    int pc = LETTER[*s - 'A'];
    int used = 1;
    for (; s[used] == '#' || s[used] == 'b'; used++) pc += s[used] == '#' ? 1 : -1;
    pitchClass = (pc % 12 + 12) % 12;
    return used;
}

struct Quality {
    const char* suffix;
    int intervals[6];
    int count;
};

const Quality QUALITIES[] = {
    { "", { 0, 4, 7 }, 3 },          { "m", { 0, 3, 7 }, 3 },        { "7", { 0, 4, 7, 10 }, 4 },
    { "maj7", { 0, 4, 7, 11 }, 4 },  { "m7", { 0, 3, 7, 10 }, 4 },   { "sus4", { 0, 5, 7 }, 3 },
    { "sus2", { 0, 2, 7 }, 3 },      { "add9", { 0, 4, 7, 14 }, 4 }, { "madd9", { 0, 3, 7, 14 }, 4 },
    { "7sus4", { 0, 5, 7, 10 }, 4 }, { "dim", { 0, 3, 6 }, 3 },      { "6", { 0, 4, 7, 9 }, 4 },
    { "m9", { 0, 3, 7, 10, 14 }, 5 },
};

Chord ParseChord(const char* s, size_t length, const char* context)
{
    Chord chord;
    int used = ReadPitchClass(s, chord.root);
    if (!used) ScoreError("bad chord root", context);
    chord.bass = chord.root;
    size_t slash = used;
    while (slash < length && s[slash] != '/') slash++;
    if (slash < length) {
        int bassUsed = ReadPitchClass(s + slash + 1, chord.bass);
        // The bass letter must end the token exactly, so "F/Ax" is rejected.
        if (!bassUsed || slash + 1 + bassUsed != length) ScoreError("bad slash bass", context);
    }
    size_t suffixLength = slash - used;
    // Matching needs equal lengths, so the empty suffix picks the major triad only when nothing
    // follows the root.
    for (const Quality& q : QUALITIES) {
        if (strlen(q.suffix) == suffixLength && strncmp(q.suffix, s + used, suffixLength) == 0) {
            memcpy(chord.intervals, q.intervals, sizeof chord.intervals);
            chord.count = q.count;
            return chord;
        }
    }
    ScoreError("unknown chord quality", context);
}

int ParsePitch(const char* s, size_t length, const char* context)
{
    // Only a lone "r" is a rest; any other token needs a letter and an octave.
    if (length == 1 && s[0] == 'r') return -1;
    int pc;
    int used = ReadPitchClass(s, pc);
    if (!used || (size_t)used >= length) ScoreError("bad note", context);
    // The octave is read from the letter itself, so B#3 is C4 and Cb4 is B3.
    static const int LETTER[7] = { 9, 11, 0, 2, 4, 5, 7 };
    int natural = LETTER[s[0] - 'A'];
    int shift = 0;
    for (int i = 1; i < used; i++) shift += s[i] == '#' ? 1 : -1;
    char* end;
    long octave = strtol(s + used, &end, 10);
    if (end != s + length || octave < 0 || octave > 8) ScoreError("bad octave", context);
    // "A4" gives 12 * 5 + 9 = 69; "B#3" gives 12 * 4 + 11 + 1 = 60.
    return (int)(12 * (octave + 1)) + natural + shift;
}

// Splits "token:length token:length ..." and hands each pair on.
template <typename Handle>
double ForEachToken(const char* text, Handle handle)
{
    double beats = 0.0;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '|' || *p == '\n') p++;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ':' && *p != ' ') p++;
        // The length must follow the token directly; "C :4" stops here.
        if (*p != ':') ScoreError("missing length", start);
        size_t length = p - start;
        char* end;
        double value = strtod(p + 1, &end);
        // Zero and negative lengths are rejected; ".5" is accepted.
        if (end == p + 1 || value <= 0.0) ScoreError("bad length", start);
        handle(start, length, beats, value);
        beats += value;
        p = end;
    }
    return beats;
}

// Insertion sort: the arrays hold at most six tones.
void SortTones(int* tones, int count)
{
    for (int i = 1; i < count; i++)
        for (int j = i; j > 0 && tones[j - 1] > tones[j]; j--) {
            int t = tones[j];
            tones[j] = tones[j - 1];
            tones[j - 1] = t;
        }
}

void CheckLength(double got, double expect, const char* text)
{
    // The small tolerance lets sums of fractional lengths such as .5 and .25 match the expected
    // total despite rounding.
    if (fabs(got - expect) > 1e-9) {
        fprintf(stderr, "makemusic: %g beats where %g were expected in \"%.60s\"\n", got, expect, text);
        exit(1);
    }
}

} // namespace

std::vector<ChordSpan> Progression(const char* text, double startBeat, double expectBeats)
{
    std::vector<ChordSpan> spans;
    double total = ForEachToken(text, [&](const char* s, size_t length, double at, double beats) {
        spans.push_back({ startBeat + at, beats, ParseChord(s, length, text) });
    });
    CheckLength(total, expectBeats, text);
    return spans;
}

std::vector<MelodyNote> Melody(const char* text, double startBeat, double expectBeats)
{
    std::vector<MelodyNote> notes;
    double total = ForEachToken(text, [&](const char* s, size_t length, double at, double beats) {
        notes.push_back({ startBeat + at, beats, ParsePitch(s, length, text) });
    });
    CheckLength(total, expectBeats, text);
    return notes;
}

const Chord& ChordAt(const std::vector<ChordSpan>& progression, double beat)
{
    // A beat within 1e-9 below a span's end counts as the next span. Beats before the first span
    // take the first chord, and beats after the last span take the last chord.
    for (const ChordSpan& span : progression)
        if (beat >= span.beat - 1e-9 && beat < span.beat + span.beats - 1e-9) return span.chord;
    return beat < progression.front().beat ? progression.front().chord : progression.back().chord;
}

int Voicing(const Chord& chord, int centre, int* out)
{
    for (int i = 0; i < chord.count; i++) {
        int pc = (chord.root + chord.intervals[i]) % 12;
        // Centre 60, E (pc 4): 54 + ((4 - 54) % 12 + 12) % 12 = 54 + 10 = 64.
        int note = centre - 6 + ((pc - (centre - 6)) % 12 + 12) % 12;  // within [centre - 6, centre + 6)
        out[i] = note;
    }
    SortTones(out, chord.count);
    // A semitone at the top of a voicing (E-F in Fmaj7) grinds: drop its lower tone an octave.
    if (chord.count > 1 && out[chord.count - 1] - out[chord.count - 2] == 1) out[chord.count - 2] -= 12;
    // Sorting again restores ascending order after the octave drop.
    SortTones(out, chord.count);
    return chord.count;
}

int ArpeggioTone(const Chord& chord, int low, int index)
{
    int tones[6];
    int count = 0;
    for (int i = 0; i < chord.count; i++) {
        // Intervals are reduced to one octave and deduplicated, so the 14 in add9 becomes 2 and
        // sorts below the third.
        int t = chord.intervals[i] % 12;
        bool seen = false;
        for (int j = 0; j < count; j++) seen = seen || tones[j] == t;
        if (!seen) tones[count++] = t;
    }
    SortTones(tones, count);
    int root = low + ((chord.root - low) % 12 + 12) % 12;
    // C major with low 48 has tones {0, 4, 7}, so index 4 gives 48 + 4 + 12 = 64.
    return root + tones[index % count] + 12 * (index / count);
}

int BassNote(const Chord& chord, int low) { return low + ((chord.bass - low) % 12 + 12) % 12; }

int FifthAbove(const Chord& chord, int low)
{
    int bass = BassNote(chord, low);
    for (int i = 0; i < chord.count; i++) {
        // A 6 also counts, so a dim chord's flattened fifth serves as its fifth.
        if (chord.intervals[i] == 7 || chord.intervals[i] == 6) {
            int fifth = (chord.root + chord.intervals[i]) % 12;
            return bass + ((fifth - bass) % 12 + 12) % 12;
        }
    }
    return bass;
}

void PlayMelody(Mix& mix, const Part& part, const std::vector<MelodyNote>& melody, float velocity,
                double transpose, double legato)
{
    for (const MelodyNote& n : melody) {
        if (n.pitch < 0) continue;
        // Notes on the beat a little louder than those between.
        double within = n.beat - floor(n.beat);
        // Only notes starting on a whole beat get the full velocity.
        float accent = within < 1e-9 ? 1.0f : 0.88f;
        // Legato shortens the sounding length below the written one; transpose is added in
        // semitones.
        Play(mix, part, n.beat, n.beats * legato, n.pitch + transpose, velocity * accent);
    }
}

void PlayPattern(Mix& mix, const Part& part, double startBeat, int bars, int beatsPerBar, const char* steps,
                 float velocity, double pitch)
{
    int count = (int)strlen(steps);
    // The steps divide each bar evenly: four characters over 4 beats gives 1 beat per step.
    double stepBeats = (double)beatsPerBar / count;
    for (int bar = 0; bar < bars; bar++) {
        for (int i = 0; i < count; i++) {
            float v;
            switch (steps[i]) {
            case 'X': v = velocity; break;
            case 'x': v = velocity * 0.8f; break;
            case 'o': v = velocity * 0.5f; break;
            // This continue applies to the step loop, so any other character is a rest.
            default: continue;
            }
            Play(mix, part, startBeat + bar * beatsPerBar + i * stepBeats, stepBeats, pitch, v);
        }
    }
}
