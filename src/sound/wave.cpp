// The RIFF/WAVE reader: finds the PCM format and the samples of a WAV file
// and makes a voice of them.
#include <sys/types.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "core/bytes.h"
#include "sound/sound.h"

// Where the bytes come from: an open file or a block of memory. Nothing is
// ever read beyond `size`, whatever the chunk headers claim.
struct WaveSource {
    FILE* file;
    const uint8_t* bytes;
    uint64_t size;
};

static bool readAt(const WaveSource* src, uint64_t offset, void* dst, uint32_t count)
{
    if (offset > src->size || count > src->size - offset)
        return false;
    if (src->bytes) {
        memcpy(dst, src->bytes + offset, count);
        return true;
    }
    if (fseeko(src->file, (off_t)offset, SEEK_SET) != 0)
        return false;
    return fread(dst, 1, count, src->file) == count;
}

bool playableFormat(const WaveFormat* f)
{
    return f->formatTag == 1 && (f->channels == 1 || f->channels == 2) &&
           (f->bitsPerSample == 8 || f->bitsPerSample == 16) &&
           f->blockAlign == f->channels * f->bitsPerSample / 8 &&
           f->samplesPerSec >= 100 && f->samplesPerSec <= 200000;
}

// The first chunk with this id among the sub-chunks from formStart to
// formEnd. A chunk passed on the way, or the one found, that claims more
// bytes than the form still holds makes the whole file unreadable: its
// sizes cannot be trusted.
static bool findChunk(const WaveSource* src, uint64_t formStart, uint64_t formEnd,
                      const char* id, uint64_t* dataStart, uint32_t* size)
{
    uint64_t pos = formStart;
    while (pos + 8 <= formEnd) {
        uint8_t header[8];
        if (!readAt(src, pos, header, 8))
            return false;
        uint32_t chunkSize = readLe32(header + 4);
        uint64_t start = pos + 8;
        if (chunkSize > formEnd - start)
            return false;
        if (memcmp(header, id, 4) == 0) {
            *dataStart = start;
            *size = chunkSize;
            return true;
        }
        pos = start + chunkSize + (chunkSize & 1);
    }
    return false;
}

static bool readWave(const WaveSource* src, WaveInfo* info)
{
    uint8_t header[12];
    if (!readAt(src, 0, header, 12))
        return false;
    if (memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    uint32_t riffSize = readLe32(header + 4);
    if (riffSize < 4)
        return false;
    // A form that claims more than the file holds ends with the file; what
    // is inside it must still be all there.
    uint64_t formEnd = 8 + (uint64_t)riffSize;
    if (formEnd > src->size)
        formEnd = src->size;
    const uint64_t firstChunk = 12;

    uint64_t fmtStart;
    uint32_t fmtSize;
    if (!findChunk(src, firstChunk, formEnd, "fmt ", &fmtStart, &fmtSize))
        return false;
    if (fmtSize < 16)
        return false;
    uint8_t record[16];
    if (!readAt(src, fmtStart, record, 16))
        return false;
    WaveFormat format;
    format.formatTag = readLe16(record);
    format.channels = readLe16(record + 2);
    format.samplesPerSec = readLe32(record + 4);
    format.avgBytesPerSec = readLe32(record + 8);
    format.blockAlign = readLe16(record + 12);
    format.bitsPerSample = readLe16(record + 14);
    if (format.formatTag != 1)
        return false;

    // The samples are searched for from the first sub-chunk again, so a
    // "data" chunk ahead of "fmt " is found too.
    uint64_t dataStart;
    uint32_t dataSize;
    if (!findChunk(src, firstChunk, formEnd, "data", &dataStart, &dataSize))
        return false;
    if (dataStart > UINT32_MAX)
        return false;
    info->format = format;
    info->dataOffset = (uint32_t)dataStart;
    info->dataLength = dataSize;
    return true;
}

bool parseWave(const uint8_t* bytes, uint32_t size, WaveInfo* info)
{
    if (!bytes)
        return false;
    WaveSource src = {nullptr, bytes, size};
    return readWave(&src, info);
}

// No sound of the game lasts longer; a header claiming more is refused
// before any of its samples are read.
constexpr uint64_t LONGEST_SOUND_SECONDS = 600;

static PlatformVoice* makeVoice(FILE* file, const WaveInfo* info)
{
    if (!playableFormat(&info->format) || info->dataLength == 0)
        return nullptr;
    uint64_t bytesPerSecond = (uint64_t)info->format.samplesPerSec * info->format.blockAlign;
    if (info->dataLength > LONGEST_SOUND_SECONDS * bytesPerSecond)
        return nullptr;
    // Read in pieces, so the buffer only grows as far as the file really
    // holds samples, whatever its size said a moment ago.
    if (fseeko(file, (off_t)info->dataOffset, SEEK_SET) != 0)
        return nullptr;
    std::vector<uint8_t> samples;
    const size_t piece = 1 << 16;
    while (samples.size() < info->dataLength) {
        size_t want = info->dataLength - samples.size();
        if (want > piece)
            want = piece;
        size_t at = samples.size();
        samples.resize(at + want);
        if (fread(samples.data() + at, 1, want, file) != want)
            return nullptr;
    }
    const PcmFormat pcm = {info->format.channels, info->format.samplesPerSec, info->format.bitsPerSample};
    return platformCreateVoice(&pcm, samples.data(), info->dataLength);
}

PlatformVoice* readWaveFile(FILE* file)
{
    off_t size = -1;
    if (fseeko(file, 0, SEEK_END) == 0)
        size = ftello(file);
    if (size < 0)
        return nullptr;
    WaveSource src = {file, nullptr, (uint64_t)size};
    WaveInfo info;
    return readWave(&src, &info) ? makeVoice(file, &info) : nullptr;
}

PlatformVoice* loadWave(const char* fileName)
{
    FILE* file = platformOpenRead(fileName);
    if (!file)
        return nullptr;
    PlatformVoice* sound = readWaveFile(file);
    fclose(file);
    return sound;
}
