// The text screen: the item rule, the deferred wrap, scrolling, numbers, colours and their failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/internal.h"
#include "support/script_host.h"

namespace {

using ScriptHost::RowText;

// Installing the script host before each test gives it a fresh screen, cursor and colours, so no
// test depends on what another one wrote.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override { ScriptHost::Install(); }
};

// Fills rows 1 to 25 with a letter each, so that moved rows can be told apart.
void MarkRows() {
  // Row 1 gets "A", row 24 "X" and row 25 "Y". The cursor is left on row 25, so callers set their
  // own position afterwards.
  for (int row = 1; row <= 25; ++row) {
    Console::SetPosition(row, 1);
    Console::Write(std::string(1, static_cast<char>('A' + row - 1)));
  }
}

// An endColumn of 81 stands for a pending wrap: column 80 has been filled, and the cursor stays on
// that row until something more is written.
struct WriteCase {
  const char* name;
  int row, column;
  std::function<void()> write;
  int endRow, endColumn;
  int firstRow, firstColumn;  // where the first character landed
};

// Googletest finds this overload by the argument's type and prints the case name. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ItemRule : public Screen, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ItemRule, PlacesItemAndCursor) {
  const WriteCase& c = GetParam();
  Console::SetPosition(c.row, c.column);
  c.write();
  EXPECT_EQ(Console::CursorRow(), c.endRow);
  EXPECT_EQ(Console::CursorColumn(), c.endColumn);
  // The first character shows whether the item was moved as a whole or split; the cursor alone
  // would not tell where it began.
  EXPECT_EQ(Console::CharacterAt(c.firstRow, c.firstColumn), 'x');
}

const std::string X45 = std::string(45, 'x');
const std::string X80 = std::string(80, 'x');

// An item moves to the next row as a whole when it does not fit in the rest of this one. From
// column 36, 45 characters end at column 80 and stay; from column 37 they would end at 81, so they
// go to row 11 and leave the cursor at column 46. An item of 82 characters at column 1 gains
// nothing by moving, so it fills row 10 and puts two characters on row 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemRule,
    ::testing::Values(
        WriteCase{"FitsExactlyAndLeavesTheWrapPending", 10, 36, [] { Console::Write(X45); }, 10, 81, 10, 36},
        WriteCase{"DoesNotFitAndStartsOnTheNextRow", 10, 37, [] { Console::Write(X45); }, 11, 46, 11, 1},
        WriteCase{"EightyWithLineEndMovesDownOnce", 10, 1, [] { Console::WriteLine(X80); }, 11, 1, 10, 1},
        WriteCase{"LongItemAtColumnOneWraps", 10, 1, [] { Console::Write(X80 + "xx"); }, 11, 3, 10, 1},
        WriteCase{"PutTextIgnoresTheItemRule", 10, 79, [] { Console::PutText("xyz"); }, 11, 2, 10, 79},
        WriteCase{"EmptyItemDoesNotAdvance", 10, 80,
                  [] {
                    // This fills column 80 and leaves the wrap pending. The empty item after it
                    // must not carry the wrap out.
                    Console::Write("x");
                    Console::Write("");
                  },
                  10, 81, 10, 80},
        WriteCase{"EmptyLineOnlyAdvances", 10, 5,
                  [] {
                    // The line end that follows belongs to an empty item, so it moves down from
                    // row 10 without writing a cell.
                    Console::Write("x");
                    Console::WriteLine("");
                  },
                  11, 1, 10, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The blank before and the blank after the digits count for the fit. " 1234 " is six characters:
// from column 76 it would end at 81 and moves to row 11, from column 75 it ends exactly at 80.
TEST_F(Screen, NumberItemCountsItsBlanks) {
  struct {
    int column;
    std::int32_t value;
    int row, start;
  } cases[] = {{76, 1234, 11, 1}, {75, 1234, 10, 75}};
  for (const auto& c : cases) {
    Console::SetPosition(10, c.column);
    Console::WriteNumber(c.value);
    EXPECT_EQ(RowText(c.row, c.start, c.start + 5), " 1234 ") << "column " << c.column;
  }
}

// The first place holds a blank or the minus sign, and one blank always follows the digits.
// INT32_MIN is listed because its magnitude, 2147483648, does not fit in 32 signed bits.
TEST_F(Screen, NumberText) {
  struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, " 0 "}, {1234, " 1234 "}, {-5, "-5 "}, {INT32_MIN, "-2147483648 "}, {INT32_MAX, " 2147483647 "}};
  for (const auto& c : cases) {
    Console::SetPosition(3, 1);
    Console::WriteNumber(c.value);
    const std::string text = c.text;
    // Only the length of the expected text is compared, because a longer number from an earlier
    // round may still stand to its right.
    EXPECT_EQ(RowText(3, 1, static_cast<int>(text.size())), text);
    EXPECT_EQ(Console::CursorColumn(), 1 + static_cast<int>(text.size()));
  }
}

