// Windows and screen effects: boxes and shadows, the growth of windows frame by
// frame, the work window, the title banner, the screen-off effect, the pause on
// the clock and the credits box, read back from the cell memory.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/host.h"
#include "console/internal.h"
#include "support/script_host.h"
#include "ui/ui.h"

namespace {

using ScriptHost::RowText;

// Character codes are those of code page 437, as they stand in the cell memory; the frame is the
// double-line one.
constexpr int Blank = 32;
constexpr int TopLeft = 201, Horizontal = 205, TopRight = 187, Vertical = 186, BottomLeft = 200, BottomRight = 188;
constexpr int WindowColours = 0x1B;  // 11 on 1

// Rows and columns count from 1, and all four edges belong to the rectangle.
struct Rect {
  int top, left, bottom, right;
  bool operator==(const Rect&) const = default;
  bool Holds(int row, int column) const { return row >= top && row <= bottom && column >= left && column <= right; }
};

// Lets failure messages show a rectangle as rows and columns instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "rows " << r.top << "-" << r.bottom << " columns " << r.left << "-" << r.right;
}

// The code page 437 bytes of glyphs written as Unicode.
std::string Cp(std::u16string_view glyphs) {
  std::string bytes;
  // One byte for each glyph, so that an index into the result is a column offset; in UTF-8 a frame
  // glyph would take several bytes.
  for (char16_t g : glyphs) bytes += static_cast<char>(Cp437::FromUnicode(g));
  return bytes;
}

// A copy of the cell memory, read by row and column.
struct Picture {
  // Two bytes for each cell, the character and then its attribute. A row of 80 cells takes 160
  // bytes, so row 2, column 3 has its character at 160 + 4 = 164 and its attribute at 165.
  std::array<unsigned char, Console::CellMemorySize> bytes{};
  static Picture Now() {
    Picture p;
    std::memcpy(p.bytes.data(), Console::CellMemory(), p.bytes.size());
    return p;
  }
  int Char(int row, int column) const { return bytes[(row - 1) * 160 + (column - 1) * 2]; }
  int Attr(int row, int column) const { return bytes[(row - 1) * 160 + (column - 1) * 2 + 1]; }
  // Compares characters and attributes of the whole memory; RecordPauses relies on this to tell
  // one pause from the next.
  bool operator==(const Picture&) const = default;
};

// A different letter in every cell, in the given colours, so that cells that
// were left alone can be told from cells that were rewritten.
int OldCharacter(int row, int column) { return 'a' + (row * 7 + column) % 26; }
void FillWithOldText(int foreground, int background) {
  Console::SetColor(foreground, background);
  for (int row = 1; row <= Console::Rows; ++row) {
    std::string text;
    // The letter moves on by 1 for each column and by 7 for each row, modulo 26, so text shifted
    // by one cell either way no longer matches. Cells 26 columns apart do share a letter.
    for (int column = 1; column <= Console::Columns; ++column) text += static_cast<char>(OldCharacter(row, column));
    Console::SetPosition(row, 1);
    Console::Write(text);
  }
}

// What a framed box shows at a cell of it: the bottom edge wins over the top
// edge when both lie on one row.
int FrameCharacter(const Rect& b, int row, int column) {
  const bool left = column == b.left, right = column == b.right;
  if (row == b.bottom) return left ? BottomLeft : right ? BottomRight : Horizontal;
  if (row == b.top) return left ? TopLeft : right ? TopRight : Horizontal;
  return left || right ? Vertical : Blank;
}

// The right strip is two columns wide and starts one row below the top; the bottom strip is one
// row high and starts two columns in from the left. They share the two cells at the lower right
// corner, which count once.
bool InShadow(const Rect& b, int row, int column) {
  const bool rightStrip = (column == b.right + 1 || column == b.right + 2) && row >= b.top + 1 && row <= b.bottom + 1;
  const bool bottomStrip = row == b.bottom + 1 && column >= b.left + 2 && column <= b.right + 2;
  return rightStrip || bottomStrip;
}

class Ui : public ::testing::Test {
 protected:
  // Gives each test a fresh scripted console. Suites that need other host options, such as Growth
  // and Refusals, do not use this fixture and call Install themselves.
  void SetUp() override { ScriptHost::Install(); }
};

// ---------------------------------------------------------------------------
// The framed box

