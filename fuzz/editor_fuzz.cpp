// The line editor on arbitrary key sequences: however the keys come, the
// cursor never leaves the line, the line never passes 255 characters, and
// the entry ends only by Enter, Ctrl+C or the end of the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/internal.h"
#include "support/script_host.h"

namespace {

constexpr int EntryRow = 5;
constexpr int EntryColumn = 3;  // after the "? " of an empty prompt at column 1
constexpr std::size_t LongestLine = 255;

// What one input byte types: the keys of the editor's table by the bytes an
// xterm sends for them, and characters.
constexpr std::string_view EditingKeys[] = {
    "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[3~", "\x1b[2~", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5F",
    "\x1b", "\x7f", "\t", "\x1b[A", "\x1bOP", "\x1b[24~", "\x02", "\x06", "\x05", "\x08", "\x0b", "\x0e",
    "\x12", "\x14", "\x15", "\x0a", "\x1c", "\x1d", "\x07", "\x0c", "\x03", "\x1b" "a", "\x1b[1;5A",
};
constexpr std::size_t EditingKeyCount = sizeof EditingKeys / sizeof EditingKeys[0];

long (*scriptedRead)(unsigned char*, std::size_t, std::int64_t) = nullptr;
bool checking = false;  // from the prompt's end to the final Enter
bool armed = false;

// Every time the editor looks for a key, the cursor must stand on a cell of
// the line: from its first character to one past its 255th.
long CheckedRead(unsigned char* buffer, std::size_t capacity, std::int64_t deadline) {
  const int offset = (Console::CursorRow() - EntryRow) * Console::Columns + Console::CursorColumn() - EntryColumn;
  if (checking && offset == 0) armed = true;  // the prompt "? " stands written
  if (checking && armed && (offset < 0 || offset > static_cast<int>(LongestLine))) std::abort();
  const long n = scriptedRead(buffer, capacity, deadline);
  if (ScriptHost::BytesLeft() == 0) checking = false;  // the final Enter is on its way
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptHost::Install({.standardInputIsConsole = false, .standardOutputIsConsole = false});
  scriptedRead = Host::ops.readKeyboard;
  Host::ops.readKeyboard = CheckedRead;
  // Keys a tenth of a second apart, so that a lone Esc stays the Esc key.
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b < 0x80) {
      ScriptHost::Type(b % 3 == 0 ? EditingKeys[b % EditingKeyCount] : std::string(1, static_cast<char>(' ' + b % 95)),
                       100 * ScriptHost::Millisecond);
    } else {
      ScriptHost::Type(std::string(8, static_cast<char>('a' + b % 26)), 100 * ScriptHost::Millisecond);
    }
  }
  ScriptHost::Type("\r", 100 * ScriptHost::Millisecond);
  ScriptHost::EndInput();
  checking = true;
  armed = false;
  ScriptHost::RunToExit([] {
    Console::SetPosition(EntryRow, 1);
    const Text item = Console::InputItem("");
    if (item.size() > LongestLine) std::abort();
    FatalStop::EndProgram();
  });
  checking = false;
  return 0;
}
