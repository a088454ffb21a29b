// The text screen and the failure stop seen on a real terminal: colours, glyphs, row 25 and
// scrolling, the cursor, the failure report and its key wait, the terminal left as found.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "driver/terminal.h"

namespace {

using E2e::CursorShape;
using E2e::ExitedWith;
using E2e::Terminal;

const std::string Probe = std::string(LUMIVANE_PROBE_DIR) + "/screen_probe";
const std::string Prompt = "Hit any key to return to system";
const std::regex ReportLine("File not found in module LUMIVAN  at address [0-9A-F]{4}:[0-9A-F]{4}");

// The name must be one of the probe's table: for an unknown one the probe prints its usage and
// returns 2, and the test then waits in vain for the scene.
E2e::Launch Scene(const char* name) { return {.program = Probe, .arguments = {name}}; }

// The wait asks for colour 8 as well as the "A", because the scene first writes that letter in 11
// on 1. The glyph alone could be seen before the recolouring.
TEST(Screen, ColoursAndBlinkAsTheAdapterNumbersThem) {
  Terminal t(Scene("colours"));
  // The cell recoloured in place is the scene's last change.
  ASSERT_TRUE(t.WaitUntil([](const Terminal& s) { return s.CellAt(12, 1).glyph == "A" && s.CellAt(12, 1).fg == 8; },
                          "the recoloured cell"));
  // Follows the probe's layout: foreground 6 on background 2 is at row 3, column 13. Pairs of
  // equal colours are included, since the emulator's cell keeps its glyph even when nothing could
  // be seen.
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const E2e::Cell cell = t.CellAt(bg + 1, fg * 2 + 1);
      EXPECT_EQ(cell.glyph, "#") << fg << " on " << bg;
      EXPECT_EQ(cell.fg, fg) << fg << " on " << bg;
      EXPECT_EQ(cell.bg, bg) << fg << " on " << bg;
      EXPECT_FALSE(cell.blink) << fg << " on " << bg;
    }
  }
  // The scene sets foregrounds 16 to 31, where 16 adds blinking and the rest is the colour: 27
  // must show as 11, blinking.
  for (int fg = 0; fg < 16; ++fg) {
    const E2e::Cell cell = t.CellAt(10, fg * 2 + 1);
    EXPECT_TRUE(cell.blink) << "foreground " << fg + 16;
    EXPECT_EQ(cell.fg, fg) << "foreground " << fg + 16;
    EXPECT_EQ(cell.bg, 0) << "foreground " << fg + 16;
  }
  // In 08h the low four bits give foreground 8 and the upper ones background 0, so the cell's
  // former background 1 must not survive the change.
  EXPECT_EQ(t.CellAt(12, 1).bg, 0) << "attribute 08h rewritten in place";

  // The terminal's own palette order, which differs from the adapter's.
  struct Sample {
    // The two orders swap the red and blue bits and agree on green and brightness: 3 (blue and
    // green) becomes 6, and 14 becomes 11. The checks above use adapter numbers; fgIndex and
    // bgIndex are compared with the terminal's own.
    int adapter, palette;
    const char* name;
  };
  const Sample samples[] = {{1, 4, "blue"},        {3, 6, "cyan"},        {4, 1, "red"},
                            {6, 3, "brown shown as yellow"}, {7, 7, "white"}, {8, 8, "dark grey"},
                            {9, 12, "bright blue"}, {14, 11, "yellow"}};
  for (const Sample& s : samples) {
    EXPECT_EQ(t.CellAt(1, s.adapter * 2 + 1).fgIndex, s.palette) << s.name << " as foreground";
    // Only backgrounds 0 to 7 are drawn, so 8, 9 and 14 are tested as foregrounds alone.
    if (s.adapter < 8) {
      EXPECT_EQ(t.CellAt(s.adapter + 1, 1).bgIndex, s.palette) << s.name << " as background";
    }
  }
  t.Send("x");
  EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
}