struct BoxCase {
  const char* name;
  Rect box;
  // Views of string literals, which last for the whole program, so the cases can be copied freely.
  // There must be one view for each row of the box, as the test indexes them by row.
  std::vector<std::u16string_view> rows;  // the box as it shows, top row first
};
// GoogleTest finds this by the type of its argument and prints the case name instead of a dump of
// the bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class DrawBoxCells : public Ui, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(DrawBoxCells, FramesAndBlanksInTheCurrentColoursOverOldText) {
  const BoxCase& c = GetParam();
  FillWithOldText(7, 0);
  // Set after the old text is written, so a box drawn in any colours but the current ones shows up
  // against the 0x07 around it.
  Console::SetColor(11, 1);
  DrawBox(c.box.top, c.box.left, c.box.bottom, c.box.right);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      if (c.box.Holds(row, column)) {
        const std::string shown = Cp(c.rows[row - c.box.top]);
        // The frame codes lie above 127 and would turn negative where char is signed, hence the
        // cast before the comparison.
        EXPECT_EQ(Console::CharacterAt(row, column), static_cast<unsigned char>(shown[column - c.box.left]));
        EXPECT_EQ(Console::AttributeAt(row, column), WindowColours);
      } else {
        EXPECT_EQ(Console::CharacterAt(row, column), OldCharacter(row, column));
        EXPECT_EQ(Console::AttributeAt(row, column), 0x07);
      }
    }
  }
  EXPECT_EQ(Console::CursorRow(), c.box.bottom);
  // For the box that ends in column 80 this is 81: the cursor waits past the edge, and the move to
  // the next row has not happened yet.
  EXPECT_EQ(Console::CursorColumn(), c.box.right + 1);
  EXPECT_EQ(Console::CurrentAttribute(), WindowColours);
}

// The sizes go down to the smallest allowed: an inner width of zero, where right = left + 1, and a
// single row, where both edges fall together.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawBoxCells,
    ::testing::Values(BoxCase{"OneRowShowsTheBottomEdge", {5, 10, 5, 14}, {u"╚═══╝"}},
                      BoxCase{"TwoRowsHaveNoInnerRow", {5, 10, 6, 14}, {u"╔═══╗", u"╚═══╝"}},
                      BoxCase{"ZeroInnerWidth", {3, 7, 6, 8}, {u"╔╗", u"║║", u"║║", u"╚╝"}},
                      BoxCase{"InsideIsBlanked",
                              {4, 20, 8, 30},
                              {u"╔═════════╗", u"║         ║", u"║         ║", u"║         ║", u"╚═════════╝"}},
                      // The bottom edge fills row 25 to column 80: the move to the
                      // next row stays pending and nothing scrolls.
                      BoxCase{"AtTheBottomRightOfTheScreen",
                              {23, 70, 25, 80},
                              {u"╔═════════╗", u"║         ║", u"╚═════════╝"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The shadow

struct ShadowCase {
  const char* name;
  Rect box;
  int backdrop;  // attribute of every cell before the shadow
  int shade;
  int cells;     // how many cells the shadow covers
};
void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

class ShadowCells : public Ui, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowCells, RewritesOnlyTheAttributesOfTheTwoStrips) {
  const ShadowCase& c = GetParam();
  // An attribute holds the foreground in its low four bits and the background above them: 0x3E is
  // 14 on 3.
  FillWithOldText(c.backdrop & 0x0F, c.backdrop >> 4);
  // Colours and a cursor position that have nothing to do with the shadow. They must neither show
  // in it nor be changed by it, as the checks at the end confirm with 0x4F, which is 15 on 4.
  Console::SetColor(15, 4);
  Console::SetPosition(3, 3);
  CastShadow(c.box.top, c.box.left, c.box.bottom, c.box.right);
  int shaded = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      EXPECT_EQ(Console::CharacterAt(row, column), OldCharacter(row, column));
      const bool inShadow = InShadow(c.box, row, column);
      EXPECT_EQ(Console::AttributeAt(row, column), inShadow ? c.shade : c.backdrop);
      shaded += inShadow;
    }
  }
  // Counted by hand in the case table, so that a mistake in InShadow cannot pass unnoticed by
  // agreeing with the drawing.
  EXPECT_EQ(shaded, c.cells);
  EXPECT_EQ(Console::CursorRow(), 3);
  EXPECT_EQ(Console::CursorColumn(), 3);
  EXPECT_EQ(Console::CurrentAttribute(), 0x4F);
}