TEST_F(Screen, EightyBlanksOnRow25DoNotScroll) {
  MarkRows();
  Console::SetColor(11, 1);
  Console::SetPosition(25, 1);
  Console::Write(std::string(80, ' '));
  EXPECT_EQ(Console::CursorRow(), 25);
  // The last cell is written but the wrap stays pending, which is why row 1 still shows "A".
  EXPECT_EQ(Console::CursorColumn(), 81);
  EXPECT_EQ(RowText(1, 1, 1), "A");
  EXPECT_EQ(Console::AttributeAt(25, 80), 0x1B);
  // The same write on row 1 must not touch row 2 either: the wrap is pending there too, and no row
  // moves.
  Console::SetPosition(1, 1);
  Console::Write(std::string(80, ' '));
  EXPECT_EQ(RowText(1), std::string(80, ' '));
  EXPECT_EQ(RowText(2, 1, 1), "B");
}

TEST_F(Screen, CharacterAfterRow25PendingScrollsOnlyRows1To24) {
  MarkRows();
  Console::SetPosition(25, 1);
  Console::Write(std::string(80, 'z'));
  // This character carries out the wrap left pending on row 25. It lands on row 24, freed by the
  // scroll, and row 25 keeps its 80 letters.
  Console::PutText("q");
  EXPECT_EQ(RowText(1, 1, 1), "B");          // old row 1 is gone
  EXPECT_EQ(RowText(23, 1, 1), "X");         // old row 24 moved up
  EXPECT_EQ(Console::CharacterAt(24, 1), 'q');
  EXPECT_EQ(RowText(25), std::string(80, 'z'));
  EXPECT_EQ(Console::CursorRow(), 24);
  EXPECT_EQ(Console::CursorColumn(), 2);
}

TEST_F(Screen, LineEndOnRows24And25ScrollsTheScrollingArea) {
  for (int startRow : {24, 25}) {
    // A new start for each round: the first one has already scrolled the letters, so "B" would no
    // longer come from row 2.
    ScriptHost::Install();
    MarkRows();
    // Set after MarkRows, so that the new attribute reaches row 24 only through the scroll. Column
    // 40 is a cell that no write touches.
    Console::SetColor(7, 4);
    Console::SetPosition(startRow, 3);
    Console::WriteLine("w");
    EXPECT_EQ(RowText(1, 1, 1), "B") << startRow;
    EXPECT_EQ(RowText(24), std::string(80, ' ')) << startRow;
    EXPECT_EQ(Console::AttributeAt(24, 40), 0x47) << "new row takes the current attribute";
    EXPECT_EQ(RowText(25, 1, 1), "Y") << "row 25 keeps its content";
    EXPECT_EQ(Console::CursorRow(), 24);
    EXPECT_EQ(Console::CursorColumn(), 1);
  }
}

// The attribute is the low four bits of the foreground, the low three bits of the background
// shifted left by four, and bit 7 for a foreground of 16 or more. So 23 on 0 is 7 with blink,
// 0x87, and 7 on 11 loses the background's upper bit and gives 0x37.
TEST_F(Screen, AttributeOfEachColourPair) {
  struct {
    int fg, bg, attribute;
  } pairs[] = {{7, 0, 0x07},  {3, 0, 0x03},  {14, 0, 0x0E}, {7, 3, 0x37},  {11, 1, 0x1B},
               {15, 4, 0x4F}, {0, 0, 0x00},  {1, 0, 0x01},  {23, 0, 0x87}, {7, 11, 0x37}};
  for (const auto& p : pairs) {
    Console::SetColor(p.fg, p.bg);
    EXPECT_EQ(Console::CurrentAttribute(), p.attribute) << p.fg << " on " << p.bg;
  }
}

TEST_F(Screen, OneColourAloneKeepsTheOther) {
  // The foreground stays at the starting 7, so background 3 gives 0x37, which is the 55 expected
  // below. Clear then spreads it over the screen, down to the last cell.
  Console::SetColor({}, 3);
  Console::Clear();
  EXPECT_EQ(Console::AttributeAt(21, 76), 55);
  EXPECT_EQ(Console::AttributeAt(25, 80), 0x37);
  Console::SetColor(15, 4);
  Console::SetColor(7);
  EXPECT_EQ(Console::CurrentAttribute(), 0x47);
}

TEST_F(Screen, SetAttributeAtChangesOnlyTheColours) {
  Console::SetColor(11, 1);
  Console::SetPosition(10, 10);
  Console::Write("A");
  // The cursor is parked away from the cell to be recoloured, so that a move caused by
  // SetAttributeAt would show.
  Console::SetPosition(3, 4);
  Console::SetAttributeAt(10, 10, 8);
  EXPECT_EQ(Console::CharacterAt(10, 10), 'A');
  EXPECT_EQ(Console::AttributeAt(10, 10), 8);
  EXPECT_EQ(Console::CursorRow(), 3);
  EXPECT_EQ(Console::CursorColumn(), 4);
}

