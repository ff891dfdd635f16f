// Script lines on a key, for tests that write scripts and recordings.
#pragma once
#include <cstdint>
#include <string>
#include "platform/keycodes.h"

// "key 32" for a press of Space, "hold 39" for Right held.
inline std::string keyLine(const char* command, int32_t vk)
{
    return std::string(command) + " " + std::to_string(vk);
}