// The work window's right strip has 2 x 16 cells and its bottom strip 71, with 2 shared: 32 + 71 -
// 2 = 101. The credits box gives 2 x 9 + 28 - 2 = 44. The shades follow from the foregrounds: 14
// gives 6, 11 gives 3 and 7 gives 8.
INSTANTIATE_TEST_SUITE_P(Cases, ShadowCells,
                         ::testing::Values(ShadowCase{"WorkWindowOnYellowOnCyan", {5, 5, 20, 75}, 0x3E, 6, 101},
                                           ShadowCase{"WorkWindowOnLightCyanOnCyan", {5, 5, 20, 75}, 0x3B, 3, 101},
                                           ShadowCase{"CreditsBoxOnWhiteOnBlack", {2, 2, 10, 29}, 0x07, 8, 44}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ui, ShadeComesFromTheForegroundBelowRightOfTheCorner) {
  // Foreground 0 to 15 under the corner; background and blink bits are set and must not matter.
  const int shadeFor[16] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 1, 2, 3, 4, 5, 6, 7};
  for (int foreground = 0; foreground < 16; ++foreground) {
    ScriptHost::Install();
    FillWithOldText(15, 0);  // elsewhere a foreground whose shade is 7
    // Row 21, column 76 is one below and one right of the corner at row 20, column 75. It is the
    // cell whose foreground decides the shade of the entire shadow.
    Console::SetAttributeAt(21, 76, 0xF0 | foreground);
    CastShadow(5, 5, 20, 75);
    // The first cell of the right strip, far from the sampled one, shows that the shade is carried
    // over. The sampled cell lies in the shadow too and takes the same shade.
    EXPECT_EQ(Console::AttributeAt(6, 76), shadeFor[foreground]) << "foreground " << foreground;
    EXPECT_EQ(Console::AttributeAt(21, 76), shadeFor[foreground]) << "foreground " << foreground;
  }
}

TEST(UiMonochrome, ShadowChangesNothing) {
  ScriptHost::Install({.monochrome = true});
  FillWithOldText(14, 3);
  // Taken after the fill, so the comparison covers every character and attribute, not just those
  // where the shadow would fall.
  const Picture before = Picture::Now();
  CastShadow(5, 5, 20, 75);
  EXPECT_TRUE(Picture::Now() == before);
}

// Values the drawing never passes are refused by the console services.
struct RefusalCase {
  const char* name;
  // A plain function pointer, so the bodies must be lambdas without captures.
  void (*body)();
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, EndWithIllegalFunctionCall) {
  // With both streams redirected, the error text goes to standard output, where the test can
  // search for it.
  ScriptHost::Install({.standardInputIsConsole = false, .standardOutputIsConsole = false});
  EXPECT_EQ(ScriptHost::RunToExit(GetParam().body), 0);
  EXPECT_EQ(FatalStop::CurrentFailure(), FatalStop::NumberedClass | 5);
  EXPECT_NE(ScriptHost::StandardOutput().find("Illegal function call"), std::string::npos);
}

