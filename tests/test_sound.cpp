// The WAV reader, the sound gates and the sound device's life, over the
// headless backend.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include "app/game.h"
#include "platform/headless/headless.h"
#include "sound/sound.h"
#include "ui/menus.h"

namespace {

// Raw file contents and expected samples share this type, so a built file, its slice and a device
// buffer can be compared with a plain ==.
typedef std::vector<uint8_t> Bytes;

// RIFF numbers are little-endian, so the low byte goes first whatever the host's own order. put32
// builds on this with the low half first: 44100, which is 0xAC44, comes out as 44 AC 00 00.
void put16(Bytes& b, uint32_t v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); }
void put32(Bytes& b, uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

// A chunk with its true size, or a claimed one; the pad byte is added for
// odd contents unless told not to.
Bytes chunk(const char* id, const Bytes& body, int64_t claimed = -1, bool pad = true)
{
    // Exactly four characters are copied, so the id carries no terminating zero into the file.
    Bytes b(id, id + 4);
    // Because claimed is 64 bits wide, -1 can mean "use the true size" and still leave 0xFFFFFFFF
    // free as a size to lie with. The body is written whole whatever is claimed.
    put32(b, claimed >= 0 ? (uint32_t)claimed : (uint32_t)body.size());
    b.insert(b.end(), body.begin(), body.end());
    // The pad byte is not counted in the size field: a 9-byte body is written with size 9 but
    // takes 8 + 9 + 1 = 18 bytes.
    if (pad && body.size() % 2)
        b.push_back(0);
    return b;
}

// The fields add up to the 16-byte PCM record, 2 + 2 + 4 + 4 + 2 + 2. The extra zero bytes make
// the longer forms: 2 gives the 18-byte record, 24 the 40-byte one.
Bytes fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0)
{
    Bytes b;
    // Bytes in one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4. With no
    // channels it is 0, and so is the byte rate derived from it.
    uint16_t align = (uint16_t)(channels * bits / 8);
    put16(b, tag); put16(b, channels); put32(b, rate); put32(b, rate * align);
    put16(b, align); put16(b, bits);
    b.resize(b.size() + extra, 0);
    return b;
}

