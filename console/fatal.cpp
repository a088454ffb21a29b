// The failure stop: the report line, the end actions, the key wait and the exit.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/host.h"
#include "console/internal.h"

namespace FatalStop {

// Turns failure codes into report text and brings the program to its end. Raise, Break and
// EndProgram each set the shared failure word and then enter one end sequence, which runs the
// registered end actions, may wait for a key, finishes the console and exits. The word must be set
// before that sequence starts, because it decides whether a key is awaited. StartUpFailure and
// CheckSignals take shorter ways out of their own.
const Message MessageTable[] = {
    {NumberedClass | 5, "Illegal function call"},
    {NumberedClass | 7, "Out of memory"},
    {NumberedClass | 14, "Out of string space"},
    {NumberedClass | 24, "Device timeout"},
    {NumberedClass | 25, "Device fault"},
    {NumberedClass | 27, "Out of paper"},
    {NumberedClass | 52, "Bad file name or number"},
    {NumberedClass | 53, "File not found"},
    {NumberedClass | 54, "Bad file mode"},
    {NumberedClass | 55, "File already open"},
    {NumberedClass | 57, "Device I/O error"},
    {NumberedClass | 61, "Disk full"},
    {NumberedClass | 62, "Input past end of file"},
    {NumberedClass | 64, "Bad file name"},
    {NumberedClass | 67, "Too many files"},
    {NumberedClass | 68, "Device unavailable"},
    {NumberedClass | 70, "Permission denied"},
    {NumberedClass | 71, "Disk not ready"},
    {NumberedClass | 72, "Disk-media error"},
    {NumberedClass | 75, "Path/File access error"},
    {NumberedClass | 76, "Path not found"},
    {NumberedClass | 255, "Unprintable error"},
    {TextClass | 0, "Redo from start"},
    {TextClass | 7, "Hit any key to return to system"},
    {TextClass | 8, " in "},
    {TextClass | 11, "module "},
    {TextClass | 12, " at address "},
    {TextClass | 13, "*Break*"},
    {RuntimeClass | 0, "String space corrupt"},
    {RuntimeClass | 7, "Out of stack space"},
    {StartUpClass | 0, "Requires DOS 2.10 or later"},
    {StartUpClass | 1, "Error during run-time initialization"},
    {StartUpClass | 2, "Out of memory"},
    {StartUpClass | 3, "DOS memory-arena error"},
    {StartUpClass | 4, "Far heap corrupt"},
};
const std::size_t MessageCount = sizeof MessageTable / sizeof MessageTable[0];

namespace {

constexpr char ModuleName[] = "LUMIVAN ";  // exactly 8 characters
constexpr int MaxEndActions = 4;
constexpr std::int64_t PauseBeforeKeyWait = 150'000'000;  // nanoseconds

// Zero stands for a normal end.
std::uint16_t failureWord = 0;
void (*endActions[MaxEndActions])() = {};
int endActionCount = 0;
bool ending = false;  // an end sequence or a signal end is under way

// The stop's output: into the cells at the cursor when standard output is the
// console, to standard output as bytes otherwise.
void Output(std::string_view bytes) {
  if (Host::facts.standardOutputIsConsole) {
    Console::TeletypeWrite(bytes);
  } else {
    Host::ops.writeStandardOutput(bytes);
  }
}

std::uint16_t ClassOf(std::uint16_t code) { return code & 0xFF00; }

void RunEndActions() {
  for (int i = 0; i < endActionCount; ++i) endActions[i]();
}

[[noreturn]] void EndSequence() {
  // Set before anything else, so that a CheckSignals call made during the end actions or the key
  // wait returns at once and does not begin a second end.
  ending = true;
  RunEndActions();
  // A key is awaited only after a failure or a break, and only when both standard streams are the
  // console; with either redirected, the program ends without stopping.
  const bool ask = failureWord != 0 && ClassOf(failureWord) < StartUpClass && Host::facts.standardInputIsConsole &&
                   Host::facts.standardOutputIsConsole;
  if (ask) {
    Output("\r\n");
    Output(MessageText(TextClass | 7));
    // Keys struck during this pause are discarded after it, so typing already under way does not
    // dismiss the report.
    Host::ops.sleepUntil(Host::ops.monotonicNanos() + PauseBeforeKeyWait);
    Console::DiscardTypeAhead();
    Console::WaitAnyKey();
    Output("\r\n");
  }
  Console::Finish();
  // A reported failure still exits with 0; only a noted signal changes the status, as SIGTERM (15)
  // gives 143.
  const int status = Host::terminateSignal ? 128 + Host::terminateSignal : 0;
  Host::ops.exitProcess(status);
  std::abort();  // not reached: the process has ended
}

}  // namespace

const char* MessageText(std::uint16_t code) {
  for (const Message& m : MessageTable) {
    if (m.code == code) return m.text;
  }
  return "Unprintable error";
}

std::string Location(const Site& site) {
  // The segment names the source file, the offset the line and column in it.
  const char* file = site.file_name();
  // Hashing the bare file name keeps the segment the same whatever directory the path holds.
  if (const char* slash = std::strrchr(file, '/')) file = slash + 1;
  std::uint32_t hash = 2166136261u;
  for (const char* p = file; *p; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  const unsigned segment = (hash ^ (hash >> 16)) & 0xFFFF;
  const unsigned offset = ((site.line() & 0x3FF) << 6 | (site.column() & 0x3F)) & 0xFFFF;
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
  return text;
}

void Raise(int code, Site site) {
  // A bare number gets the numbered class, so 53 becomes 0x1035, "File not found"; a value outside
  // 0 to 255 is taken as a full code, cut to 16 bits.
  const std::uint16_t word = code >= 0 && code <= 0xFF ? static_cast<std::uint16_t>(NumberedClass | code)
                                                       : static_cast<std::uint16_t>(code);
  if (word == BreakCode) Break();
  failureWord = word;
  std::string line = "\r\n";
  line += MessageText(word);
  // Class 0x9000 still gets a location; from 0x9800 up the message stands alone.
  if (ClassOf(word) < StartUpClass) {
    line += MessageText(TextClass | 8);
    line += MessageText(TextClass | 11);
    line += ModuleName;
    line += MessageText(TextClass | 12);
    line += Location(site);
  }
  line += "\r\n";
  Output(line);
  EndSequence();
}

void Break() {
  Console::DiscardTypeAhead();
  failureWord = BreakCode;
  Output(MessageText(BreakCode));
  EndSequence();
}

void EndProgram() {
  failureWord = 0;
  EndSequence();
}

// Writes straight to standard output and bypasses the end sequence, so no end action runs and no
// key is awaited.
void StartUpFailure(std::uint16_t code, const char* detail) {
  failureWord = code;
  std::string text = "\r\n";
  if (ClassOf(code) == LowestLayerClass) text += "run-time error ";
  text += MessageText(code);
  text += "\r\n";
  Host::ops.writeStandardOutput(text);
  if (detail) {
    std::fputs(detail, stderr);
    std::fputc('\n', stderr);
  }
  Host::ops.restoreTerminal("");
  Host::ops.exitProcess(ClassOf(code) == LowestLayerClass ? 255 : 0);
  std::abort();  // not reached: the process has ended
}

void AddEndAction(void (*action)()) {
  // Actions run in the order they were added; once four are held, a further one is ignored.
  if (endActionCount < MaxEndActions) endActions[endActionCount++] = action;
}

std::uint16_t CurrentFailure() { return failureWord; }

void CheckSignals() {
  if (!Host::terminateSignal || ending) return;
  // A SIGTERM or SIGHUP ends the run as the normal end does, with nothing
  // written: every channel written out and closed, the terminal restored.
  ending = true;
  RunEndActions();
  Console::Finish();
  Host::ops.exitProcess(128 + Host::terminateSignal);
}

// Drops the registered end actions too, so they must be added again afterwards; a noted signal in
// Host stays as it is.
void Reset() {
  failureWord = 0;
  endActionCount = 0;
  ending = false;
}

}  // namespace FatalStop
