// The renderer: sends only the cells that changed, with few cursor moves and colour changes.
#include "console/render.h"

#include <cstring>

#include "console/cp437.h"

namespace Render {
namespace {

// The adapter numbers its colours blue, green, cyan, red, ...; SGR numbers
// them red, green, yellow, blue, ...: the same eight, in another order.
constexpr int SgrColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int value, std::string& out) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) out += digits[--n];
}

int Offset(int row, int column) { return ((row - 1) * Columns + (column - 1)) * 2; }

bool SameCell(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && a[1] == b[1];
}

// Moves the terminal's cursor to (row, column), the cheaper way when it is on the same row.
void MoveTo(Terminal& t, int row, int column, std::string& out) {
  if (t.row == row && t.column == column) return;
  if (t.row == row && t.column > 0 && column > t.column) {
    out += "\x1b[";
    if (column - t.column > 1) AppendNumber(column - t.column, out);
    out += 'C';
  } else {
    AppendMoveTo(row, column, out);
  }
  t.row = row;
  t.column = column;
}

void PutCell(Terminal& t, int row, int column, const unsigned char* cell, std::string& out) {
  MoveTo(t, row, column, out);
  AppendAttribute(t.attribute, cell[1], out);
  t.attribute = cell[1];
  Cp437::AppendUtf8(cell[0], out);
  std::memcpy(&t.cells[Offset(row, column)], cell, 2);
  // After the last column the terminal's cursor stays on it with autowrap off,
  // but terminals differ on the state they keep: take it as unknown.
  if (column < Columns) {
    t.column = column + 1;
  } else {
    t.row = t.column = 0;
  }
}

// Sends the changed cells of one row. A short run of unchanged cells between
// two changes, in the colours already selected, is cheaper to send again than
// to step over.
void DiffRow(Terminal& t, const Frame& next, int row, std::string& out) {
  const unsigned char* want = next.cells + Offset(row, 1);
  const unsigned char* have = t.cells + Offset(row, 1);
  int column = 1;
  while (column <= Columns) {
    const int i = (column - 1) * 2;
    if (t.known && SameCell(want + i, have + i)) {
      ++column;
      continue;
    }
    if (t.row == row && t.column > 0 && t.column < column && column - t.column <= 3) {
      bool cheap = true;
      for (int c = t.column; c < column && cheap; ++c) {
        const unsigned char* cell = want + (c - 1) * 2;
        cheap = cell[1] == t.attribute && cell[0] >= 32 && cell[0] < 127;
      }
      if (cheap) {
        for (int c = t.column; c < column; ++c) PutCell(t, row, c, want + (c - 1) * 2, out);
      }
    }
    PutCell(t, row, column, want + i, out);
    ++column;
  }
}

}  // namespace

void AppendMoveTo(int row, int column, std::string& out) {
  out += "\x1b[";
  if (row != 1 || column != 1) {
    AppendNumber(row, out);
    if (column != 1) {
      out += ';';
      AppendNumber(column, out);
    }
  }
  out += 'H';
}

void AppendAttribute(int previous, int attribute, std::string& out) {
  if (previous == attribute) return;
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  const bool blink = attribute & 0x80;
  const bool known = previous >= 0;
  const int oldFg = previous & 0x0F, oldBg = (previous >> 4) & 0x07;
  const bool oldBlink = known && (previous & 0x80);
  out += "\x1b[";
  bool first = true;
  auto part = [&](int code) {
    if (!first) out += ';';
    AppendNumber(code, out);
    first = false;
  };
  if (!known) part(0);
  if (!known || fg != oldFg) part(fg < 8 ? 30 + SgrColour[fg] : 90 + SgrColour[fg - 8]);
  if (!known || bg != oldBg) part(40 + SgrColour[bg]);
  if (blink && !oldBlink) part(5);
  if (!blink && oldBlink) part(25);
  out += 'm';
}

void Diff(Terminal& t, const Frame& next, std::string& out) {
  const std::uint32_t rows = t.known ? next.rowsChanged : 0x1FFFFFFu;
  bool anyCell = false;
  for (int row = 1; row <= Rows && !anyCell; ++row) {
    if (!(rows & (1u << (row - 1)))) continue;
    const int o = Offset(row, 1);
    anyCell = !t.known || std::memcmp(next.cells + o, t.cells + o, Columns * 2) != 0;
  }
  // A visible cursor is hidden while cells are drawn, so that it does not run along them.
  if (anyCell && t.cursorShown != 0) {
    out += "\x1b[?25l";
    t.cursorShown = 0;
  }
  if (anyCell) {
    for (int row = 1; row <= Rows; ++row) {
      if (rows & (1u << (row - 1))) DiffRow(t, next, row, out);
    }
  }
  t.known = true;
  if (next.cursorShown) {
    if (t.cursorStyle != next.cursorStyle) {
      out += "\x1b[";
      AppendNumber(next.cursorStyle, out);
      out += " q";
      t.cursorStyle = next.cursorStyle;
    }
    MoveTo(t, next.cursorRow, next.cursorColumn, out);
    if (t.cursorShown != 1) {
      out += "\x1b[?25h";
      t.cursorShown = 1;
    }
  } else if (t.cursorShown != 0) {
    out += "\x1b[?25l";
    t.cursorShown = 0;
  }
}

}  // namespace Render