// A box with left and right both 10 has an inner width of 10 - 10 - 1 = -1. A shadow under row 25
// would need row 26 for its lower strip.
INSTANTIATE_TEST_SUITE_P(Cases, Refusals,
                         ::testing::Values(RefusalCase{"BoxWithNegativeInnerWidth", [] { DrawBox(5, 10, 8, 10); }},
                                           RefusalCase{"ShadowCornerBelowTheScreen", [] { CastShadow(20, 5, 25, 75); }},
                                           // The legend on row 25 forbids the curtain's first placement.
                                           RefusalCase{"CurtainWhileTheLegendIsShown",
                                                       [] {
                                                         Console::ToggleLegend();
                                                         ScreenOffEffect(1);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Growing windows, observed frame by frame

// Every update of the screen is recorded with the cursor. With the cursor
// shown, every move of it reaches the terminal, so each write of a box row is
// an update of its own; a frame is complete when a write leaves the cursor
// just right of a bottom-right corner. The shadow's updates do not move it.
struct Update {
  Picture picture;
  int row, column;
};
// Shared between RecordUpdate, which is called from inside the console services and has no other
// way to hand over its results, and FramesDrawn, which reads them after the drawing.
std::vector<Update> updates;
// The bytes sent to the terminal are ignored; the picture is taken from the cell memory at that
// moment.
void RecordUpdate(std::string_view) {
  updates.push_back({Picture::Now(), Console::CursorRow(), Console::CursorColumn()});
}
// Call this after Install and after the backdrop is drawn. The hook goes in last, so that neither
// the preparation nor the change of cursor shape is recorded as an update.
void RecordUpdates() {
  Console::SetCursorShape(1);
  updates.clear();
  Host::ops.writeScreen = RecordUpdate;
}

// Reads the rectangle of the frame whose bottom-right corner is left of the cursor.
bool FrameAtCursor(const Update& u, Rect& frame) {
  // With the cursor in column 1 there is no cell to its left to look at.
  if (u.column < 2 || u.picture.Char(u.row, u.column - 1) != BottomRight) return false;
  frame.bottom = u.row;
  frame.right = u.column - 1;
  // Starts one cell left of the corner and walks along the bottom edge until something other than
  // a horizontal line appears, the lower left corner. With the cursor in column 42, right is 41
  // and the smallest sideways frame gives left 39.
  frame.left = frame.right - 1;
  while (frame.left > 1 && u.picture.Char(frame.bottom, frame.left) == Horizontal) --frame.left;
  frame.top = frame.bottom;
  // The cell above the lower left corner tells the height. A top corner means two rows and a
  // vertical line means more; anything else means a box of one row, whose top stays equal to its
  // bottom.
  if (frame.top > 1 && u.picture.Char(frame.top - 1, frame.left) == TopLeft) {
    --frame.top;
  } else if (frame.top > 1 && u.picture.Char(frame.top - 1, frame.left) == Vertical) {
    while (u.picture.Char(frame.top - 1, frame.left) == Vertical) --frame.top;
    // The loop stops at the highest vertical line, and the top corner is one row further up. For
    // rows 5 to 9 it climbs from 9 to 6, and this step gives 5.
    --frame.top;
  }
  return true;
}

struct Frame {
  Rect rect;
  Picture picture;
};
std::vector<Frame> FramesDrawn() {
  std::vector<Frame> frames;
  for (std::size_t i = 0; i < updates.size(); ++i) {
    Rect r{};
    // Updates of the shadow leave the cursor beside the finished corner. Without this test each of
    // them would count the last frame again.
    const bool moved =
        i == 0 || updates[i].row != updates[i - 1].row || updates[i].column != updates[i - 1].column;
    if (moved && FrameAtCursor(updates[i], r)) frames.push_back({r, updates[i].picture});
  }
  return frames;
}

// ASSERT leaves this helper at the first wrong cell, which keeps a badly drawn box from filling
// the log; the calling test goes on.
void ExpectBoxShown(const Picture& p, const Rect& b, int attribute) {
  for (int row = b.top; row <= b.bottom; ++row) {
    for (int column = b.left; column <= b.right; ++column) {
      ASSERT_EQ(p.Char(row, column), FrameCharacter(b, row, column)) << b << " at " << row << "," << column;
      ASSERT_EQ(p.Attr(row, column), attribute) << b << " at " << row << "," << column;
    }
  }
}

// The centre is row 12, column 40. The first 35 frames widen a single row by one column on each
// side, from 39-41 to 5-75; the other 8 add a row above and below. The last would start at row 4
// and is held at 5, while its bottom reaches 20.
std::vector<Rect> WorkWindowFrames() {
  std::vector<Rect> frames;
  for (int k = 1; k <= 35; ++k) frames.push_back({12, 40 - k, 12, 40 + k});
  for (int k = 1; k <= 8; ++k) frames.push_back({std::max(5, 12 - k), 5, 12 + k, 75});
  return frames;
}

// From row 6, column 16, each frame adds one row and three columns on every side, and each edge
// stops at the target. The fifth would span columns 1 to 31 and is cut to 2 to 29.
const std::vector<Rect> CreditsFrames = {{5, 13, 7, 19}, {4, 10, 8, 22}, {3, 7, 9, 25}, {2, 4, 10, 28}, {2, 2, 10, 29}};

struct GrowthCase {
  const char* name;
  // Either ExplodeBox, which widens first and then grows in height, or ZoomBox, which grows both
  // ways at once.
  void (*grow)(std::int16_t, std::int16_t, std::int16_t, std::int16_t);
  Rect target;
  std::vector<Rect> frames;
  bool monochrome = false;
};
void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

class Growth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(Growth, DrawsEveryFrameInFullThenTheShadowOnce) {
  const GrowthCase& c = GetParam();
  constexpr int Backdrop = 0x3E;  // shade 6
  ScriptHost::Install({.monochrome = c.monochrome});
  // The backdrop is 14 on 3, which is 0x3E; the window colours are set only after the screen is
  // cleared in it.
  Console::SetColor(14, 3);
  Console::Clear();
  Console::SetColor(11, 1);
  RecordUpdates();
  c.grow(c.target.top, c.target.left, c.target.bottom, c.target.right);

  const std::vector<Frame> frames = FramesDrawn();
  std::vector<Rect> rects;
  for (const Frame& f : frames) rects.push_back(f.rect);
  EXPECT_EQ(rects, c.frames);
  for (const Frame& f : frames) {
    ExpectBoxShown(f.picture, f.rect, WindowColours);
    // Nothing outside the target is touched while the window grows.
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // Inside the target the screen may hold any stage of the growth, so only the cells around
        // it are held to the backdrop. The shadow's cells are among them, which shows that it is
        // not cast before the last frame.
        if (c.target.Holds(row, column)) continue;
        ASSERT_EQ(f.picture.Char(row, column), Blank) << f.rect << " at " << row << "," << column;
        ASSERT_EQ(f.picture.Attr(row, column), Backdrop) << f.rect << " at " << row << "," << column;
      }
    }
  }
  const Picture end = Picture::Now();
  ExpectBoxShown(end, c.target, WindowColours);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (c.target.Holds(row, column)) continue;
      // On a monochrome screen no shadow is cast, so the cells beside and below the window keep
      // the backdrop.
      const bool shaded = !c.monochrome && InShadow(c.target, row, column);
      ASSERT_EQ(end.Attr(row, column), shaded ? 6 : Backdrop) << "at " << row << "," << column;
    }
  }
}

