/*
 * Finds a built-in resource by scanning the table for its id until the entry whose data is null.
 */
#include "platform/platform.h"
#include "platform/resources.h"

const uint8_t* platformFindResource(int resourceId, size_t* size)
{
    for (const BuiltinResource* r = builtinResources; r->data; r++) {
        if (r->id == resourceId) {
            if (size)
                *size = r->size;
            return r->data;
        }
    }
    return nullptr;
}
