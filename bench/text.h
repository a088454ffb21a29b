// The benchmarks' input: text lines of 0 to 120 printable characters, each
// ended by CR LF, from a fixed seed.
#pragma once

#include <cstdint>
#include <string>

// Writes at least `bytes` bytes of lines to the file; returns the number of lines.
std::int64_t WriteGeneratedText(const std::string& path, std::int64_t bytes);