// A centre that falls on a half goes to the even neighbour, as in rounding half to even. For rows
// 10 to 13 the middle 11.5 becomes 12, so the height grows to 11-13 and then 10-13, the lower edge
// being reached first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Growth,
    ::testing::Values(
        // Centre row 12.5 goes to 12, the even one.
        GrowthCase{"WorkWindowExplodes", ExplodeBox, {5, 5, 20, 75}, WorkWindowFrames()},
        // Centre column 15.5 goes to 16.
        GrowthCase{"CreditsBoxZooms", ZoomBox, {2, 2, 10, 29}, CreditsFrames},
        // Centre (5, 6.5): column 6, not 7.
        GrowthCase{"ExplodeFromTheEvenMiddleColumn",
                   ExplodeBox,
                   {3, 4, 7, 9},
                   {{5, 5, 5, 7}, {5, 4, 5, 8}, {5, 4, 5, 9}, {4, 4, 6, 9}, {3, 4, 7, 9}}},
        // One cell wider than the centre on each side: a single sideways frame.
        GrowthCase{"ExplodeWithOneSidewaysFrame", ExplodeBox, {10, 10, 13, 12}, {{12, 10, 12, 12}, {11, 10, 13, 12}, {10, 10, 13, 12}}},
        // Centre (6.5, 16.5): row 6 and column 16.
        GrowthCase{"ZoomFromTheEvenMiddleCell",
                   ZoomBox,
                   {3, 2, 10, 31},
                   {{5, 13, 7, 19}, {4, 10, 8, 22}, {3, 7, 9, 25}, {3, 4, 10, 28}, {3, 2, 10, 31}}},
        GrowthCase{"MonochromeGrowsWithoutShadow", ExplodeBox, {5, 5, 20, 75}, WorkWindowFrames(), true}),
    [](const auto& info) { return std::string(info.param.name); });

struct WorkWindowCase {
  const char* name;
  // Only the background of the backdrop is set by DrawWorkWindow. The foreground stays as the last
  // screen left it, 14 or 11, and through it decides the shade, 6 or 3.
  int foreground;  // what the screen before left
  int backdrop;
  int shade;
};
void PrintTo(const WorkWindowCase& c, std::ostream* os) { *os << c.name; }

class WorkWindow : public Ui, public ::testing::WithParamInterface<WorkWindowCase> {};

