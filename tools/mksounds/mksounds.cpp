// placeholder: silent sounds until the synthesiser lands
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>
static void put32(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 4; i++) v.push_back((x >> (8 * i)) & 255); }
static void put16(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 2; i++) v.push_back((x >> (8 * i)) & 255); }
int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const char* names[] = {"tada", "blast", "kill", "win", "music", "pickup", "mdeat"};
    for (const char* n : names) {
        uint32_t samples = 2205;
        std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
        put32(v, 36 + samples * 2);
        v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put32(v, 16); put16(v, 1); put16(v, 1); put32(v, 22050); put32(v, 44100); put16(v, 2); put16(v, 16);
        v.insert(v.end(), {'d', 'a', 't', 'a'});
        put32(v, samples * 2);
        v.resize(v.size() + samples * 2, 0);
        FILE* f = fopen((std::string(argv[1]) + "/" + n + ".wav").c_str(), "wb");
        if (!f) return 1;
        fwrite(v.data(), 1, v.size(), f);
        fclose(f);
    }
    return 0;
}