// The form size counts the four bytes of WAVE and all the chunks, but not the eight bytes of RIFF
// and the size itself. With pcm16 and data10 that is 4 + 24 + 18 = 46, in a file of 54 bytes.
Bytes riff(const std::vector<Bytes>& chunks, int64_t claimed = -1)
{
    Bytes inner = {'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks)
        inner.insert(inner.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    put32(b, claimed >= 0 ? (uint32_t)claimed : (uint32_t)inner.size());
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

// Byte i is seed + 7 * i, cut to eight bits: seed 1 gives 1, 8, 15 and so on. Neighbouring bytes
// differ, so data read from a wrong offset does not match.
Bytes samples(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(seed + i * 7);
    return b;
}

// Mono at 22050 Hz with 16-bit samples, two bytes to a sample; data10 below is then five whole
// samples.
const Bytes pcm16 = fmtBody(1, 1, 22050, 16);
const Bytes data10 = samples(10, 1);

// A scratch folder for the files of one test.
struct TempDir {
    std::string path;
    TempDir()
    {
        char name[] = "/tmp/quenzar_sound_XXXXXX";
        path = mkdtemp(name) ? name : "/tmp";
    }
    ~TempDir() { std::string cmd = "rm -rf '" + path + "'"; (void)!system(cmd.c_str()); }
    // Replaces a file of the same name, and returns the path even if the file could not be opened.
    // Empty contents still make a file, one of length zero.
    std::string write(const char* name, const Bytes& b) const
    {
        std::string file = path + "/" + name;
        FILE* f = fopen(file.c_str(), "wb");
        if (f) {
            if (!b.empty())
                fwrite(b.data(), 1, b.size(), f);
            fclose(f);
        }
        return file;
    }
};

// Copies what the device holds, so the result can be compared after the voice is gone. Without
// bytes to read it returns an empty vector.
Bytes bufferBytes(PlatformVoice* sound)
{
    uint32_t length = 0;
    const uint8_t* p = headlessSoundBytes(sound, &length);
    return p ? Bytes(p, p + length) : Bytes();
}

// A file the reader refuses never reaches the device, so no buffer is
// made for a size the file does not hold; a few are refused by the device.
enum WaveResult { LOADS, READER_REFUSES, DEVICE_REFUSES };

// One file and how far it should get. READER_REFUSES means parseWave fails; DEVICE_REFUSES means
// parseWave accepts the file but loadWave still returns null; only LOADS uses data.
struct WaveCase {
    const char* name;
    Bytes file;
    WaveResult result;
    Bytes data;  // what the buffer must hold when it loads
};

std::vector<WaveCase> waveCases()
{
    // Nine bytes, an odd length, so chunk() has a pad byte to add or leave out.
    Bytes odd = samples(9, 3);
    // The first format record is two bytes short and the second is whole. The table expects a
    // refusal, so a good record later on must not make up for a bad first one.
    Bytes twoFmt = riff({chunk("fmt ", Bytes(pcm16.begin(), pcm16.begin() + 14)),
                         chunk("fmt ", pcm16), chunk("data", data10)});
    Bytes good = riff({chunk("fmt ", pcm16), chunk("data", data10)});
    // Three bytes are cut from the end: the data chunk still claims ten but only seven are left.
    Bytes truncatedData = good;
    truncatedData.resize(truncatedData.size() - 3);
    // At 100 samples a second ten minutes stay small: 600 s * 100 * 1 byte = 60000 here, and 600 *
    // 100 * 4 = 240000 for 16-bit stereo. The cases just past the limit add one sample for every
    // channel, hence 60001 and 240004.
    Bytes tenMinutes8 = samples(60000, 1);
    Bytes tenMinutes16 = samples(240000, 3);
    // Twelve bytes of RIFF header, eight of chunk header, and then only ten of the sixteen format
    // bytes.
    Bytes truncatedFmt = good;
    truncatedFmt.resize(12 + 8 + 10);
    // The rows come in three groups: files that load, files the reader refuses, and the length and
    // format limits. A lying size is harmless in the form header when it is too large, or in a
    // chunk after both fmt and data; ahead of them, or in one of them, it is fatal. The form size
    // 4 + 24 covers WAVE and the fmt chunk alone, so data lies outside the form though the file
    // holds it. A missing pad byte is forgiven only on the last chunk, since elsewhere it shifts
    // the next header by one.
    return {
        {"plain 16-byte format", good, LOADS, data10},
        {"18-byte format record", riff({chunk("fmt ", fmtBody(1, 1, 22050, 16, 2)), chunk("data", data10)}), LOADS, data10},
        {"40-byte format record", riff({chunk("fmt ", fmtBody(1, 2, 44100, 16, 24)), chunk("data", samples(12, 5))}), LOADS, samples(12, 5)},
        {"8-bit stereo", riff({chunk("fmt ", fmtBody(1, 2, 11025, 8)), chunk("data", data10)}), LOADS, data10},
        {"data ahead of fmt", riff({chunk("data", data10), chunk("fmt ", pcm16)}), LOADS, data10},
        {"odd chunk and its pad byte before data", riff({chunk("fmt ", pcm16), chunk("LIST", samples(3, 9)), chunk("data", data10)}), LOADS, data10},
        {"odd data chunk at the end", riff({chunk("fmt ", fmtBody(1, 1, 8000, 8)), chunk("data", odd)}), LOADS, odd},
        {"odd data chunk, pad byte missing", riff({chunk("fmt ", fmtBody(1, 1, 8000, 8)), chunk("data", odd, -1, false)}), LOADS, odd},
        {"form size past the file", riff({chunk("fmt ", pcm16), chunk("data", data10)}, 0xFFFFFFFF), LOADS, data10},
        {"chunks after data with lying sizes", riff({chunk("fmt ", pcm16), chunk("data", data10), chunk("junk", Bytes(4), 0xFFFFFFFF)}), LOADS, data10},

        {"float samples", riff({chunk("fmt ", fmtBody(3, 1, 22050, 32)), chunk("data", data10)}), READER_REFUSES, {}},
        {"extensible tag", riff({chunk("fmt ", fmtBody(0xFFFE, 1, 22050, 16, 24)), chunk("data", data10)}), READER_REFUSES, {}},
        {"14-byte fmt", riff({chunk("fmt ", Bytes(pcm16.begin(), pcm16.begin() + 14)), chunk("data", data10)}), READER_REFUSES, {}},
        {"first fmt short, second good", twoFmt, READER_REFUSES, {}},
        {"no data chunk", riff({chunk("fmt ", pcm16)}), READER_REFUSES, {}},
        {"no fmt chunk", riff({chunk("data", data10)}), READER_REFUSES, {}},
        {"odd chunk without its pad byte", riff({chunk("fmt ", pcm16), chunk("LIST", samples(3, 9), -1, false), chunk("data", data10)}), READER_REFUSES, {}},
        {"data size past the file", riff({chunk("fmt ", pcm16), chunk("data", data10, 11)}), READER_REFUSES, {}},
        {"data size 0xFFFFFFFF", riff({chunk("fmt ", pcm16), chunk("data", data10, 0xFFFFFFFF)}), READER_REFUSES, {}},
        {"file cut inside data", truncatedData, READER_REFUSES, {}},
        {"fmt size past the file", riff({chunk("data", data10), chunk("fmt ", pcm16, 0x7FFFFFF0)}), READER_REFUSES, {}},
        {"chunk size 0xFFFFFFFF before fmt", riff({chunk("junk", Bytes(4), 0xFFFFFFFF), chunk("fmt ", pcm16), chunk("data", data10)}), READER_REFUSES, {}},
        {"form ends before data", riff({chunk("fmt ", pcm16), chunk("data", data10)}, 4 + 24), READER_REFUSES, {}},
        {"form size below its type", riff({chunk("fmt ", pcm16), chunk("data", data10)}, 2), READER_REFUSES, {}},
        {"file cut inside fmt", truncatedFmt, READER_REFUSES, {}},
        {"header only", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}, READER_REFUSES, {}},
        {"not RIFF", [&] { Bytes b = good; b[3] = 'X'; return b; }(), READER_REFUSES, {}},
        {"not WAVE", [&] { Bytes b = good; b[8] = 'A'; return b; }(), READER_REFUSES, {}},
        {"empty file", Bytes(), READER_REFUSES, {}},
        // Ten minutes of the file's own format is the longest sound taken.
        {"ten minutes, 8-bit mono", riff({chunk("fmt ", fmtBody(1, 1, 100, 8)), chunk("data", tenMinutes8)}), LOADS, tenMinutes8},
        {"a sample past ten minutes, 8-bit mono", riff({chunk("fmt ", fmtBody(1, 1, 100, 8)), chunk("data", samples(60001, 2))}), DEVICE_REFUSES, {}},
        {"ten minutes, 16-bit stereo", riff({chunk("fmt ", fmtBody(1, 2, 100, 16)), chunk("data", tenMinutes16)}), LOADS, tenMinutes16},
        {"a sample past ten minutes, 16-bit stereo", riff({chunk("fmt ", fmtBody(1, 2, 100, 16)), chunk("data", samples(240004, 4))}), DEVICE_REFUSES, {}},
        {"eleven minutes at 1000 Hz", riff({chunk("fmt ", fmtBody(1, 1, 1000, 8)), chunk("data", samples(660000, 5))}), DEVICE_REFUSES, {}},
        {"empty data chunk", riff({chunk("fmt ", pcm16), chunk("data", Bytes())}), DEVICE_REFUSES, {}},
        {"24-bit samples", riff({chunk("fmt ", fmtBody(1, 1, 22050, 24)), chunk("data", samples(12, 1))}), DEVICE_REFUSES, {}},
        {"no channels", riff({chunk("fmt ", fmtBody(1, 0, 22050, 16)), chunk("data", data10)}), DEVICE_REFUSES, {}},
    };
}

// The sound module, the headless backend and the program keep their state in globals, so each test
// starts and ends with the same three resets. The device is left closed: a test that needs it
// calls initSound itself.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        releaseSound();
        headlessReset();
        // Tests that play sounds without touching the settings count on soundOn and musicOn both
        // being on after this.
        resetProgram();
    }
    void TearDown() override
    {
        // Must come before releaseSound, which tells the listener of each buffer it stops; those
        // stops would otherwise land in calls, which outlives the test.
        listenToSounds(nullptr);
        releaseSound();
        headlessReset();
        resetProgram();
    }
};

