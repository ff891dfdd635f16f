// The seven WAV files the build synthesises: well-formed PCM, the right
// lengths, loud but never clipped, clean edges, and a music loop without a seam.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Decodes WAV files by hand and measures the samples. readWave walks the chunks of a file and
// returns a Wave, whose ok flag stays false, with the reason in why, when the structure does not
// hold. The tests assert ok before they look at the samples. Two tests run over the sounds table;
// the third takes the music alone and compares the wrap from its end to its start with the steps
// inside it.
struct Wave {
    bool ok = false;
    std::string why;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    uint32_t fmtSize = 0;
    std::vector<int16_t> samples;
    double seconds() const { return rate ? (double)samples.size() / channels / rate : 0; }
};

// Reads from the highest byte down, so the bytes 44 AC give 0xAC44, or 44100. There is no range
// check here: the bytes must lie inside b.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | b[at + i];
    return v;
}

Wave readWave(const std::string& path)
{
    Wave w;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length test has to come first, as it keeps the two string copies inside the buffer. A
    // file that cannot be opened gives an empty buffer and ends here too.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        w.why = "not RIFF/WAVE";
        return w;
    }
    // The RIFF size leaves out its own eight-byte header: a file of 1044 bytes must say 1036.
    if (le(b, 4, 4) != b.size() - 8) {
        w.why = "RIFF size does not match the file";
        return w;
    }
    bool haveFmt = false, haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id(b.begin() + at, b.begin() + at + 4);
        uint32_t size = le(b, at + 4, 4);
        size_t body = at + 8;
        if (body + size > b.size()) {
            w.why = "chunk " + id + " runs past the end";
            return w;
        }
        if (id == "fmt ") {
            haveFmt = true;
            w.fmtSize = size;
            w.format = (uint16_t)le(b, body, 2);
            w.channels = (uint16_t)le(b, body + 2, 2);
            w.rate = le(b, body + 4, 4);
            // Offset 14 skips the byte rate at 8 and the block align at 12.
            w.bits = (uint16_t)le(b, body + 14, 2);
        } else if (id == "data") {
            haveData = true;
            for (size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back((int16_t)le(b, body + i, 2));
        }
        // Chunks are padded to an even length that the size field does not count: a body of 5
        // bytes takes up 6.
        at = body + size + (size & 1);
    }
    if (!haveFmt || !haveData) {
        w.why = "no fmt or no data chunk";
        return w;
    }
    w.ok = true;
    return w;
}

// Works in int, so -32768 counts as 32768, which int16_t cannot hold. No samples give 0.
int peak(const std::vector<int16_t>& s)
{
    int p = 0;
    for (int16_t v : s)
        p = std::max(p, abs((int)v));
    return p;
}

struct Expect {
    const char* file;
    double minSeconds, maxSeconds;
};
const Expect sounds[] = {
    {"tada.wav", 0.04, 0.2},   {"blast.wav", 0.5, 1.2},  {"kill.wav", 0.6, 1.5},
    {"win.wav", 1.0, 2.5},     {"music.wav", 30, 120},   {"pickup.wav", 0.1, 0.8},
    {"mdeat.wav", 0.15, 0.8},
};

TEST(SoundFiles, AreMonoPcmOfTheRightLengthAndLoudness)
{
    for (const Expect& e : sounds) {
        SCOPED_TRACE(e.file);
        Wave w = readWave(std::string(QUENZAR_DATA_DIR) + "/" + e.file);
        ASSERT_TRUE(w.ok) << w.why;
        EXPECT_EQ(w.fmtSize, 16u);
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        EXPECT_GE(w.seconds(), e.minSeconds);
        EXPECT_LE(w.seconds(), e.maxSeconds);
        // Peaks near -3 dBFS: loud enough to hear, never at full scale.
        int p = peak(w.samples);
        // With the next line this admits peaks from 16384 to 26213.
        EXPECT_LT(p, 32767 * 0.8) << "peak " << p;
        EXPECT_GT(p, 32767 * 0.5) << "peak " << p;
    }
}

TEST(SoundFiles, EffectsStartAndEndInSilence)
{
    for (const Expect& e : sounds) {
        SCOPED_TRACE(e.file);
        Wave w = readWave(std::string(QUENZAR_DATA_DIR) + "/" + e.file);
        ASSERT_TRUE(w.ok) << w.why;
        ASSERT_GT(w.samples.size(), 100u);
        // A sound that starts or stops on a big value clicks.
        EXPECT_LT(abs(w.samples.front()), 600);
        // The music is let off here because its last sample leads back into its first; the loop
        // test below judges that join instead.
        if (std::string(e.file) != "music.wav") {
            EXPECT_LT(abs(w.samples.back()), 600);
        }
    }
}

TEST(SoundFiles, MusicLoopsWithoutAJump)
{
    Wave w = readWave(QUENZAR_DATA_DIR "/music.wav");
    ASSERT_TRUE(w.ok) << w.why;
    const std::vector<int16_t>& s = w.samples;
    ASSERT_GT(s.size(), 1000u);
    // The step from the last sample back to the first must look like any
    // other step inside the tune, not like a cut.
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); i++)
        steps.push_back(abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // With 1001 samples there are 1000 steps, and index 990 of the sorted list is taken, so a few
    // sharp steps do not raise the limit.
    int typical = steps[steps.size() * 99 / 100];
    int seam = abs(s.front() - s.back());
    EXPECT_LE(seam, typical) << "seam " << seam << ", 99th percentile step " << typical;
    // The bend there too: a loop cut where the wave turns sharply clicks
    // even when the two samples are close.
    std::vector<int> bends;
    for (size_t i = 2; i < s.size(); i++)
        bends.push_back(abs(s[i] - 2 * s[i - 1] + s[i - 2]));
    std::sort(bends.begin(), bends.end());
    int typicalBend = bends[bends.size() * 99 / 100];
    size_t n = s.size();
    // A bend is the second difference: 10, 20, 30 gives 0, while 10, 20, 10 gives 20. This one is
    // centred on the last sample and the next on the first, each reaching across the seam.
    int bendIn = abs(s[0] - 2 * s[n - 1] + s[n - 2]);
    int bendOut = abs(s[1] - 2 * s[0] + s[n - 1]);
    EXPECT_LE(bendIn, typicalBend);
    EXPECT_LE(bendOut, typicalBend);
}

}  // namespace
