// The windows and screen effects as a user sees them on a real terminal: the
// banner, the work window on its backdrop with its frame and shadow, and the
// credits box left on the black screen after the screen-off effect.
#include <gtest/gtest.h>

#include <string>

#include "driver/terminal.h"

namespace {

using E2e::ExitedWith;
using E2e::Terminal;

const std::string Probe = std::string(LUMIVANE_PROBE_DIR) + "/windows_probe";

E2e::Launch Scene(const char* name) { return {.program = Probe, .arguments = {name}}; }

struct Rect {
  int top, left, bottom, right;
  bool Holds(int row, int column) const { return row >= top && row <= bottom && column >= left && column <= right; }
};

// The glyph a framed box shows at one of its cells.
std::string FrameGlyph(const Rect& b, int row, int column) {
  const bool left = column == b.left, right = column == b.right;
  if (row == b.bottom) return left ? "╚" : right ? "╝" : "═";
  if (row == b.top) return left ? "╔" : right ? "╗" : "═";
  return left || right ? "║" : " ";
}

bool InShadow(const Rect& b, int row, int column) {
  return ((column == b.right + 1 || column == b.right + 2) && row > b.top && row <= b.bottom + 1) ||
         (row == b.bottom + 1 && column >= b.left + 2 && column <= b.right + 2);
}

void ExpectCell(const Terminal& t, int row, int column, const std::string& glyph, int fg, int bg) {
  const E2e::Cell cell = t.CellAt(row, column);
  EXPECT_EQ(cell.glyph, glyph) << "at " << row << "," << column;
  EXPECT_EQ(cell.fg, fg) << "at " << row << "," << column;
  EXPECT_EQ(cell.bg, bg) << "at " << row << "," << column;
}

TEST(Windows, BannerThenWorkWindowOnItsBackdrop) {
  Terminal t(Scene("work"));
  ASSERT_TRUE(t.WaitForText(12, 33, "UMIVANE 2.0"));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool block = (column >= 30 && column <= 31 && row >= 7 && row <= 14) ||
                         (column >= 32 && column <= 36 && row >= 13 && row <= 14);
      const bool text = row == 12 && column >= 33 && column <= 43;
      if (block) {
        ExpectCell(t, row, column, "█", 3, 0);
      } else if (text) {
        EXPECT_EQ(t.CellAt(row, column).fg, 14) << "at " << row << "," << column;
      } else {
        EXPECT_EQ(t.CellAt(row, column).glyph, " ") << "at " << row << "," << column;
      }
    }
  }

  // A key ends the banner and becomes the first key of the entry.
  t.Send("x");
  ASSERT_TRUE(t.WaitUntil(
      [](const Terminal& s) { return s.Text(17, 25, 3) == "? x" && s.CellAt(21, 77).bg == 0; },
      "the work window with the key typed at its entry"));
  const Rect window{5, 5, 20, 75};
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == 17 && column >= 25 && column <= 27) continue;  // the entry
      if (window.Holds(row, column)) {
        ExpectCell(t, row, column, FrameGlyph(window, row, column), 11, 1);
      } else if (InShadow(window, row, column)) {
        // The banner's yellow left on the backdrop gives a brown shade: a black band.
        ExpectCell(t, row, column, " ", 6, 0);
      } else {
        ExpectCell(t, row, column, " ", 14, 3);
      }
    }
  }
  t.Send("\r");
  EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
}

TEST(Windows, CreditsBoxLeftOnTheBlackScreenAfterTheEffect) {
  Terminal t(Scene("quit"));
  EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
  const Rect box{2, 2, 10, 29};
  struct Line {
    int row, column;
    std::string text;
  };
  const Line lines[] = {{4, 5, "Lumivane Version 2.0"},
                        {5, 5, "File encipher utility"},
                        {6, 5, "Edition 2.0 for Linux"},
                        {9, 7, "Support Shareware"}};
  for (const Line& l : lines) {
    EXPECT_EQ(t.Text(l.row, l.column, static_cast<int>(l.text.size())), l.text);
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool inText = false;
      for (const Line& l : lines) {
        inText |= row == l.row && column >= l.column && column < l.column + static_cast<int>(l.text.size());
      }
      if (inText) {
        EXPECT_EQ(t.CellAt(row, column).fg, 15) << "at " << row << "," << column;
        EXPECT_EQ(t.CellAt(row, column).bg, 4) << "at " << row << "," << column;
      } else if (box.Holds(row, column)) {
        ExpectCell(t, row, column, FrameGlyph(box, row, column), 15, 4);
      } else if (InShadow(box, row, column)) {
        ExpectCell(t, row, column, " ", 8, 0);
      } else {
        // Nothing of the blue screen, the curtain or the line is left.
        ExpectCell(t, row, column, " ", 7, 0);
      }
    }
  }
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_EQ(t.CursorRow(), 10);
  EXPECT_EQ(t.CursorColumn(), 1);
}

}  // namespace
