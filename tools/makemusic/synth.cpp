// Voices, effects and the master stage. Every random value comes from a seeded xorshift,
// so the same score gives the same samples on every run.
#include "synth.h"

#include <math.h>
#include <stdio.h>

namespace {

const double PI = 3.14159265358979323846;
const int SINE_SIZE = 8192;
const int WAVE_SIZE = 2048;
const int WAVE_LEVELS = 8;       // band-limited copies with 128, 64, ... 1 harmonics
const double WAVE_CEILING = 15000.0;  // highest harmonic a wavetable voice may reach

// All three tables stay empty until InitSynth fills them, so it must run before any voice is
// rendered. Each table has one guard entry past a full cycle, so interpolating at the last step
// can still read index i + 1.
float sineTable[SINE_SIZE + 1];
float sawTable[WAVE_LEVELS][WAVE_SIZE + 1];
float squareTable[WAVE_LEVELS][WAVE_SIZE + 1];

// Fractional part, also of negative phases (FM can swing the phase below zero).
inline double Wrap(double phase)
{
    // The cast truncates toward zero, so a negative phase needs one more step down. For example,
    // -0.25 gives whole 0, then -1, and the result is 0.75.
    long whole = (long)phase;
    if (phase < whole) whole--;
    return phase - whole;
}

inline float SineAt(double phase)
{
    // Wrap keeps x in [0, SINE_SIZE), so i + 1 reaches at most the guard entry. The value is a
    // linear interpolation between neighbouring entries.
    double x = Wrap(phase) * SINE_SIZE;
    int i = (int)x;
    float frac = (float)(x - i);
    return sineTable[i] + (sineTable[i + 1] - sineTable[i]) * frac;
}

// Phase in [0, 1).
inline float TableAt(const float* table, double phase)
{
    // Unlike SineAt this does not wrap. Callers subtract 1 once per sample, so their phase step
    // per sample must stay below 1.
    double x = phase * WAVE_SIZE;
    int i = (int)x;
    float frac = (float)(x - i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// The copy with the most harmonics that still stay below the ceiling at this frequency.
int WaveLevel(double freq)
{
    // Halves the harmonic count until the top harmonic fits under the ceiling. At 440 Hz, 128
    // harmonics reach 56320 Hz and 64 reach 28160 Hz, both too high, while 32 reach 14080 Hz, so
    // the level is 2. Very high notes stop at the last level, a single sine.
    int harmonics = 128;
    int level = 0;
    while (level < WAVE_LEVELS - 1 && freq * harmonics > WAVE_CEILING) {
        harmonics /= 2;
        level++;
    }
    return level;
}

// A 32-bit xorshift step. A zero state stays zero forever, which is why seeds are forced to be
// nonzero before use.
inline uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The top 24 bits, scaled by 2 / 2^24, fall in [0, 2). Subtracting 1 shifts them to a uniform
// value in [-1, 1).
inline float Noise(uint32_t& state) { return (float)((NextRandom(state) >> 8) * (2.0 / 16777216.0) - 1.0); }

// Per-sample factor which, multiplied in once a sample, reaches 1/e after the given number of
// seconds.
inline double DecayPerSample(double seconds) { return exp(-1.0 / (seconds * SAMPLE_RATE)); }
inline double OnePoleCoefficient(double cutoff)
{
    // The cutoff is kept below 0.45 of the sample rate, so the coefficient stays under 1 and y +=
    // c * (x - y) remains a stable low pass.
    if (cutoff > SAMPLE_RATE * 0.45) cutoff = SAMPLE_RATE * 0.45;
    return 1.0 - exp(-2.0 * PI * cutoff / SAMPLE_RATE);
}
inline int Seconds(double s) { return (int)(s * SAMPLE_RATE); }

// Attack ramp, held level, then an exponential release after the hold.
struct Envelope {
    // All counts are samples from the note start: attack is the ramp length, hold is where the
    // release begins, and t is the next sample.
    int attack;
    int hold;
    double releaseDecay;
    double level;
    int t;
    double Next()
    {
        double v;
        // MakeEnvelope never leaves attack at zero, so this division is defined. The release
        // multiplies before returning, so even its first sample is below 1.
        if (t < attack) v = (double)t / attack;
        else if (t < hold) v = 1.0;
        else {
            level *= releaseDecay;
            v = level;
        }
        t++;
        return v;
    }
};

Envelope MakeEnvelope(double attackSeconds, int hold, double releaseSeconds)
{
    Envelope e;
    // Forced to at least one sample, so Next never divides by zero.
    e.attack = Seconds(attackSeconds) > 0 ? Seconds(attackSeconds) : 1;
    // Pushed to at least the attack, so the ramp always completes before the release.
    e.hold = hold > e.attack ? hold : e.attack;
    // ln(100) is about 4.6, so a time constant of releaseSeconds / 4.6 falls to 0.01 after
    // releaseSeconds.
    e.releaseDecay = DecayPerSample(releaseSeconds / 4.6);  // -40 dB after releaseSeconds
    e.level = 1.0;
    e.t = 0;
    return e;
}

// Partials with their own decays: harps, plucked strings, mallets, bells, piano.
struct Partial {
    // Multiple of the note frequency, level before the caller's gain, and the 1/e decay time in
    // seconds.
    double ratio;
    double amplitude;
    double decaySeconds;
};

void AddPartials(std::vector<float>& out, double freq, const Partial* partials, int count, float gain,
                 double attackSeconds)
{
    // Each partial is a decaying phasor: one complex multiply a sample gives the sine and
    // its envelope. Four run side by side in single precision, which the compiler can
    // put in one vector register; the drift over a few seconds stays far below a cent.
    const int LANES = 4;
    int length = (int)out.size();
    float* o = out.data();
    // Partials are taken four at a time. Lanes past count, or skipped by the checks below, stay at
    // zero and add nothing.
    for (int first = 0; first < count; first += LANES) {
        float re[LANES], im[LANES], stepRe[LANES], stepIm[LANES];
        int n = 0;
        for (int l = 0; l < LANES; l++) {
            re[l] = im[l] = stepRe[l] = stepIm[l] = 0.0f;
            if (first + l >= count) continue;
            const Partial& p = partials[first + l];
            double f = freq * p.ratio;
            double amplitude = p.amplitude * gain;
            if (f > 18000.0 || amplitude <= 0.0) continue;
            double decay = DecayPerSample(p.decaySeconds);
            double w = 2.0 * PI * f / SAMPLE_RATE;
            // The step is decay times e^(iw): each multiply turns the phasor by one sample's angle
            // and shrinks it by one sample's decay.
            stepRe[l] = (float)(decay * cos(w));
            stepIm[l] = (float)(decay * sin(w));
            // Starting at (amplitude, 0) makes the summed imaginary part amplitude * decay^i *
            // sin(w * i).
            re[l] = (float)amplitude;
            // Solves amplitude * decay^n = 3e-5 for n. With amplitude 0.3 this is ln(1e-4) /
            // ln(decay), about 9.2 decay times. A group runs as long as its longest lane.
            int audible = (int)(log(3e-5 / amplitude) / log(decay)) + 1;  // until it sinks under the last bit
            if (audible > n) n = audible;
        }
        // The count never passes the buffer end. Samples are added to what the buffer already
        // holds, so callers pass it zeroed.
        if (n > length) n = length;
        for (int i = 0; i < n; i++) {
            o[i] += (im[0] + im[1]) + (im[2] + im[3]);
            // The old real parts are kept until every imaginary part has used them.
            float nextRe[LANES];
            for (int l = 0; l < LANES; l++) {
                nextRe[l] = re[l] * stepRe[l] - im[l] * stepIm[l];
                im[l] = re[l] * stepIm[l] + im[l] * stepRe[l];
                re[l] = nextRe[l];
            }
        }
    }
    // The linear attack ramp multiplies the whole summed buffer after all groups are added.
    int attack = Seconds(attackSeconds);
    for (int i = 0; i < attack && i < length; i++) out[i] *= (float)i / attack;
}

// Applies the damper after the hold: the sound dies away over releaseSeconds.
void Damp(std::vector<float>& out, int hold, double releaseSeconds)
{
    // Uses the same -40 dB rule as MakeEnvelope. The level drops before the first multiply, so the
    // sample at hold is already damped; samples before hold are untouched.
    double decay = DecayPerSample(releaseSeconds / 4.6);
    double level = 1.0;
    for (int i = hold; i < (int)out.size(); i++) {
        level *= decay;
        out[i] *= (float)level;
    }
}

void PluckVoice(std::vector<float>& out, double freq, int hold, float vel, int instrument)
{
    // Decay time at 220 Hz: 2.4 s for a harp, 1.3 s for a pluck, and 0.32 s for any other
    // instrument.
    double base = instrument == INST_HARP ? 2.4 : instrument == INST_PLUCK ? 1.3 : 0.32;
    // Higher notes decay sooner: a harp at 880 Hz gets 2.4 * 0.5 = 1.2 s. The cap takes effect for
    // a harp below about 391 Hz.
    double tau = base * sqrt(220.0 / freq);
    if (tau > 1.8) tau = 1.8;
    // Pluck point along the string. sin(pi * k * position) removes the harmonics that have a node
    // there.
    double position = instrument == INST_HARP ? 0.16 : instrument == INST_PLUCK ? 0.12 : 0.22;
    int count = instrument == INST_PIZZ ? 8 : 10;  // higher partials are all but silent
    // At vel 1 brightness is 1. At vel 0 each harmonic gets a further factor of 0.55 against the
    // one below.
    double brightness = 0.55 + 0.45 * vel;
    Partial partials[10];
    for (int k = 1; k <= count; k++) {
        Partial& p = partials[k - 1];
        p.ratio = k;
        p.amplitude = fabs(sin(PI * k * position)) / k * pow(brightness, k - 1);
        // Higher partials die faster, and faster still for higher notes; the fundamental keeps
        // tau.
        p.decaySeconds = tau / (1.0 + 0.3 * (k - 1) * (1.0 + freq * k / 2000.0));
    }
    // A harp ignores hold and rings for 3.5 tau. The others last until hold plus 0.1 s, capped at
    // hold plus 5 tau, and are damped over 80 ms.
    int length = instrument == INST_HARP ? Seconds(3.5 * tau) : hold + Seconds(0.1);
    if (instrument != INST_HARP && length > hold + Seconds(5.0 * tau)) length = hold + Seconds(5.0 * tau);
    out.assign(length, 0.0f);
    AddPartials(out, freq, partials, count, vel * 0.5f, 0.002);
    if (instrument != INST_HARP) Damp(out, hold, 0.08);
}

void PianoVoice(std::vector<float>& out, double freq, int hold, float vel, uint32_t& seed)
{
    // Decay times scale against 261.6 Hz. At 130.8 Hz, slow is 4 * sqrt(2), about 5.7 s; the 8 s
    // cap is reached at 65.4 Hz.
    double scale = 261.6 / freq;
    double slow = 4.0 * pow(scale, 0.5);
    if (slow > 8.0) slow = 8.0;
    double fast = 0.4 * pow(scale, 0.3);
    int length = hold + Seconds(0.3);
    out.assign(length, 0.0f);
    // Up to 16 harmonics, each stored as two partials, fill at most 32 slots.
    Partial partials[32] = {};
    int count = 0;
    for (int k = 1; k <= 16 && freq * k < 12000.0; k++) {
        // Stretched tuning: harmonic 10 sits at 10 * sqrt(1.03), about 10.15 times the note.
        double stretch = k * sqrt(1.0 + 0.0003 * k * k);
        // The exponent is (k - 1) * 0.25 at vel 1 and (k - 1) * 0.55 at vel 0, so softer notes
        // lose their upper harmonics faster.
        double amplitude = pow(k, -1.1) * exp(-(k - 1) * (0.55 - 0.3 * vel));
        // Two stages: the loud start dies quickly, the long tail stays.
        partials[count++] = { stretch, amplitude * 0.6, fast / (1.0 + 0.15 * (k - 1)) };
        // For the first three harmonics the long stage is 0.07 % sharp of the fast stage, so the
        // two beat slowly; at 261.6 Hz the beat is about 0.18 Hz.
        partials[count++] = { stretch * (k <= 3 ? 1.0007 : 1.0), amplitude * 0.4, slow / (1.0 + 0.35 * (k - 1)) };
    }
    AddPartials(out, freq, partials, count, vel * 0.45f, 0.002);
    // A 6 ms burst of noise through a 2.5 kHz one-pole low pass, fading linearly, is added over
    // the onset. It advances only the seed copy this voice was given.
    double lp = OnePoleCoefficient(2500.0);
    double y = 0.0;
    for (int i = 0; i < Seconds(0.006) && i < length; i++) {
        y += lp * (Noise(seed) - y);
        out[i] += (float)(y * 0.08 * vel * (1.0 - i / (double)Seconds(0.006)));
    }
    Damp(out, hold, 0.25);
}

// Celesta and bell ignore hold; each rings for its own fixed length.
void MalletVoice(std::vector<float>& out, double freq, float vel, int instrument)
{
    if (instrument == INST_CELESTA) {
        // Decay times grow below 523 Hz and shrink above it, by (523 / freq)^0.3. The buffer lasts
        // 3.5 times the longest one.
        double s = pow(523.0 / freq, 0.3);
        Partial partials[] = { { 1.0, 1.0, 1.7 * s }, { 2.0, 0.12, 0.5 * s }, { 3.93, 0.16, 0.22 * s },
                               { 9.2, 0.06, 0.06 * s } };
        out.assign(Seconds(3.5 * 1.7 * s), 0.0f);
        AddPartials(out, freq, partials, 4, vel * 0.5f, 0.001);
    } else {
        // A bell's hum, prime, tierce, quint, nominal and upper partials.
        Partial partials[] = { { 0.5, 0.35, 3.0 }, { 1.0, 1.0, 2.6 }, { 1.19, 0.55, 2.0 }, { 1.5, 0.3, 1.6 },
                               { 2.0, 0.45, 1.4 }, { 2.74, 0.22, 0.8 }, { 3.0, 0.18, 0.6 }, { 4.16, 0.1, 0.4 } };
        // A fixed length of 3.5 times the hum's decay, whatever the pitch.
        out.assign(Seconds(3.5 * 3.0), 0.0f);
        AddPartials(out, freq, partials, 8, vel * 0.35f, 0.001);
    }
}

void EpianoVoice(std::vector<float>& out, double freq, int hold, float vel)
{
    // Two-operator FM with carrier and modulator both at the note frequency. tau is 1.8 s at 261.6
    // Hz and shortens with pitch.
    double tau = 1.8 * pow(261.6 / freq, 0.3);
    int length = hold + Seconds(0.25);
    out.assign(length, 0.0f);
    double step = freq / SAMPLE_RATE;
    double amp = 1.0, ampDecay = DecayPerSample(tau);
    // The modulation index starts at 1.4 * vel and fades over 0.3 s, leaving the fixed 0.35 added
    // below.
    double index = 1.4 * vel, indexDecay = DecayPerSample(0.3);
    double bark = 0.12 * vel, barkDecay = DecayPerSample(0.03);
    double phase = 0.0;
    int attack = Seconds(0.002);
    for (int i = 0; i < length; i++) {
        double modulator = SineAt(phase);
        // SineAt takes its phase in cycles, so the index is divided by 2 pi. The offset can take
        // the phase below zero, which Wrap handles. bark adds a seventh harmonic that dies within
        // about 30 ms.
        double s = SineAt(phase + (index + 0.35) * modulator / (2.0 * PI)) + bark * SineAt(phase * 7.0);
        float ramp = i < attack ? (float)i / attack : 1.0f;
        out[i] = (float)(s * amp * 0.4 * vel) * ramp;
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
        amp *= ampDecay;
        index *= indexDecay;
        bark *= barkDecay;
    }
    Damp(out, hold, 0.2);
}

// Detuned band-limited saws through a two-pole low pass: pads, strings, brass.
void SawEnsemble(std::vector<float>& out, double freq, int hold, float vel, int instrument, uint32_t& seed)
{
    // Every instrument not named in this switch gets the last set; from RenderVoice that means
    // brass.
    double attack, release, cutoff, vibratoDepth;
    int voices;
    switch (instrument) {
    case INST_PAD: attack = 0.9; release = 1.6; cutoff = freq * 2.0 + 500.0; vibratoDepth = 0.0; voices = 3; break;
    case INST_STRINGS: attack = 0.25; release = 0.5; cutoff = freq * 3.5 + 1200.0; vibratoDepth = 0.003; voices = 3; break;
    case INST_STACCATO: attack = 0.006; release = 0.06; cutoff = freq * 4.0 + 1500.0; vibratoDepth = 0.0; voices = 2; break;
    default: attack = 0.05; release = 0.18; cutoff = freq * 3.0 + 300.0; vibratoDepth = 0.002; voices = 2; break;
    }
    if (cutoff > 7000.0) cutoff = 7000.0;
    Envelope env = MakeEnvelope(attack, hold, release);
    // Uses env.hold rather than hold, so a note shorter than its attack still gets the full ramp,
    // followed by 1.5 release times of tail.
    int length = env.hold + Seconds(release * 1.5);
    out.assign(length, 0.0f);
    // The band-limit level is chosen one percent above the note, so the sharpest detuned voice and
    // the vibrato stay under the ceiling.
    const float* table = sawTable[WaveLevel(freq * 1.01)];
    const double detune[3] = { 0.9955, 1.0, 1.0043 };
    double phases[3];
    // Each voice starts at its own random phase in [0, 1).
    for (int v = 0; v < 3; v++) phases[v] = (NextRandom(seed) >> 8) / 16777216.0;
    double y1 = 0.0, y2 = 0.0;
    double staccatoDecay = DecayPerSample(0.11), staccatoLevel = 1.0;
    double brassEnv = 0.0;
    // These factors are applied once every 32 samples, hence the 32. The brass filter rises with a
    // 20 ms time constant and settles with a 0.35 s one.
    double brassRise = 1.0 - exp(-32.0 / (0.02 * SAMPLE_RATE));
    double brassFall = exp(-32.0 / (0.35 * SAMPLE_RATE));
    double coefficient = OnePoleCoefficient(cutoff);
    const int CONTROL = 32;  // vibrato and filter move every 32 samples
    double vibrato = 1.0;
    for (int i = 0; i < length; i++) {
        if (i % CONTROL == 0) {
            double t = (double)i / SAMPLE_RATE;
            // Vibrato waits 0.3 s, then deepens over 0.4 s at 5.3 Hz. A depth of 0.003 is a 0.3 %
            // swing, about 5 cents.
            if (vibratoDepth > 0.0 && t > 0.3) {
                double depth = vibratoDepth * fmin((t - 0.3) / 0.4, 1.0);
                vibrato = 1.0 + depth * SineAt(t * 5.3);
            }
            if (instrument == INST_BRASS) {
                // The filter opens with the breath and settles a little lower.
                if (t < 0.06) brassEnv += brassRise * (1.0 - brassEnv);
                else brassEnv = 0.55 + (brassEnv - 0.55) * brassFall;
                // With freq 220 and vel 1, a brassEnv of 1 gives 1444 Hz, and the settled 0.55
                // gives 1048 Hz.
                double c = freq * (1.2 + 4.0 * brassEnv * vel) + 300.0;
                coefficient = OnePoleCoefficient(c > 8000.0 ? 8000.0 : c);
            }
        }
        double s = 0.0;
        for (int v = 0; v < voices; v++) {
            // With two voices, only the outer detunes (0 and 2) are used.
            int which = voices == 3 ? v : v * 2;
            s += TableAt(table, phases[which]);
            phases[which] += freq * detune[which] * vibrato / SAMPLE_RATE;
            if (phases[which] >= 1.0) phases[which] -= 1.0;
        }
        s /= voices;
        // Two one-pole stages in series form a two-pole low pass.
        y1 += coefficient * (s - y1);
        y2 += coefficient * (y1 - y2);
        double a = env.Next();
        // Staccato notes fall with a further 0.11 s time constant on top of the envelope.
        if (instrument == INST_STACCATO) {
            a *= staccatoLevel;
            staccatoLevel *= staccatoDecay;
        }
        out[i] = (float)(y2 * a * vel);
    }
}

void FluteVoice(std::vector<float>& out, double freq, int hold, float vel, uint32_t& seed)
{
    Envelope env = MakeEnvelope(0.07, hold, 0.15);
    int length = env.hold + Seconds(0.15 * 1.5);
    out.assign(length, 0.0f);
    double phase = 0.0;
    // The breath noise is low-passed at twice the note frequency.
    double breathLp = OnePoleCoefficient(freq * 2.0), breath = 0.0;
    for (int i = 0; i < length; i++) {
        double t = (double)i / SAMPLE_RATE;
        // Vibrato waits 0.25 s, then grows to 0.5 % over the next 0.5 s, at 5 Hz.
        double depth = t > 0.25 ? 0.005 * fmin((t - 0.25) / 0.5, 1.0) : 0.0;
        double a = env.Next();
        double s = SineAt(phase) + 0.12 * SineAt(phase * 2.0) + 0.04 * SineAt(phase * 3.0);
        breath += breathLp * (Noise(seed) - breath);
        // The chiff adds up to 0.25 more noise at the onset, falling linearly to nothing at 80 ms.
        double chiff = t < 0.08 ? 0.25 * (1.0 - t / 0.08) : 0.0;
        out[i] = (float)((s + breath * (0.15 + chiff)) * a * vel * 0.42);
        phase += freq * (1.0 + depth * SineAt(t * 5.0)) / SAMPLE_RATE;
        if (phase >= 1.0) phase -= 1.0;
    }
}

void LeadVoice(std::vector<float>& out, double freq, int hold, float vel)
{
    Envelope env = MakeEnvelope(0.01, hold, 0.1);
    int length = env.hold + Seconds(0.1 * 1.5);
    out.assign(length, 0.0f);
    int level = WaveLevel(freq);
    double phase = 0.0, y1 = 0.0, y2 = 0.0;
    // The cutoff stays fixed at three times the note plus 900 Hz, capped at 6 kHz.
    double coefficient = OnePoleCoefficient(fmin(freq * 3.0 + 900.0, 6000.0));
    double sustain = 1.0, sustainDecay = DecayPerSample(0.4);
    for (int i = 0; i < length; i++) {
        double t = (double)i / SAMPLE_RATE;
        double depth = t > 0.3 ? 0.004 * fmin((t - 0.3) / 0.3, 1.0) : 0.0;
        double s = 0.6 * TableAt(squareTable[level], phase) + 0.4 * TableAt(sawTable[level], phase);
        y1 += coefficient * (s - y1);
        y2 += coefficient * (y1 - y2);
        // sustain falls toward 0 with a 0.4 s time constant, so the level settles from 1 to 0.72
        // of the envelope.
        double a = env.Next() * (0.72 + 0.28 * sustain);
        sustain *= sustainDecay;
        out[i] = (float)(y2 * a * vel * 0.35);
        phase += freq * (1.0 + depth * SineAt(t * 5.5)) / SAMPLE_RATE;
        if (phase >= 1.0) phase -= 1.0;
    }
}

void BassVoice(std::vector<float>& out, double freq, int hold, float vel, int instrument)
{
    // The plain bass is additive: five harmonics that decay faster going up, then an early return.
    // Soft and synth bass share the filtered saw below.
    if (instrument == INST_BASS) {
        Partial partials[] = { { 1.0, 1.0, 1.4 }, { 2.0, 0.5, 0.7 }, { 3.0, 0.22, 0.35 }, { 4.0, 0.1, 0.2 },
                               { 5.0, 0.05, 0.12 } };
        out.assign(hold + Seconds(0.09), 0.0f);
        AddPartials(out, freq, partials, 5, vel * 0.6f, 0.004);
        Damp(out, hold, 0.06);
        return;
    }
    bool soft = instrument == INST_SOFTBASS;
    double release = soft ? 0.5 : 0.05;
    Envelope env = MakeEnvelope(soft ? 0.1 : 0.003, hold, release);
    int length = env.hold + Seconds(release * 1.5);
    out.assign(length, 0.0f);
    const float* table = sawTable[WaveLevel(freq)];
    double phase = 0.0, y1 = 0.0, y2 = 0.0;
    double filterEnv = 1.0, filterDecay = DecayPerSample(0.09);
    double c = 0.0;
    for (int i = 0; i < length; i++) {
        // The coefficient is refreshed every 32 samples, starting at sample 0. For the synth bass,
        // 55 Hz at vel 1 starts at 547.5 Hz and closes toward 162.5 Hz with a 90 ms time constant.
        if (i % 32 == 0) c = OnePoleCoefficient(soft ? freq * 2.0 + 150.0 : freq * (1.5 + 7.0 * filterEnv * vel) + 80.0);
        double s = TableAt(table, phase);
        y1 += c * (s - y1);
        y2 += c * (y1 - y2);
        // The filtered saw is mixed with a plain sine at the same phase.
        double v = y2 * 0.6 + SineAt(phase) * 0.5;
        out[i] = (float)(v * env.Next() * vel * 0.6);
        phase += freq / SAMPLE_RATE;
        if (phase >= 1.0) phase -= 1.0;
        filterEnv *= filterDecay;
    }
}

// exp(-t / seconds), one sample at a time.
struct Decay {
    double value, factor;
    // Next returns the current value before multiplying, so the first sample equals start.
    explicit Decay(double seconds, double start = 1.0) : value(start), factor(DecayPerSample(seconds)) {}
    double Next()
    {
        double v = value;
        value *= factor;
        return v;
    }
};

// Drums and effects. Pitched ones (toms, timpani) take the note's frequency.
void DrumVoice(std::vector<float>& out, int instrument, double freq, int hold, float vel, uint32_t& seed)
{
    // Length in seconds per drum. The swell, and any instrument not listed, last for the note plus
    // 20 ms.
    double len;
    switch (instrument) {
    case INST_KICK: len = 0.8; break;
    case INST_SNARE: len = 0.4; break;
    case INST_HAT: len = 0.15; break;
    case INST_OPENHAT: len = 0.8; break;
    case INST_SHAKER: len = 0.2; break;
    case INST_RIM: len = 0.1; break;
    case INST_TOM: len = 0.9; break;
    case INST_TIMPANI: len = 4.5; break;
    case INST_CRASH: len = 3.5; break;
    case INST_BOOM: len = 3.5; break;
    default: len = (double)hold / SAMPLE_RATE + 0.02; break;
    }
    int length = Seconds(len);
    out.assign(length, 0.0f);
    float* o = out.data();
    double gain = vel * 0.7;
    double phase = 0.0;
    switch (instrument) {
    case INST_KICK: {
        // The pitch starts at 160 Hz and falls toward 45 Hz with a 35 ms time constant. A 3 ms
        // noise click marks the hit.
        Decay sweep(0.035, 115.0), body(0.3), click(0.003, 0.2);
        for (int i = 0; i < length; i++) {
            phase += (45.0 + sweep.Next()) / SAMPLE_RATE;
            o[i] = (float)(gain * (SineAt(phase) * body.Next() + Noise(seed) * click.Next()));
        }
        break;
    }
    case INST_SNARE: {
        // Chamberlin band pass around the wires' hiss, over the drum's two modes.
        double fc = 2.0 * sin(PI * 3200.0 / SAMPLE_RATE);
        double low = 0.0, band = 0.0;
        Decay wires(0.12, 0.9), head(0.05, 0.5), overtone(0.03, 0.2);
        for (int i = 0; i < length; i++) {
            double high = Noise(seed) - low - 0.9 * band;
            band += fc * high;
            low += fc * band;
            // The head's two modes sit at 185 Hz and at 1.78 times that.
            phase += 185.0 / SAMPLE_RATE;
            double s = band * wires.Next() + SineAt(phase) * head.Next() + SineAt(phase * 1.78) * overtone.Next();
            o[i] = (float)(gain * 2.5 * s);
        }
        break;
    }
    case INST_HAT: case INST_OPENHAT: case INST_SHAKER: case INST_CRASH: case INST_SWELL: {
        // Each of these uses white noise minus its one-pole low-passed copy, which acts as a high
        // pass at this cutoff.
        double cutoff = instrument == INST_SHAKER ? 5000.0 : instrument == INST_CRASH ? 2500.0 : 7000.0;
        double coefficient = OnePoleCoefficient(cutoff), lp = 0.0;
        double tau = instrument == INST_HAT ? 0.03 : instrument == INST_OPENHAT ? 0.22
                   : instrument == INST_SHAKER ? 0.045 : 1.0;
        double level = instrument == INST_SHAKER ? 2.4 : instrument == INST_CRASH ? 1.1 : 4.0;
        // Only the shaker and the crash ramp in. fall.Next is not called during the ramp, so the
        // decay begins from level when the ramp ends.
        int attack = instrument == INST_SHAKER ? Seconds(0.012) : instrument == INST_CRASH ? Seconds(0.002) : 0;
        Decay fall(tau, level);
        double holdSeconds = (double)hold / SAMPLE_RATE;
        for (int i = 0; i < length; i++) {
            double n = Noise(seed);
            lp += coefficient * (n - lp);
            double e;
            if (instrument == INST_SWELL) {
                // Swells up to the end of the note, then stops short.
                double x = fmin((double)i / SAMPLE_RATE / holdSeconds, 1.0);
                // x = i / hold, clamped to 1, so e rises as x cubed to 1.8 at the note's end. It
                // then drops linearly to zero over 10 ms, leaving the rest of the 20 ms tail
                // silent.
                e = x * x * x * 1.8 * (i > hold ? fmax(0.0, 1.0 - (double)(i - hold) / Seconds(0.01)) : 1.0);
            } else if (i < attack) {
                e = level * i / attack;
            } else {
                e = fall.Next();
            }
            o[i] = (float)(gain * (n - lp) * e);
        }
        break;
    }
    case INST_RIM: {
        Decay ring(0.012, 0.7), knock(0.02, 0.4), tick(0.004, 0.3);
        for (int i = 0; i < length; i++) {
            // A 1700 Hz ring, a knock at 0.28 times that (476 Hz), and a 4 ms noise tick.
            phase += 1700.0 / SAMPLE_RATE;
            double s = SineAt(phase) * ring.Next() + SineAt(phase * 0.28) * knock.Next() + Noise(seed) * tick.Next();
            o[i] = (float)(gain * 4.0 * s);
        }
        break;
    }
    case INST_TOM: {
        Decay bend(0.05, 0.45), body(0.28), slap(0.02, 0.12);
        for (int i = 0; i < length; i++) {
            // The pitch starts 45 % above the note and glides down with a 50 ms time constant.
            phase += freq * (1.0 + bend.Next()) / SAMPLE_RATE;
            o[i] = (float)(gain * (SineAt(phase) * body.Next() + Noise(seed) * slap.Next()));
        }
        break;
    }
    case INST_TIMPANI: {
        Decay glide(0.08, 0.015), m1(1.5), m2(0.9, 0.45), m3(0.6, 0.28), m4(0.4, 0.14), mallet(0.012, 1.2);
        double coefficient = OnePoleCoefficient(900.0), lp = 0.0;
        for (int i = 0; i < length; i++) {
            // The pitch starts 1.5 % sharp and settles with an 80 ms time constant. The modes sit
            // at 1, 1.5, 1.98 and 2.44 times the note, over mallet noise low-passed at 900 Hz.
            phase += freq * (1.0 + glide.Next()) / SAMPLE_RATE;
            lp += coefficient * (Noise(seed) - lp);
            double s = SineAt(phase) * m1.Next() + SineAt(phase * 1.5) * m2.Next() + SineAt(phase * 1.98) * m3.Next()
                       + SineAt(phase * 2.44) * m4.Next() + lp * mallet.Next();
            o[i] = (float)(gain * s);
        }
        break;
    }
    case INST_BOOM: {
        Decay sweep(0.12, 80.0), body(0.8), rumble(0.25, 1.6), bed(0.7, 2.0);
        double c1 = OnePoleCoefficient(380.0), c2 = OnePoleCoefficient(120.0), lp1 = 0.0, lp2 = 0.0;
        for (int i = 0; i < length; i++) {
            // The pitch falls from 108 Hz toward 28 Hz with a 120 ms time constant. Noise passes
            // through a 380 Hz low pass, then a second one at 120 Hz, giving a rumble and a lower
            // bed.
            phase += (28.0 + sweep.Next()) / SAMPLE_RATE;
            lp1 += c1 * (Noise(seed) - lp1);
            lp2 += c2 * (lp1 - lp2);
            o[i] = (float)(gain * (SineAt(phase) * body.Next() + lp1 * rumble.Next() + lp2 * bed.Next()));
        }
        break;
    }
    default: break;
    }
}

void RenderVoice(std::vector<float>& out, int instrument, double freq, int hold, float vel, uint32_t seed)
{
    // The seed arrives by value, so voices advance their own copy and never the caller's
    // generator. Any instrument not listed goes to DrumVoice.
    switch (instrument) {
    case INST_HARP: case INST_PLUCK: case INST_PIZZ: PluckVoice(out, freq, hold, vel, instrument); break;
    case INST_EPIANO: EpianoVoice(out, freq, hold, vel); break;
    case INST_PIANO: PianoVoice(out, freq, hold, vel, seed); break;
    case INST_CELESTA: case INST_BELL: MalletVoice(out, freq, vel, instrument); break;
    case INST_PAD: case INST_STRINGS: case INST_STACCATO: case INST_BRASS:
        SawEnsemble(out, freq, hold, vel, instrument, seed);
        break;
    case INST_FLUTE: FluteVoice(out, freq, hold, vel, seed); break;
    case INST_LEAD: LeadVoice(out, freq, hold, vel); break;
    case INST_BASS: case INST_SOFTBASS: case INST_SYNTHBASS: BassVoice(out, freq, hold, vel, instrument); break;
    default: DrumVoice(out, instrument, freq, hold, vel, seed); break;
    }
    // Whatever still sounds where the buffer ends fades out rather than stopping dead.
    bool rings = instrument == INST_HARP || instrument == INST_CELESTA || instrument == INST_BELL;
    // Every instrument numbered at or above INST_KICK counts as a drum.
    bool drum = instrument >= INST_KICK;
    int fade = Seconds(rings ? 0.15 : drum ? 0.05 : 0.005);
    int length = (int)out.size();
    if (fade > length) fade = length;
    // i counts back from the end, so the last sample is multiplied by 0 and the gain rises
    // linearly toward the fade's start.
    for (int i = 0; i < fade; i++) out[length - 1 - i] *= (float)i / fade;
}

// A Schroeder-Moorer reverb: eight damped combs in parallel, then four all-passes in
// series, one set per side with slightly longer lines on the right.
void Reverberate(const std::vector<float>& in, std::vector<float>& out, int side, float feedback, float damping)
{
    // Delay lengths in samples. Side 1 adds SPREAD to every line, so the two sides differ.
    static const int COMB[8] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    static const int ALLPASS[4] = { 556, 441, 341, 225 };
    const int SPREAD = 23;
    const int GROUP = 4;  // combs run four abreast: their damping filters are independent chains
    int n = (int)in.size();
    out.assign(n, 0.0f);
    // Four delay lines are reused by the second group of combs, and lines[0] is reused again by
    // each all-pass.
    std::vector<float> lines[GROUP];
    // The eight combs run as two passes of four over the whole input. Each pass adds its sum into
    // out, so out must start zeroed.
    for (int first = 0; first < 8; first += GROUP) {
        float* line[GROUP];
        int size[GROUP], pos[GROUP];
        float state[GROUP];
        for (int g = 0; g < GROUP; g++) {
            size[g] = COMB[first + g] + side * SPREAD;
            lines[g].assign(size[g], 0.0f);
            line[g] = lines[g].data();
            pos[g] = 0;
            state[g] = 0.0f;
        }
        for (int i = 0; i < n; i++) {
            float x = in[i], sum = 0.0f;
            for (int g = 0; g < GROUP; g++) {
                float y = line[g][pos[g]];
                // state is a one-pole low pass on the comb's output. Damping 0 leaves it
                // unfiltered; higher damping darkens each trip around the loop.
                state[g] = y * (1.0f - damping) + state[g] * damping;
                line[g][pos[g]] = x + state[g] * feedback;
                if (++pos[g] == size[g]) pos[g] = 0;
                // The comb output is the value read before this sample's write.
                sum += y;
            }
            out[i] += sum;
        }
    }
    std::vector<float>& line = lines[0];
    for (int a = 0; a < 4; a++) {
        int size = ALLPASS[a] + side * SPREAD;
        line.assign(size, 0.0f);
        int pos = 0;
        for (int i = 0; i < n; i++) {
            float stored = line[pos];
            // A gain-0.5 all-pass: out[i] is read here as input before the next line overwrites it
            // with stored minus input.
            line[pos] = out[i] + stored * 0.5f;
            out[i] = stored - out[i];
            if (++pos == size) pos = 0;
        }
    }
}

float SoftClip(float x)
{
    // Linear up to 0.6. Above that, tanh bends toward 0.89 without reaching it: 0.89 comes out
    // near 0.82, and 1.4 near 0.888.
    const float KNEE = 0.6f, CEILING = 0.89f;
    float a = fabsf(x);
    if (a <= KNEE) return x;
    float y = KNEE + (CEILING - KNEE) * tanhf((a - KNEE) / (CEILING - KNEE));
    return x < 0 ? -y : y;
}

} // namespace

void InitSynth()
{
    // i = SINE_SIZE writes the guard entry at one full cycle.
    for (int i = 0; i <= SINE_SIZE; i++) sineTable[i] = (float)sin(2.0 * PI * i / SINE_SIZE);
    for (int level = 0; level < WAVE_LEVELS; level++) {
        // Level 0 has 128 harmonics and level 7 has one, matching WaveLevel.
        int harmonics = 128 >> level;
        for (int i = 0; i <= WAVE_SIZE; i++) {
            double x = (double)i / WAVE_SIZE;
            double saw = 0.0, square = 0.0;
            for (int k = 1; k <= harmonics; k++) {
                // A saw sums every harmonic at 1/k and a square only the odd ones. 2/pi and 4/pi
                // scale the ideal waves to the range -1 to 1.
                double s = sin(2.0 * PI * k * x) / k;
                saw += s;
                if (k & 1) square += s;
            }
            sawTable[level][i] = (float)(saw * 2.0 / PI);
            squareTable[level][i] = (float)(square * 4.0 / PI);
        }
    }
}

Mix& WorkerMix()
{
    // Fresh buffers for every track would cost a page fault per 4 KiB each time.
    static thread_local Mix mix;
    // Every call on one thread returns the same object for the thread's lifetime, so a thread must
    // finish one mix before starting another.
    return mix;
}

void InitMix(Mix& mix, double bpm, double beats, bool wraps, uint32_t seed)
{
    // At 120 bpm, one beat is half a second of samples; the length is rounded to the nearest
    // sample.
    mix.samplesPerBeat = SAMPLE_RATE * 60.0 / bpm;
    mix.length = (int)floor(beats * mix.samplesPerBeat + 0.5);
    mix.wraps = wraps;
    // Zero becomes 1 because xorshift never leaves a zero state.
    mix.rng = seed ? seed : 1;
    mix.dryL.assign(mix.length, 0.0f);
    mix.dryR.assign(mix.length, 0.0f);
    mix.reverbSend.assign(mix.length, 0.0f);
    mix.delaySend.assign(mix.length, 0.0f);
    mix.roomSize = 0.82f;
    mix.damping = 0.35f;
    mix.reverbLevel = 1.0f;
    mix.delayBeats = 0.75;
    mix.delayFeedback = 0.35f;
    mix.delayLevel = 1.0f;
    mix.targetRms = 0.16f;
}

// Adds a run of samples, scaled, to one bus.
static void AddScaled(std::vector<float>& bus, long at, const float* samples, int count, float scale)
{
    // The caller keeps at + count inside the bus.
    if (scale == 0.0f) return;
    float* b = bus.data() + at;
    for (int i = 0; i < count; i++) b[i] += samples[i] * scale;
}

void Play(Mix& mix, const Part& part, double beat, double beats, double pitch, float velocity)
{
    // 69 is 440 Hz and each step is a semitone, so 60 gives about 261.6 Hz.
    double freq = 440.0 * pow(2.0, (pitch - 69.0) / 12.0);
    double start = beat * mix.samplesPerBeat;
    // Draws from mix.rng come in a fixed order: timing, velocity, then the voice seed. The same
    // sequence of calls therefore gives the same mix; a note dropped below takes only two draws.
    start += part.timingJitter * SAMPLE_RATE * Noise(mix.rng);
    float vel = velocity * (1.0f + part.velocityJitter * Noise(mix.rng));
    if (vel > 1.0f) vel = 1.0f;
    if (vel <= 0.0f) return;
    int hold = (int)(beats * mix.samplesPerBeat);
    if (hold < 1) hold = 1;
    std::vector<float>& voice = mix.voice;
    // The voice buffer is held in the mix and reused for every note. Setting the seed's low bit
    // keeps it nonzero.
    RenderVoice(voice, part.instrument, freq, hold, vel, NextRandom(mix.rng) | 1);
    // Trailing samples under 1e-6 are left out of the copy.
    int length = (int)voice.size();
    while (length > 0 && fabsf(voice[length - 1]) < 1e-6f) length--;

    // Equal-power pan: -1 maps to angle 0, fully left; 0 maps to pi/4, giving 0.707 of gain on
    // each side; 1 maps to pi/2, fully right.
    double angle = (part.pan + 1.0) * PI / 4.0;
    float left = (float)cos(angle) * part.gain, right = (float)sin(angle) * part.gain;
    long at = (long)floor(start + 0.5);
    int from = 0;
    while (from < length) {
        // Split the note where it runs off either end of the loop.
        if (mix.wraps) {
            // A looping mix folds the position into the loop, so a tail past the end continues
            // from the start, as often as needed.
            at %= mix.length;
            if (at < 0) at += mix.length;
        } else if (at < 0) {
            // Here at is negative, so the samples before the mix start are skipped and at becomes
            // 0.
            from -= at;
            at = 0;
            continue;
        } else if (at >= mix.length) {
            break;
        }
        int count = length - from;
        if (count > mix.length - at) count = (int)(mix.length - at);
        const float* s = voice.data() + from;
        AddScaled(mix.dryL, at, s, count, left);
        AddScaled(mix.dryR, at, s, count, right);
        // The reverb and delay sends are mono and ignore pan.
        AddScaled(mix.reverbSend, at, s, count, part.gain * part.reverbSend);
        AddScaled(mix.delaySend, at, s, count, part.gain * part.delaySend);
        from += count;
        at += count;
    }
}

std::vector<int16_t> MasterMix(Mix& mix)
{
    // The dry buses are processed in place and become the output.
    int length = mix.length;
    std::vector<float>& outL = mix.dryL;
    std::vector<float>& outR = mix.dryR;

    // A loop first runs its effects over its last seconds, so that the tails of the end
    // ring on over the start exactly as they will when the loop repeats; by then the
    // earlier repeats have died away far below the last bit.
    const int WARM_UP = 10 * SAMPLE_RATE;
    int warmUp = mix.wraps ? (length < WARM_UP ? length : WARM_UP) : 0;
    int total = warmUp + length;
    std::vector<float> send(total), wet;
    // Step 0 maps to index length - warmUp, so the loop's end plays before the loop itself. warmUp
    // never exceeds length.
    for (int step = 0; step < total; step++) send[step] = mix.reverbSend[(step - warmUp + length) % length] * 0.042f;
    // Each side runs separately, and the warm-up part of wet is discarded.
    Reverberate(send, wet, 0, mix.roomSize, mix.damping);
    for (int i = 0; i < length; i++) outL[i] += wet[warmUp + i] * mix.reverbLevel;
    Reverberate(send, wet, 1, mix.roomSize, mix.damping);
    for (int i = 0; i < length; i++) outR[i] += wet[warmUp + i] * mix.reverbLevel;

    // Ping-pong: the left echo feeds the right one and back, darker each time.
    int delayLength = (int)floor(mix.delayBeats * mix.samplesPerBeat + 0.5);
    std::vector<float> echoL(delayLength, 0.0f), echoR(delayLength, 0.0f);
    int echoPos = 0;
    // Only the path from right back to left is low-passed at 3.5 kHz, so each full round trip
    // darkens the echo.
    float echoLp = 0.0f;
    float echoCoefficient = (float)OnePoleCoefficient(3500.0);
    for (int step = 0; step < total; step++) {
        int i = (step - warmUp + length) % length;
        float yl = echoL[echoPos], yr = echoR[echoPos];
        echoLp += echoCoefficient * (yr - echoLp);
        // The send enters on the left at 0.707. The right line takes the left echo, so repeats
        // alternate sides.
        echoL[echoPos] = mix.delaySend[i] * 0.707f + echoLp * mix.delayFeedback;
        echoR[echoPos] = yl * mix.delayFeedback;
        if (++echoPos == delayLength) echoPos = 0;
        // Warm-up steps fill the delay lines but write nothing out.
        if (step >= warmUp) {
            outL[i] += yl * mix.delayLevel;
            outR[i] += yr * mix.delayLevel;
        }
    }

    if (!mix.wraps) {
        // A one-shot fades out over its last half second instead of stopping on a ring.
        int fade = length < SAMPLE_RATE ? length : SAMPLE_RATE / 2;
        for (int i = 0; i < fade; i++) {
            // A raised cosine from just under 1 at the fade's start to exactly 0 on the last
            // sample.
            float g = (float)(0.5 + 0.5 * cos(PI * (i + 1) / fade));
            outL[length - fade + i] *= g;
            outR[length - fade + i] *= g;
        }
    }

    double sum = 0.0;
    float peak = 0.0f;
    for (int i = 0; i < length; i++) {
        sum += (double)outL[i] * outL[i] + (double)outR[i] * outR[i];
        peak = fmaxf(peak, fmaxf(fabsf(outL[i]), fabsf(outR[i])));
    }
    double rms = sqrt(sum / (2.0 * length));
    // The gain brings the mix to targetRms, measured over both channels. A silent mix keeps a gain
    // of 1.
    double gain = rms > 0.0 ? mix.targetRms / rms : 1.0;
    // The scaled peak is capped at 1.4, which SoftClip maps to about 0.888.
    if (peak > 0.0f && gain * peak > 1.4) gain = 1.4 / peak;

    std::vector<int16_t> pcm(2 * (size_t)length);
    // A fixed dither seed keeps the output identical from run to run.
    uint32_t dither = 0x9e3779b9u;
    for (int i = 0; i < length; i++) {
        for (int side = 0; side < 2; side++) {
            float x = SoftClip((float)((side ? outR[i] : outL[i]) * gain));
            // The average of two uniform values gives triangular dither spanning one least
            // significant bit either side.
            float d = (Noise(dither) + Noise(dither)) * 0.5f;
            long v = lrintf(x * 32767.0f + d);
            if (v > 32767) v = 32767;
            if (v < -32768) v = -32768;
            // Samples are interleaved left, then right.
            pcm[2 * (size_t)i + side] = (int16_t)v;
        }
    }
    return pcm;
}
