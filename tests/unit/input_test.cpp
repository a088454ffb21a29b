// Keyboard entry: the editing keys, the item taken from the line, "Redo from
// start", the line limit, type-ahead, the break keys, the end of a redirected
// input, and the keyboard queue's other takers.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/internal.h"
#include "support/script_host.h"

namespace {

using ScriptHost::RowText;
using ScriptHost::Second;

// The keys as a terminal sends them.
const std::string Up = "\x1b[A", Down = "\x1b[B", Left = "\x1b[D", Right = "\x1b[C", Home = "\x1b[H",
                  End = "\x1b[F", Ins = "\x1b[2~", Del = "\x1b[3~", PgUp = "\x1b[5~", PgDn = "\x1b[6~",
                  CtrlLeft = "\x1b[1;5D", CtrlRight = "\x1b[1;5C", CtrlEnd = "\x1b[1;5F", CtrlHome = "\x1b[1;5H",
                  CtrlUp = "\x1b[1;5A", CtrlPgUp = "\x1b[5;5~", CtrlPgDn = "\x1b[6;5~", ShiftTab = "\x1b[Z",
                  F1 = "\x1bOP", F12 = "\x1b[24~", ShiftF1 = "\x1b[1;2P", AltX = "\x1bx", AltOne = "\x1b" "1",
                  Esc = "\x1b", Tab = "\t", Backspace = "\x7f";

// Where the editor's cursor stood each time it waited in the kernel for a key.
struct Place {
  // Counted from 1, as the rest of the tests do: row 17, column 27 is where the menu's line
  // begins.
  int row, column;
};
// SetUp clears it and RecordingRead appends to it. With keys a second apart, the last element is
// the place where the cursor stood just before Enter arrived.
std::vector<Place> waits;
long (*scriptedRead)(unsigned char*, std::size_t, std::int64_t) = nullptr;
// The cursor is noted before the read is passed on, so a place belongs to the wait and not to the
// key that ends it. Reads with a deadline go through unrecorded, which keeps short timed waits out
// of the list.
long RecordingRead(unsigned char* buffer, std::size_t capacity, std::int64_t deadline) {
  if (deadline == Host::NoDeadline) waits.push_back({Console::CursorRow(), Console::CursorColumn()});
  return scriptedRead(buffer, capacity, deadline);
}

// Counts BEL bytes in the screen output so far, so a test has to finish its entry before asking.
int Beeps() { return static_cast<int>(std::count(ScriptHost::ScreenBytes().begin(), ScriptHost::ScreenBytes().end(), '\a')); }

// The menu's entry: prompt "" at row 17, column 25; the line starts at column 27.
constexpr int EntryRow = 17, LineColumn = 27;

// Puts the cursor where the menu asks for its choice, on a cleared coloured screen, and slips
// RecordingRead between the console and the scripted keyboard.
class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptHost::Install();
    Console::SetColor(11, 1);
    Console::Clear();
    Console::SetPosition(EntryRow, 25);
    waits.clear();
    // Has to come after Install and before the replacement below. If the pointer already held
    // RecordingRead here, that function would call itself without end.
    scriptedRead = Host::ops.readKeyboard;
    Host::ops.readKeyboard = RecordingRead;
  }
  // Each key a second after the one before; Enter a second after the last.
  static void TypeKeys(const std::vector<std::string>& keys) {
    // The gap lets the editor finish one key before the next arrives. Without it Esc followed by
    // "d" would decode as one Alt key, and several keys could be taken as one type-ahead group.
    for (const std::string& k : keys) ScriptHost::Type(k, Second);
    ScriptHost::Type("\r", Second);
  }
};

