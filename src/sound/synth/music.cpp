// The tune of play, rendered bar by bar round a ring.
#include "sound/synth/music.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int BEAT = SAMPLE_RATE / 2;            // 120 beats a minute
const double SIXTEENTH = BEAT / 4.0;
const int BAR = 4 * BEAT;

// Chords by bar ("Dm G" splits the bar), and the tune in sixteenths: note/length.
// A, then B, then A again with the tune dressed up and a turn back to the top.
struct Bar {
    const char* chords;
    const char* tune;
};
const Bar score[] = {
    {"C", "e5/4 g5/2 c6/2 b5/2 g5/2 e5/4"},
    {"Am", "a5/6 c6/2 b5/2 a5/2 e5/4"},
    {"F", "f5/2 a5/2 c6/4 d6/2 c6/2 a5/4"},
    {"G", "g5/6 f5/2 e5/2 d5/2 b4/4"},
    {"C", "e5/4 g5/2 c6/2 e6/4 d6/2 c6/2"},
    {"Am", "a5/4 c6/2 e6/2 d6/2 c6/2 a5/4"},
    {"Dm G", "f5/2 a5/2 d6/4 b5/2 a5/2 g5/4"},
    {"C", "c6/6 r/2 e5/2 f5/2 g5/4"},

    {"F", "a5/4 a5/2 g5/2 f5/4 c5/4"},
    {"G", "d5/2 e5/2 f5/2 g5/2 b5/4 g5/4"},
    {"Em", "e5/4 g5/2 b5/2 e6/6 d6/2"},
    {"Am", "c6/4 b5/2 a5/2 e5/8"},
    {"Dm", "f5/4 a5/2 d6/2 c6/4 a5/4"},
    {"G", "b5/4 d6/2 g6/2 f6/4 d6/4"},
    {"F Em", "c6/4 a5/4 b5/4 g5/4"},
    {"Dm G", "a5/4 f5/4 d5/2 e5/2 f5/2 g5/2"},

    {"C", "e5/2 f5/2 g5/2 c6/2 b5/2 c6/2 g5/4"},
    {"Am", "a5/4 e6/4 d6/2 c6/2 b5/2 a5/2"},
    {"F", "f5/2 a5/2 c6/2 f6/2 e6/2 d6/2 c6/4"},
    {"G", "d6/4 b5/4 g5/4 r/4"},
    {"C", "e6/4 d6/2 c6/2 g5/4 e5/4"},
    {"Am", "a5/2 b5/2 c6/4 e6/4 c6/4"},
    {"Dm G", "d6/4 f6/4 b5/4 d6/4"},
    {"C G7", "c6/6 r/2 b5/2 g5/2 f5/2 d5/2"},
};
const int BARS = sizeof score / sizeof score[0];
const int LOOP = BARS * BAR;

// Pitch classes of a chord name: root, third, fifth (and a seventh for G7).
std::vector<int> chordTones(const std::string& name)
{
    int root = noteNumber(std::string(1, (char)tolower(name[0])) + "4") % 12;
    bool minor = name.size() > 1 && name[1] == 'm';
    std::vector<int> tones = {root, (root + (minor ? 3 : 4)) % 12, (root + 7) % 12};
    if (name.back() == '7')
        tones.push_back((root + 10) % 12);
    return tones;
}

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        size_t end = s.find(' ', at);
        if (end == std::string::npos)
            end = s.size();
        if (end > at)
            out.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Everything is added round the ring, so a tail that runs past the end
// sounds at the start, as it will when the loop comes round.
struct Ring {
    Samples s = Samples(LOOP, 0.0f);
    void add(long at, double v) { s[((at % LOOP) + LOOP) % LOOP] += (float)v; }
};

// The tune's voice; `brightness` 1 is reedy, 0 nearly a flute.
void lead(Ring& r, long start, int midi, double beats, double gain, double brightness)
{
    double hz = noteHz(midi);
    double length = beats * BEAT / SAMPLE_RATE;
    long count = std::lround((length + 0.06) * SAMPLE_RATE);
    double phase = 0;
    for (long k = 0; k < count; k++) {
        double t = (double)k / SAMPLE_RATE;
        // Vibrato creeps in on held notes only.
        double depth = 0.004 * std::min(1.0, std::max(0.0, (t - 0.18) / 0.25));
        phase += hz * (1 + depth * std::sin(2 * PI * 5.2 * t)) / SAMPLE_RATE;
        double v = std::sin(2 * PI * phase) + brightness * (0.22 * std::sin(4 * PI * phase) + 0.08 * std::sin(6 * PI * phase));
        double env = adsr(t, length + 0.06, 0.012, 0.2, 0.6, 0.08);
        r.add(start + k, gain * v * env);
    }
}