// Each case is tried twice: parseWave on the bytes in memory, then loadWave on the same bytes from
// disk. Comparing the two results tells a refusal by the reader from one by the device.
TEST_F(SoundTest, ReaderTakesOnlyWholePcmFiles)
{
    ASSERT_TRUE(initSound());
    TempDir dir;
    for (const WaveCase& c : waveCases()) {
        SCOPED_TRACE(c.name);
        WaveInfo info;
        bool parsed = parseWave(c.file.data(), (uint32_t)c.file.size(), &info);
        EXPECT_EQ(parsed, c.result != READER_REFUSES);
        if (parsed && c.result == LOADS) {
            // dataOffset counts from the start of the file, not from the start of the chunk, so it
            // can index the whole image directly.
            EXPECT_EQ(Bytes(c.file.begin() + info.dataOffset, c.file.begin() + info.dataOffset + info.dataLength), c.data);
        }
        // Every case reuses one file name. Opening with "wb" empties the file first, so nothing of
        // a longer earlier case is left behind a shorter one.
        PlatformVoice* sound = loadWave(dir.write("case.wav", c.file).c_str());
        EXPECT_EQ(sound != nullptr, c.result == LOADS);
        if (sound) {
            EXPECT_EQ(bufferBytes(sound), c.data);
            // This voice is not in soundBuffers, so the test has to release it itself.
            platformReleaseVoice(sound);
        }
    }
}

