// The benchmarks' generated text.
#include "text.h"

#include <cstdio>
#include <random>
#include <stdexcept>

// Fills the file in chunks of about 1 MB from one seeded generator; a line is begun only while the
// total is short of the target, so the file may end up to 121 bytes over it.
std::int64_t WriteGeneratedText(const std::string& path, std::int64_t bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::mt19937_64 random(0x4C554D49);
  std::string chunk;
  std::int64_t written = 0, lines = 0;
  while (written < bytes) {
    chunk.clear();
    while (chunk.size() < (1 << 20) && written + static_cast<std::int64_t>(chunk.size()) < bytes) {
      const std::uint64_t r = random();
      const int length = static_cast<int>(r % 121);
      std::uint64_t bits = random();
      for (int i = 0; i < length; ++i) {
        // One 64-bit draw gives nine characters at most, since 95^9, about 6.3e17, still fits
        // below 2^64.
        if (i % 9 == 8) bits = random();
        chunk += static_cast<char>(32 + bits % 95);
        bits /= 95;
      }
      chunk += "\r\n";
      ++lines;
    }
    std::fwrite(chunk.data(), 1, chunk.size(), f);
    written += static_cast<std::int64_t>(chunk.size());
  }
  std::fclose(f);
  return lines;
}
