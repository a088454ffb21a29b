// The end-to-end driver: runs a program in a pseudo-terminal and shows its output on an emulated screen.
//
// Usage:
//
//   E2e::Terminal t({.program = LUMIVANE_BINARY});              // 80 x 25 by default
//   ASSERT_TRUE(t.WaitForText(17, 25, "? "));                   // the first screen: raw mode is on
//   t.Send("1\r");
//   ASSERT_TRUE(t.WaitUntil([](const E2e::Terminal& s) {        // wait on the whole condition
//     return s.RowText(10).starts_with("Name of file") && s.CursorRow() == 10;
//   }, "the source prompt"));
//   EXPECT_EQ(t.CellAt(10, 1).fg, 11);                          // adapter colour numbers
//   EXPECT_EQ(t.WaitForExit(), E2e::ExitedWith(0));
//
// Nothing is read from the program except inside the Wait... and ...UntilExit calls, so
// what the readers (CellAt, RowText, Cursor...) give is a still picture between them.
// A wait that runs out records a test failure with a dump of the screen and returns false.
// Rows and columns are 1-based, rows first.
#pragma once

#include <termios.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace E2e {

using std::chrono::milliseconds;
inline constexpr milliseconds DefaultTimeout{10'000};

struct Launch {
  std::string program{};
  std::vector<std::string> arguments{};      // argv[1] onwards
  std::vector<std::string> environment{};    // "NAME=value" added to the driver's own
  std::string directory{};                   // empty: the driver's working directory
  std::string standardInputFile{};           // empty: the terminal; e.g. "/dev/null"
  std::string standardOutputFile{};          // empty: the terminal; else created or emptied
  std::string standardErrorFile{};           // empty: the terminal; else created or emptied
  int rows = 25;
  int columns = 80;
};

// One cell as the screen shows it. fg and bg are adapter colour numbers (0 black,
// 1 blue, ... 15 bright white); fgIndex and bgIndex the terminal's palette indexes.
// All four are -1 for the terminal's default colours.
struct Cell {
  std::string glyph{};  // UTF-8; a cell never written shows as a blank
  int fg = -1, bg = -1;
  int fgIndex = -1, bgIndex = -1;
  bool blink = false;
};

enum class CursorShape { Block = 1, Underline = 2, Bar = 3 };

struct ExitStatus {
  int code = -1;   // the exit code, -1 when the program was killed by a signal
  int signal = 0;  // the signal that killed it, 0 when it exited
  bool operator==(const ExitStatus&) const = default;
};
inline ExitStatus ExitedWith(int code) { return {code, 0}; }
inline ExitStatus KilledBy(int signal) { return {-1, signal}; }
void PrintTo(const ExitStatus& status, std::ostream* out);

// The adapter's colour number for a palette index of the terminal (-1 stays -1;
// an index beyond the sixteen has no adapter colour and gives -2).
int AdapterColour(int paletteIndex);

// "" when the two sets of terminal modes are the same, else what differs.
std::string ModesDifference(const termios& expected, const termios& actual);

// A directory of one test's own for its files, removed with its content at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// The whole content of a file as bytes ("" when it cannot be read), and a file written whole.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

class Terminal {
 public:
  explicit Terminal(const Launch& launch);
  ~Terminal();  // kills the program if it still runs
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Key bytes, as the terminal sends them.
  void Send(std::string_view keys);
  void Signal(int signal);

  // Reads the program's output until the condition holds.
  bool WaitUntil(const std::function<bool(const Terminal&)>& condition, std::string_view what,
                 milliseconds timeout = DefaultTimeout);
  bool WaitForText(int row, int column, std::string_view text, milliseconds timeout = DefaultTimeout);

  // Reads the output to its end (the program and everything it started closed the
  // terminal), then collects the exit status.
  ExitStatus WaitForExit(milliseconds timeout = DefaultTimeout);
  // Sends the keys, and again whenever the program stays silent for a moment, until
  // it ends: for a key wait that throws away what was typed before it began.
  ExitStatus SendUntilExit(std::string_view keys, milliseconds timeout = DefaultTimeout);

  // The screen.
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  Cell CellAt(int row, int column) const;
  // The glyphs of count cells from (row, column).
  std::string Text(int row, int column, int count) const;
  // A whole row, without its trailing blanks.
  std::string RowText(int row) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  CursorShape Shape() const { return cursorShape_; }
  std::string Dump() const;

  // The terminal's modes now, and as they were before the program started.
  termios Modes() const;
  const termios& ModesAtStart() const { return modesAtStart_; }
  // Sets the terminal's modes, as a shell does while the program is stopped.
  void SetModes(const termios& modes);

  // Bytes shown on the screen as if the next program in this terminal wrote them:
  // they tell what state the program left the terminal in.
  void EmulateOutput(std::string_view bytes);

 private:
  friend struct Callbacks;
  // Reads what the program wrote, waiting up to the deadline for the first bytes.
  // Returns false once the output has ended.
  bool Pump(std::chrono::steady_clock::time_point deadline);
  void Fail(std::string_view what) const;

  int rows_, columns_;
  int master_ = -1;
  pid_t child_ = -1;
  bool outputEnded_ = false;
  std::size_t bytesRead_ = 0;
  bool reaped_ = false;
  ExitStatus status_;
  termios modesAtStart_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  CursorShape cursorShape_ = CursorShape::Block;
};

}  // namespace E2e
