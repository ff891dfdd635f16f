// placeholder: a level file with no levels until the levels land
#include <cstdio>
#include <cstdint>
#include <vector>
int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    std::vector<uint8_t> out(35, 0);
    FILE* s = fopen(argv[2], "rb");
    if (!s) return 1;
    uint8_t buf[8000] = {};
    size_t n = fread(buf, 1, sizeof buf, s);
    fclose(s);
    if (n != 8000) return 1;
    out.insert(out.end(), buf, buf + 8000);
    FILE* f = fopen(argv[1], "wb");
    if (!f) return 1;
    fwrite(out.data(), 1, out.size(), f);
    fclose(f);
    return 0;
}
