// The text screen: cell memory, cursor, colours, the item rule, the deferred wrap and scrolling.
#include <cstring>

#include "console/host.h"
#include "console/internal.h"
#include "console/render.h"

namespace Console {
namespace {

constexpr int RowBytes = Columns * 2;
constexpr int Blank = 32;
// One bit per row, bit r-1 for row r: with 25 rows this is 0x1FFFFFF.
constexpr std::uint32_t AllRows = (1u << Rows) - 1;
constexpr int IllegalFunctionCall = 5;

unsigned char cells[CellMemorySize];
int cursorRow = 1;
// Runs from 1 to 81. 81 means column 80 has been filled and the wrap is still owed; it is paid
// when the next character comes.
int cursorColumn = 1;
int foreground = 7;
int background = 0;
int attribute = 0x07;
bool cursorVisible = false;
int shapeStart = 7;
int shapeStop = 7;
bool legendShown = false;
bool keyWaitCursor = false;
bool keyWaitInsert = false;
bool finished = false;  // the end of the run has restored the terminal

// Whatever changes a cell must mark its row here: once the terminal's contents are known,
// Render::Diff looks at marked rows only, and an unmarked change would stay unseen.
std::uint32_t rowsChanged = AllRows;
Render::Terminal terminal;
std::string pending;  // the bytes of one update, kept to reuse its storage

// Row and column count from 1 and are not checked. Row 2, column 3 is at offset 160 + 4 = 164.
unsigned char* CellPtr(int row, int column) { return cells + (row - 1) * RowBytes + (column - 1) * 2; }
void MarkRow(int row) { rowsChanged |= 1u << (row - 1); }

void BlankRow(int row, int attr) {
  unsigned char* p = CellPtr(row, 1);
  for (int c = 0; c < Columns; ++c) {
    p[2 * c] = Blank;
    p[2 * c + 1] = static_cast<unsigned char>(attr);
  }
  MarkRow(row);
}

// The legend of the function keys: each key's number followed by its (empty) text,
// eight columns a key.
void DrawLegend() {
  BlankRow(Rows, attribute);
  for (int key = 1; key <= 10; ++key) {
    const std::string number = std::to_string(key);
    // Key 10 starts at column 73. Only the character bytes are set, so the digits keep the
    // attribute BlankRow gave the row.
    for (std::size_t i = 0; i < number.size(); ++i) CellPtr(Rows, (key - 1) * 8 + 1 + static_cast<int>(i))[0] = number[i];
  }
}

// Rows first..last move up one row; the last becomes blanks in attr.
void ScrollUp(int first, int last, int attr) {
  // Source and destination overlap, hence memmove. For rows 1 to 24 it moves 23 rows, 3680 bytes.
  std::memmove(CellPtr(first, 1), CellPtr(first + 1, 1), static_cast<std::size_t>(last - first) * RowBytes);
  BlankRow(last, attr);
  for (int r = first; r <= last; ++r) MarkRow(r);
}

// Row 25 stays out of this scrolling. From row 24 or 25 alike, rows 1 to 24 move up and the cursor
// lands on the fresh row 24.
void LineAdvance() {
  if (cursorRow < 24) {
    ++cursorRow;
  } else {
    ScrollUp(1, 24, attribute);
    cursorRow = 24;
  }
  cursorColumn = 1;
}

void StoreCharacter(unsigned char code) {
  // The wrap happens here and not after column 80 is filled, so a full row 24 does not scroll
  // until more text follows.
  if (cursorColumn == 81) LineAdvance();
  unsigned char* p = CellPtr(cursorRow, cursorColumn);
  p[0] = code;
  p[1] = static_cast<unsigned char>(attribute);
  MarkRow(cursorRow);
  ++cursorColumn;
}

void WriteItem(const Text& text) {
  const int n = static_cast<int>(text.size());
  if (n == 0) return;
  // An item that does not fit in the rest of the row starts on the next one. At column 71 ten
  // characters fit (81 - 71) and eleven do not. An item longer than a whole row still splits, in
  // StoreCharacter.
  if (cursorColumn > 1 && n > 81 - cursorColumn) LineAdvance();
  for (unsigned char c : text) StoreCharacter(c);
}

Text NumberText(std::int32_t value) {
  // Widened first, because -2147483648 has no positive counterpart in 32 bits. 5 gives " 5 " and
  // -5 gives "-5 ".
  const std::int64_t v = value;
  Text t(1, v < 0 ? '-' : ' ');
  t += std::to_string(v < 0 ? -v : v);
  t += ' ';
  return t;
}

bool OutOfByte(int v) { return v < 0 || v > 255; }

int CursorStyle() {
  const int start = keyWaitInsert ? 4 : shapeStart;
  return start >= 5 ? Render::UnderlineCursor : Render::BlockCursor;
}

}  // namespace

const unsigned char* CellMemory() { return cells; }
unsigned char CharacterAt(int row, int column) { return *CellPtr(row, column); }
int CursorRow() { return cursorRow; }
int CursorColumn() { return cursorColumn; }
int CurrentAttribute() { return attribute; }
bool CursorVisible() { return cursorVisible; }
bool LegendShown() { return legendShown; }

void Update() {
  FatalStop::CheckSignals();
  // Keys typed while the program draws or converts are taken into the queue,
  // so that none is lost when the terminal's own buffer fills.
  PumpKeyboard();
  if (Host::resumeSignal) {
    // Cleared before the work, so that a request arriving meanwhile is kept for the next Update.
    Host::resumeSignal = 0;
    Host::ops.resumeTerminal();
    // A fresh record has known false, which makes Diff send all 25 rows whatever rowsChanged says.
    terminal = Render::Terminal{};
  }
  if (Host::repaintSignal) {
    Host::repaintSignal = 0;
    terminal = Render::Terminal{};
    // A resized terminal may show old cells outside the screen: it is cleared first.
    if (Host::facts.screenOnTerminal) pending += "\x1b[0m\x1b[2J";
  }
  if (!Host::facts.screenOnTerminal) {
    rowsChanged = 0;
    return;
  }
  const Render::Frame frame{cells,
                            cursorRow,
                            cursorColumn > Columns ? Columns : cursorColumn,
                            cursorVisible || keyWaitCursor,
                            CursorStyle(),
                            rowsChanged};
  // Appended after any clearing bytes already in pending, so the clear cannot wipe the cells just
  // drawn.
  Render::Diff(terminal, frame, pending);
  rowsChanged = 0;
  if (!pending.empty()) {
    Host::ops.writeScreen(pending);
    pending.clear();
  }
}

void Clear() {
  for (int row = 1; row < Rows; ++row) BlankRow(row, attribute);
  if (legendShown) {
    DrawLegend();
  } else {
    BlankRow(Rows, attribute);
  }
  cursorRow = 1;
  cursorColumn = 1;
  Update();
}

void SetPosition(int row, int column, Site site) {
  if (row < 1 || row > Rows || (row == Rows && legendShown) || column < 1 || column > Columns) {
    FatalStop::Raise(IllegalFunctionCall, site);
  }
  cursorRow = row;
  cursorColumn = column;
  Update();
}

// Neither checks nor sends: the caller passes a valid position, and the move shows at the next
// Update.
void PlaceCursor(int row, int column) {
  cursorRow = row;
  cursorColumn = column;
}

void SetCursorShape(int visible, std::optional<int> start, std::optional<int> stop, Site site) {
  const bool bad = (visible != 0 && visible != 1) || (start && (*start < 0 || *start > 31)) ||
                   (stop && (*stop < 0 || *stop > 31)) || (stop && !start);
  if (bad) FatalStop::Raise(IllegalFunctionCall, site);
  cursorVisible = visible == 1;
  if (start) {
    shapeStart = *start;
    // A start line given alone is also the stop line; a stop line without a start was refused
    // above.
    shapeStop = stop ? *stop : *start;
  }
  Update();
}

void SetColor(std::optional<int> fg, std::optional<int> bg, Site site) {
  const bool bad = (!fg && !bg) || (fg && (OutOfByte(*fg) || *fg > 31)) || (bg && (OutOfByte(*bg) || *bg > 15));
  if (bad) FatalStop::Raise(IllegalFunctionCall, site);
  if (fg) foreground = *fg;
  if (bg) background = *bg;
  // Foreground 16 and up sets the blink bit, and backgrounds 8 to 15 fold onto 0 to 7. Foreground
  // 20 on background 9 gives 16 + 4 + 128 = 148. Cells already written keep their colours.
  attribute = (background % 8) * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0);
}