TEST_F(Screen, ClearWithAndWithoutTheLegend) {
  Console::SetColor(11, 1);
  Console::SetPosition(5, 5);
  Console::Write("old");
  Console::Clear();
  EXPECT_EQ(RowText(5), std::string(80, ' '));
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_EQ(Console::AttributeAt(25, 1), 0x1B);
  EXPECT_EQ(Console::CursorRow(), 1);
  EXPECT_EQ(Console::CursorColumn(), 1);

  Console::ToggleLegend();
  Console::Clear();
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(RowText(25, 1, 2), "1 ");
  // Ten entries of eight columns each fill row 25, so the tenth starts at column 9 * 8 + 1 = 73.
  EXPECT_EQ(RowText(25, 73, 74), "10");
}

TEST_F(Screen, CursorShapeFormsAndVisibility) {
  Console::SetCursorShape(1, 6, 7);
  EXPECT_TRUE(Console::CursorVisible());
  Console::SetCursorShape(0);
  EXPECT_FALSE(Console::CursorVisible());
}

struct FailingCall {
  const char* name;
  std::function<void()> call;
};

void PrintTo(const FailingCall& c, std::ostream* os) { *os << c.name; }

// Each case makes one bad call on a freshly installed screen. The body runs inside RunToExit,
// since the call ends the program and does not return.
class IllegalFunctionCall : public Screen, public ::testing::WithParamInterface<FailingCall> {};

TEST_P(IllegalFunctionCall, StopsWithFailure5) {
  ScriptHost::Type("k", 5 * ScriptHost::Second);  // the key for the end sequence's wait
  const int status = ScriptHost::RunToExit(GetParam().call);
  // The exit status is 0 even for a failed program, so the failure has to be read from FatalStop.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FatalStop::CurrentFailure(), 0x1005);
  // The message is searched for and not compared whole, because the address after it depends on
  // the place of the call.
  EXPECT_NE(RowText(2).find("Illegal function call in module LUMIVAN  at address "), std::string::npos)
      << RowText(2);
}

// Most values lie one step outside their range: 0 and 26 for rows, 0 and 81 for columns, 32 for a
// foreground, 16 for a background. Joining 32767 characters and one more makes 32768, one above
// the longest text.
INSTANTIATE_TEST_SUITE_P(
    Cases, IllegalFunctionCall,
    ::testing::Values(
        FailingCall{"RowZero", [] { Console::SetPosition(0, 1); }},
        FailingCall{"Row26", [] { Console::SetPosition(26, 1); }},
        FailingCall{"ColumnZero", [] { Console::SetPosition(1, 0); }},
        FailingCall{"Column81", [] { Console::SetPosition(1, 81); }},
        FailingCall{"Row25WithLegend",
                    [] {
                      // Row 25 is a valid position while the legend is off, so the legend must be
                      // switched on first for the next call to fail.
                      Console::ToggleLegend();
                      Console::SetPosition(25, 1);
                    }},
        FailingCall{"VisibleTwo", [] { Console::SetCursorShape(2); }},
        FailingCall{"StartAbove31", [] { Console::SetCursorShape(1, 32); }},
        FailingCall{"StopWithoutStart", [] { Console::SetCursorShape(1, std::nullopt, 7); }},
        FailingCall{"ForegroundAbove31", [] { Console::SetColor(32, 0); }},
        FailingCall{"BackgroundAbove15", [] { Console::SetColor(7, 16); }},
        FailingCall{"NoColour", [] { Console::SetColor(std::nullopt, std::nullopt); }},
        FailingCall{"NegativeColour", [] { Console::SetColor(-1); }},
        FailingCall{"AttributeOutside", [] { Console::AttributeAt(26, 1); }},
        FailingCall{"NegativeRepeat", [] { Console::RepeatText(-1, "x"); }},
        FailingCall{"RepeatEmpty", [] { Console::RepeatText(3, ""); }},
        FailingCall{"CodeAbove255", [] { Console::CharText(256); }},
        FailingCall{"JoinTooLong", [] { Console::JoinText(std::string(32767, 'a'), "b"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// These are the allowed neighbours of the failing cases: a count of 0 gives an empty text where -1
// stops, and a joined length of exactly 32767 is accepted.
TEST_F(Screen, TextBuilding) {
  EXPECT_EQ(Console::RepeatText(3, "ab"), "ababab");
  EXPECT_EQ(Console::RepeatText(0, "ab"), "");
  EXPECT_EQ(Console::Blanks(4), "    ");
  EXPECT_EQ(Console::CharText(201), "\xC9");
  EXPECT_EQ(Console::JoinText(std::string(32766, 'a'), "b").size(), 32767u);
}

}  // namespace
