// The line reader on arbitrary bytes: a file made from the input is read to
// its end, and every line must obey the reader's rules.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/internal.h"
#include "support/script_host.h"

namespace {

// The reader's rules for what a delivered line may hold.
void CheckLine(const std::string& line) {
  if (line.size() > MaxTextLength) std::abort();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == 0 || c == 0x1A) std::abort();                     // NUL dropped, 1Ah ends the input
    if (c == '\r' && (i == 0 || line[i - 1] != '\n')) std::abort();  // CR only straight after LF
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("source", 0);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string name = "/proc/self/fd/" + std::to_string(fd);

  ScriptHost::Install({.standardInputIsConsole = false, .standardOutputIsConsole = false});
  ScriptHost::EndInput();
  std::size_t delivered = 0;  // bytes of lines delivered: never more than the file holds
  std::size_t lines = 0;
  ScriptHost::RunToExit([&] {
    TextFile::OpenForInput(name, 1);
    if (TextFile::Length(1) != static_cast<std::int32_t>(size)) std::abort();
    while (!TextFile::AtEnd(1)) {
      const bool again = TextFile::AtEnd(1);  // asking twice gives the same answer
      if (again) std::abort();
      const std::string line = TextFile::ReadLine(1);
      CheckLine(line);
      delivered += line.size();
      ++lines;
      if (delivered > size || lines > size) std::abort();
    }
    TextFile::Close({1});
    FatalStop::EndProgram();
  });
  // Only an over-long line may end the reading early, with "Illegal function call".
  const std::uint16_t failure = FatalStop::CurrentFailure();
  if (failure != 0 && failure != (FatalStop::NumberedClass | 5)) std::abort();
  TextFile::Reset();
  close(fd);
  return 0;
}