// A header that claims nearly 4 GB of samples in a sparse file that really
// is that long: refused from its header, before a byte of it is read.
TEST_F(SoundTest, HugeSoundIsRefusedBeforeItsSamplesAreRead)
{
    ASSERT_TRUE(initSound());
    TempDir dir;
    // Small enough that the sums below do not wrap in 32 bits: the form size is 36 more,
    // 0xFFFFFF24, and the file length 8 more again, 0xFFFFFF2C. It is still far past ten minutes
    // of pcm16, which is 600 * 44100 = 26460000 bytes.
    const uint32_t claimed = 0xFFFFFF00u;
    Bytes head = riff({chunk("fmt ", pcm16), chunk("data", Bytes(), claimed)});
    put32(head, 0);  // a first sample, so the file starts as a real one would
    std::string path = dir.write("huge.wav", Bytes());
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    Bytes fixedHead = head;
    uint32_t riffSize = (uint32_t)(4 + 8 + pcm16.size() + 8 + claimed);
    // riff() filled in the size of the few bytes it was given, so bytes 4 to 7 are overwritten,
    // low byte first, with the size of the file as it will be.
    for (int i = 0; i < 4; i++)
        fixedHead[4 + i] = (uint8_t)(riffSize >> (8 * i));
    ASSERT_EQ(fwrite(fixedHead.data(), 1, fixedHead.size(), f), fixedHead.size());
    fclose(f);
    // Lengthening a file with truncate leaves a hole that reads as zeros, so the size in the
    // header is true without gigabytes being written.
    ASSERT_EQ(truncate(path.c_str(), (off_t)(8 + riffSize)), 0);
    time_t start = time(nullptr);
    EXPECT_EQ(loadWave(path.c_str()), nullptr);
    // time() counts whole seconds, so the bound has to allow for a tick or two that falls within a
    // quick call.
    EXPECT_LE(time(nullptr) - start, 2) << "refused from the header alone";
}

// Two channels of 8 bits give a blockAlign of 2 and 11025 * 2 = 22050 bytes a second. The 18-byte
// record shows that its two extra bytes do not disturb the fields.
TEST_F(SoundTest, ReaderKeepsTheFormatRecord)
{
    Bytes file = riff({chunk("fmt ", fmtBody(1, 2, 11025, 8, 2)), chunk("data", data10)});
    WaveInfo info;
    ASSERT_TRUE(parseWave(file.data(), (uint32_t)file.size(), &info));
    EXPECT_EQ(info.format.formatTag, 1);
    EXPECT_EQ(info.format.channels, 2);
    EXPECT_EQ(info.format.samplesPerSec, 11025u);
    EXPECT_EQ(info.format.avgBytesPerSec, 22050u);
    EXPECT_EQ(info.format.blockAlign, 2);
    EXPECT_EQ(info.format.bitsPerSample, 8);
    EXPECT_EQ(info.dataLength, 10u);
}

