// The files of the platform: a replaced file's old tail, copied by the
// kernel where it can and through a bounded buffer where it cannot.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "platform/platform.h"

namespace {

typedef std::vector<uint8_t> Bytes;

std::string scratchFolder(const char* under)
{
    std::string tmpl = std::string(under) + "/quenzar-files-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    return mkdtemp(name.data()) ? name.data() : "";
}

Bytes readAll(const std::string& path)
{
    Bytes b;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return b;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
    return b;
}

// The source: `size` bytes, holes except for the stretches given.
struct Stretch {
    off_t at;
    size_t length;
};

Bytes makeSource(const std::string& path, off_t size, const std::vector<Stretch>& data)
{
    Bytes want((size_t)size, 0);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    for (const Stretch& s : data) {
        Bytes piece(s.length);
        for (size_t i = 0; i < s.length; i++)
            piece[i] = want[(size_t)s.at + i] = (uint8_t)(s.at + i * 13 + 1);
        EXPECT_EQ(pwrite(fd, piece.data(), piece.size(), s.at), (ssize_t)piece.size());
    }
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
    return want;
}

}  // namespace

// What lies past the offset, and only that, follows what was written; the
// same whether the copy stays on one file system or crosses to another,
// where the kernel cannot copy and the buffer loop does.
TEST(PlatformFiles, AppendTailAddsWhatLiesPastTheOffset)
{
    std::string src = scratchFolder("/tmp");
    ASSERT_FALSE(src.empty());
    std::vector<std::string> outFolders = {src};
    std::string other = scratchFolder("/dev/shm");
    if (!other.empty())
        outFolders.push_back(other);
    struct Case {
        const char* what;
        off_t size;  // -1: no source file
        std::vector<Stretch> data;
        uint64_t offset;
    };
    const Case cases[] = {
        {"no old file", -1, {}, 240},
        {"shorter than the offset", 100, {{0, 100}}, 240},
        {"exactly the offset", 240, {{0, 240}}, 240},
        {"dense, several buffers long", 300000, {{0, 300000}}, 240},
        {"sparse, data in two places", 3 << 20, {{0, 240}, {1 << 20, 5000}, {(3 << 20) - 10, 10}}, 240},
        {"sparse to its end", 2 << 20, {{0, 240}, {4096, 100}}, 240},
        {"offset inside a stretch", 70000, {{0, 70000}}, 12345},
    };
    const Bytes head = {'H', 'E', 'A', 'D'};
    for (const std::string& folder : outFolders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " into " + folder);
            std::string from = src + "/old.dat";
            unlink(from.c_str());
            Bytes old = c.size >= 0 ? makeSource(from, c.size, c.data) : Bytes();
            std::string to = folder + "/new.dat";
            FILE* out = fopen(to.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(fwrite(head.data(), 1, head.size(), out), head.size());
            EXPECT_TRUE(platformAppendTail(out, from.c_str(), c.offset));
            ASSERT_EQ(fclose(out), 0);
            Bytes want = head;
            if (old.size() > c.offset)
                want.insert(want.end(), old.begin() + (long)c.offset, old.end());
            Bytes got = readAll(to);
            EXPECT_EQ(got.size(), want.size());
            EXPECT_TRUE(got == want);
        }
    }
    for (const std::string& folder : outFolders) {
        std::string cmd = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
}
