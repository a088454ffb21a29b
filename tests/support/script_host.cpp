// The scripted host: keyboard, clock and terminal for tests that never sleep.
#include "support/script_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "console/host.h"
#include "console/internal.h"

namespace ScriptHost {
namespace {

// Plays the host from plain variables: Type queues timed bytes, and ReadKeyboard hands them out,
// moving the clock forward where a real host would wait. Install clears this state and points
// Host::ops at these functions, so it has to run before a test scripts keys or uses the services.
// Output piles up in strings, and the end of the process becomes an Exit exception that RunToExit
// turns into a status.
struct Arrival {
  std::int64_t at;
  std::string bytes;
};

std::deque<Arrival> script;
bool inputEnds = false;
std::int64_t now = 0;
std::int64_t lastArrival = 0;
std::function<std::int32_t()> timeOfDay;
std::string screen;
std::string standardOutput;
bool restored = false;

void WriteScreen(std::string_view bytes) { screen += bytes; }
bool WriteStandardOutput(std::string_view bytes) {
  standardOutput += bytes;
  return true;
}

// Returns the number of bytes copied, 0 when a signal is pending or the deadline comes first, and
// -1 once the script is used up after EndInput.
long ReadKeyboard(unsigned char* buffer, std::size_t capacity, std::int64_t deadline) {
  if (Host::breakSignal || Host::terminateSignal) return 0;
  if (script.empty()) {
    if (inputEnds) return -1;
    // With an empty script and no deadline nothing could ever end the wait, so the test fails and
    // unwinds instead of hanging.
    if (deadline == Host::NoDeadline) {
      ADD_FAILURE() << "the services wait for a key the script does not hold";
      throw Exit{-1};
    }
    now = std::max(now, deadline);
    return 0;
  }
  Arrival& next = script.front();
  // With a key due at 5 s, a deadline of 2 s moves the clock to 2 s and returns 0; without a
  // deadline the clock jumps to 5 s and the key is read.
  if (next.at > now) {
    if (deadline != Host::NoDeadline && deadline < next.at) {
      now = std::max(now, deadline);
      return 0;
    }
    now = next.at;
  }
  const std::size_t n = std::min(capacity, next.bytes.size());
  std::copy_n(next.bytes.begin(), n, buffer);
  // A short buffer takes only the front bytes; the rest stay queued and, already due, come with
  // the next read.
  next.bytes.erase(0, n);
  if (next.bytes.empty()) script.pop_front();
  return static_cast<long>(n);
}

std::int64_t MonotonicNanos() { return now; }
std::int32_t HundredthsSinceMidnight() { return timeOfDay(); }
void SleepUntil(std::int64_t deadline) { now = std::max(now, deadline); }
void RestoreTerminal(std::string_view closing) {
  // Only the first call adds its closing bytes.
  if (restored) return;
  restored = true;
  screen += closing;
}
void ResumeTerminal() {}
[[noreturn]] void ExitProcess(int status) { throw Exit{status}; }

}  // namespace

void Install(const Options& options) {
  script.clear();
  inputEnds = false;
  now = 0;
  lastArrival = 0;
  // Noon is 4,320,000 hundredths; with the clock at 1.5 s this gives 4,320,150.
  timeOfDay = [] { return static_cast<std::int32_t>(12 * 3600 * 100 + now / (10 * Millisecond)); };
  screen.clear();
  standardOutput.clear();
  restored = false;
  Host::ops = Host::Ops{WriteScreen, WriteStandardOutput, ReadKeyboard,   MonotonicNanos, HundredthsSinceMidnight,
                        SleepUntil,  RestoreTerminal,     ResumeTerminal, ExitProcess};
  Host::facts = Host::Facts{};
  Host::facts.screenOnTerminal = options.screenOnTerminal;
  Host::facts.standardInputIsConsole = options.standardInputIsConsole;
  Host::facts.standardOutputIsConsole = options.standardOutputIsConsole;
  Host::facts.keyboardIsTerminal = options.standardInputIsConsole;
  Host::facts.monochrome = options.monochrome;
  Host::breakSignal = 0;
  Host::terminateSignal = 0;
  Host::repaintSignal = 0;
  Host::resumeSignal = 0;
  FatalStop::Reset();
  TextFile::Reset();
  Console::ResetKeyboard();
  Console::ResetScreen();
  FatalStop::AddEndAction(TextFile::CloseAll);
}

void Type(std::string_view bytes, std::int64_t after) {
  // Delays add up: from 0, keys typed with 2 s and then 3 s arrive at 2 s and 5 s, which keeps the
  // queue in time order.
  lastArrival = std::max(lastArrival, now) + after;
  script.push_back({lastArrival, std::string(bytes)});
}

void EndInput() { inputEnds = true; }

std::size_t BytesLeft() {
  std::size_t n = 0;
  for (const Arrival& a : script) n += a.bytes.size();
  return n;
}

std::int64_t Now() { return now; }
void Advance(std::int64_t nanoseconds) { now += nanoseconds; }
void SetTimeOfDay(std::function<std::int32_t()> source) { timeOfDay = std::move(source); }

std::string& ScreenBytes() { return screen; }
std::string& StandardOutput() { return standardOutput; }
bool Restored() { return restored; }

int RunToExit(const std::function<void()>& body) {
  try {
    body();
  } catch (const Exit& e) {
    return e.status;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

std::string RowText(int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(Console::CharacterAt(row, c));
  return text;
}

}  // namespace ScriptHost