TEST_F(SoundTest, MissingFileAndClosedDeviceGiveNoBuffer)
{
    TempDir dir;
    std::string good = dir.write("good.wav", riff({chunk("fmt ", pcm16), chunk("data", data10)}));
    // The same file loads at the end of the test, so only the closed device can be the cause here.
    EXPECT_EQ(loadWave(good.c_str()), nullptr);  // no device yet
    ASSERT_TRUE(initSound());
    EXPECT_EQ(loadWave((dir.path + "/absent.wav").c_str()), nullptr);
    EXPECT_EQ(loadWave(dir.path.c_str()), nullptr);  // a folder, not a file
    std::string pipe = dir.path + "/pipe.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer. If loadWave did that, the test would
    // hang here rather than fail.
    EXPECT_EQ(loadWave(pipe.c_str()), nullptr) << "a pipe with no writer neither loads nor waits";
    PlatformVoice* sound = loadWave(good.c_str());
    EXPECT_NE(sound, nullptr);
    platformReleaseVoice(sound);
}

// ---- the seven buffers ----------------------------------------------------------

struct Call {
    // One of the SOUND_CALL_ values, as handed to the listener.
    int op;
    int id;
    // EXPECT_EQ on two vectors of Call needs this to compare them entry by entry.
    bool operator==(const Call& o) const { return op == o.op && id == o.id; }
};
// The listener is a plain function with no argument for a test's own data, so the log is a global.
// Tests clear it just before the calls they want to check.
std::vector<Call> calls;

void recordCall(int op, int id)
{
    calls.push_back({op, id});
}

// Every sound loaded from its own file, each with its own samples.
class LoadedSoundTest : public SoundTest {
protected:
    // Made with the fixture, before SetUp, and removed with it after TearDown, by which time the
    // process has left the folder again.
    TempDir dir;
    std::string oldDir;
    void SetUp() override
    {
        SoundTest::SetUp();
        char cwd[4096];
        oldDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        // Seeds 40 apart, from 0 to 240 for seven sounds, do not wrap in a byte, so no two files
        // begin with the same sample.
        for (int id = 0; id < SOUND_COUNT; id++)
            dir.write(soundFileNames[id], riff({chunk("fmt ", pcm16), chunk("data", samples(8, (uint8_t)(40 * id)))}));
        // The sound file names carry no folder, so loadSounds finds them through the current
        // directory. It stays changed until TearDown.
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        ASSERT_TRUE(initSound());
        loadSounds();
        calls.clear();
        // Attached last, so that the log holds only what the test itself causes and nothing from
        // loading.
        listenToSounds(recordCall);
    }
    void TearDown() override
    {
        (void)!chdir(oldDir.c_str());
        SoundTest::TearDown();
    }
};

// Two buffers swapped or filled from the same file would show up here, as each id expects its own
// seed.
TEST_F(LoadedSoundTest, LoadsEachFileIntoItsOwnBuffer)
{
    for (int id = 0; id < SOUND_COUNT; id++) {
        SCOPED_TRACE(soundIdName(id));
        EXPECT_EQ(bufferBytes(soundBuffers[id]), samples(8, (uint8_t)(40 * id)));
    }
}

