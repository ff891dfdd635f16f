// What every fuzz target shares: a scratch folder of its own to run in, and
// the input written there as a file for the loaders that read files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Once per process: into a fresh temporary folder holding copies of the
// game's data (never links: the game writes its files where it runs), the
// folder removed at exit.
void fuzzEnterScratch();
// The bytes as the file `name` in the scratch folder; aborts when it fails,
// since every later step would test nothing.
void fuzzWriteFile(const char* name, const uint8_t* data, size_t size);
// The bytes as a read-only stream that behaves as a regular file holding
// them would (a seek past the end is allowed, reads there find the end),
// without the file: for the loaders that take a stream. Read-only; the
// bytes must outlive it.
FILE* fuzzOpenBytes(const uint8_t* data, size_t size);
// The whole file, or empty when it cannot be read.
size_t fuzzReadFile(const char* name, uint8_t* out, size_t capacity);
// Aborts with a message when `ok` is false: a broken invariant is a finding.
void fuzzCheck(bool ok, const char* what);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
