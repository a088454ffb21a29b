// Keyboard entry on a real terminal: the escape sequences of the editing keys,
// the insert-mode cursor, Ctrl+C after typed text, and a SIGINT during a timed wait.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "driver/terminal.h"

namespace {

using E2e::CursorShape;
using E2e::ExitedWith;
using E2e::Terminal;

const std::string Probe = std::string(LUMIVANE_PROBE_DIR) + "/keyboard_probe";
// Tied to the probe, which starts its entry at row 17, column 25. The prompt "? " takes two cells,
// so the typed line begins in column 27.
constexpr int EntryRow = 17, LineColumn = 27;

// The name becomes argv[1], by which the probe chooses its scene.
E2e::Launch Scene(const char* name) { return {.program = Probe, .arguments = {name}}; }

struct EditCase {
  const char* name;
  std::string keys;  // as the terminal sends them
  std::string line;
  // Counted from 0 in characters, not bytes: index 1 after "xbc" means screen column 28.
  int index;  // of the cursor afterwards
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Editing : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editing, KeysEditTheLineOnTheScreen) {
  const EditCase& c = GetParam();
  Terminal t(Scene("entry"));
  // The prompt shows that the entry has begun, so the keys are not sent before the program is
  // ready for them.
  ASSERT_TRUE(t.WaitForText(EntryRow, 25, "? "));
  t.Send(c.keys);
  const std::string shown = "? " + c.line;
  // Text and cursor are tested together, because a redraw can arrive in pieces and either may be
  // right before the other.
  ASSERT_TRUE(t.WaitUntil(
      [&](const Terminal& s) {
        return s.RowText(EntryRow) == std::string(24, ' ') + shown && s.CursorRow() == EntryRow &&
               s.CursorColumn() == LineColumn + c.index && s.CursorVisible();
      },
      "the edited line and the cursor at its index"));
  t.Send("\r");
  // The probe prints the item it received, so this checks the stored line and not just its picture
  // on the screen.
  ASSERT_TRUE(t.WaitForText(5, 1, "[" + c.line + "]"));
  EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
}

// In the tab case the cursor stands at index 3 and the stop is at 8, so five blanks are stored; x
// lands at index 8 and the cursor at 9. In the last case five bytes make four characters, so the
// index is 4.
INSTANTIATE_TEST_SUITE_P(
    Keys, Editing,
    ::testing::Values(
        EditCase{"HomeThenOverwrite", "abc\x1b[Hx", "xbc", 1},
        EditCase{"ApplicationHomeAndVt220End", "abc\x1bOHx\x1b[4~y", "xbcy", 4},
        EditCase{"EndAfterHome", "abc\x1b[1~\x1b[Fd", "abcd", 4},
        EditCase{"CtrlLeftThenDel", "one two\x1b[1;5D\x1b[3~", "one wo", 4},
        EditCase{"RxvtCtrlLeft", "one two\x1bOd", "one two", 4},
        EditCase{"InsInserts", "abc\x1b[H\x1b[2~x", "xabc", 1},
        EditCase{"TabStoresBlanksToTheStop", "abc\tx", "abc     x", 9},
        EditCase{"BackspaceBothCodes", "abcd\x7f\x08", "ab", 2},
        EditCase{"CodePage437CharacterTyped", "caf\xc3\xa9", "caf\xc3\xa9", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, InsertModeHasTheBlockCursor) {
  Terminal t(Scene("entry"));
  ASSERT_TRUE(t.WaitForText(EntryRow, 25, "? "));
  t.Send("ab");
  ASSERT_TRUE(t.WaitUntil([](const Terminal& s) { return s.CursorColumn() == LineColumn + 2; }, "ab typed"));
  // The emulator starts with a block cursor, so an underline here must have been set by the
  // program.
  EXPECT_EQ(t.Shape(), CursorShape::Underline);
  t.Send("\x1b[2~");
  ASSERT_TRUE(t.WaitUntil([](const Terminal& s) { return s.Shape() == CursorShape::Block; }, "the insert cursor"));
  t.Send("\r");
  ASSERT_TRUE(t.WaitForText(5, 1, "[ab]"));
  EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
}

TEST(Keyboard, CtrlCShowsBreakAfterTheTypedText) {
  Terminal t(Scene("entry"));
  ASSERT_TRUE(t.WaitForText(EntryRow, 25, "? "));
  // Home puts the cursor back on the 1 before Ctrl+C arrives, so the test shows that *Break* goes
  // after the text, not at the cursor.
  t.Send("12\x1b[H\x03");
  ASSERT_TRUE(t.WaitForText(EntryRow + 1, 1, "Hit any key to return to system"));
  EXPECT_EQ(t.Text(EntryRow, 25, 11), "? 12*Break*");
  EXPECT_EQ(t.SendUntilExit("k"), ExitedWith(0));
  // The probe writes row 5 only after InputItem returns, so an empty row proves that it did not.
  EXPECT_EQ(t.RowText(5), "") << "the entry never returned";
}

TEST(Keyboard, CtrlBreakEndsTheTimedWaitAndStopsTheNextEntry) {
  Terminal t(Scene("sleep"));
  ASSERT_TRUE(t.WaitForText(1, 1, "sleeping"));
  t.Signal(SIGINT);
  // The default timeout is 10 seconds, far below the probe's 100, so "waited" can appear in time
  // only if the signal cut the wait short.
  ASSERT_TRUE(t.WaitForText(3, 1, "waited")) << "the 100-second wait ended at the signal";
  ASSERT_TRUE(t.WaitForText(EntryRow + 1, 1, "Hit any key to return to system"));
  EXPECT_EQ(t.Text(EntryRow, 25, 9), "? *Break*");
  EXPECT_EQ(t.SendUntilExit("k"), ExitedWith(0));
}

TEST(Keyboard, KeyEndingTheTimedWaitIsTheEntrysFirstKey) {
  Terminal t(Scene("sleep"));
  ASSERT_TRUE(t.WaitForText(1, 1, "sleeping"));
  // Sent once only: the same key must end the wait and then turn up in the entry.
  t.Send("7");
  ASSERT_TRUE(t.WaitForText(EntryRow, 25, "? 7"));
  t.Send("\r");
  ASSERT_TRUE(t.WaitForText(5, 1, "[7]"));
  EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
}

}  // namespace
