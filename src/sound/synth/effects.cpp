// The six effects, each built from the synthesiser's waveforms and
// envelopes.
#include "sound/synth/effects.h"
#include <cmath>

Samples makeTada()
{
    // Two quick notes a fifth apart; the second carries the brightness.
    const double length = 0.085;
    Samples s(seconds(length));
    double phase = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = (double)i / SAMPLE_RATE;
        double hz = t < 0.03 ? noteHz(88) : noteHz(95);  // E6 then B6
        phase += hz / SAMPLE_RATE;
        double tone = 0.7 * softSquare(phase, 2.5) + 0.3 * std::sin(4 * PI * phase);
        double env = adsr(t, length, 0.003, 0.03, 0.25, 0.02);
        s[i] = (float)(tone * env);
    }
    normalise(s);
    return s;
}

Samples makeBlast()
{
    const double length = 0.8;
    Samples s(seconds(length));
    Noise noise(0x5eed1);
    LowPass body, crackle;
    double boomPhase = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = (double)i / SAMPLE_RATE;
        // The noise darkens as it dies away, like rubble settling.
        double cutoff = 300 + 5000 * std::exp(-t / 0.09);
        double n = body.step(noise.next(), cutoff);
        double nEnv = std::min(1.0, t / 0.004) * std::exp(-t / 0.22);
        // Sparse bright pops in the first part.
        double pop = noise.next();
        pop = std::fabs(pop) > 0.985 ? pop : 0;
        double pops = crackle.step(pop, 2500) * 6 * std::exp(-t / 0.15);
        double boomHz = 35 + 75 * std::exp(-t / 0.12);
        boomPhase += boomHz / SAMPLE_RATE;
        double boom = std::sin(2 * PI * boomPhase) * std::min(1.0, t / 0.006) * std::exp(-t / 0.3);
        double fade = adsr(t, length, 0.001, 1e9, 1, 0.15);
        s[i] = (float)((1.6 * n * nEnv + pops + 0.9 * boom) * fade);
    }
    // Squash the first crack a little so the body of the blast carries.
    normalise(s);
    for (float& v : s)
        v = (float)std::tanh(2.2 * v);
    normalise(s);
    return s;
}

Samples makeKill()
{
    // A sad slide down two octaves with a wobble that slows as it falls.
    const double length = 1.0;
    Samples s(seconds(length));
    double phase = 0;
    LowPass tone;
    for (size_t i = 0; i < s.size(); i++) {
        double t = (double)i / SAMPLE_RATE;
        double wobble = 1 + 0.04 * std::sin(2 * PI * (9 - 5 * t) * t);
        double hz = 700 * std::pow(0.25, t / length) * wobble;
        phase += hz / SAMPLE_RATE;
        double v = 0.6 * softSquare(phase, 3) + 0.4 * triangle(phase);
        v = tone.step(v, 2500 - 1800 * t);
        double env = adsr(t, length, 0.01, 0.35, 0.35, 0.4);
        s[i] = (float)(v * env);
    }
    normalise(s);
    return s;
}

// A bell-like note: a sine with a touch of its octave and twelfth, ringing out.
static void addBell(Samples& s, double start, int midi, double length, double gain)
{
    double hz = noteHz(midi);
    int first = seconds(start);
    int count = seconds(length);
    for (int k = 0; k < count && first + k < (int)s.size(); k++) {
        double t = (double)k / SAMPLE_RATE;
        double p = hz * t;
        double v = std::sin(2 * PI * p) + 0.35 * std::sin(4 * PI * p) * std::exp(-t / 0.15)
                 + 0.12 * std::sin(6 * PI * p) * std::exp(-t / 0.08);
        double env = std::min(1.0, t / 0.004) * std::exp(-t / (length * 0.35));
        // The last fifth of the note fades out, so nothing stops short.
        double left = length - t;
        if (left < length * 0.2)
            env *= left / (length * 0.2);
        s[first + k] += (float)(gain * v * env);
    }
}

Samples makeWin()
{
    Samples s(seconds(1.5));
    const int run[] = {72, 76, 79, 84};  // C E G C
    for (int k = 0; k < 4; k++)
        addBell(s, 0.09 * k, run[k], 0.5, 0.5);
    // The answer: a held C major chord with the top note a little late.
    addBell(s, 0.42, 72, 1.05, 0.35);
    addBell(s, 0.42, 76, 1.05, 0.3);
    addBell(s, 0.42, 79, 1.05, 0.3);
    addBell(s, 0.48, 88, 1.0, 0.3);
    addBell(s, 0.48, 91, 1.0, 0.15);
    normalise(s);
    return s;
}

Samples makePickup()
{
    Samples s(seconds(0.35));
    addBell(s, 0.0, 88, 0.2, 0.6);   // E6
    addBell(s, 0.06, 95, 0.29, 0.6); // B6
    addBell(s, 0.06, 100, 0.29, 0.2); // E7 sparkle
    normalise(s);
    return s;
}

Samples makeMonsterDeath()
{
    const double length = 0.38;
    Samples s(seconds(length));
    double phase = 0;
    Resonant filter;
    for (size_t i = 0; i < s.size(); i++) {
        double t = (double)i / SAMPLE_RATE;
        // A fast pitch drop with a gurgle on top; a resonant sweep makes it wet.
        double hz = (90 + 520 * std::exp(-t / 0.07)) * (1 + 0.18 * std::sin(2 * PI * 31 * t));
        phase += hz / SAMPLE_RATE;
        double saw = 2 * (phase - std::floor(phase)) - 1;
        double cutoff = 300 + 2800 * std::exp(-t / 0.06);
        double v = filter.lowPass(saw, cutoff, 4.0);
        double env = adsr(t, length, 0.004, 0.1, 0.4, 0.12);
        s[i] = (float)(v * env);
    }
    normalise(s);
    return s;
}
