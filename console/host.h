// The seam between the console services and the machine they run on.
//
// The Linux terminal layer (host_tty.cpp) fills these operations at start-up;
// the tests put a scripted keyboard, clock and terminal in their place. Only
// files inside console/ and the tests include this header.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Host {

inline constexpr std::int64_t NoDeadline = -1;

struct Ops {
  // Bytes for the terminal the screen is shown on (one call per update).
  void (*writeScreen)(std::string_view bytes);
  // Bytes for standard output when it is not the console (the failure report, "CONS:").
  // Returns false when standard output refuses them.
  bool (*writeStandardOutput)(std::string_view bytes);
  // Waits in the kernel until keyboard bytes arrive, the monotonic deadline
  // passes (NoDeadline waits without limit) or a signal is noted. Returns the
  // number of bytes read, 0 when it returned without any, -1 at the end of input.
  long (*readKeyboard)(unsigned char* buffer, std::size_t capacity, std::int64_t deadline);
  // Monotonic time in nanoseconds.
  std::int64_t (*monotonicNanos)();
  // Local time of day in hundredths of a second since midnight.
  std::int32_t (*hundredthsSinceMidnight)();
  // Sleeps without reading the keyboard until the monotonic deadline (or a signal).
  void (*sleepUntil)(std::int64_t deadline);
  // Writes the closing bytes and puts the terminal's modes back as they were.
  // Safe to call more than once.
  void (*restoreTerminal)(std::string_view closingBytes);
  // Re-enters raw mode after the program was resumed.
  void (*resumeTerminal)();
  // Ends the process; it never returns (an attribute cannot say so of a pointer).
  void (*exitProcess)(int status);
};

extern Ops ops;

// Found once at start-up.
struct Facts {
  bool screenOnTerminal = false;     // false: the screen lives in memory only
  bool standardInputIsConsole = false;
  bool standardOutputIsConsole = false;
  bool keyboardIsTerminal = false;   // standard input is a terminal in raw mode
  bool monochrome = false;          // no Linux terminal says so: a colour display
  int terminalRows = 25;
  int terminalColumns = 80;
};
extern Facts facts;

// Signals are only noted by their handlers; the services act on them at their next step.
extern volatile std::sig_atomic_t breakSignal;        // SIGINT: the Ctrl+Break key
extern volatile std::sig_atomic_t terminateSignal;    // SIGTERM or SIGHUP: its number
extern volatile std::sig_atomic_t repaintSignal;      // SIGWINCH: the screen must be sent anew
extern volatile std::sig_atomic_t resumeSignal;       // SIGCONT: raw mode and a full repaint

// Installs the Linux terminal layer into ops and facts. Returns false with the
// size found when the terminal is smaller than the screen.
bool StartLinuxTerminal();

}  // namespace Host
