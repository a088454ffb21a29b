// The renderer: bytes from what the terminal shows to the next frame.
#include "console/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Bits 0 to 24 are set, one for each of the 25 rows: (1u << 25) - 1 is 0x1FFFFFF.
constexpr std::uint32_t AllRows = (1u << 25) - 1;

// A cell is two bytes, the character and then its attribute. Starting from blanks in one attribute
// lets a test put only the cells that differ.
struct Cells {
  unsigned char bytes[Render::CellBytes];
  explicit Cells(int attribute = 0x07) {
    for (int i = 0; i < Render::CellBytes; i += 2) {
      bytes[i] = ' ';
      bytes[i + 1] = static_cast<unsigned char>(attribute);
    }
  }
  // Row and column count from 1, so row 12, column 40 starts at byte (11 * 80 + 39) * 2 = 1838.
  // The text must end inside the 25 rows.
  void Put(int row, int column, const std::string& text, int attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      unsigned char* cell = bytes + ((row - 1) * 80 + column - 1 + static_cast<int>(i)) * 2;
      cell[0] = static_cast<unsigned char>(text[i]);
      cell[1] = static_cast<unsigned char>(attribute);
    }
  }
};

Render::Frame FrameOf(const Cells& cells, bool cursorShown = false, int row = 1, int column = 1) {
  return Render::Frame{cells.bytes, row, column, cursorShown, Render::UnderlineCursor, AllRows};
}

// A terminal that already shows the blank screen.
Render::Terminal Settled(const Cells& cells) {
  Render::Terminal t;
  std::string ignored;
  // Diff also records in t what it sent, so a second call with the same cells has nothing left to
  // send.
  Render::Diff(t, FrameOf(cells), ignored);
  return t;
}

TEST(Render, UnknownTerminalGetsEveryCell) {
  Cells cells;
  Render::Terminal t;
  std::string out;
  Render::Diff(t, FrameOf(cells), out);
  EXPECT_EQ(out.substr(0, 6), "\x1b[?25l");
  EXPECT_NE(out.find("\x1b[0;37;40m"), std::string::npos);
  std::size_t blanks = 0;
  for (char c : out) blanks += c == ' ';
  // 80 * 25 cells. The count works only because the cursor is hidden: the cursor shape sequence
  // holds a blank of its own.
  EXPECT_EQ(blanks, 2000u);
}

TEST(Render, NothingChangedSendsNothing) {
  Cells cells;
  Render::Terminal t = Settled(cells);
  std::string out;
  Render::Diff(t, FrameOf(cells), out);
  EXPECT_EQ(out, "");
}

TEST(Render, SendsOnlyTheChangedCellsWithOneColourChange) {
  Cells cells;
  Render::Terminal t = Settled(cells);
  cells.Put(12, 40, "abc", 0x1B);
  std::string out;
  Render::Diff(t, FrameOf(cells), out);
  // Attribute 0x1B is light cyan (0xB, SGR 96) on blue (1, SGR 44), sent once for all three cells.
  EXPECT_EQ(out, "\x1b[12;40H\x1b[96;44mabc");
}

TEST(Render, ShortGapIsRewrittenAndLongGapStepped) {
  Cells cells;
  Render::Terminal t = Settled(cells);
  cells.Put(3, 1, "a", 0x07);
  cells.Put(3, 4, "b", 0x07);   // two unchanged blanks between: cheaper to send again
  cells.Put(3, 20, "c", 0x07);  // far: a cursor step forward
  std::string out;
  Render::Diff(t, FrameOf(cells), out);
  // After "a" the cursor is at column 2, and two blanks take it to 4. After "b" it is at 5, so
  // column 20 is 15 steps on.
  EXPECT_EQ(out, "\x1b[3Ha  b\x1b[15Cc");
}

TEST(Render, AdapterColoursBecomeSgrColours) {
  struct {
    int attribute;
    const char* sgr;
  } cases[] = {
      {0x01, "34;40m"}, {0x06, "33;40m"}, {0x04, "31;40m"}, {0x09, "94;40m"},
      {0x0E, "93;40m"}, {0x1B, "96;44m"}, {0x4F, "97;41m"}, {0x63, "36;43m"},
  };
  for (const auto& c : cases) {
    std::string out;
    // Starting from 0x70 makes both colours differ in each case, so both codes must appear. The
    // adapter has blue in bit 0 and red in bit 2, SGR the other way round: 1 becomes 34 and 4
    // becomes 31.
    Render::AppendAttribute(0x70, c.attribute, out);
    EXPECT_EQ(out, std::string("\x1b[") + c.sgr) << std::hex << c.attribute;
  }
  std::string blink;
  Render::AppendAttribute(0x07, 0x87, blink);
  // Only bit 7 differs between 0x07 and 0x87, so no colour code is sent with the blink.
  EXPECT_EQ(blink, "\x1b[5m");
  std::string steady;
  Render::AppendAttribute(0x87, 0x07, steady);
  EXPECT_EQ(steady, "\x1b[25m");
}

TEST(Render, GlyphsAreSentAsUtf8) {
  Cells cells;
  Render::Terminal t = Settled(cells);
  cells.Put(1, 1, "\xC9\xDB\x01", 0x07);
  std::string out;
  Render::Diff(t, FrameOf(cells), out);
  EXPECT_EQ(out, "\x1b[H\xE2\x95\x94\xE2\x96\x88\xE2\x98\xBA");
}

TEST(Render, CursorShownMovedAndStyled) {
  Cells cells;
  Render::Terminal t = Settled(cells);
  std::string out;
  Render::Diff(t, FrameOf(cells, true, 17, 27), out);
  EXPECT_EQ(out, "\x1b[3 q\x1b[17;27H\x1b[?25h");
  out.clear();
  cells.Put(17, 27, "1", 0x07);
  Render::Diff(t, FrameOf(cells, true, 17, 28), out);
  // The cursor already stands at 17;27, where the "1" goes, so neither the drawing nor the final
  // position needs a move.
  EXPECT_EQ(out, "\x1b[?25l1\x1b[?25h") << "drawn hidden, then shown where the last character left it";
}

TEST(Render, LastColumnLeavesTheCursorUnknown) {
  Cells cells;
  Render::Terminal t = Settled(cells);
  cells.Put(5, 80, "x", 0x07);
  cells.Put(6, 1, "y", 0x07);
  std::string out;
  Render::Diff(t, FrameOf(cells), out);
  // After column 80 a terminal may hold its wrap back, so row 6 is addressed outright and not
  // reached by relying on the wrap.
  EXPECT_EQ(out, "\x1b[5;80Hx\x1b[6Hy");
}

}  // namespace
