// The resources built into the program, found by id; some hidden for tests.
#include "display/surface/resources.h"
#include <set>

static std::set<int> hidden;

const uint8_t* findResource(int resourceId, size_t* size)
{
    if (hidden.count(resourceId))
        return nullptr;
    for (const BuiltinResource* r = builtinResources; r->data; r++) {
        if (r->id == resourceId) {
            if (size)
                *size = r->size;
            return r->data;
        }
    }
    return nullptr;
}

void hideResource(int resourceId)
{
    hidden.insert(resourceId);
}

void showAllResources()
{
    hidden.clear();
}