void Write(const Text& text) {
  WriteItem(text);
  Update();
}

void WriteLine(const Text& text) {
  WriteItem(text);
  // An 80-character item from column 1 leaves the cursor at column 81, so this is the only advance
  // and no empty row follows.
  LineAdvance();
  Update();
}

void WriteNumber(std::int32_t value) { Write(NumberText(value)); }
void WriteNumberLine(std::int32_t value) { WriteLine(NumberText(value)); }

// Skips the item rule: the text starts at the cursor and splits at the right edge.
void PutText(const Text& text) {
  for (unsigned char c : text) StoreCharacter(c);
  Update();
}

// Sends nothing, so a caller can store a run of characters and call Update once.
void PutCharacter(unsigned char code) { StoreCharacter(code); }

void NewLine() {
  LineAdvance();
  Update();
}

int AttributeAt(int row, int column, Site site) {
  if (row < 1 || row > Rows || column < 1 || column > Columns) FatalStop::Raise(IllegalFunctionCall, site);
  return CellPtr(row, column)[1];
}

void SetAttributeAt(int row, int column, int attr) {
  // Nothing is checked, as on the adapter; a cell outside the screen is simply not there.
  if (row < 1 || row > Rows || column < 1 || column > Columns) return;
  CellPtr(row, column)[1] = static_cast<unsigned char>(attr);
  MarkRow(row);
  Update();
}

