/*
 * Makes the parts of synthesised sounds and stores the result as a WAV file. The two filters carry
 * state from one sample to the next, so they are stepped once per sample, in order; the pitch,
 * envelope and wave shape functions depend on their arguments alone. A finished buffer can be
 * scaled by normalise and then written by writeWave.
 */
#include "synth.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

double LowPass::step(double x, double cutoff)
{
    double a = 1.0 - std::exp(-2.0 * PI * cutoff / SAMPLE_RATE);
    // Moves y a fraction a of the way to the input. A cutoff of SAMPLE_RATE / (2 * PI) gives a = 1
    // - 1/e, about 0.63; lower cutoffs follow more slowly.
    y += a * (x - y);
    return y;
}

static double svfCoefficient(double cutoff)
{
    // The cap holds f to 2 * sin(PI / 6) = 1, since this kind of filter turns unstable at high
    // cutoffs.
    double f = 2.0 * std::sin(PI * std::min(cutoff, SAMPLE_RATE / 6.0) / SAMPLE_RATE);
    return f;
}

double Resonant::lowPass(double x, double cutoff, double q)
{
    double f = svfCoefficient(cutoff);
    // The order matters: low uses the band of the previous sample, high the new low, and band the
    // new high. A larger q damps less and rings more; q must not be 0.
    low += f * band;
    double high = x - low - band / q;
    band += f * high;
    return low;
}

double Resonant::bandPass(double x, double cutoff, double q)
{
    // This advances the shared state, so calling both methods for one sample would step the filter
    // twice.
    lowPass(x, cutoff, q);
    return band;
}

double noteHz(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

int noteNumber(const std::string& name)
{
    if (name.size() < 2)
        return -1;
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    char letter = name[0];
    if (letter < 'a' || letter > 'g')
        return -1;
    int n = base[letter - 'a'];
    size_t i = 1;
    if (name[i] == '#') {
        n++;
        // A flat needs a digit after it. "bb3" is 11 - 1 + 12 * 4 = 58, and "a4" is 9 + 12 * 5 =
        // 69, the 440 Hz note.
        i++;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        n--;
        i++;
    }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        return -1;
    return 12 * (name[i] - '0' + 1) + n;
}

int seconds(double s)
{
    return (int)std::lround(s * SAMPLE_RATE);
}

double adsr(double t, double length, double attack, double decay, double sustain, double release)
{
    if (t < 0 || t >= length)
        return 0;
    double level;
    if (t < attack)
        level = t / attack;
    else
        level = sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    // The fade multiplies whatever level is reached, so it also works when it overlaps the attack.
    // Halfway through the release the level is halved.
    double left = length - t;
    if (left < release)
        level *= left / release;
    return level;
}

double triangle(double phase)
{
    // Phase counts in cycles, and floor wraps negative ones too: 0 gives -1, 0.25 gives 0 and 0.5
    // gives 1.
    double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

double softSquare(double phase, double hardness)
{
    // Dividing by tanh(hardness) keeps the peaks at 1 and -1; hardness must not be 0.
    return std::tanh(hardness * std::sin(2 * PI * phase)) / std::tanh(hardness);
}

void normalise(Samples& s)
{
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    // Silence has no peak to scale by and is left as it is.
    if (peak <= 0)
        return;
    float g = (float)(PEAK_LEVEL / peak);
    for (float& v : s)
        v *= g;
}

static void put16(FILE* f, uint32_t v)
{
    fputc(v & 255, f);
    fputc((v >> 8) & 255, f);
}

static void put32(FILE* f, uint32_t v)
{
    put16(f, v & 0xFFFF);
    put16(f, v >> 16);
}

bool writeWave(const std::string& path, const Samples& s)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    uint32_t dataBytes = (uint32_t)s.size() * 2;
    fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes - 8 = 36, plus the samples.
    put32(f, 36 + dataBytes);
    fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);                 // PCM
    put16(f, 1);                 // mono
    put32(f, SAMPLE_RATE);
    put32(f, SAMPLE_RATE * 2);   // bytes per second
    put16(f, 2);                 // block alignment
    put16(f, 16);                // bits per sample
    fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    for (float v : s) {
        long q = std::lround(v * 32767.0);
        // Without the clamp a sample of 1.5 would become 49150 and wrap to a negative value in 16
        // bits.
        q = std::max(-32767L, std::min(32767L, q));
        put16(f, (uint32_t)(int16_t)q);
    }
    return fclose(f) == 0;
}
