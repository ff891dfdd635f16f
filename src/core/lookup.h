// Finding an entry of one of the game's constant tables.
#pragma once
#include <cstddef>

// The first entry of `table` that `matches`, or null when none does.
template <typename Entry, size_t N, typename Match>
constexpr const Entry* findEntry(const Entry (&table)[N], Match matches)
{
    for (const Entry& e : table)
        if (matches(e))
            return &e;
    return nullptr;
}
