// The resources built into the program: the atlas picture and the icon.
#pragma once
#include <cstddef>
#include <cstdint>

struct BuiltinResource {
    int id;
    const unsigned char* data;
    unsigned size;
};

// Made by tools/embed; ends with an entry whose data is null.
extern const BuiltinResource builtinResources[];

// The bytes of a resource, or null when the program has none by that id.
const uint8_t* findResource(int resourceId, size_t* size);
// From now on the resource is missing, as in a build without it; for the
// runner's start-up failures and the tests. A fresh start brings it back.
void hideResource(int resourceId);
void showAllResources();
