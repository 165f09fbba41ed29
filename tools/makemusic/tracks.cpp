// The scores. Each loop ends on a turn back to its first chord, and whatever rings past
// the last bar is folded onto the first, so the loop joins without a seam.
#include "tracks.h"

#include <string>

#include "score.h"
#include "synth.h"

namespace {

// Each span gives a chord, the beat it starts on and its length in beats; the helpers below read
// beat and beats directly and find the chord in force at a beat with ChordAt.
typedef std::vector<ChordSpan> Chords;

// Sustained chords, voiced around centre.
void Pads(Mix& mix, const Part& part, const Chords& chords, int centre, float velocity, double from, double to)
{
    // A chord sounds only when its span starts inside [from, to). A span starting before from is
    // skipped even if it is still in force there, and one starting inside is held for its whole
    // length, even past to. The 1e-9 margins keep a start lying exactly on from or on to on the
    // intended side despite rounding.
    for (const ChordSpan& span : chords) {
        if (span.beat < from - 1e-9 || span.beat >= to - 1e-9) continue;
        int notes[6];
        // Voicing writes the chord's notes into the six-slot array and returns how many it wrote;
        // only that many are played, all with the span's start and length.
        int count = Voicing(span.chord, centre, notes);
        for (int i = 0; i < count; i++) Play(mix, part, span.beat, span.beats, notes[i], velocity);
    }
}

// Short chords on the given offsets within each bar.
void Stabs(Mix& mix, const Part& part, const Chords& chords, int centre, float velocity, double from, double to,
           const double* offsets, int offsetCount, double length)
{
    // Bars are counted in steps of four beats from from, so from should be a bar line: with from
    // 64 and to 96 the bars start at 64, 68, and so on up to 92.
    for (double bar = from; bar < to - 1e-9; bar += 4.0) {
        for (int k = 0; k < offsetCount; k++) {
            double beat = bar + offsets[k];
            int notes[6];
            // The chord is looked up at each stab's own beat, so in a bar split into two-beat
            // chords a stab at offset 2.5 takes the second one.
            int count = Voicing(ChordAt(chords, beat), centre, notes);
            // Only the stab at the first offset keeps full velocity; the others get 85% of it, so
            // velocity 0.45 with offsets 0 and 2.5 gives 0.45, then about 0.38.
            for (int i = 0; i < count; i++) Play(mix, part, beat, length, notes[i], velocity * (k == 0 ? 1.0f : 0.85f));
        }
    }
}

// Broken chords: pattern[] picks tones stacked up from low, one per step.
void Arpeggio(Mix& mix, const Part& part, const Chords& chords, int low, const int* pattern, int patternLength,
              double stepBeats, double noteBeats, float velocity, double from, double to)
{
    // step restarts at zero on every call, so each call begins its pattern at pattern[0], whatever
    // beat from is.
    int step = 0;
    for (double beat = from; beat < to - 1e-9; beat += stepBeats, step++) {
        const Chord& chord = ChordAt(chords, beat);
        // The first note of each pass through the pattern is accented and the rest play at 82%.
        // Eight steps of half a beat fill one four-beat bar, so the accent lands on each bar line
        // when from is one.
        float accent = step % patternLength == 0 ? 1.0f : 0.82f;
        Play(mix, part, beat, noteBeats, ArpeggioTone(chord, low, pattern[step % patternLength]), velocity * accent);
    }
}

// A bass line from a one-bar figure: for each step, its offset, length and degree
// ('R' bass note, '5' fifth above it, 'O' bass note an octave up).
struct BassStep {
    double offset;
    double beats;
    // One of 'R', '5' or 'O'; BassLine treats any other character as 'R'.
    char degree;
};

void BassLine(Mix& mix, const Part& part, const Chords& chords, int low, float velocity, double from, double to,
              const BassStep* figure, int steps)
{
    for (double bar = from; bar < to - 1e-9; bar += 4.0) {
        for (int k = 0; k < steps; k++) {
            double beat = bar + figure[k].offset;
            const Chord& chord = ChordAt(chords, beat);
            // 'O' is not '5', so it starts from BassNote and is then raised twelve semitones: a
            // bass note of 40 becomes 52.
            int note = figure[k].degree == '5' ? FifthAbove(chord, low) : BassNote(chord, low);
            if (figure[k].degree == 'O') note += 12;
            // Only a step lying exactly on the bar line, at offset 0.0, keeps the full velocity;
            // every other step of the figure plays at 85%.
            Play(mix, part, beat, figure[k].beats, note, velocity * (figure[k].offset == 0.0 ? 1.0f : 0.85f));
        }
    }
}

// Timpani roll: hits every sixteenth, growing louder.
void Roll(Mix& mix, const Part& part, double from, double to, double pitch, float startVelocity, float endVelocity)
{
    // One hit per quarter beat, rounded to the nearest count: from 30 to 32 gives 2 × 4 + 0.5,
    // truncated to 8 hits at 30, 30.25, up to 31.75. The last hit falls a sixteenth before to, and
    // a span shorter than an eighth of a beat gives no hits.
    int hits = (int)((to - from) * 4.0 + 0.5);
    for (int i = 0; i < hits; i++) {
        // Velocity climbs linearly, so the first hit gets startVelocity and the last exactly
        // endVelocity: with 8 hits from 0.15 to 0.6, hit i gets 0.15 + 0.45 × i / 7. The guard
        // keeps a single hit from dividing by zero.
        float v = startVelocity + (endVelocity - startVelocity) * i / (hits > 1 ? hits - 1 : 1);
        Play(mix, part, from + i * 0.25, 0.25, pitch, v);
    }
}

// Timpani and tom pitches are written as MIDI numbers like the rest.
const double TIMPANI_D = 38.0, TIMPANI_A = 33.0, TOM_LOW = 40.0, TOM_HIGH = 45.0;

// m06: the prologue opens. D minor, slow; harp and strings under a celesta, then a flute: a
// quiet, uncertain dawn with hope at its end.
std::vector<int16_t> RenderPrologueDawn()
{
    // Each render takes the calling thread's buffers from WorkerMix and resets them with InitMix.
    // It then sets the effect fields, adds notes, and hands the buffers to MasterMix. Two renders
    // on one thread share these buffers, so one must reach MasterMix before the next starts.
    Mix& mix = WorkerMix();
    // 64 beats at 68 a minute make a loop of about 56.5 seconds; the fixed seed makes each render
    // of this track come out the same.
    InitMix(mix, 68.0, 64.0, true, 0x6006u);
    // These fields are assigned after InitMix, which takes none of them as arguments. Per Mix,
    // roomSize and damping shape the reverb, the delay fields the ping-pong delay, and targetRms
    // the master gain.
    mix.roomSize = 0.88f;
    mix.damping = 0.3f;
    mix.delayBeats = 0.75;
    mix.delayFeedback = 0.4f;
    mix.targetRms = 0.12f;
    // The lengths after the colons add to 32 beats per string line, 64 in all, matching the length
    // given to InitMix; each line ends on Asus4, then A, turning back to the opening Dm.
    Chords chords = Progression("Dm:4 Bbmaj7:4 F:4 C:4 Dm:4 Gm7:4 Bbmaj7:4 Asus4:2 A:2 "
                                "Bbmaj7:4 F/A:4 Gm7:4 Dm:4 Bbmaj7:4 C:4 Gm:2 C:2 Asus4:2 A:2",
                                0.0, 64.0);
    // Fields in Part order: instrument, gain, pan, reverb send, delay send, timing jitter,
    // velocity jitter. The pad, bass and bell have both jitters at zero, so they sound exactly on
    // the beat at the written velocity.
    Part pad = { INST_PAD, 0.21f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f };
    Part harp = { INST_HARP, 0.55f, -0.35f, 0.45f, 0.08f, 0.006f, 0.1f };
    Part celesta = { INST_CELESTA, 0.7f, 0.3f, 0.5f, 0.35f, 0.004f, 0.08f };
    Part flute = { INST_FLUTE, 0.6f, 0.1f, 0.45f, 0.18f, 0.004f, 0.05f };
    Part bass = { INST_SOFTBASS, 0.42f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f };
    Part bell = { INST_BELL, 0.35f, -0.1f, 0.8f, 0.15f, 0.0f, 0.0f };

    Pads(mix, pad, chords, 60, 0.45f, 0.0, 64.0);
    static const int ROLLING[8] = { 0, 1, 2, 3, 4, 3, 2, 1 };
    // The harp is split at beat 32, a bar line, only to raise its velocity from 0.4 to 0.5 for the
    // second half; its one-beat notes on half-beat steps overlap the next note.
    Arpeggio(mix, harp, chords, 50, ROLLING, 8, 0.5, 1.0, 0.4f, 0.0, 32.0);
    Arpeggio(mix, harp, chords, 50, ROLLING, 8, 0.5, 1.0, 0.5f, 32.0, 64.0);
    // WHOLE holds the root for 3.8 of the bar's four beats, leaving a small gap before the next
    // bar; from beat 32, HALVES plays the root and then the fifth at offset 2.
    static const BassStep WHOLE[1] = { { 0.0, 3.8, 'R' } };
    BassLine(mix, bass, chords, 38, 0.55f, 0.0, 32.0, WHOLE, 1);
    static const BassStep HALVES[2] = { { 0.0, 2.0, 'R' }, { 2.0, 1.9, '5' } };
    BassLine(mix, bass, chords, 38, 0.6f, 32.0, 64.0, HALVES, 2);

    PlayMelody(mix, celesta,
               Melody("r:1 A4:1 D5:1 E5:1 | F5:2 E5:1 D5:1 | C5:2 A4:1 C5:1 | G4:3 r:1 | "
                      "r:1 A4:1 D5:1 E5:1 | F5:1.5 G5:.5 F5:1 D5:1 | D5:2 F5:1 E5:1 | D5:2 C#5:2",
                      0.0, 32.0),
               0.55f, 0.0, 1.0);
    PlayMelody(mix, flute,
               Melody("F5:1.5 G5:.5 A5:2 | C6:1 A5:1 G5:1 F5:1 | G5:1.5 F5:.5 D5:2 | A4:1 D5:1 F5:1 E5:1 | "
                      "D5:1.5 F5:.5 A5:2 | G5:1 E5:1 C5:1 E5:1 | D5:1.5 Bb4:.5 C5:1 E5:1 | D5:2 C#5:1.5 r:.5",
                      32.0, 32.0),
               0.6f);
    // The celesta answers the flute at the end of its phrases.
    PlayMelody(mix, celesta, Melody("r:3 D6:.5 A5:.5 | r:12 | r:3 F6:.5 D6:.5 | r:12", 32.0, 32.0), 0.35f);
    // Pitch 62, the D above middle C, sounds with the opening Dm; 58, the B-flat below middle C,
    // marks beat 32, where the second half opens on Bbmaj7.
    Play(mix, bell, 0.0, 4.0, 62.0, 0.45f);
    Play(mix, bell, 32.0, 4.0, 58.0, 0.35f);
    return MasterMix(mix);
}

// m05: the prologue after the blow. E minor, driving: a string ostinato, toms, then
// brass and high strings over a full kit.
std::vector<int16_t> RenderPrologueStorm()
{
    Mix& mix = WorkerMix();
    InitMix(mix, 132.0, 96.0, true, 0x5005u);
    mix.roomSize = 0.8f;
    mix.damping = 0.4f;
    mix.delayBeats = 0.75;
    mix.delayFeedback = 0.25f;
    mix.targetRms = 0.15f;
    Chords chords = Progression("Em:4 C:4 Am:4 B:4 Em:4 C:4 D:4 B7:4 "
                                "Em:4 G:4 D:4 Am:4 C:4 D:4 B:4 B:4 "
                                "C:4 D:4 Em:4 Em:4 C:4 D:4 Bsus4:4 B:4",
                                0.0, 96.0);
    Part ostinato = { INST_STACCATO, 0.75f, -0.3f, 0.25f, 0.0f, 0.003f, 0.06f };
    Part strings = { INST_STRINGS, 0.22f, 0.25f, 0.4f, 0.0f, 0.0f, 0.0f };
    Part lead = { INST_STRINGS, 0.38f, 0.15f, 0.45f, 0.1f, 0.003f, 0.04f };
    Part brass = { INST_BRASS, 0.39f, -0.1f, 0.35f, 0.05f, 0.003f, 0.05f };
    Part bass = { INST_SYNTHBASS, 0.6f, 0.0f, 0.05f, 0.0f, 0.002f, 0.05f };
    Part kick = { INST_KICK, 0.57f, 0.0f, 0.05f, 0.0f, 0.0f, 0.05f };
    Part snare = { INST_SNARE, 0.5f, 0.05f, 0.25f, 0.0f, 0.002f, 0.08f };
    Part hat = { INST_HAT, 0.38f, 0.3f, 0.05f, 0.0f, 0.002f, 0.15f };
    Part tom = { INST_TOM, 0.48f, -0.2f, 0.3f, 0.0f, 0.002f, 0.08f };
    Part crash = { INST_CRASH, 0.35f, 0.2f, 0.3f, 0.0f, 0.0f, 0.0f };
    Part swell = { INST_SWELL, 0.35f, -0.2f, 0.3f, 0.0f, 0.0f, 0.0f };

    static const int DRIVE[8] = { 0, 0, 2, 0, 3, 0, 2, 1 };
    // The ostinato's 0.4-beat notes on half-beat steps leave a gap before each next note; it is
    // split at 32 only to raise its velocity from 0.5 to 0.6.
    Arpeggio(mix, ostinato, chords, 52, DRIVE, 8, 0.5, 0.4, 0.5f, 0.0, 32.0);
    Arpeggio(mix, ostinato, chords, 52, DRIVE, 8, 0.5, 0.4, 0.6f, 32.0, 96.0);
    Pads(mix, strings, chords, 55, 0.35f, 0.0, 32.0);
    Pads(mix, strings, chords, 57, 0.45f, 32.0, 96.0);
    static const BassStep PULSE[8] = { { 0.0, 0.45, 'R' }, { 0.5, 0.45, 'R' }, { 1.0, 0.45, 'R' }, { 1.5, 0.45, 'R' },
                                       { 2.0, 0.45, 'R' }, { 2.5, 0.45, 'R' }, { 3.0, 0.45, '5' }, { 3.5, 0.45, 'O' } };
    // The bass enters only at beat 16; PULSE plays eight eighths a bar: six on the root, then the
    // fifth, then the root an octave up.
    BassLine(mix, bass, chords, 40, 0.6f, 16.0, 96.0, PULSE, 8);

    PlayPattern(mix, tom, 0.0, 8, 4, "X..x..x.X..x.x..", 0.7f, TOM_LOW);
    PlayPattern(mix, kick, 0.0, 8, 4, "X.......X.......", 0.8f);
    PlayPattern(mix, snare, 16.0, 4, 4, "....o.......o...", 0.6f);
    PlayPattern(mix, hat, 16.0, 4, 4, "x.o.x.o.x.o.x.o.", 0.5f);
    PlayPattern(mix, kick, 32.0, 16, 4, "X.....x.X..x....", 0.85f);
    PlayPattern(mix, snare, 32.0, 16, 4, "....X.......X...", 0.7f);
    PlayPattern(mix, hat, 32.0, 16, 4, "xoxoxoxoxoxoxoxo", 0.5f);
    PlayPattern(mix, tom, 64.0, 8, 4, "..x.......x..x..", 0.5f, TOM_HIGH);
    // A fill leads from the last bar back into the first.
    PlayPattern(mix, tom, 92.0, 1, 4, "........X.x.XxXx", 0.75f, TOM_HIGH);
    PlayPattern(mix, tom, 92.0, 1, 4, ".........x.x.x.X", 0.75f, TOM_LOW);
    Play(mix, crash, 32.0, 1.0, 60.0, 0.8f);
    Play(mix, crash, 64.0, 1.0, 60.0, 0.8f);
    Play(mix, crash, 0.0, 1.0, 60.0, 0.6f);
    // The four-beat swells start at 28 and 60, so each ends on the crash at 32 or 64.
    Play(mix, swell, 28.0, 4.0, 60.0, 0.7f);
    Play(mix, swell, 60.0, 4.0, 60.0, 0.7f);

    PlayMelody(mix, lead, Melody("B4:4 C5:4 A4:4 B4:2 A4:2", 16.0, 16.0), 0.45f);
    PlayMelody(mix, brass,
               Melody("E4:1.5 G4:.5 B4:2 | D5:1 B4:1 G4:1.5 A4:.5 | F#4:1.5 A4:.5 D5:2 | C5:1 B4:1 A4:2 | "
                      "G4:1.5 E4:.5 G4:1 C5:1 | B4:1 A4:1 F#4:1 D4:1 | D#4:2 F#4:2 | B4:3 r:1",
                      32.0, 32.0),
               0.7f, 0.0, 0.9);
    PlayMelody(mix, lead,
               Melody("E5:2 G5:2 | F#5:2 A5:1 F#5:1 | G5:2 E5:2 | B4:4 | "
                      "C5:1 E5:1 G5:1 C6:1 | B5:2 A5:2 | E5:2 F#5:2 | F#5:2 D#5:1 r:1",
                      64.0, 32.0),
               0.6f);
    static const double HITS[2] = { 0.0, 2.5 };
    Stabs(mix, brass, chords, 55, 0.45f, 64.0, 96.0, HITS, 2, 0.6);
    return MasterMix(mix);
}

// m03: the prologue goes on, uneasy and sad. A minor, a piano alone at first, then strings.
std::vector<int16_t> RenderPrologueSorrow()
{
    Mix& mix = WorkerMix();
    InitMix(mix, 74.0, 64.0, true, 0x3003u);
    mix.roomSize = 0.86f;
    mix.damping = 0.35f;
    // The delay repeats after 1.5 beats here, twice the 0.75 used by the other loops.
    mix.delayBeats = 1.5;
    mix.delayFeedback = 0.3f;
    mix.targetRms = 0.12f;
    Chords chords = Progression("Am:4 Fmaj7:4 C:4 E:4 Am:4 Dm7:4 G:4 Esus4:2 E:2 "
                                "F:4 G:4 Em7:4 Am:4 Dm7:4 G:4 F:2 Dm:2 Esus4:2 E:2",
                                0.0, 64.0);
    // Two piano parts: the left hand is quieter, panned left and looser in timing, and plays the
    // broken chords; the right hand carries the tune and is the only one with a delay send.
    Part left = { INST_PIANO, 0.48f, -0.2f, 0.4f, 0.0f, 0.008f, 0.1f };
    Part right = { INST_PIANO, 0.75f, 0.1f, 0.4f, 0.12f, 0.006f, 0.06f };
    Part strings = { INST_STRINGS, 0.55f, 0.2f, 0.5f, 0.05f, 0.0f, 0.0f };
    Part pad = { INST_PAD, 0.25f, -0.1f, 0.5f, 0.0f, 0.0f, 0.0f };
    Part cello = { INST_SOFTBASS, 0.46f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f };
    Part celesta = { INST_CELESTA, 0.45f, 0.4f, 0.6f, 0.4f, 0.004f, 0.05f };

    static const int ALBERTI[8] = { 0, 2, 4, 2, 3, 2, 4, 2 };
    // The pattern runs under the whole loop; notes of 0.9 beats on half-beat steps let each note
    // ring into the next.
    Arpeggio(mix, left, chords, 45, ALBERTI, 8, 0.5, 0.9, 0.38f, 0.0, 64.0);
    static const BassStep WHOLE[1] = { { 0.0, 3.8, 'R' } };
    BassLine(mix, cello, chords, 33, 0.5f, 16.0, 64.0, WHOLE, 1);
    Pads(mix, pad, chords, 60, 0.35f, 32.0, 64.0);

    PlayMelody(mix, right,
               Melody("E5:1.5 D5:.5 C5:1 B4:1 | A4:2 C5:1 E5:1 | G4:1.5 A4:.5 G4:1 E4:1 | G#4:3 r:1 | "
                      "E5:1.5 D5:.5 C5:1 E5:1 | F5:2 E5:1 D5:1 | D5:1.5 C5:.5 B4:1 G4:1 | A4:2 G#4:2",
                      0.0, 32.0),
               0.5f, 0.0, 1.0);
    PlayMelody(mix, strings,
               Melody("A4:1 C5:1 F5:2 | D5:1 G5:1 F5:1 D5:1 | E5:2 B4:1 D5:1 | C5:3 r:1 | "
                      "F5:1.5 E5:.5 D5:1 C5:1 | B4:1.5 C5:.5 D5:2 | C5:1 A4:1 D5:1 F5:1 | B4:2 G#4:2",
                      32.0, 32.0),
               0.55f);
    // Rests of 14 beats put the three notes at 62, 62.5 and 63, under the closing E chord; E, B
    // and G-sharp are that chord's tones.
    PlayMelody(mix, celesta, Melody("r:14 E6:.5 B5:.5 G#5:1", 48.0, 16.0), 0.4f);
    return MasterMix(mix);
}

// m04: the climax of the prologue and the endings. D major, broad: piano and strings,
// then brass, timpani and a soft kit; moving rather than loud.
std::vector<int16_t> RenderFarewell()
{
    Mix& mix = WorkerMix();
    InitMix(mix, 80.0, 80.0, true, 0x4004u);
    mix.roomSize = 0.87f;
    mix.damping = 0.3f;
    mix.delayBeats = 0.75;
    mix.delayFeedback = 0.3f;
    mix.targetRms = 0.14f;
    // The three lines last 32, 32 and 16 beats, 80 in all; the last ends on A7, leading back to
    // the opening D.
    Chords chords = Progression("D:4 A/C#:4 Bm:4 F#m/A:4 G:4 D/F#:4 Em7:4 Asus4:2 A:2 "
                                "D:4 A/C#:4 Bm:4 F#m/A:4 G:4 D/F#:4 Em7:2 A:2 D:4 "
                                "G:4 A:4 F#m:2 Bm:2 Em7:2 A7:2",
                                0.0, 80.0);
    Part piano = { INST_PIANO, 0.49f, -0.25f, 0.4f, 0.0f, 0.006f, 0.08f };
    Part strings = { INST_STRINGS, 0.2f, 0.2f, 0.5f, 0.0f, 0.0f, 0.0f };
    Part melody = { INST_STRINGS, 0.46f, 0.05f, 0.45f, 0.08f, 0.0f, 0.03f };
    Part flute = { INST_FLUTE, 0.6f, 0.15f, 0.45f, 0.15f, 0.004f, 0.04f };
    Part horn = { INST_BRASS, 0.4f, -0.15f, 0.45f, 0.0f, 0.003f, 0.03f };
    Part bass = { INST_SOFTBASS, 0.47f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f };
    Part timpani = { INST_TIMPANI, 0.35f, -0.1f, 0.4f, 0.0f, 0.0f, 0.05f };
    Part kick = { INST_KICK, 0.55f, 0.0f, 0.1f, 0.0f, 0.0f, 0.05f };
    Part snare = { INST_SNARE, 0.72f, 0.05f, 0.4f, 0.0f, 0.003f, 0.08f };
    Part hat = { INST_HAT, 0.4f, 0.3f, 0.1f, 0.0f, 0.003f, 0.15f };
    Part crash = { INST_CRASH, 0.3f, 0.25f, 0.4f, 0.0f, 0.0f, 0.0f };
    Part swell = { INST_SWELL, 0.3f, -0.2f, 0.4f, 0.0f, 0.0f, 0.0f };

    static const int FLOWING[8] = { 0, 2, 3, 4, 5, 4, 3, 2 };
    Arpeggio(mix, piano, chords, 50, FLOWING, 8, 0.5, 1.0, 0.38f, 0.0, 32.0);
    Arpeggio(mix, piano, chords, 50, FLOWING, 8, 0.5, 1.0, 0.45f, 32.0, 80.0);
    Pads(mix, strings, chords, 62, 0.35f, 0.0, 32.0);
    Pads(mix, strings, chords, 62, 0.5f, 32.0, 80.0);
    static const BassStep WHOLE[1] = { { 0.0, 3.8, 'R' } };
    static const BassStep HALVES[2] = { { 0.0, 2.0, 'R' }, { 2.0, 1.9, 'R' } };
    BassLine(mix, bass, chords, 38, 0.55f, 0.0, 32.0, WHOLE, 1);
    BassLine(mix, bass, chords, 38, 0.65f, 32.0, 80.0, HALVES, 2);

    // Bars are separated by '|' and each holds four beats: verse and chorus are eight bars, 32
    // beats, and bridge is four bars, 16 beats, matching the lengths passed to Melody below.
    const char* verse = "F#5:1.5 E5:.5 D5:1 A4:1 | E5:2 C#5:1 A4:1 | D5:1.5 C#5:.5 B4:1 F#4:1 | A4:3 r:1 | "
                        "B4:1 D5:1 G5:1.5 F#5:.5 | F#5:2 A4:1 D5:1 | E5:1 G5:1 F#5:1 E5:1 | D5:2 C#5:2";
    const char* chorus = "A5:1.5 F#5:.5 D5:1 F#5:1 | E5:1.5 C#5:.5 A4:1 E5:1 | F#5:1.5 E5:.5 D5:1 B4:1 | "
                         "C#5:2 A4:2 | B4:1 D5:1 G5:1 B5:1 | A5:2 F#5:1 D5:1 | G5:1.5 F#5:.5 E5:1 C#5:1 | D5:3 r:1";
    const char* bridge = "B5:2 A5:1 G5:1 | E5:1 A5:1 G5:1 E5:1 | F#5:2 D5:2 | E5:1.5 F#5:.5 G5:1 C#5:1";
    PlayMelody(mix, flute, Melody(verse, 0.0, 32.0), 0.6f);
    // The same chorus and bridge strings serve several parts, so a change to one of them changes
    // every part that plays it.
    PlayMelody(mix, melody, Melody(chorus, 32.0, 32.0), 0.6f);
    PlayMelody(mix, horn, Melody(chorus, 32.0, 32.0), 0.35f, -12.0);
    PlayMelody(mix, melody, Melody(bridge, 64.0, 16.0), 0.65f);
    PlayMelody(mix, horn, Melody(bridge, 64.0, 16.0), 0.4f, -12.0);
    PlayMelody(mix, flute, Melody(bridge, 64.0, 16.0), 0.35f);

    // Each roll on A runs 8 sixteenths up to the bar line, rising from 0.15 to 0.6, and resolves
    // onto a single D hit at 32 and at 64.
    Roll(mix, timpani, 30.0, 32.0, TIMPANI_A, 0.15f, 0.6f);
    Play(mix, timpani, 32.0, 1.0, TIMPANI_D, 0.8f);
    Play(mix, timpani, 48.0, 1.0, TIMPANI_D, 0.6f);
    Roll(mix, timpani, 62.0, 64.0, TIMPANI_A, 0.15f, 0.6f);
    Play(mix, timpani, 64.0, 1.0, TIMPANI_D, 0.8f);
    Play(mix, crash, 32.0, 1.0, 60.0, 0.7f);
    Play(mix, crash, 64.0, 1.0, 60.0, 0.7f);
    // The swell from 60 ends on beat 64, where the timpani D and the crash come in.
    Play(mix, swell, 60.0, 4.0, 60.0, 0.6f);
    PlayPattern(mix, kick, 36.0, 11, 4, "X.....x...x.....", 0.6f);
    PlayPattern(mix, snare, 36.0, 11, 4, "........X.......", 0.5f);
    PlayPattern(mix, hat, 36.0, 11, 4, "x.o.x.o.x.o.x.o.", 0.45f);
    return MasterMix(mix);
}

// m02: the hub, the days between the events. F major, easy-going: electric piano,
// a plucked bass, shaker and a flute; the middle part on celesta and guitar.
std::vector<int16_t> RenderHub()
{
    Mix& mix = WorkerMix();
    InitMix(mix, 100.0, 96.0, true, 0x2002u);
    mix.roomSize = 0.78f;
    mix.damping = 0.4f;
    mix.delayBeats = 0.75;
    mix.delayFeedback = 0.3f;
    mix.targetRms = 0.13f;
    // The verse chords open and close the loop; the trailing space keeps their last chord apart
    // from the next one when the strings are joined.
    const char* verseChords = "F:4 Dm7:4 Gm7:4 C7:4 F:4 Am7:4 Bbmaj7:4 Csus4:2 C:2 ";
    // The joined std::string is a temporary that lives until Progression returns, so its c_str
    // stays valid during the call; the three 32-beat pieces give the 96 beats.
    Chords chords = Progression((std::string(verseChords) +
                                 "Bbmaj7:4 C:4 Am7:4 Dm7:4 Gm7:4 C:4 Fmaj7:4 Csus4:2 C:2 " + verseChords).c_str(),
                                0.0, 96.0);
    Part epiano = { INST_EPIANO, 0.39f, -0.2f, 0.3f, 0.0f, 0.006f, 0.08f };
    Part bass = { INST_BASS, 0.57f, 0.0f, 0.05f, 0.0f, 0.004f, 0.06f };
    Part flute = { INST_FLUTE, 0.6f, 0.15f, 0.35f, 0.2f, 0.004f, 0.04f };
    Part celesta = { INST_CELESTA, 0.36f, 0.25f, 0.35f, 0.25f, 0.003f, 0.05f };
    Part guitar = { INST_PLUCK, 0.86f, -0.4f, 0.25f, 0.1f, 0.006f, 0.1f };
    Part shaker = { INST_SHAKER, 0.42f, 0.35f, 0.1f, 0.0f, 0.004f, 0.2f };
    Part kick = { INST_KICK, 0.8f, 0.0f, 0.05f, 0.0f, 0.0f, 0.05f };
    Part rim = { INST_RIM, 0.62f, -0.15f, 0.25f, 0.0f, 0.003f, 0.1f };

    static const double COMP[2] = { 0.0, 2.5 };
    Stabs(mix, epiano, chords, 62, 0.4f, 0.0, 96.0, COMP, 2, 1.4);
    // WALK: the root held 1.4 beats, a short root at 1.5, the fifth at 2, and the root an octave
    // up on the last eighth.
    static const BassStep WALK[4] = { { 0.0, 1.4, 'R' }, { 1.5, 0.45, 'R' }, { 2.0, 1.4, '5' }, { 3.5, 0.45, 'O' } };
    BassLine(mix, bass, chords, 41, 0.6f, 0.0, 96.0, WALK, 4);
    static const int ROCKING[8] = { 0, 1, 2, 1, 3, 1, 2, 1 };
    Arpeggio(mix, guitar, chords, 53, ROCKING, 8, 0.5, 0.9, 0.35f, 32.0, 64.0);

    PlayPattern(mix, shaker, 0.0, 24, 4, "oxoxoxox", 0.55f);
    PlayPattern(mix, kick, 0.0, 24, 4, "X...x...", 0.5f);
    PlayPattern(mix, rim, 32.0, 16, 4, "..x...x.", 0.45f);

    const char* verse = "C5:1 F5:1 A5:1.5 G5:.5 | F5:1 D5:1 C5:2 | D5:1 G5:1 Bb5:1.5 A5:.5 | G5:1 E5:1 C5:2 | "
                        "A4:1 C5:1 F5:1.5 E5:.5 | E5:1 C5:1 A4:2 | D5:1 F5:1 A5:1 G5:1 | F5:2 E5:2";
    PlayMelody(mix, flute, Melody(verse, 0.0, 32.0), 0.6f);
    PlayMelody(mix, celesta,
               Melody("D5:.5 F5:.5 A5:1 F5:.5 D5:.5 F5:1 | E5:.5 G5:.5 C6:1 G5:.5 E5:.5 G5:1 | "
                      "C5:.5 E5:.5 A5:1 G5:1 E5:1 | F5:1.5 E5:.5 D5:1 C5:1 | "
                      "Bb4:.5 D5:.5 F5:1 D5:.5 Bb4:.5 D5:1 | C5:.5 E5:.5 G5:1 E5:1 C5:1 | A4:1 C5:1 E5:1 F5:1 | "
                      "G5:2 E5:1 r:1",
                      32.0, 32.0),
               0.6f);
    // The first section's verse string returns at 64, played by the flute and doubled by the
    // celesta at half its velocity.
    PlayMelody(mix, flute, Melody(verse, 64.0, 32.0), 0.6f);
    PlayMelody(mix, celesta, Melody(verse, 64.0, 32.0), 0.3f, 12.0);
    return MasterMix(mix);
}

// m01: the events of the days. G major, bright and busy: a full kit, bass, offbeat
// electric piano and a lead; the middle part on flute over strings and harp.
std::vector<int16_t> RenderEvents()
{
    Mix& mix = WorkerMix();
    InitMix(mix, 116.0, 96.0, true, 0x1001u);
    mix.roomSize = 0.75f;
    mix.damping = 0.45f;
    mix.delayBeats = 0.75;
    mix.delayFeedback = 0.3f;
    mix.targetRms = 0.15f;
    // Three 32-beat lines; the first and last differ only in their final bar, where D7 on beat 94
    // turns back to the opening G.
    Chords chords = Progression("G:4 Bm:4 C:4 D:4 G:4 Em:4 Am7:2 D:2 G:4 "
                                "C:4 D:4 Bm:4 Em:4 Am7:4 D:4 C:2 D:2 Dsus4:2 D:2 "
                                "G:4 Bm:4 C:4 D:4 G:4 Em:4 Am7:2 D:2 G:2 D7:2",
                                0.0, 96.0);
    Part lead = { INST_LEAD, 0.93f, 0.1f, 0.25f, 0.2f, 0.003f, 0.05f };
    Part flute = { INST_FLUTE, 0.66f, 0.15f, 0.35f, 0.15f, 0.003f, 0.04f };
    Part celesta = { INST_CELESTA, 0.28f, 0.3f, 0.3f, 0.2f, 0.003f, 0.05f };
    Part epiano = { INST_EPIANO, 0.56f, -0.3f, 0.2f, 0.0f, 0.004f, 0.1f };
    Part strings = { INST_STRINGS, 0.24f, 0.2f, 0.4f, 0.0f, 0.0f, 0.0f };
    Part harp = { INST_HARP, 0.4f, -0.35f, 0.35f, 0.0f, 0.004f, 0.1f };
    Part bass = { INST_BASS, 0.59f, 0.0f, 0.05f, 0.0f, 0.003f, 0.06f };
    Part kick = { INST_KICK, 0.75f, 0.0f, 0.05f, 0.0f, 0.0f, 0.05f };
    Part snare = { INST_SNARE, 0.58f, 0.05f, 0.2f, 0.0f, 0.002f, 0.08f };
    Part hat = { INST_HAT, 0.49f, 0.3f, 0.05f, 0.0f, 0.002f, 0.15f };
    Part openHat = { INST_OPENHAT, 0.22f, 0.3f, 0.1f, 0.0f, 0.0f, 0.05f };
    Part shaker = { INST_SHAKER, 0.34f, -0.3f, 0.1f, 0.0f, 0.003f, 0.2f };
    Part crash = { INST_CRASH, 0.3f, -0.25f, 0.25f, 0.0f, 0.0f, 0.0f };

    static const double OFFBEATS[4] = { 0.5, 1.5, 2.5, 3.5 };
    // Offbeat stabs play in the outer sections only; the first offset, 0.5, is the one at full
    // velocity, and the other three play at 85%.
    Stabs(mix, epiano, chords, 64, 0.45f, 0.0, 32.0, OFFBEATS, 4, 0.35);
    Stabs(mix, epiano, chords, 64, 0.45f, 64.0, 96.0, OFFBEATS, 4, 0.35);
    Pads(mix, strings, chords, 62, 0.4f, 32.0, 64.0);
    static const int CLIMB[8] = { 0, 1, 2, 3, 2, 1, 2, 3 };
    Arpeggio(mix, harp, chords, 55, CLIMB, 8, 0.5, 1.0, 0.4f, 32.0, 64.0);
    static const BassStep BOUNCE[5] = { { 0.0, 0.9, 'R' }, { 1.5, 0.45, 'R' }, { 2.0, 0.9, '5' }, { 3.0, 0.45, 'R' },
                                        { 3.5, 0.45, 'O' } };
    BassLine(mix, bass, chords, 40, 0.65f, 0.0, 96.0, BOUNCE, 5);

    PlayPattern(mix, kick, 0.0, 8, 4, "X.....x.X.......", 0.8f);
    PlayPattern(mix, snare, 0.0, 8, 4, "....X.......X...", 0.7f);
    PlayPattern(mix, hat, 0.0, 8, 4, "x.o.x.o.x.o.x.o.", 0.6f);
    PlayPattern(mix, kick, 32.0, 8, 4, "X.......X.......", 0.6f);
    PlayPattern(mix, shaker, 32.0, 8, 4, "oxoxoxoxoxoxoxox", 0.5f);
    PlayPattern(mix, snare, 32.0, 8, 4, "............o...", 0.5f);
    PlayPattern(mix, kick, 64.0, 8, 4, "X.....x.X.......", 0.8f);
    PlayPattern(mix, snare, 64.0, 8, 4, "....X.......X...", 0.7f);
    PlayPattern(mix, hat, 64.0, 8, 4, "x.o.x.o.x.o.x.o.", 0.6f);
    PlayPattern(mix, openHat, 0.0, 24, 4, "..............x.", 0.5f);
    PlayPattern(mix, snare, 92.0, 1, 4, "............xoXX", 0.6f);
    Play(mix, crash, 0.0, 1.0, 60.0, 0.7f);
    Play(mix, crash, 64.0, 1.0, 60.0, 0.7f);

    // verse holds seven bars, 28 beats, and ends with a bar line; each use below appends its own
    // last bar to reach 32.
    const char* verse = "D5:.5 G5:.5 B5:1 A5:.5 G5:.5 D5:1 | F#5:1 D5:.5 B4:.5 F#5:1 D5:1 | "
                        "E5:.5 G5:.5 C6:1 B5:.5 A5:.5 G5:1 | A5:1.5 F#5:.5 D5:2 | "
                        "B4:.5 D5:.5 G5:1 B5:.5 A5:.5 G5:1 | E5:1 G5:.5 B5:.5 A5:1 G5:1 | "
                        "C5:.5 E5:.5 A5:1 F#5:1 D5:1 | ";
    PlayMelody(mix, lead, Melody((std::string(verse) + "G5:3 r:1").c_str(), 0.0, 32.0), 0.6f, 0.0, 0.85);
    PlayMelody(mix, flute,
               Melody("E5:1.5 D5:.5 C5:1 E5:1 | F#5:1.5 E5:.5 D5:1 A4:1 | B4:1 D5:1 F#5:1 B5:1 | G5:2 E5:2 | "
                      "A5:1 G5:1 E5:1 C5:1 | D5:1.5 E5:.5 F#5:2 | G5:1 E5:1 F#5:1 A5:1 | G5:2 F#5:2",
                      32.0, 32.0),
               0.6f);
    // Kept as a named std::string because two parts read it; its final bar, G5, F#5, A5, moves on
    // instead of resting, as the loop returns to the start.
    std::string last = std::string(verse) + "G5:2 F#5:1 A5:1";
    PlayMelody(mix, lead, Melody(last.c_str(), 64.0, 32.0), 0.6f, 0.0, 0.85);
    PlayMelody(mix, celesta, Melody(last.c_str(), 64.0, 32.0), 0.3f, 12.0);
    return MasterMix(mix);
}

// se01: the blow that ends the calm of the prologue: a deep impact, a crash and a
// tolling, dissonant bell.
std::vector<int16_t> RenderImpact()
{
    Mix& mix = WorkerMix();
    // A one-shot: wraps is false, so its tail is not folded onto the start, and 3 beats at 60 a
    // minute give three seconds.
    InitMix(mix, 60.0, 3.0, false, 0x5e01u);  // one beat a second
    mix.roomSize = 0.86f;
    mix.damping = 0.3f;
    // Every part here has a delay send of zero and the feedback is zero too, so delayBeats is not
    // assigned.
    mix.delayFeedback = 0.0f;
    mix.targetRms = 0.2f;
    Part boom = { INST_BOOM, 1.0f, 0.0f, 0.3f, 0.0f, 0.0f, 0.0f };
    Part crash = { INST_CRASH, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f };
    Part bell = { INST_BELL, 0.6f, 0.0f, 0.7f, 0.0f, 0.0f, 0.0f };
    Part timpani = { INST_TIMPANI, 0.8f, 0.0f, 0.4f, 0.0f, 0.0f, 0.0f };
    Play(mix, boom, 0.0, 1.0, 60.0, 1.0f);
    Play(mix, crash, 0.0, 1.0, 60.0, 0.8f);
    Play(mix, timpani, 0.0, 1.0, TIMPANI_D, 1.0f);
    // The two bells, 60 and 66, lie six semitones apart, which gives the dissonant toll.
    Play(mix, bell, 0.0, 2.0, 60.0, 0.7f);
    Play(mix, bell, 0.0, 2.0, 66.0, 0.6f);
    return MasterMix(mix);
}

} // namespace

// One entry per rendered file: file name, a mood label, whether it loops, and its render function;
// the loops flag matches the wraps argument each render passes to InitMix.
const TrackInfo TRACKS[] = {
    { "vlk002_m01.mp3", "events", true, RenderEvents },
    { "vlk002_m02.mp3", "hub", true, RenderHub },
    { "vlk002_m03.mp3", "prologue, sorrow", true, RenderPrologueSorrow },
    { "vlk002_m04.mp3", "climax and endings", true, RenderFarewell },
    { "vlk002_m05.mp3", "prologue, storm", true, RenderPrologueStorm },
    { "vlk002_m06.mp3", "prologue, dawn", true, RenderPrologueDawn },
    { "vlk002_se01.mp3", "impact", false, RenderImpact },
};
// Counted from the array's size, so it follows any entry added or removed.
const int TRACK_COUNT = sizeof TRACKS / sizeof TRACKS[0];
