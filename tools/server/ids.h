// Random ids and tokens, and the hashes the server keeps of what it is sent.
#pragma once
#include <string>

// `bytes` random bytes from the system, as lowercase hex.
std::string randomHex(size_t bytes);
// SHA-256, as lowercase hex.
std::string sha256Hex(const std::string& data);
// Equal, in a time that does not depend on where two secrets differ.
bool sameSecret(const std::string& a, const std::string& b);
