// A share link as quenzar-levels unlink reads one, on any bytes: refused in
// its line or read to a text no larger than a pack, and that text linked
// again reads back to itself; any bytes linked read back as they were.
#include <string>
#include "core/levelsource.h"
#include "harness.h"
#include "link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input((const char*)data, size), text, again, why;
    if (packFromLink(input, &text, &why)) {
        fuzzCheck(text.size() <= MAX_PACK_BYTES, "a link read to more than a pack");
        fuzzCheck(packFromLink(packLink(text, ""), &again, &why) && again == text, "a link's text does not link back");
    } else {
        fuzzCheck(!why.empty() && why.find('\n') == std::string::npos, "a refused link is not said in one line");
    }
    fuzzCheck(packFromLink(packLink(input, "http://a/"), &again, &why) && again == input,
              "bytes linked do not read back as they were");
    return 0;
}