// One editing session: the keys before Enter, then the line, cursor index and number of beeps they
// must leave behind.
struct EditCase {
  const char* name;
  std::vector<std::string> keys;
  std::string line;  // as shown from the line's first cell
  int index;         // where the cursor stood when Enter came
  int beeps;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of a dump of the structure.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Editing : public Entry, public ::testing::WithParamInterface<EditCase> {};

// Judges the entry by the screen and the recorded waits, not by the returned item, because the
// item has blanks trimmed and may be refused, while the cells show the edited line as it stands.
TEST_P(Editing, LeavesLineAndCursorIndex) {
  const EditCase& c = GetParam();
  TypeKeys(c.keys);
  Console::InputItem("");
  const int length = static_cast<int>(c.line.size());
  EXPECT_EQ(RowText(EntryRow, LineColumn, LineColumn + length - 1), c.line);
  // The rest of the row must be blank, so a deletion that leaves old characters behind fails. For
  // "abc" this is columns 30 to 80, 51 blanks. For an empty line the check above covers columns 27
  // to 26, which must give an empty string.
  EXPECT_EQ(RowText(EntryRow, LineColumn + length, 80), std::string(80 - LineColumn - length + 1, ' '));
  // Stops the test here when nothing was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.back().row, EntryRow);
  // The index is a plain column difference, which holds because the lines in the table stay on one
  // row: the cursor in column 32 is index 5, the "t" of "one. two".
  EXPECT_EQ(waits.back().column - LineColumn, c.index);
  EXPECT_EQ(Beeps(), c.beeps);
}

// The index is the one after the last listed key, before Enter. Tab stops are 8 apart: from index
// 3 Tab fills up to 8, and the "x" makes it 9. Word moves treat the period and the blank as
// separators, so Ctrl+Left from 8 in "one. two" stops at 5. In RefusedKeysBeep the eleven named
// keys and five control codes between "ab" and "c" beep once each, 16 in all, and leave the line
// alone. NUL is built with a length because a literal would end at it.
INSTANTIATE_TEST_SUITE_P(
    Keys, Editing,
    ::testing::Values(
        EditCase{"Typing", {"abc"}, "abc", 3, 0},
        EditCase{"BackspaceDeletesBefore", {"abc", Left, Backspace}, "ac", 1, 0},
        EditCase{"CtrlHIsBackspace", {"abc", "\x08"}, "ab", 2, 0},
        EditCase{"BackspaceAtZeroDeletesAtIndex", {"abc", Home, Backspace}, "bc", 0, 0},
        EditCase{"BackspaceOnEmptyLine", {Backspace, "a"}, "a", 1, 0},
        EditCase{"DelDeletesAtIndex", {"abc", Home, Del}, "bc", 0, 0},
        EditCase{"DelAtEndDoesNothing", {"abc", Del}, "abc", 3, 0},
        EditCase{"LeftStopsAtZero", {"ab", Home, Left, "x"}, "xb", 1, 0},
        EditCase{"CtrlRightBracketIsLeft", {"abc", "\x1d"}, "abc", 2, 0},
        EditCase{"RightMoves", {"abc", Home, Right}, "abc", 1, 0},
        EditCase{"CtrlBackslashIsRight", {"abc", Home, "\x1c"}, "abc", 1, 0},
        EditCase{"RightAtEndAddsABlank", {"abc", Right, "x"}, "abc x", 5, 0},
        EditCase{"HomeAndEnd", {"abc", Home, "x", End, "y"}, "xbcy", 4, 0},
        EditCase{"CtrlKIsHomeCtrlNIsEnd", {"abc", "\x0b", "x", "\x0e", "y"}, "xbcy", 4, 0},
        EditCase{"CtrlLeftToWordStart", {"one. two", CtrlLeft}, "one. two", 5, 0},
        EditCase{"CtrlLeftTwice", {"one. two", CtrlLeft, CtrlLeft}, "one. two", 0, 0},
        EditCase{"CtrlLeftInsideAWord", {"one two", Left, CtrlLeft}, "one two", 4, 0},
        EditCase{"CtrlBIsCtrlLeft", {"one two", "\x02"}, "one two", 4, 0},
        EditCase{"CtrlRightToNextWord", {"one. two", Home, CtrlRight}, "one. two", 5, 0},
        EditCase{"CtrlRightToEnd", {"one. two", Home, CtrlRight, CtrlRight}, "one. two", 8, 0},
        EditCase{"CtrlFIsCtrlRight", {"one two", Home, "\x06"}, "one two", 4, 0},
        EditCase{"CtrlEndDeletesToEnd", {"abcdef", Home, Right, Right, CtrlEnd}, "ab", 2, 0},
        EditCase{"CtrlEIsCtrlEnd", {"abcdef", Left, Left, "\x05"}, "abcd", 4, 0},
        EditCase{"EscErasesTheLine", {"abc", Esc, "d"}, "d", 1, 0},
        EditCase{"CtrlUIsEsc", {"abc", "\x15"}, "", 0, 0},
        EditCase{"TabToTheNextStop", {"abc", Tab, "x"}, "abc     x", 9, 0},
        EditCase{"TabAtAStop", {Tab, "x"}, "        x", 9, 0},
        EditCase{"OverwriteByDefault", {"abc", Home, "x"}, "xbc", 1, 0},
        EditCase{"InsInserts", {"abc", Home, Ins, "x"}, "xabc", 1, 0},
        EditCase{"CtrlRIsIns", {"abc", Home, "\x12", "x"}, "xabc", 1, 0},
        EditCase{"InsTwiceOverwrites", {"abc", Home, Ins, Ins, "x"}, "xbc", 1, 0},
        EditCase{"HomeEndsInsertMode", {"abc", Left, Ins, Home, "x"}, "xbc", 1, 0},
        EditCase{"CtrlJEndsInsertModeAndDoesNothingElse", {"abc", Home, Ins, "\n", "x"}, "xbc", 1, 0},
        EditCase{"DelKeepsInsertMode", {"abcd", Home, Ins, Del, "x"}, "xbcd", 1, 0},
        EditCase{"FunctionKeysDoNothing", {"ab", F1, F12, Home, Ins, F1, "x"}, "xab", 1, 0},
        EditCase{"StoredControlCodes", {"\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"},
                 "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a", 11, 0},
        EditCase{"CodePage437Character", {"\xc3\xa9"}, "\x82", 1, 0},
        EditCase{"RefusedKeysBeep",
                 {"ab", Up, Down, PgUp, PgDn, CtrlHome, CtrlPgUp, CtrlPgDn, ShiftTab, ShiftF1, AltX, AltOne,
                  std::string(1, '\0'), "\x07", "\x0c", "\x1e", "\x1f", "c"},
                 "abc", 3, 16},
        EditCase{"IgnoredKeysAreSilent", {"ab", CtrlUp, "\x1b[99~", "\xe2\x82\xac", "c"}, "abc", 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty prompt still gets "? ", two cells, which is why a line entered from column 25 starts in
// column 27. Enter then moves to column 1 of the next row, not back to column 25.
TEST_F(Entry, PromptQuestionMarkAndLineAdvance) {
  TypeKeys({"1"});
  EXPECT_EQ(Console::InputItem(""), "1");
  EXPECT_EQ(RowText(EntryRow, 25, 27), "? 1");
  EXPECT_EQ(Console::CursorRow(), EntryRow + 1);
  EXPECT_EQ(Console::CursorColumn(), 1);
}

// A typed line and the single item it must give.
struct ItemCase {
  const char* typed;
  const char* item;  // null: the line does not hold exactly one item
};

// Blanks and tabs around an item are dropped, blanks inside it stay. Quotes protect commas and
// trailing blanks, and a missing closing quote lets the item run to the end of the line. A quote
// after other text is an ordinary character. A comma outside quotes, or text after the closing
// quote, makes the line refused.
TEST_F(Entry, ItemFromTheLine) {
  const ItemCase cases[] = {
      {"2", "2"},          {"  2  ", "2"},        {"2\t", "2"},            {"x y", "x y"},
      {"", ""},            {"   ", ""},           {"\"a,b\"", "a,b"},      {"\"ab\"  ", "ab"},
      {"\"ab  ", "ab  "},  {" \"\" ", ""},        {"a\"b", "a\"b"},        {"1,2", nullptr},
      {"ab ,", nullptr},   {",", nullptr},        {"\"ab\"x", nullptr},    {"\"a\",b", nullptr},
  };
  for (const ItemCase& c : cases) {
    // A fresh host for each case, so the screen rows and the count of unread bytes checked below
    // belong to that case alone.
    ScriptHost::Install();
    Console::SetPosition(EntryRow, 25);
    ScriptHost::Type(std::string(c.typed) + "\r");
    // Answers the second prompt when the first line is refused; otherwise it stays unread.
    ScriptHost::Type("ok\r", Second);
    const std::string item = Console::InputItem("");
    EXPECT_EQ(item, c.item ? c.item : "ok") << '[' << c.typed << ']';
    EXPECT_EQ(RowText(EntryRow + 2, 1, 15) == "Redo from start", c.item == nullptr) << '[' << c.typed << ']';
    if (c.item) {
      // An accepted line must not touch the next one: "o", "k" and Enter are the three bytes still
      // waiting.
      EXPECT_EQ(ScriptHost::BytesLeft(), 3u) << '[' << c.typed << ']';
    }
  }
}

// Entry on row 17, a blank row 18, the message on row 19, the new prompt on row 20, and the cursor
// on row 21 after the second Enter.
TEST_F(Entry, RedoFromStartBelowTheEntry) {
  ScriptHost::Type("1,2\r");
  ScriptHost::Type("3\r", Second);
  EXPECT_EQ(Console::InputItem(""), "3");
  EXPECT_EQ(RowText(EntryRow, 25, 29), "? 1,2");
  EXPECT_EQ(RowText(EntryRow + 1), std::string(80, ' '));
  EXPECT_EQ(RowText(EntryRow + 2), "Redo from start" + std::string(65, ' '));
  // The repeated prompt starts in column 1, where the advance after the message left the cursor,
  // not in the original column 25.
  EXPECT_EQ(RowText(EntryRow + 3, 1, 4), "? 3 ");
  EXPECT_EQ(Console::CursorRow(), EntryRow + 4);
  // Background 1 in the high four bits and foreground 11 in the low four, from SetUp's
  // SetColor(11, 1): the message takes the current colours.
  EXPECT_EQ(Console::AttributeAt(EntryRow + 2, 1), 0x1B);
}

TEST_F(Entry, RedoFromTheBottomScrolls) {
  Console::SetPosition(23, 1);
  Console::Write("mark");
  Console::SetPosition(24, 10);
  ScriptHost::Type("a,b\r");
  ScriptHost::Type("c\r", Second);
  EXPECT_EQ(Console::InputItem("Name: "), "c");
  // Four line advances from row 24 (two after the first line, one after the
  // message, one after the second line) moved the rows up four.
  EXPECT_EQ(RowText(19, 1, 4), "mark");
  // Each text was written on row 24 and then rose by the advances that came after it: four for the
  // first line, two for the message, one for the second line, giving rows 20, 22 and 23.
  EXPECT_EQ(RowText(20, 10, 20), "Name: ? a,b");
  EXPECT_EQ(RowText(22, 1, 15), "Redo from start");
  EXPECT_EQ(RowText(23, 1, 9), "Name: ? c");
  EXPECT_EQ(Console::CursorRow(), 24);
}

// The line starts in column 72, so nine characters fit on row 24 and the other eleven wrap,
// scrolling the first part to row 23. Home has to follow it there; a start row remembered from
// before the scroll would put the X on the "j".
TEST_F(Entry, LineWrappingAtTheBottomMovesUpWithTheScroll) {
  Console::SetPosition(24, 70);
  ScriptHost::Type("abcdefghijklmnopqrst");
  ScriptHost::Type(Home, Second);
  ScriptHost::Type("X\r", Second);
  EXPECT_EQ(Console::InputItem(""), "Xbcdefghijklmnopqrst");
  // The wrap scrolled once; Enter came with the cursor on the line's first
  // row, so its line advance went to row 24 without another scroll.
  EXPECT_EQ(RowText(23, 70, 80), "? Xbcdefghi");
  EXPECT_EQ(RowText(24, 1, 12), "jklmnopqrst ");
  EXPECT_EQ(Console::CursorRow(), 24);
}

// The "? " and 78 characters fill row 24 exactly. Left and End then go back and forth over that
// edge without scrolling. The "z" causes the first scroll and Enter the second, so the full row
// ends on 22 and the "z" on 23.
TEST_F(Entry, LineEndingInTheLastCellScrollsOnlyWithTheNextCharacter) {
  Console::SetPosition(24, 1);
  ScriptHost::Type(std::string(78, 'a'));
  ScriptHost::Type(Left, Second);
  ScriptHost::Type(End, Second);
  ScriptHost::Type("z\r", Second);
  EXPECT_EQ(Console::InputItem(""), std::string(78, 'a') + "z");
  EXPECT_EQ(RowText(22), "? " + std::string(78, 'a'));
  EXPECT_EQ(RowText(23, 1, 2), "z ");
  EXPECT_EQ(RowText(25), std::string(80, ' ')) << "nothing written below the scrolling area";
}

// The limit counts the line's characters without the "? ". The 256th is refused with one beep, and
// the line can still be entered.
TEST_F(Entry, LineOfAtMost255Characters) {
  ScriptHost::Type(std::string(255, 'a'));
  ScriptHost::Type("b", Second);
  ScriptHost::Type("\r", Second);
  EXPECT_EQ(Console::InputItem(""), std::string(255, 'a'));
  EXPECT_EQ(Beeps(), 1);
  // From column 27 of row 17: 54 characters, 80 on rows 18 and 19, 41 on row 20.
  EXPECT_EQ(RowText(19), std::string(80, 'a'));
  // The blank in column 42 shows that the refused "b" was not drawn either.
  EXPECT_EQ(RowText(20, 1, 42), std::string(41, 'a') + " ");
}

// 250 and 10 make 260, over the limit of 255. Five of the digits would still fit, yet none is
// taken, and the group costs one beep rather than one for each character.
TEST_F(Entry, GroupTooLongIsRefusedWhole) {
  ScriptHost::Type(std::string(250, 'a'));
  ScriptHost::Type("0123456789", Second);  // typed ahead together: one group
  ScriptHost::Type("\r", Second);
  EXPECT_EQ(Console::InputItem(""), std::string(250, 'a'));
  EXPECT_EQ(Beeps(), 1);
}

// The number of screen writes in which the line's row changed.
int lineWrites = 0;
// The row as it was at the previous write, which CountingWrite compares with.
std::string lastLine;
void (*scriptedWrite)(std::string_view) = nullptr;
// Looks at the row before passing the bytes on and counts a write when the row differs from its
// state at the write before. Updates that touch other parts of the screen are therefore not
// counted.
void CountingWrite(std::string_view bytes) {
  const std::string now = RowText(EntryRow, LineColumn, 80);
  if (now != lastLine) ++lineWrites;
  lastLine = now;
  scriptedWrite(bytes);
}

TEST_F(Entry, TypeAheadIsShownInGroupsOf16) {
  lineWrites = 0;
  // Starts from the row as it is now, so the first write does not count as a change merely because
  // nothing was remembered.
  lastLine = RowText(EntryRow, LineColumn, 80);
  scriptedWrite = Host::ops.writeScreen;
  Host::ops.writeScreen = CountingWrite;
  ScriptHost::Type("abcdefghijklmnopqrst\r");
  EXPECT_EQ(Console::InputItem(""), "abcdefghijklmnopqrst");
  EXPECT_EQ(lineWrites, 2) << "16 characters, then 4";
  EXPECT_TRUE(waits.empty()) << "every key was already waiting";
}

// Left arrives in two pieces 10 ms apart and moves to index 1, where "x" overwrites the "b". The
// later Esc is followed by a second of silence, so it stands alone and erases "ax", leaving "c" to
// be typed on an empty line.
TEST_F(Entry, EscResolvedByTimeWithinTheEntry) {
  ScriptHost::Type("ab");
  ScriptHost::Type("\x1b", Second);
  ScriptHost::Type("[D", 10 * ScriptHost::Millisecond);  // the rest of Left, a little later
  ScriptHost::Type("x", Second);
  ScriptHost::Type("\x1b", Second);                      // Esc alone
  ScriptHost::Type("c\r", Second);
  EXPECT_EQ(Console::InputItem(""), "c");
}

// The key acts in the middle of an entry without adding to the line: the item is still "a", while
// the legend appears on row 25, below the scrolling area.
TEST_F(Entry, LegendSwitchedByCtrlT) {
  ScriptHost::Type("\x14", Second);
  ScriptHost::Type("a\r", Second);
  EXPECT_EQ(Console::InputItem(""), "a");
  EXPECT_TRUE(Console::LegendShown());
  EXPECT_EQ(RowText(25, 1, 1), "1");
}

TEST_F(Entry, InsertModeShowsItsCursorShape) {
  ScriptHost::Type("ab", Second);
  ScriptHost::Type(Ins, Second);
  ScriptHost::Type("\r", Second);
  Console::InputItem("");
  // The insert-mode shape is the block cursor (DECSCUSR 1); the normal one an underline.
  const std::string& bytes = ScriptHost::ScreenBytes();
  const std::size_t block = bytes.find("\x1b[1 q");
  // Has to stop the test: npos is the largest value of its type, so the comparison below would
  // pass even with no block shape sent.
  ASSERT_NE(block, std::string::npos);
  EXPECT_LT(bytes.find("\x1b[3 q"), block) << "the normal shape first";
  EXPECT_GT(bytes.rfind("\x1b[?25l"), bytes.rfind("\x1b[?25h")) << "hidden after the entry";
}

// Home leaves the cursor on the "1", yet "*Break*" must follow the "2" instead of overwriting the
// line.
TEST_F(Entry, CtrlCBreaksAfterTheTypedText) {
  ScriptHost::Type("12", Second);
  ScriptHost::Type(Home, Second);
  ScriptHost::Type("\x03", Second);
  ScriptHost::Type("k", Second);  // for "Hit any key to return to system"
  // The break ends the program from inside InputItem, so the call needs RunToExit to catch the end
  // and hand back the exit status.
  EXPECT_EQ(ScriptHost::RunToExit([] { Console::InputItem(""); }), 0);
  EXPECT_EQ(RowText(EntryRow, 25, 35), "? 12*Break*");
  EXPECT_EQ(RowText(EntryRow + 1, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(FatalStop::CurrentFailure(), FatalStop::BreakCode);
}

// The signal is already set when the first entry begins, but the waiting "5" and Enter are served
// first. The second entry finds no key waiting and stops. The "k" comes five seconds later so that
// it is not itself taken as type-ahead.
TEST_F(Entry, RememberedCtrlBreakStopsWhenNoKeyIsTypedAhead) {
  Host::breakSignal = 1;
  ScriptHost::Type("5\r");            // typed ahead: taken first
  ScriptHost::Type("k", 5 * Second);  // for the end sequence's key wait
  EXPECT_EQ(Console::InputItem(""), "5");
  EXPECT_EQ(ScriptHost::RunToExit([] { Console::InputItem(""); }), 0);
  EXPECT_EQ(RowText(EntryRow + 1, 1, 9), "? *Break*");
}

// The first entry uses up the input and moves to row 11; the second prompts there, finds the end
// and reports on row 12. The site is passed explicitly so that the test can work out the address
// in the message.
TEST(RedirectedInput, EndDuringAnEntryIsInputPastEndOfFile) {
  ScriptHost::Install({.standardInputIsConsole = false});
  Console::SetPosition(10, 1);
  ScriptHost::Type("1\r");
  ScriptHost::EndInput();
  EXPECT_EQ(Console::InputItem(""), "1");
  Site site = Site::current();
  EXPECT_EQ(ScriptHost::RunToExit([&] { Console::InputItem("", site); }), 0);
  const std::string report = "Input past end of file in module LUMIVAN  at address " + FatalStop::Location(site);
  EXPECT_EQ(RowText(12), report + std::string(80 - report.size(), ' '));
  EXPECT_EQ(RowText(14), std::string(80, ' ')) << "no key wait when input is not the console";
}

// The end of the input settles the held Esc, as no more bytes can make it a sequence. It acts as
// the Esc key first, and the failure follows.
TEST(RedirectedInput, PendingEscAtTheEndIsEsc) {
  ScriptHost::Install({.standardInputIsConsole = false});
  ScriptHost::Type("ab\r" "cd\x1b");
  ScriptHost::EndInput();
  EXPECT_EQ(Console::InputItem(""), "ab");
  EXPECT_EQ(ScriptHost::RunToExit([] { Console::InputItem(""); }), 0);
  EXPECT_EQ(RowText(2, 1, 4), "?   ") << "the Esc erased cd before the end";
}

// Up and F1 give no byte at all, and the two UTF-8 bytes of the last character come out as one
// code page 437 byte, so three reads use up the whole input.
TEST(KeyboardQueue, DeviceByteSkipsExtendedKeys) {
  ScriptHost::Install();
  ScriptHost::Type("a" + Up + "\r" + F1 + "\xc3\xa9");
  ScriptHost::EndInput();
  const Site site = Site::current();
  std::string got;
  for (int i = 0; i < 3; ++i) got += static_cast<char>(Console::ReadKeyboardByte(site));
  EXPECT_EQ(got, "a\r\x82");
  // The fourth read meets the end of the input and does not return normally, hence RunToExit.
  ScriptHost::RunToExit([&] { Console::ReadKeyboardByte(site); });
  EXPECT_EQ(FatalStop::CurrentFailure(), FatalStop::NumberedClass | 62);
}

// The unknown sequence at one second is passed over and Up at two seconds ends the wait, so the
// clock reads two seconds and the "z" is still unread. The break signal set beforehand is cleared
// without stopping the program.
TEST(KeyboardQueue, AnyKeyWaitNeedsACodeAndSwallowsCtrlBreak) {
  ScriptHost::Install();
  ScriptHost::Type("\x1b[99~", Second);   // no PC key: does not end the wait
  ScriptHost::Type(Up, Second);           // an extended code does
  ScriptHost::Type("z", Second);
  Host::breakSignal = 1;
  Console::WaitAnyKey();
  EXPECT_EQ(ScriptHost::Now(), 2 * Second);
  EXPECT_EQ(ScriptHost::BytesLeft(), 1u);
  EXPECT_EQ(Host::breakSignal, 0);
}

// Type-ahead can sit in three places: keys already queued ("abc"), bytes not yet read ("def") and
// a half-finished sequence in the decoder. All must go, or the item would not be just "q".
TEST(KeyboardQueue, DiscardTakesWhatTheTerminalHolds) {
  ScriptHost::Install();
  ScriptHost::Type("abc");
  Console::Write("x");  // the update pumps "abc" into the queue
  ScriptHost::Type("def\x1b[");
  Console::DiscardTypeAhead();
  // Soon enough to complete a held "Esc [" into a sequence, had it been kept.
  ScriptHost::Type("q\r", 10 * ScriptHost::Millisecond);
  EXPECT_EQ(Console::InputItem(""), "q");
}

}  // namespace
