// A file's whole text, for tests that look at what a program wrote.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
