// The synthesiser's parts: waveforms, envelopes, its own noise, mixing
// and the WAV encoder.
#include "sound/synth/synth.h"
#include <algorithm>
#include <cmath>

// Builds sound a sample at a time. The filters carry state from call to call, so a voice needs its
// own, stepped once per sample in order, while the waveforms and the envelope depend only on their
// arguments. normalise scales a finished buffer, and waveBytes packs one into a file image.
double LowPass::step(double x, double cutoff)
{
    double a = 1.0 - std::exp(-2.0 * PI * cutoff / SAMPLE_RATE);
    y += a * (x - y);
    return y;
}

static double svfCoefficient(double cutoff)
{
    // The cap at a sixth of the rate, 3675 Hz, holds f to at most 2 sin(pi/6) = 1, which keeps the
    // filter from running away.
    double f = 2.0 * std::sin(PI * std::min(cutoff, SAMPLE_RATE / 6.0) / SAMPLE_RATE);
    return f;
}

double Resonant::lowPass(double x, double cutoff, double q)
{
    double f = svfCoefficient(cutoff);
    // Order matters: low moves by the old band, then high is taken from the new low.
    low += f * band;
    double high = x - low - band / q;
    band += f * high;
    return low;
}

double Resonant::bandPass(double x, double cutoff, double q)
{
    // This advances the shared state, so calling lowPass as well for the same sample would step
    // the filter twice.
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
        i++;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        n--;
        i++;
    }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        return -1;
    // "a4" gives 12 * 5 + 9 = 69, which noteHz turns into 440 Hz.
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
    // Release scales whatever level was reached, so even a note cut short in its attack fades to
    // zero.
    double left = length - t;
    if (left < release)
        level *= left / release;
    return level;
}

double triangle(double phase)
{
    double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

double softSquare(double phase, double hardness)
{
    // Dividing by tanh(hardness) brings the peaks back to 1; hardness must not be zero.
    return std::tanh(hardness * std::sin(2 * PI * phase)) / std::tanh(hardness);
}

void normalise(Samples& s)
{
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    // Silence stays as it is, since the gain would divide by zero.
    if (peak <= 0)
        return;
    float g = (float)(PEAK_LEVEL / peak);
    for (float& v : s)
        v *= g;
}

static void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back((uint8_t)(v & 255));
    out.push_back((uint8_t)((v >> 8) & 255));
}

static void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

static void putTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)tag[i]);
}

std::vector<uint8_t> waveBytes(const Samples& s)
{
    std::vector<uint8_t> out;
    uint32_t dataBytes = (uint32_t)s.size() * 2;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The size leaves out the tag and itself: 44 header bytes less 8.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);                 // PCM
    put16(out, 1);                 // mono
    put32(out, SAMPLE_RATE);
    put32(out, SAMPLE_RATE * 2);   // bytes per second
    put16(out, 2);                 // block alignment
    put16(out, 16);                // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (float v : s) {
        long q = std::lround(v * 32767.0);
        q = std::max(-32767L, std::min(32767L, q));
        // Negative values keep their two's complement bits: -1 is written as 255, 255.
        put16(out, (uint32_t)(int16_t)q);
    }
    return out;
}