// Code c stands at row c / 32 + 1, column c % 32 + 1, so 255 is at (8, 32). Its glyph is a
// no-break space, different from the plain blank of an empty cell, and can therefore be waited
// for.
TEST(Screen, EveryCodeShowsItsOwnGlyph) {
  Terminal t(Scene("glyphs"));
  ASSERT_TRUE(t.WaitForText(8, 32, "\u00A0")) << "code 255, the last one written";
  struct Sample {
    int code;
    const char* glyph;
  };
  // Includes codes a terminal would obey rather than show, such as 7 (bell), 8 (backspace), 10
  // (line feed), 13 (carriage return) and 27 (escape).
  const Sample samples[] = {
      {0, " "},   {1, "\u263A"},   {2, "\u263B"},   {7, "\u2022"},   {8, "\u25D8"},   {10, "\u25D9"},
      {13, "\u266A"}, {16, "\u25BA"}, {27, "\u2190"}, {31, "\u25BC"}, {32, " "},        {65, "A"},
      {126, "~"}, {127, "\u2302"}, {128, "\u00C7"}, {155, "\u00A2"}, {176, "\u2591"}, {179, "\u2502"},
      {186, "\u2551"}, {196, "\u2500"}, {201, "\u2554"}, {205, "\u2550"}, {219, "\u2588"}, {224, "\u03B1"},
      {227, "\u03C0"}, {254, "\u25A0"},
  };
  for (const Sample& s : samples) {
    EXPECT_EQ(t.CellAt(s.code / 32 + 1, s.code % 32 + 1).glyph, s.glyph) << "code " << s.code;
  }
  // A control code sent to the terminal as itself would move the cursor or be
  // dropped, and the cells after it would show the wrong codes.
  std::set<std::string> glyphs;
  // Code 0 is left out because it shows the same blank as code 32. Any two other codes falling
  // back on one replacement glyph would make the set smaller than 255.
  for (int code = 1; code < 256; ++code) {
    const E2e::Cell cell = t.CellAt(code / 32 + 1, code % 32 + 1);
    glyphs.insert(cell.glyph);
    EXPECT_EQ(cell.fg, 15) << "code " << code;
    EXPECT_EQ(cell.bg, 1) << "code " << code;
  }
  EXPECT_EQ(glyphs.size(), 255u) << "codes 1 to 255 each have a glyph of their own";
  // Columns 33 to 80 must be blank: a glyph taking more than one column would push its row's text
  // into them.
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(t.Text(row, 33, 48), std::string(48, ' ')) << "row " << row;
  EXPECT_EQ(t.RowText(9), "");
  t.Send("x");
  EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
}

// A scene drawn in steps, each held until a key: what each step shows.
struct Step {
  // Rows not listed are not checked, and an empty text demands a blank row. The table below fills
  // these fields by position, so their order matters.
  std::vector<std::pair<int, std::string>> rows{};  // row, its text without trailing blanks
  bool cursorShown;
  int cursorRow = 0, cursorColumn = 0;  // when shown
};
struct SteppedScene {
  const char* name;
  std::vector<Step> steps;
  // Left empty, the colour check over the whole screen is skipped for the scene.
  std::optional<int> background{};  // every cell of the screen in this background
};

// Has to agree with the probe's "Row %02d": 7 gives "Row 07" and 12 gives "Row 12".
std::string Label(int n) { return (n < 10 ? "Row 0" : "Row ") + std::to_string(n); }

// Rows first to last hold the labels from the given number on.
std::vector<std::pair<int, std::string>> Labels(int first, int last, int label) {
  std::vector<std::pair<int, std::string>> rows;
  // The label runs ahead of the row by the number of scrolls: Labels(1, 22, 2) puts "Row 02" on
  // row 1 and "Row 23" on row 22, the picture after one scroll.
  for (int r = first; r <= last; ++r) rows.emplace_back(r, Label(label++));
  return rows;
}