TEST_P(WorkWindow, BlueWindowOnCyanBackdropWithItsShadow) {
  const WorkWindowCase& c = GetParam();
  const Rect window{5, 5, 20, 75};
  // Filled on background 0, so the cyan of the backdrop must come from the function under test.
  FillWithOldText(c.foreground, 0);
  DrawWorkWindow();
  const Picture p = Picture::Now();
  ExpectBoxShown(p, window, WindowColours);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (window.Holds(row, column)) continue;
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      EXPECT_EQ(p.Char(row, column), Blank);
      EXPECT_EQ(p.Attr(row, column), InShadow(window, row, column) ? c.shade : c.backdrop);
    }
  }
  EXPECT_EQ(Console::CurrentAttribute(), WindowColours);
  // The cursor is left where the last frame ended, just right of the lower right corner.
  EXPECT_EQ(Console::CursorRow(), 20);
  EXPECT_EQ(Console::CursorColumn(), 76);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkWindow,
                         ::testing::Values(WorkWindowCase{"AfterTheBanner", 14, 0x3E, 6},
                                           WorkWindowCase{"AfterAnotherWorkScreen", 11, 0x3B, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The title banner

bool BannerBlockAt(int row, int column) {
  // A letter L: an upright two columns wide over rows 7 to 14, and a foot to its right in rows 13
  // and 14. The text in row 12 starts at column 33, to the right of the upright and above the
  // foot, so the two never share a cell.
  return (column >= 30 && column <= 31 && row >= 7 && row <= 14) || (column >= 32 && column <= 36 && row >= 13 && row <= 14);
}

TEST_F(Ui, BannerLetterAndTextOnAClearedScreen) {
  FillWithOldText(7, 0);
  Console::SetColor(7, 0);
  ShowTitle();
  const std::string text = "UMIVANE 2.0";
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      const bool inText = row == 12 && column >= 33 && column < 33 + static_cast<int>(text.size());
      if (BannerBlockAt(row, column)) {
        EXPECT_EQ(Console::CharacterAt(row, column), 219);
        // Three sets of colours meet here: 3 on 0 for the letter, 14 on 0 for the text and 7 on 0
        // for the cleared cells around them.
        EXPECT_EQ(Console::AttributeAt(row, column), 0x03);
      } else if (inText) {
        EXPECT_EQ(Console::CharacterAt(row, column), text[column - 33]);
        EXPECT_EQ(Console::AttributeAt(row, column), 0x0E);
      } else {
        EXPECT_EQ(Console::CharacterAt(row, column), Blank);
        EXPECT_EQ(Console::AttributeAt(row, column), 0x07);
      }
    }
  }
  EXPECT_EQ(Console::CurrentAttribute(), 0x0E);
  // The text ends its line, which puts the cursor at the start of the row below it.
  EXPECT_EQ(Console::CursorRow(), 13);
  EXPECT_EQ(Console::CursorColumn(), 1);
}

// A tick is about 54.93 ms, so 91 of them make 4.998 s. Even one tick less makes 4.943 s, which is
// still above the lower limit of 4.9 s.
TEST_F(Ui, BannerStaysFiveSecondsWithoutAKey) {
  ShowTitle();
  // The wait is counted in timer ticks: 91 of them, just under five seconds.
  EXPECT_GT(ScriptHost::Now(), 49 * ScriptHost::Second / 10);
  EXPECT_LE(ScriptHost::Now(), 5 * ScriptHost::Second);
}

// The wait must leave the key unread: the entry afterwards gets the "7" although only Enter is
// typed after the banner.
TEST_F(Ui, KeyEndsTheBannerAndStaysForTheMenu) {
  ScriptHost::Type("7", 2 * ScriptHost::Second);
  ShowTitle();
  EXPECT_LT(ScriptHost::Now(), 3 * ScriptHost::Second) << "the key ends the wait";
  ScriptHost::Type("\r");
  EXPECT_EQ(Console::InputItem(""), "7");
}

// ---------------------------------------------------------------------------
// The screen-off effect, seen at every reading of the clock

// The clock counts hundredths from midnight on the scripted time. Each
// reading records the screen; the screen does not change during a pause, so
// one distinct picture stands for one pause.
struct Paused {
  Picture picture;
  bool cursorVisible;
  std::int32_t firstReading;  // hundredths
};
std::vector<Paused> pauses;
// A hundredth of a second is 10 ms; the division drops the part of a hundredth that has begun.
std::int32_t Hundredths() { return static_cast<std::int32_t>(ScriptHost::Now() / (10 * ScriptHost::Millisecond)); }
void RecordPauses() {
  pauses.clear();
  ScriptHost::SetTimeOfDay([] {
    const Picture p = Picture::Now();
    // Readings that find the screen unchanged belong to the same pause and add nothing. The time
    // kept is therefore that of the first reading after each change. Two steps in a row that
    // looked alike would merge into one and make the count too small.
    if (pauses.empty() || !(pauses.back().picture == p)) pauses.push_back({p, Console::CursorVisible(), Hundredths()});
    return Hundredths();
  });
}

