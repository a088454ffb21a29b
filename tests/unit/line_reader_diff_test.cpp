// The line reader against a plain reference written from the line rules, over
// many random files with CR, LF, NUL and 1Ah mixed in (a fixed seed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/internal.h"
#include "support/script_host.h"

namespace {

// The lines of a stored file by the rules: nothing from the first 1Ah on; CR
// ends a line and takes an LF straight after it; an LF is kept, and so is a
// CR that comes straight after kept LFs; NUL is dropped as if it were not there.
std::vector<std::string> ReferenceLines(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    bool afterLineFeed = false;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\0') continue;
      if (c == '\r' && !afterLineFeed) {
        ++i;
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      line += c;
      afterLineFeed = c == '\n';
    }
    lines.push_back(line);
  }
  return lines;
}

// A random file: mostly letters, with the bytes the rules treat apart mixed
// in, now and then a line longer than one 255-byte piece or one buffer.
std::string RandomFile(std::mt19937& random) {
  static const char Special[] = {'\r', '\r', '\n', '\n', '\0', '\xFF', '\t'};
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> length(0, 600);
  std::string bytes;
  const int n = length(random);
  for (int k = 0; k < n; ++k) {
    const int p = percent(random);
    if (p < 60) {
      bytes += static_cast<char>('a' + p % 26);
    } else if (p < 96) {
      bytes += Special[p % 7];
    } else if (p == 96) {
      bytes += '\x1A';  // rare, as everything after it is never read
    } else {
      bytes += std::string(static_cast<std::size_t>(length(random)), 'x');
    }
  }
  return bytes;
}

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

TEST(LineReaderDifferential, RandomFilesGiveTheReferenceLines) {
  char path[] = "/tmp/lumivane-diff-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::mt19937 random(20240607);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = RandomFile(random);
    std::FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    ScriptHost::Install();
    std::vector<std::string> lines;
    std::int32_t length = -1;
    const int status = ScriptHost::RunToExit([&] {
      TextFile::OpenForInput(path, 1);
      length = TextFile::Length(1);
      while (!TextFile::AtEnd(1)) lines.push_back(TextFile::ReadLine(1));
      TextFile::Close({1});
      FatalStop::EndProgram();
    });
    ASSERT_EQ(status, 0) << "round " << round << ": " << Escaped(bytes);
    ASSERT_EQ(length, static_cast<std::int32_t>(bytes.size())) << "round " << round;
    const std::vector<std::string> expected = ReferenceLines(bytes);
    ASSERT_EQ(lines.size(), expected.size()) << "round " << round << ": " << Escaped(bytes);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      ASSERT_EQ(Escaped(lines[k]), Escaped(expected[k])) << "round " << round << ", line " << k << ": "
                                                         << Escaped(bytes);
    }
  }
  std::remove(path);
}

}  // namespace