bool IsMonochrome() { return Host::facts.monochrome; }

void ToggleLegend() {
  legendShown = !legendShown;
  if (legendShown) {
    DrawLegend();
  } else {
    // What row 25 held before the legend was drawn is not brought back.
    BlankRow(Rows, attribute);
  }
  Update();
}

void SetKeyWaitCursor(bool waiting, bool insertShape) {
  keyWaitCursor = waiting;
  keyWaitInsert = waiting && insertShape;
  Update();
}

// Unlike StoreCharacter, this uses row 25 as an ordinary row, scrolls all 25 rows and leaves each
// cell's attribute as it was. A line feed keeps the column.
void TeletypeWrite(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c == '\r') {
      cursorColumn = 1;
    } else if (c == '\n') {
      if (cursorRow < Rows) {
        ++cursorRow;
      } else {
        // The new bottom row takes its colours from the cell at the cursor, read before the
        // scroll; column 81 counts as 80.
        ScrollUp(1, Rows, CellPtr(Rows, cursorColumn > Columns ? Columns : cursorColumn)[1]);
      }
    } else {
      if (cursorColumn > Columns) {
        cursorColumn = 1;
        if (cursorRow < Rows) {
          ++cursorRow;
        } else {
          ScrollUp(1, Rows, CellPtr(Rows, Columns)[1]);
        }
      }
      CellPtr(cursorRow, cursorColumn)[0] = c;
      MarkRow(cursorRow);
      ++cursorColumn;
    }
  }
  Update();
}

void Finish() {
  if (finished) return;
  finished = true;
  if (legendShown) {
    legendShown = false;
    BlankRow(Rows, attribute);
  }
  keyWaitCursor = false;
  cursorVisible = true;
  if (Host::facts.screenOnTerminal) {
    // The cursor is passed as hidden so that Diff sends no position or shape for it; the closing
    // bytes set both.
    const Render::Frame frame{cells, cursorRow, cursorColumn > Columns ? Columns : cursorColumn, false,
                              CursorStyle(), rowsChanged};
    Render::Diff(terminal, frame, pending);
  }
  rowsChanged = 0;
  // The closing bytes: colours reset, the terminal's own cursor shape, autowrap
  // on again and the cursor shown where the program left it.
  std::string closing = pending;
  pending.clear();
  closing += "\x1b[0m\x1b[0 q\x1b[?7h";
  Render::AppendMoveTo(cursorRow, cursorColumn > Columns ? Columns : cursorColumn, closing);
  closing += "\x1b[?25h";
  Host::ops.restoreTerminal(closing);
}

// Forgets what the terminal shows without sending anything; the next Update draws the whole
// screen.
void ResetScreen() {
  std::memset(cells, 0, sizeof cells);
  for (int row = 1; row <= Rows; ++row) BlankRow(row, 0x07);
  cursorRow = cursorColumn = 1;
  foreground = 7;
  background = 0;
  attribute = 0x07;
  cursorVisible = false;
  shapeStart = shapeStop = 7;
  legendShown = keyWaitCursor = keyWaitInsert = finished = false;
  rowsChanged = AllRows;
  terminal = Render::Terminal{};
  pending.clear();
}

Text RepeatText(int count, const Text& text, Site site) {
  // The sign is tested first, since a negative count would turn huge in the unsigned product. A
  // count of 0 gives an empty text, but an empty text to repeat is refused even then.
  if (count < 0 || text.empty() || static_cast<std::size_t>(count) * text.size() > MaxTextLength) {
    FatalStop::Raise(IllegalFunctionCall, site);
  }
  Text out;
  out.reserve(static_cast<std::size_t>(count) * text.size());
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

Text Blanks(int count, Site site) {
  if (count < 0 || static_cast<std::size_t>(count) > MaxTextLength) FatalStop::Raise(IllegalFunctionCall, site);
  return Text(static_cast<std::size_t>(count), ' ');
}

Text CharText(int code, Site site) {
  if (code < 0 || code > 255) FatalStop::Raise(IllegalFunctionCall, site);
  return Text(1, static_cast<char>(code));
}

Text JoinText(const Text& first, const Text& second, Site site) {
  // Checked before joining; a result of exactly MaxTextLength is allowed.
  if (first.size() + second.size() > MaxTextLength) FatalStop::Raise(IllegalFunctionCall, site);
  return first + second;
}

}  // namespace Console