// Covers two ways to be absent: most files do not exist, and music.wav exists but is no RIFF file.
// Either one must leave its own buffer null without keeping blast.wav from loading.
TEST_F(SoundTest, MissingFilesStayAbsent)
{
    TempDir dir;
    char cwd[4096];
    std::string oldDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    dir.write("blast.wav", riff({chunk("fmt ", pcm16), chunk("data", data10)}));
    dir.write("music.wav", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    ASSERT_TRUE(initSound());
    loadSounds();
    (void)!chdir(oldDir.c_str());
    for (int id = 0; id < SOUND_COUNT; id++) {
        SCOPED_TRACE(soundIdName(id));
        EXPECT_EQ(soundBuffers[id] != nullptr, id == SOUND_BLAST);
    }
    // One sound without a file and one with a refused file: with no buffer behind them, starts and
    // stops are not even told to the listener.
    calls.clear();
    listenToSounds(recordCall);
    playSound(SOUND_KILL);
    startMusic();
    stopSound(SOUND_MUSIC);
    EXPECT_TRUE(calls.empty());
}

// The files the build ships are read by the game's own reader, whole.
TEST_F(SoundTest, ShippedSoundsAllLoad)
{
    char cwd[4096];
    std::string oldDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    ASSERT_EQ(chdir(QUENZAR_DATA_DIR), 0);
    ASSERT_TRUE(initSound());
    loadSounds();
    (void)!chdir(oldDir.c_str());
    for (int id = 0; id < SOUND_COUNT; id++) {
        SCOPED_TRACE(soundFileNames[id]);
        ASSERT_NE(soundBuffers[id], nullptr);
        // The process is back in oldDir by now, so the path is built from the data folder, the
        // same one that chdir was given from there.
        FILE* f = fopen((std::string(QUENZAR_DATA_DIR) + "/" + soundFileNames[id]).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        Bytes file;
        uint8_t block[65536];
        size_t n;
        while ((n = fread(block, 1, sizeof block, f)) > 0)
            file.insert(file.end(), block, block + n);
        fclose(f);
        WaveInfo info;
        ASSERT_TRUE(parseWave(file.data(), (uint32_t)file.size(), &info));
        // The expected bytes are cut from the file read here independently, so a buffer that is
        // short or shifted fails even though it loaded.
        EXPECT_EQ(bufferBytes(soundBuffers[id]),
                  Bytes(file.begin() + info.dataOffset, file.begin() + info.dataOffset + info.dataLength));
    }
}

const int S = SOUND_CALL_STOP, P = SOUND_CALL_PLAY, L = SOUND_CALL_LOOP;

// Effects obey soundOn and music obeys musicOn, for stops as well as starts. Each row sets both
// switches, acts, and then checks the listener's log against the device's own counters.
TEST_F(LoadedSoundTest, SettingsGateStartsAndStops)
{
    struct Gate {
        const char* name;
        bool soundOn, musicOn;
        // A bare function pointer is enough because the lambdas in the table capture nothing.
        void (*act)();
        std::vector<Call> want;
    };
    const Gate gates[] = {
        {"effect plays", true, true, [] { playSound(SOUND_BLAST); }, {{P, SOUND_BLAST}}},
        {"effect silent without soundOn", false, true, [] { playSound(SOUND_BLAST); }, {}},
        {"effect stops", true, false, [] { stopSound(SOUND_WIN); }, {{S, SOUND_WIN}}},
        {"effect not stopped without soundOn", false, true, [] { stopSound(SOUND_WIN); }, {}},
        {"music loops without soundOn", false, true, [] { startMusic(); }, {{L, SOUND_MUSIC}}},
        {"music silent without musicOn", true, false, [] { startMusic(); }, {}},
        {"music stops without soundOn", false, true, [] { stopSound(SOUND_MUSIC); }, {{S, SOUND_MUSIC}}},
        {"music not stopped without musicOn", true, false, [] { stopSound(SOUND_MUSIC); }, {}},
        {"second start restarts", true, true, [] { playSound(SOUND_MDEAT); playSound(SOUND_MDEAT); },
         {{P, SOUND_MDEAT}, {P, SOUND_MDEAT}}},
        {"numbers that are no sound", true, true, [] { playSound(-1); playSound(SOUND_COUNT); stopSound(SOUND_COUNT); }, {}},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        settings.soundOn = g.soundOn;
        settings.musicOn = g.musicOn;
        // The buffers are shared by all rows and their start counts keep growing, so each row is
        // judged by the difference: two plays of SOUND_MDEAT must add exactly 2.
        uint32_t startsBefore[SOUND_COUNT];
        for (int id = 0; id < SOUND_COUNT; id++)
            startsBefore[id] = headlessSoundStarts(soundBuffers[id]);
        calls.clear();
        g.act();
        EXPECT_EQ(calls, g.want);
        // What was told is what the device was asked.
        for (int id = 0; id < SOUND_COUNT; id++) {
            uint32_t starts = 0;
            // Plays and loops both count as a start; a stop adds nothing.
            for (const Call& c : g.want)
                starts += c.id == id && c.op != S;
            EXPECT_EQ(headlessSoundStarts(soundBuffers[id]) - startsBefore[id], starts) << soundIdName(id);
        }
        // Rows that expect no call are left out, as the sound may still be playing from an earlier
        // row: SOUND_BLAST is started in the first row and not stopped before the second.
        if (!g.want.empty()) {
            const Call& last = g.want.back();
            EXPECT_EQ(headlessSoundPlaying(soundBuffers[last.id]), last.op != S);
            EXPECT_EQ(headlessSoundLooping(soundBuffers[last.id]), last.op == L);
        }
    }
}

// Since stops are gated too, a sound that is playing when its setting goes off cannot be stopped
// through stopSound until the setting is on again.
TEST_F(LoadedSoundTest, TurningASettingOffLeavesThePlayingSoundAlone)
{
    playSound(SOUND_PICKUP);
    startMusic();
    settings.soundOn = false;
    settings.musicOn = false;
    stopSound(SOUND_PICKUP);
    stopSound(SOUND_MUSIC);
    EXPECT_TRUE(headlessSoundPlaying(soundBuffers[SOUND_PICKUP]));
    EXPECT_TRUE(headlessSoundPlaying(soundBuffers[SOUND_MUSIC]));
    settings.soundOn = true;
    settings.musicOn = true;
    stopSound(SOUND_PICKUP);
    stopSound(SOUND_MUSIC);
    EXPECT_FALSE(headlessSoundPlaying(soundBuffers[SOUND_PICKUP]));
    EXPECT_FALSE(headlessSoundPlaying(soundBuffers[SOUND_MUSIC]));
}

// Nothing has been started here, so the list shows that idle buffers are stopped as well. The
// order of the entries is part of what is checked.
TEST_F(LoadedSoundTest, ReleaseStopsEveryBufferInOrderAndClosesTheDevice)
{
    releaseSound();
    const std::vector<Call> want = {
        {S, SOUND_TADA}, {S, SOUND_MUSIC}, {S, SOUND_BLAST}, {S, SOUND_KILL},
        {S, SOUND_WIN}, {S, SOUND_PICKUP}, {S, SOUND_MDEAT},
    };
    EXPECT_EQ(calls, want);
    for (int id = 0; id < SOUND_COUNT; id++)
        EXPECT_EQ(soundBuffers[id], nullptr) << soundIdName(id);
    // Sixteen bytes are eight whole 16-bit mono samples, a sound of ordinary format and length, so
    // the null result comes from the closed device and not from the contents.
    PcmFormat format = {1, 22050, 16};
    const uint8_t sixteen[16] = {};
    EXPECT_EQ(platformCreateVoice(&format, sixteen, 16), nullptr);  // the device is gone
    calls.clear();
    releaseSound();  // a second release finds nothing
    playSound(SOUND_TADA);
    EXPECT_TRUE(calls.empty());
}

// All the files are good, so the missing device alone must account for the null buffers. Loading,
// playing, stopping and releasing are all still called, as each has to cope with a failed
// initSound.
TEST_F(SoundTest, DeviceFailureLeavesEverythingAbsent)
{
    TempDir dir;
    char cwd[4096];
    std::string oldDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    for (int id = 0; id < SOUND_COUNT; id++)
        dir.write(soundFileNames[id], riff({chunk("fmt ", pcm16), chunk("data", data10)}));
    // Set after SetUp has reset the backend and before initSound, the call that is meant to fail.
    ASSERT_TRUE(headlessSetFail("sound"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    EXPECT_FALSE(initSound());
    loadSounds();
    (void)!chdir(oldDir.c_str());
    for (int id = 0; id < SOUND_COUNT; id++)
        EXPECT_EQ(soundBuffers[id], nullptr) << soundIdName(id);
    calls.clear();
    listenToSounds(recordCall);
    playSound(SOUND_BLAST);
    startMusic();
    stopSound(SOUND_MUSIC);
    releaseSound();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
