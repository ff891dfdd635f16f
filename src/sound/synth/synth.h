// The little synthesiser behind the game's sounds: float buffers, a few
// waveforms and envelopes, a noise source of its own, and the WAV encoder.
// Pure arithmetic: the same samples wherever it runs, the data tools or
// the page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int SAMPLE_RATE = 22050;
constexpr double PI = 3.14159265358979323846;
// Every sound peaks here, 3 dB below full scale.
constexpr double PEAK_LEVEL = 0.7079;

using Samples = std::vector<float>;

// xorshift32: the same noise on every run and every machine.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float next()  // -1 .. 1
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float)((state >> 8) * (2.0 / 16777216.0) - 1.0);
    }
};

// One-pole filters; `cutoff` in Hz may change every sample.
struct LowPass {
    double y = 0;
    double step(double x, double cutoff);
};
struct HighPass {
    LowPass low;
    double step(double x, double cutoff) { return x - low.step(x, cutoff); }
};
// A resonant state-variable filter for the squelchy sounds.
struct Resonant {
    double low = 0, band = 0;
    double lowPass(double x, double cutoff, double q);
    double bandPass(double x, double cutoff, double q);
};

double noteHz(int midi);
int noteNumber(const std::string& name);  // "c5", "f#4", "bb3"; -1 if not a note
int seconds(double s);                    // in samples

// Linear attack, exponential-ish decay to `sustain`, linear release at the end.
double adsr(double t, double length, double attack, double decay, double sustain, double release);

// Band-limited-enough shapes for the pitches used here; phase in cycles.
double triangle(double phase);
double softSquare(double phase, double hardness);

// Scales so the largest magnitude is PEAK_LEVEL of full scale.
void normalise(Samples& s);
// A whole WAV file of mono 16-bit PCM at SAMPLE_RATE.
std::vector<uint8_t> waveBytes(const Samples& s);