std::vector<std::pair<int, std::string>> Plus(std::vector<std::pair<int, std::string>> rows,
                                              std::vector<std::pair<int, std::string>> more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Each scene needs as many steps as it has key waits in the probe, since the test sends one key
// per step. In "scroll", "end" is written at column 10 of row 24, three blanks after the label;
// the first line end lifts that row to 23 and the second to 22, while row 25 only gains "foot".
std::vector<SteppedScene> SteppedScenes() {
  const std::string digits = "01234567890123456789012345678901234567890123456789012345678901234567890123456789";
  return {
      {"row25",
       {// 80 characters at (25, 1) fill row 25; nothing scrolls and the cursor waits on column 80.
        {{{1, "First row"}, {2, "Second row"}, {24, ""}, {25, digits}}, true, 25, 80},
        // One more scrolls rows 1 to 24 only; the character lands at (24, 1).
        {{{1, "Second row"}, {2, ""}, {23, ""}, {24, "Z"}, {25, digits}}, true, 24, 2}}},
      {"scroll",
       {// A line end on row 24 scrolls rows 1 to 24 and leaves row 25.
        {Plus(Labels(1, 22, 2), {{23, "Row 24   end"}, {24, ""}, {25, "Row 25"}}), true, 24, 1},
        // A line end on row 25 scrolls rows 1 to 24 as well; row 25 keeps its content.
        {Plus(Labels(1, 21, 3), {{22, "Row 24   end"}, {23, ""}, {24, ""}, {25, "Row 25   foot"}}), true, 24, 1}},
       1},
      {"cursor",
       {{{{5, "         ab"}}, true, 5, 12},
        {{{7, "hidden"}}, false},
        // With the move to the next row pending the cursor shows on column 80.
        {{{9, std::string(70, ' ') + "0123456789"}, {10, ""}}, true, 9, 80}}},
  };
}

// Called again and again while the scene is drawn, so the rows and the cursor must all be right at
// the same moment. For a hidden cursor neither place nor shape is compared.
bool StepShown(const Terminal& t, const Step& step) {
  for (const auto& [row, text] : step.rows) {
    if (t.RowText(row) != text) return false;
  }
  if (t.CursorVisible() != step.cursorShown) return false;
  return !step.cursorShown ||
         (t.CursorRow() == step.cursorRow && t.CursorColumn() == step.cursorColumn &&
          t.Shape() == CursorShape::Underline);
}

TEST(Screen, Row25ScrollingAndTheCursorStepByStep) {
  for (const SteppedScene& scene : SteppedScenes()) {
    SCOPED_TRACE(scene.name);
    Terminal t(Scene(scene.name));
    for (std::size_t i = 0; i < scene.steps.size(); ++i) {
      // The first step appears without a key; each later one is released by the key that ends the
      // step before it.
      if (i > 0) t.Send("x");
      const Step& step = scene.steps[i];
      ASSERT_TRUE(t.WaitUntil([&](const Terminal& s) { return StepShown(s, step); },
                              std::string(scene.name) + " step " + std::to_string(i + 1)));
      if (!scene.background) continue;
      // Going over all 2000 cells also covers the rows that scrolling has just opened, which must
      // be filled in the current background and not in the terminal's own.
      for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
          ASSERT_EQ(t.CellAt(r, c).bg, *scene.background) << "step " << i + 1 << ", row " << r << ", column " << c;
        }
      }
    }
    // Ends the scene's last wait. With a step missing from the table this key would only release
    // an earlier wait, and the program would not exit.
    t.Send("x");
    EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
  }
}

// The scene leaves the cursor at the start of row 19. The report begins with a line end, so it
// lands on row 20, and the prompt follows on row 22 with a blank row between.
TEST(FailureStop, ReportBelowTheCursorThenPromptAndKey) {
  Terminal t(Scene("fail"));
  ASSERT_TRUE(t.WaitUntil([](const Terminal& s) { return s.RowText(20).starts_with("File not found") &&
                                                         s.RowText(22) == Prompt; },
                          "the report and the prompt"));
  EXPECT_TRUE(std::regex_match(t.RowText(20), ReportLine)) << t.RowText(20);
  EXPECT_EQ(t.RowText(18), "Pass output");
  EXPECT_EQ(t.RowText(19), "");
  EXPECT_EQ(t.RowText(21), "");
  // Columns 1 and 54 are the first and last of the report, so its colours are checked at both
  // ends.
  for (int column : {1, 54}) {
    EXPECT_EQ(t.CellAt(20, column).fg, 11) << "the report takes the cells' colours, column " << column;
    EXPECT_EQ(t.CellAt(20, column).bg, 1) << "the report takes the cells' colours, column " << column;
  }
  EXPECT_EQ(t.CellAt(22, 1).bg, 1);

  EXPECT_EQ(t.SendUntilExit("x"), ExitedWith(0));
  EXPECT_EQ(t.CursorRow(), 23);
  EXPECT_EQ(t.CursorColumn(), 1);
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_TRUE(std::regex_match(t.RowText(20), ReportLine)) << "the end leaves the screen as it is";
  EXPECT_EQ(t.RowText(22), Prompt);
}