void bass(Ring& r, long start, int midi, double beats, double gain)
{
    double hz = noteHz(midi);
    double length = beats * BEAT / SAMPLE_RATE * 0.92;
    long count = std::lround(length * SAMPLE_RATE);
    LowPass soft;
    for (long k = 0; k < count; k++) {
        double t = (double)k / SAMPLE_RATE;
        double p = hz * t;
        double v = soft.step(0.7 * triangle(p) + 0.5 * std::sin(2 * PI * p), 900);
        r.add(start + k, gain * v * adsr(t, length, 0.006, 0.15, 0.55, 0.04));
    }
}

void pad(Ring& r, long start, int midi, double beats, double gain)
{
    double hz = noteHz(midi);
    double length = beats * BEAT / SAMPLE_RATE;
    long count = std::lround((length + 0.12) * SAMPLE_RATE);
    LowPass soft;
    for (long k = 0; k < count; k++) {
        double t = (double)k / SAMPLE_RATE;
        double v = triangle(hz * t) + triangle(hz * 1.004 * t + 0.3);
        v = soft.step(v, 1400);
        r.add(start + k, gain * v * adsr(t, length + 0.12, 0.09, 0.6, 0.7, 0.2));
    }
}

// A short electric-piano chop on the off-beats.
void stab(Ring& r, long start, int midi, double gain)
{
    double hz = noteHz(midi);
    long count = seconds(0.22);
    for (long k = 0; k < count; k++) {
        double t = (double)k / SAMPLE_RATE;
        double v = std::sin(2 * PI * hz * t + 0.8 * std::sin(2 * PI * hz * t) * std::exp(-t / 0.05));
        r.add(start + k, gain * v * adsr(t, 0.22, 0.003, 0.06, 0.2, 0.05));
    }
}

void kick(Ring& r, long start, double gain)
{
    long count = seconds(0.25);
    double phase = 0;
    for (long k = 0; k < count; k++) {
        double t = (double)k / SAMPLE_RATE;
        phase += (48 + 90 * std::exp(-t / 0.03)) / SAMPLE_RATE;
        double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.11) * std::min(1.0, (0.25 - t) / 0.03);
        r.add(start + k, gain * std::sin(2 * PI * phase) * env);
    }
}

void snare(Ring& r, long start, double gain, Noise& noise)
{
    long count = seconds(0.2);
    Resonant body;
    for (long k = 0; k < count; k++) {
        double t = (double)k / SAMPLE_RATE;
        double n = body.bandPass(noise.next(), 1900, 0.9) * std::exp(-t / 0.07);
        double tone = 0.5 * std::sin(2 * PI * 185 * t) * std::exp(-t / 0.04);
        double env = std::min(1.0, t / 0.002) * std::min(1.0, (0.2 - t) / 0.03);
        r.add(start + k, gain * (n + tone) * env);
    }
}

void hat(Ring& r, long start, double gain, Noise& noise)
{
    long count = seconds(0.06);
    HighPass thin;
    for (long k = 0; k < count; k++) {
        double t = (double)k / SAMPLE_RATE;
        double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.018) * std::min(1.0, (0.06 - t) / 0.01);
        r.add(start + k, gain * thin.step(noise.next(), 6000) * env);
    }
}

// The note two steps down the C major scale: a third below, in key.
int thirdBelow(int midi)
{
    static const int degrees[7] = {0, 2, 4, 5, 7, 9, 11};
    int pc = midi % 12;
    int d = 0;
    while (d < 6 && degrees[d + 1] <= pc)
        d++;
    int below = d - 2;
    int octave = midi / 12;
    if (below < 0) {
        below += 7;
        octave--;
    }
    return octave * 12 + degrees[below];
}

int inRange(int pitchClass, int low)
{
    int m = low - low % 12 + pitchClass;
    while (m < low)
        m += 12;
    return m;
}

