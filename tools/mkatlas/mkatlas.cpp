// placeholder: a black atlas until the artwork lands
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>
static void put32(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 4; i++) v.push_back((x >> (8 * i)) & 255); }
static void put16(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 2; i++) v.push_back((x >> (8 * i)) & 255); }
static bool save(const std::string& p, const std::vector<uint8_t>& v) { FILE* f = fopen(p.c_str(), "wb"); if (!f) return false; fwrite(v.data(), 1, v.size(), f); fclose(f); return true; }
int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    std::string dir = argv[1];
    std::vector<uint8_t> d;
    put32(d, 40); put32(d, 640); put32(d, 1760); put16(d, 1); put16(d, 8); put32(d, 0); put32(d, 1126400);
    put32(d, 3780); put32(d, 3780); put32(d, 0); put32(d, 0);
    for (int i = 0; i < 256; i++) { uint8_t g = 255 - i; d.push_back(g); d.push_back(g); d.push_back(g); d.push_back(0); }
    d.resize(d.size() + 1126400, 255);
    std::vector<uint8_t> icon(32 * 32 * 4, 200);
    std::vector<uint8_t> sprites(8000, 0);
    return save(dir + "/atlas.dib", d) && save(dir + "/icon.rgba", icon) && save(dir + "/sprites.bin", sprites) ? 0 : 1;
}
