// The renderer: from what the terminal shows now and the next frame to the bytes to send.
//
// A pure function with no I/O: the screen services call it once per update and
// write its result in one piece, and the tests call it directly.
#pragma once

#include <cstdint>
#include <string>

namespace Render {

inline constexpr int Rows = 25;
inline constexpr int Columns = 80;
inline constexpr int CellBytes = Rows * Columns * 2;

// Cursor styles as DECSCUSR numbers: 0 is the terminal's own.
inline constexpr int UnderlineCursor = 3;
inline constexpr int BlockCursor = 1;

struct Frame {
  const unsigned char* cells;  // the cell memory: character, attribute, row after row
  int cursorRow;               // 1 to 25
  int cursorColumn;            // 1 to 80
  bool cursorShown;
  int cursorStyle;             // a DECSCUSR number
  std::uint32_t rowsChanged;   // bit r-1 set: row r may differ from what is shown
};

// What the terminal is known to show; known false means nothing is known
// (at start, after a resize or a resume) and the next frame is sent whole.
struct Terminal {
  bool known = false;
  unsigned char cells[CellBytes] = {};
  int row = 0, column = 0;  // 0: the terminal's cursor position is not known
  int attribute = -1;       // the SGR state as an attribute byte; -1 not known
  int cursorShown = -1;     // -1 not known, 0 hidden, 1 shown
  int cursorStyle = -1;     // -1 not known
};

// Appends to out the bytes that turn what the terminal shows into the frame,
// and records the frame as shown.
void Diff(Terminal& shown, const Frame& next, std::string& out);

// The SGR sequence that selects an attribute byte from a known state
// (previous -1 when unknown), or nothing when they are the same.
void AppendAttribute(int previous, int attribute, std::string& out);

// The cursor position sequence (CUP) for a 1-based row and column.
void AppendMoveTo(int row, int column, std::string& out);

}  // namespace Render
