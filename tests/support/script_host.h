// A scripted host for the unit tests: keyboard bytes on a script, a clock that
// moves only when the services wait, and the terminal's bytes collected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ScriptHost {

inline constexpr std::int64_t Millisecond = 1'000'000;
inline constexpr std::int64_t Second = 1'000'000'000;

// Thrown where the real host would end the process.
struct Exit {
  int status;
};

struct Options {
  bool standardInputIsConsole = true;
  bool standardOutputIsConsole = true;
  bool screenOnTerminal = true;
  bool monochrome = false;
};

// Puts every service back to its start state and installs the scripted host.
void Install(const Options& options = {});

// Keyboard bytes that arrive after `after` nanoseconds more of the clock (0: at once).
void Type(std::string_view bytes, std::int64_t after = 0);
// After the scripted bytes the keyboard input ends (a redirected input at its end).
void EndInput();
// Bytes the script still holds.
std::size_t BytesLeft();

std::int64_t Now();
void Advance(std::int64_t nanoseconds);
// The time of day the clock service reads, in hundredths since midnight; by
// default it starts at 12:00:00.00 and follows the monotonic clock.
void SetTimeOfDay(std::function<std::int32_t()> source);

// What the services sent: to the terminal, and to standard output.
std::string& ScreenBytes();
std::string& StandardOutput();
// Whether the terminal was restored, and with which closing bytes.
bool Restored();

// Runs body, which must end the program; returns the exit status.
int RunToExit(const std::function<void()>& body);

// The characters of a row of the cell memory, columns first to last, as bytes.
std::string RowText(int row, int first = 1, int last = 80);

}  // namespace ScriptHost