// The key wait needs both a screen to show the prompt and a keyboard to answer it. Each case takes
// one of them away; if the program waited all the same, WaitForExit would fail, as no key is sent.
TEST(FailureStop, WithoutTheConsoleOnBothSidesTheProgramEndsWithoutAWait) {
  struct Case {
    const char* name;
    bool outputToFile;
    const char* input;
  };
  const Case cases[] = {{"standard output to a file", true, ""}, {"standard input from /dev/null", false, "/dev/null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    E2e::ScratchDirectory dir;
    E2e::Launch launch = Scene("fail");
    launch.standardInputFile = c.input;
    if (c.outputToFile) launch.standardOutputFile = dir.File("out");
    Terminal t(launch);
    EXPECT_EQ(t.WaitForExit(), ExitedWith(0)) << "no key is sent";
    EXPECT_EQ(t.RowText(18), "Pass output");
    EXPECT_EQ(t.RowText(22), "") << "no prompt";
    if (c.outputToFile) {
      const std::string out = E2e::ReadFile(dir.File("out"));
      // The length is checked because a lone CR LF would pass both other tests, and the unsigned
      // subtraction below would then wrap.
      ASSERT_TRUE(out.starts_with("\r\n") && out.ends_with("\r\n") && out.size() > 4) << out;
      EXPECT_TRUE(std::regex_match(out.substr(2, out.size() - 4), ReportLine)) << out;
      EXPECT_EQ(t.RowText(20), "") << "the report is not on the screen";
    } else {
      // With only the input redirected, the report still goes to the screen; just the prompt and
      // its wait are dropped.
      EXPECT_TRUE(std::regex_match(t.RowText(20), ReportLine)) << t.RowText(20);
    }
  }
}

// However the program ends, the terminal is left as it was found: its modes, a
// visible cursor of the terminal's own shape, autowrap on and plain colours for
// whatever is written next.
TEST(Screen, TheTerminalIsLeftAsFound) {
  enum class End { ByItself, ByKeys, BySigterm };
  struct Case {
    const char* scene;
    End end;
    int status;
    int row, text;  // the scene's last text: its row and where it starts
    const char* shown;
    int cursorRow, cursorColumn;
  };
  // The cursor stays right after the last text, so "Ending" from column 1 leaves it at 7 and
  // "Holding" from column 5 at 12. SIGTERM must give a normal exit with 128 plus its number, not a
  // death by signal.
  const Case cases[] = {
      {"end", End::ByItself, 0, 10, 1, "Ending", 10, 7},
      {"fail", End::ByKeys, 0, 22, 1, "Hit any key to return to system", 23, 1},
      {"hold", End::BySigterm, 128 + SIGTERM, 5, 5, "Holding", 5, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Terminal t(Scene(c.scene));
    ASSERT_TRUE(t.WaitForText(c.row, c.text, c.shown));
    if (c.end == End::BySigterm) t.Signal(SIGTERM);
    const E2e::ExitStatus status = c.end == End::ByKeys ? t.SendUntilExit("x") : t.WaitForExit();
    EXPECT_EQ(status, ExitedWith(c.status));
    EXPECT_EQ(E2e::ModesDifference(t.ModesAtStart(), t.Modes()), "");
    // Means most for "end", which hides the cursor before it finishes; the shape below does so for
    // "hold", which had set an underline.
    EXPECT_TRUE(t.CursorVisible());
    EXPECT_EQ(t.Shape(), CursorShape::Block);
    EXPECT_EQ(t.CursorRow(), c.cursorRow);
    EXPECT_EQ(t.CursorColumn(), c.cursorColumn);
    EXPECT_EQ(t.Text(c.row, c.text, static_cast<int>(std::string(c.shown).size())), c.shown) << "nothing cleared";

    // Plays the part of whatever writes next: from the top left corner 80 letters fill row 1, and
    // the 81st reaches (2, 1) only if autowrap is on. A colour of -1 is the terminal's default.
    t.EmulateOutput("\x1b[1;1H" + std::string(81, 'w'));
    EXPECT_EQ(t.CellAt(2, 1).glyph, "w") << "autowrap is on again";
    EXPECT_EQ(t.CellAt(1, 1).fg, -1) << "colours are reset";
    EXPECT_EQ(t.CellAt(1, 1).bg, -1) << "colours are reset";
  }
}

TEST(Screen, ACrashStillPutsTheModesBack) {
  Terminal t(Scene("hold"));
  ASSERT_TRUE(t.WaitForText(5, 5, "Holding"));
  t.Signal(SIGQUIT);
  // Unlike SIGTERM, this signal must still be what kills the process, after the terminal has been
  // restored.
  EXPECT_EQ(t.WaitForExit(), E2e::KilledBy(SIGQUIT));
  EXPECT_EQ(E2e::ModesDifference(t.ModesAtStart(), t.Modes()), "");
  EXPECT_TRUE(t.CursorVisible());
}

TEST(Screen, AfterAStopAndContinueRawModeAndTheScreenComeBack) {
  Terminal t(Scene("hold"));
  ASSERT_TRUE(t.WaitForText(5, 5, "Holding"));
  // SIGSTOP cannot be caught, so the program gets no chance to restore the terminal itself. The
  // test therefore sets the modes and wipes the screen in the shell's place.
  t.Signal(SIGSTOP);
  // While the program is stopped the shell takes the terminal back in its own modes.
  t.SetModes(t.ModesAtStart());
  t.EmulateOutput("\x1b[0m\x1b[2J");
  ASSERT_EQ(t.CellAt(5, 5).glyph, " ");
  t.Signal(SIGCONT);
  ASSERT_TRUE(t.WaitUntil(
      [](const Terminal& s) {
        // Opposite corners in background 4 show that the whole screen was painted again, not just
        // the text. ICANON and ECHO must both be off for a single key to be read at once and
        // unseen.
        return s.Text(5, 5, 7) == "Holding" && s.CellAt(1, 1).bg == 4 && s.CellAt(25, 80).bg == 4 &&
               !(s.Modes().c_lflag & (ICANON | ECHO));
      },
      "the whole screen again, in raw mode"));
  EXPECT_EQ(t.SendUntilExit("x"), ExitedWith(0));
  EXPECT_EQ(E2e::ModesDifference(t.ModesAtStart(), t.Modes()), "");
}

TEST(StartUp, ATerminalSmallerThanTheScreenIsRefused) {
  struct Case {
    int rows, columns;
    bool toFiles;
  };
  // 79 columns and 24 rows each miss the needed size by one, so the limit is tested in both
  // directions.
  const Case cases[] = {{25, 79, true}, {24, 80, true}, {10, 40, true}, {24, 80, false}};
  const std::string failure = "Error during run-time initialization";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + (c.toFiles ? " to files" : ""));
    E2e::ScratchDirectory dir;
    E2e::Launch launch{.program = LUMIVANE_BINARY, .rows = c.rows, .columns = c.columns};
    if (c.toFiles) {
      launch.standardOutputFile = dir.File("out");
      launch.standardErrorFile = dir.File("err");
    }
    Terminal t(launch);
    EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
    EXPECT_EQ(E2e::ModesDifference(t.ModesAtStart(), t.Modes()), "");
    if (c.toFiles) {
      EXPECT_EQ(E2e::ReadFile(dir.File("out")), "\r\n" + failure + "\r\n");
      const std::string err = E2e::ReadFile(dir.File("err"));
      // The first line feed is also the last character, so the message is exactly one line.
      EXPECT_TRUE(err.ends_with("\n") && err.find('\n') == err.size() - 1) << "one line: " << err;
      // Accepts the two numbers in either order but on one line; the word boundaries keep 80 from
      // matching inside a longer number. The size found, below, must be given as columns first,
      // then rows.
      const std::regex needed("\\b80\\b[^\n]*\\b25\\b|\\b25\\b[^\n]*\\b80\\b");
      EXPECT_TRUE(std::regex_search(err, needed)) << "names the size needed: " << err;
      const std::regex found("\\b" + std::to_string(c.columns) + "\\b[^\n]*\\b" + std::to_string(c.rows) + "\\b");
      EXPECT_TRUE(std::regex_search(err, found))
          << "names the size found: " << err;
      EXPECT_EQ(t.RowText(1), "");
      EXPECT_EQ(t.RowText(2), "") << "nothing on the screen";
    } else {
      // Here both streams reach the screen: the leading line end leaves row 1 blank, the failure
      // takes row 2 and the detail follows on row 3.
      EXPECT_EQ(t.RowText(1), "");
      EXPECT_EQ(t.RowText(2), failure);
      EXPECT_NE(t.RowText(3), "") << "the detail on standard error";
    }
  }
}

}  // namespace