// The score is fixed: a fault in it stops the build, whose data tool plays
// it first.
void fail(const std::string& why)
{
    fprintf(stderr, "mksounds: %s\n", why.c_str());
    exit(1);
}

}  // namespace

Samples makeMusic()
{
    Ring ring;
    Noise noise(0xC0FFEE);
    for (int b = 0; b < BARS; b++) {
        long barStart = (long)b * BAR;
        int section = b / 8;  // 0 A, 1 B, 2 A again

        // Tune.
        double at = 0;
        for (const std::string& w : words(score[b].tune)) {
            size_t slash = w.find('/');
            if (slash == std::string::npos)
                fail("bad tune word " + w);
            int len = atoi(w.c_str() + slash + 1);
            std::string name = w.substr(0, slash);
            if (name != "r") {
                int midi = noteNumber(name);
                if (midi < 0)
                    fail("bad note " + name);
                long start = barStart + std::lround(at * SIXTEENTH);
                double beats = len / 4.0;
                // The middle section gets a softer voice; the last four bars a second voice below.
                double brightness = section == 1 ? 0.3 : 1.0;
                lead(ring, start, midi, beats * 0.95, 0.36, brightness);
                // A soft echo a dotted eighth later gives the tune some room.
                lead(ring, start + std::lround(3 * SIXTEENTH), midi, beats * 0.9, 0.1, brightness);
                if (b >= BARS - 4)
                    lead(ring, start, thirdBelow(midi), beats * 0.95, 0.17, 0.5);
            }
            at += len;
        }
        if (at != 16)
            fail("bar " + std::to_string(b + 1) + " of the tune lasts " + std::to_string((int)at) + " sixteenths");

        // Harmony and bass, by half bar when the bar holds two chords.
        std::vector<std::string> chords = words(score[b].chords);
        int halves = (int)chords.size();
        for (int h = 0; h < halves; h++) {
            std::vector<int> tones = chordTones(chords[h]);
            double beats = 4.0 / halves;
            long start = barStart + std::lround(h * beats * BEAT);
            for (int pc : tones)
                pad(ring, start, inRange(pc, 55), beats, section == 1 ? 0.04 : 0.045);
            int root = inRange(tones[0], 40);
            int fifth = inRange(tones[2], root);
            // Root, root an octave up, the fifth; the second half of a whole bar turns the octave round.
            const int pattern[2][3] = {{root, root + 12, fifth}, {root, fifth, root + 12}};
            for (int q = 0; q < (int)beats / 2; q++) {
                long s = start + (long)q * 2 * BEAT;
                const int* p = pattern[(q + h) % 2];
                bass(ring, s, p[0], 1.0, 0.42);
                bass(ring, s + BEAT, p[1], 0.5, 0.34);
                bass(ring, s + BEAT + BEAT / 2, p[2], 0.5, 0.34);
            }
            if (section >= 1)
                for (int beat = 0; beat < (int)beats; beat++)
                    for (int pc : tones)
                        stab(ring, start + (long)beat * BEAT + BEAT / 2, inRange(pc, 60), 0.035);
        }

        // Drums: kick on one and three, snare on two and four from the second section, hats on the eighths.
        for (int beat = 0; beat < 4; beat++) {
            long s = barStart + (long)beat * BEAT;
            if (beat % 2 == 0)
                kick(ring, s, 0.55);
            else if (section >= 1)
                snare(ring, s, 0.16, noise);
            hat(ring, s, 0.05, noise);
            hat(ring, s + BEAT / 2, 0.08, noise);
        }
    }
    normalise(ring.s);
    // The sound starts from silence: begin the ring at the zero crossing
    // just before the first downbeat, so the first sample is near zero.
    // Turning a ring changes nothing about where it joins itself.
    long best = 0;
    float bestLevel = 2;
    for (long i = LOOP - seconds(0.01); i <= LOOP; i++) {
        float a = ring.s[(i - 1) % LOOP], b = ring.s[i % LOOP];
        if ((a <= 0) != (b <= 0) && std::fabs(b) < bestLevel) {
            bestLevel = std::fabs(b);
            best = i % LOOP;
        }
    }
    Samples turned(ring.s.begin() + best, ring.s.end());
    turned.insert(turned.end(), ring.s.begin(), ring.s.begin() + best);
    return turned;
}