// Row 13 after line frame i, from 1 to 23.
std::string LineRowAfterFrame(int i) {
  std::string row(80, ' ');
  if (i <= 20) {
    // The line loses two columns at each end per frame: columns 1 to 80 in frame 1, 3 to 78 in
    // frame 2 and 39 to 42 in frame 20. Frame 21 matches no branch and leaves the row empty.
    for (int column = 2 * i - 1; column <= 82 - 2 * i; ++column) row[column - 1] = static_cast<char>(196);
  } else if (i == 22) {
    row[39] = static_cast<char>(254);
  } else if (i == 23) {
    row[39] = '.';
  }
  return row;
}

TEST_F(Ui, ScreenOffCurtainThenShrinkingLine) {
  // The effect starts on a screen in 11 on 1, so rows that the curtain has reached can be told
  // from the others by attribute alone, although all are blank.
  constexpr int MenuColours = 0x1B, Black = 0x00, Line = 0x01;
  Console::SetColor(11, 1);
  Console::Clear();
  // A key during the effect neither shortens nor ends it.
  ScriptHost::Type("x", 500 * ScriptHost::Millisecond);
  RecordPauses();
  ScreenOffEffect(1);

  // Twelve curtain steps and 23 line frames. This has to be an ASSERT, since the loops below index
  // the list up to the last of the 35.
  ASSERT_EQ(pauses.size(), 12u + 23u);
  for (int k = 1; k <= 12; ++k) {
    const Paused& s = pauses[k - 1];
    for (int row = 1; row <= 25; ++row) {
      // The curtain closes from both ends at once: step k has blackened rows 1 to k and rows 26 -
      // k to 25. Step 12 leaves only row 13, where the line then appears.
      const bool blackened = row <= k || row >= 26 - k;
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(s.picture.Char(row, column), Blank) << "step " << k << " row " << row;
        ASSERT_EQ(s.picture.Attr(row, column), blackened ? Black : MenuColours) << "step " << k << " row " << row;
      }
    }
  }
  for (int i = 1; i <= 23; ++i) {
    const Paused& s = pauses[12 + i - 1];
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // The line characters 196 and 254 come out of a string, so they need the cast to compare
        // equal to the codes in the cell memory.
        const int expected = row == 13 ? static_cast<unsigned char>(LineRowAfterFrame(i)[column - 1]) : Blank;
        ASSERT_EQ(s.picture.Char(row, column), expected) << "frame " << i << " row " << row << " column " << column;
        ASSERT_EQ(s.picture.Attr(row, column), row == 13 ? Line : Black) << "frame " << i << " row " << row;
      }
    }
  }
  // Each pause lasts until the clock has gone past its delay: 0.01 s after a
  // curtain step, 0.075 s after a line frame.
  for (std::size_t n = 0; n < pauses.size(); ++n) {
    // A pause ends when the next picture is first seen. The last one has no successor, so the time
    // after the effect closes it.
    const std::int32_t end = n + 1 < pauses.size() ? pauses[n + 1].firstReading : Hundredths();
    const std::int32_t lasted = end - pauses[n].firstReading;
    if (n < 12) {
      EXPECT_TRUE(lasted == 1 || lasted == 2) << "curtain step " << n + 1 << " lasted " << lasted;
    } else {
      // The clock counts whole hundredths, so the first reading past 0.075 s is 8 hundredths after
      // the start; 9 is accepted as well.
      EXPECT_TRUE(lasted == 8 || lasted == 9) << "frame " << n - 11 << " lasted " << lasted;
    }
    EXPECT_FALSE(pauses[n].cursorVisible);
  }

  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(Console::CharacterAt(row, column), Blank);
      ASSERT_EQ(Console::AttributeAt(row, column), 0x07);
    }
  }
  // The effect hands back a cleared screen in 7 on 0 with the cursor shown at the top left, not
  // the colours it was called in.
  EXPECT_EQ(Console::CurrentAttribute(), 0x07);
  EXPECT_TRUE(Console::CursorVisible());
  EXPECT_EQ(Console::CursorRow(), 1);
  EXPECT_EQ(Console::CursorColumn(), 1);
}

// ---------------------------------------------------------------------------
// The pause on the clock, with scripted readings

struct ReadingsEnded {};

