// The table of resources built into the program, made by tools/embed.
#pragma once

struct BuiltinResource {
    int id;
    const unsigned char* data;
    unsigned size;
};

// Ends with an entry whose data is null.
extern const BuiltinResource builtinResources[];
