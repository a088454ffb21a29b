// The item taken from a typed line, against the rule written out plainly:
// leading blanks skipped, a quoted text up to its closing quote, otherwise up
// to a comma with trailing blanks dropped, and nothing may follow the item.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/cp437.h"
#include "console/internal.h"
#include "support/script_host.h"

namespace {

constexpr std::size_t LongestLine = 255;

bool Skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::optional<std::string> ExpectedItem(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && Skipped(line[i])) ++i;
  if (i == line.size()) return std::string{};
  std::string item;
  if (line[i] == '"') {
    for (++i; i < line.size() && line[i] != '"'; ++i) item += line[i];
    if (i == line.size()) return item;
    for (++i; i < line.size() && Skipped(line[i]); ++i) {
    }
    if (i != line.size()) return std::nullopt;
    return item;
  }
  for (; i < line.size() && line[i] != ','; ++i) item += line[i];
  if (i != line.size()) return std::nullopt;
  while (!item.empty() && item.back() == ' ') item.pop_back();
  return item;
}

// The characters the editor stores as typed: 32 to 255 but 127 (the
// terminal's Backspace), and the control characters shown as glyphs.
bool Storable(unsigned char c) {
  if (c >= 32) return c != 127;
  return c == 1 || c == 4 || c == 15 || c == 16 || c == 17 || c == 19 || (c >= 22 && c <= 26);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line;
  std::string typed;  // the line as the terminal sends it: UTF-8 for code page 437
  for (std::size_t i = 0; i < size && line.size() < LongestLine; ++i) {
    unsigned char c = data[i];
    if (!Storable(c)) c = c % 2 ? ',' : '"';
    line += static_cast<char>(c);
    if (c < 0x80) {
      typed += static_cast<char>(c);
    } else {
      Cp437::AppendUtf8(c, typed);
    }
  }
  ScriptHost::Install({.standardInputIsConsole = false, .standardOutputIsConsole = false});
  ScriptHost::Type(typed + "\r");
  ScriptHost::EndInput();
  std::optional<std::string> got;
  ScriptHost::RunToExit([&] {
    Console::SetPosition(5, 1);
    got = Console::InputItem("");
    FatalStop::EndProgram();
  });
  // A line that is not one item is answered with "Redo from start", and the
  // entry asked again meets the end of the input.
  const std::optional<std::string> expected = ExpectedItem(line);
  if (got != expected) std::abort();
  if (!got && FatalStop::CurrentFailure() != (FatalStop::NumberedClass | 62)) std::abort();
  return 0;
}