struct PauseCase {
  const char* name;
  float delay;
  std::vector<std::int32_t> readings;  // hundredths since midnight; Pause must end on the last one
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseOnClock : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseOnClock, EndsAtTheFirstReadingPastTheDelay) {
  const PauseCase& c = GetParam();
  ScriptHost::Install();
  std::size_t taken = 0;
  // The scripted time of each reading. The check at the end starts with the third, since the first
  // two, the start and the first look at the clock, may fall on the same moment.
  std::vector<std::int64_t> readAt;
  ScriptHost::SetTimeOfDay([&] {
    // A pause that asks for more than the scripted readings would otherwise have nothing to end
    // it. The exception breaks out of its loop, and EXPECT_NO_THROW reports it as a failure.
    if (taken == c.readings.size()) throw ReadingsEnded{};
    readAt.push_back(ScriptHost::Now());
    return c.readings[taken++];
  });
  EXPECT_NO_THROW(Pause(c.delay)) << "the pause went on past its last reading";
  // Fewer readings taken than scripted means that the pause ended too early.
  EXPECT_EQ(taken, c.readings.size());
  // Between the readings of the loop the pause sleeps rather than spins.
  for (std::size_t i = 2; i < readAt.size(); ++i) EXPECT_GT(readAt[i], readAt[i - 1]) << "reading " << i;
}

// A reading equal to start plus delay does not end the pause: 50 hundredths after the start goes
// on, 51 ends it. Across midnight the count restarts after 8,639,999, so from 8,639,995 the
// reading 2 is 7 hundredths on and 3 is 8, the first past 7.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseOnClock,
    ::testing::Values(PauseCase{"OrdinaryTime", 0.075f, {4320000, 4320003, 4320007, 4320008}},
                      PauseCase{"ReadingAtStartPlusDelayGoesOn", 0.5f, {4320000, 4320050, 4320051}},
                      PauseCase{"ReadingAtStartPlusShortestDelayGoesOn", 0.01f, {0, 1, 2}},
                      PauseCase{"AcrossMidnight", 0.075f, {8639995, 8639999, 0, 1, 2, 3}},
                      PauseCase{"ShortestDelayAcrossMidnight", 0.01f, {8639999, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The credits box

TEST_F(Ui, CreditsBoxGrowsOnTheClearedScreenAfterTheEffect) {
  const Rect box{2, 2, 10, 29};
  constexpr int Credits = 0x4F;  // 15 on 4
  Console::SetColor(11, 1);
  Console::Clear();
  // Leaves the screen cleared in 7 on 0, which the expected shade below depends on: foreground 7
  // gives shade 8.
  ScreenOffEffect(1);
  // Started after the effect, so that only the updates of the credits box are searched for frames.
  RecordUpdates();
  ShowCredits();

  std::vector<Rect> rects;
  for (const Frame& f : FramesDrawn()) rects.push_back(f.rect);
  EXPECT_EQ(rects, CreditsFrames);

  struct Line {
    int row, column;
    std::string text;
  };
  const Line lines[] = {{4, 5, "Lumivane Version 2.0"},
                        {5, 5, "File encipher utility"},
                        {6, 5, "Edition 2.0 for Linux"},
                        {9, 7, "Support Shareware"}};
  for (const Line& l : lines) {
    // Column 29 holds the right edge of the frame, so 28 is the last column that text may use.
    ASSERT_LE(l.column + static_cast<int>(l.text.size()) - 1, 28) << l.text << " ends inside the frame";
    EXPECT_EQ(RowText(l.row, l.column, l.column + static_cast<int>(l.text.size()) - 1), l.text);
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      if (box.Holds(row, column)) {
        bool inText = false;
        for (const Line& l : lines) {
          inText |= row == l.row && column >= l.column && column < l.column + static_cast<int>(l.text.size());
        }
        // Text cells were compared through RowText above; the rest of the box must show its frame
        // or a blank.
        if (!inText) {
          EXPECT_EQ(Console::CharacterAt(row, column), FrameCharacter(box, row, column));
        }
        EXPECT_EQ(Console::AttributeAt(row, column), Credits);
      } else {
        EXPECT_EQ(Console::CharacterAt(row, column), Blank);
        EXPECT_EQ(Console::AttributeAt(row, column), InShadow(box, row, column) ? 0x08 : 0x07);
      }
    }
  }
  EXPECT_EQ(Console::CurrentAttribute(), Credits);
  EXPECT_EQ(Console::CursorRow(), 10);
  // The cursor goes to the start of the row after the last text line, row 10, which is also the
  // row of the bottom edge.
  EXPECT_EQ(Console::CursorColumn(), 1);
}

}  // namespace
