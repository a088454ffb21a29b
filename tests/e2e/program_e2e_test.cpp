// The whole program as a user meets it: the banner, the menu, conversions and their
// reports, invalid choices, failures and the quit sequence, through a real terminal emulator.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "convert/cipher.h"
#include "driver/terminal.h"

namespace {

using E2e::ExitedWith;
using E2e::Terminal;
using std::chrono::milliseconds;

// Limit for the waits that can span the program's own pauses, such as the banner, the message
// after a wrong choice and the effect before the credits.
constexpr milliseconds Patient{20'000};
const std::string Blanks80(80, ' ');

// Runs each byte through the program's own substitution, so these tests check what is done with
// lines and files, not the substitution itself. The loop takes unsigned char so that bytes above
// 127 do not arrive negative. Line ends are not special here: callers pass one line and add CR LF
// themselves.
std::string Enciphered(std::string_view line) {
  std::string out;
  for (unsigned char c : line) out += static_cast<char>(EncipherCharacter(c));
  return out;
}

bool Exists(const std::string& path) {
  struct stat s{};
  return ::stat(path.c_str(), &s) == 0;
}

// The program started in a scratch directory, past its banner.
struct Session {
  // Must stay declared before the terminal: members are built in this order and the terminal's
  // launch uses the directory's path. Destruction runs the other way, so the directory outlives
  // the terminal.
  E2e::ScratchDirectory dir;
  Terminal t;

  explicit Session(std::string standardOutput = "")
      : t({.program = LUMIVANE_BINARY, .directory = dir.Path(), .standardOutputFile = standardOutput}) {}

  // A key that arrives during the banner's wait ends it and becomes the menu's first key.
  void PassBanner(std::string_view firstKey, std::string_view shown) {
    ASSERT_TRUE(t.WaitForText(12, 33, "UMIVANE 2.0"));
    t.Send(firstKey);
    ASSERT_TRUE(AtMenu(shown));
  }
  // For a key that shows as itself in the entry. A key that gives no character needs the other
  // overload, with an empty text as what is shown.
  void PassBanner(std::string_view digit) { PassBanner(digit, digit); }

  bool AtMenu(std::string_view typed = "") {
    return t.WaitUntil(
        [typed](const Terminal& s) {
          // The 25 blanks on row 19 are as wide as "Press 1 , 2 , or 3 ......", so a menu with
          // that message still below it does not count. For "1" the entry is read over three
          // columns, as "? 1".
          return s.Text(10, 25, 18) == "1 - Encrypt a file" && s.Text(14, 25, 8) == "3 - Quit" &&
                 s.Text(17, 25, 2 + static_cast<int>(typed.size())) == "? " + std::string(typed) &&
                 s.Text(19, 25, 25) == std::string(25, ' ');
        },
        "the menu", Patient);
  }

  // The prompt of an entry, with the cursor shown where typing begins.
  bool EntryAt(int row, int column, const std::string& prompt, int typingColumn) {
    // The typing column is the prompt's column plus its length: 15 + 27 = 42 for the encrypt
    // prompt, 15 + 28 = 43 for the destination. Waiting for the cursor as well as the text keeps a
    // name from being sent before the entry is ready.
    return t.WaitUntil(
        [&](const Terminal& s) {
          return s.Text(row, column, static_cast<int>(prompt.size())) == prompt &&
                 s.CursorVisible() && s.CursorRow() == row && s.CursorColumn() == typingColumn;
        },
        prompt);
  }

  // Takes the choice that stands typed in the menu's entry and names the two files.
  void Convert(char choice, const std::string& source, const std::string& destination) {
    // Only Enter is sent, so the choice must already stand in the entry. The parameter merely
    // selects which prompt to expect and has to agree with what was typed.
    t.Send("\r");
    const std::string prompt = choice == '1' ? "Name of file to encrypt: ? " : "Name of file to decrypt: ? ";
    ASSERT_TRUE(EntryAt(10, 15, prompt, 42));
    t.Send(source + "\r");
    ASSERT_TRUE(EntryAt(12, 15, "Name of destination file: ? ", 43));
    t.Send(destination + "\r");
  }

  void ExpectReport(int characters, int lines, int size) {
    // Each line, then the blank inside of the window up to its right edge.
    const auto shown = [](const std::string& line) { return line + std::string(65 - line.size(), ' '); };
    // The array index is the offset from screen row 10, so the texts fall on rows 10, 12, 14 and
    // 16; the odd entries are fillers that the loops skip. No line may be longer than 65
    // characters, or the unsigned padding length wraps.
    const std::string rows[] = {
        shown("The file was successfully converted."), "",
        shown("The total charaters contained in the file is  " + std::to_string(characters) + " ."), "",
        shown("The total number of lines converted is  " + std::to_string(lines) + " ."), "",
        shown("The size of the file converted is  " + std::to_string(size) + "  bytes.")};
    const auto matches = [&](const Terminal& s) {
      for (int i = 0; i < 7; i += 2) {
        if (s.Text(10 + i, 10, 65) != rows[i]) return false;
      }
      return true;
    };
    // After a time-out the rows are compared once more one by one, so that the failure message
    // shows which row differs and what it holds.
    if (!t.WaitUntil(matches, "the report")) {
      for (int i = 0; i < 7; i += 2) EXPECT_EQ(t.Text(10 + i, 10, 65), rows[i]);
    }
    EXPECT_EQ(t.CellAt(12, 10).fg, 11);
    EXPECT_EQ(t.CellAt(12, 10).bg, 1);
  }

  // "3" typed into the menu's entry, then the quit sequence to its end.
  void Quit() {
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText(4, 5, "Lumivane Version 2.0", Patient));
    EXPECT_EQ(t.WaitForExit(), ExitedWith(0));
  }
};

// The first lineCount entries of lines are what the program should make of the source, and
// characters is the sum of their lengths. Neither need follow from the source's size, since bytes
// can be dropped or left unread.
struct SourceCase {
  const char* name;
  std::string source;
  std::string lines[3];
  int lineCount;
  int characters;
};

// GoogleTest finds this by argument type and prints the name in place of the struct's raw bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class Conversion : public ::testing::TestWithParam<SourceCase> {};

TEST_P(Conversion, EnciphersThenDeciphersBack) {
  const SourceCase& c = GetParam();
  Session s;
  E2e::WriteFile(s.dir.File("plain.txt"), c.source);
  s.PassBanner("1");
  s.Convert('1', "plain.txt", "secret.txt");
  // The size reported is that of the whole source file, even where reading stops early: the Ctrl-Z
  // case has 11 bytes but only 3 characters in 2 lines.
  ASSERT_NO_FATAL_FAILURE(s.ExpectReport(c.characters, c.lineCount, static_cast<int>(c.source.size())));

  std::string expected;
  std::string plainBack;
  for (int i = 0; i < c.lineCount; ++i) {
    // Each line gets CR LF, also a last one that had none: "Hello, world!" and "No end" make 13 +
    // 2 + 6 + 2 = 23 bytes from a source of 21.
    expected += Enciphered(c.lines[i]) + "\r\n";
    plainBack += c.lines[i] + "\r\n";
  }
  // The program is still waiting at its report here, so the destination must be completely written
  // before the report shows, not just at exit.
  EXPECT_EQ(E2e::ReadFile(s.dir.File("secret.txt")), expected);

  s.t.Send("2");  // ends the report's wait and stands typed in the next menu
  ASSERT_TRUE(s.AtMenu("2"));
  s.Convert('2', "secret.txt", "back.txt");
  ASSERT_NO_FATAL_FAILURE(s.ExpectReport(c.characters, c.lineCount, static_cast<int>(expected.size())));
  // Deciphering gives back the lines, not necessarily the source's bytes: the Ctrl-Z case returns
  // "ab" and "c" with their line ends, 7 bytes instead of 11.
  EXPECT_EQ(E2e::ReadFile(s.dir.File("back.txt")), plainBack);
  s.t.Send("3");
  ASSERT_TRUE(s.AtMenu("3"));
  s.Quit();
}

// The explicit length 11 is needed because the literal holds a NUL, at which a plain C string
// would end. A lone line feed counts as a character, so "x", LF, "y" is one line of 3.
INSTANTIATE_TEST_SUITE_P(
    Sources, Conversion,
    ::testing::Values(SourceCase{"Empty", "", {}, 0, 0},
                      SourceCase{"OneEmptyLine", "\r\n", {""}, 1, 0},
                      SourceCase{"LastLineWithoutLineEnd", "Hello, world!\r\nNo end", {"Hello, world!", "No end"}, 2,
                                 19},
                      SourceCase{"NulDroppedAndCtrlZEnds", std::string("a\0b\r\nc\x1Azz\r\n", 11), {"ab", "c"}, 2, 3},
                      SourceCase{"LineFeedKeptInsideALine", "x\ny\r\n", {"x\ny"}, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
  const char* name;
  const char* typed;
  bool valid;  // chooses "1"
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class MenuChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MenuChoice, ComparedExactlyAsTheEntryDeliversIt) {
  const ChoiceCase& c = GetParam();
  Session s;
  s.PassBanner("\x1b[D", "");  // a key that gives no character ends the banner's wait too
  s.t.Send(std::string(c.typed) + "\r");
  if (c.valid) {
    ASSERT_TRUE(s.t.WaitForText(10, 15, "Name of file to encrypt: ? "));
    return;
  }
  // No key is sent between the message and the next menu, so the menu has to come back by itself.
  ASSERT_TRUE(s.t.WaitForText(19, 25, "Press 1 , 2 , or 3 ......"));
  ASSERT_TRUE(s.AtMenu()) << "the menu is drawn again after the wait";
  s.t.Send("3");
  ASSERT_TRUE(s.AtMenu("3"));
  s.Quit();
}

// "01" fails although it equals 1 as a number, so the comparison is of text. Quotes and
// surrounding blanks are gone before it takes place, which is why those two cases are valid.
INSTANTIATE_TEST_SUITE_P(Choices, MenuChoice,
                         ::testing::Values(ChoiceCase{"EnterAlone", "", false}, ChoiceCase{"Four", "4", false},
                                           ChoiceCase{"Twelve", "12", false}, ChoiceCase{"ZeroOne", "01", false},
                                           ChoiceCase{"OneAndFullStop", "1.", false},
                                           ChoiceCase{"Quoted", "\"1\"", true},
                                           ChoiceCase{"BlanksAround", "  1  ", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Menu, RedoFromStartBelowTheMenu) {
  Session s;
  s.PassBanner("1");
  // With the "1" already typed, the entry becomes "1,2", two items where one is wanted. The entry
  // starts again on row 20, and the "3" given there is taken as the menu's choice.
  s.t.Send(",2\r");
  ASSERT_TRUE(s.t.WaitForText(19, 1, "Redo from start"));
  ASSERT_TRUE(s.t.WaitForText(20, 1, "? "));
  EXPECT_EQ(s.t.Text(17, 25, 5), "? 1,2");
  s.t.Send("3\r");
  ASSERT_TRUE(s.t.WaitForText(4, 5, "Lumivane Version 2.0", Patient));
  EXPECT_EQ(s.t.WaitForExit(), ExitedWith(0));
}

TEST(Menu, EnterEndingTheReportIsTheEmptyChoice) {
  Session s;
  E2e::WriteFile(s.dir.File("a.txt"), "abc\r\n");
  s.PassBanner("1");
  s.Convert('1', "a.txt", "b.txt");
  ASSERT_NO_FATAL_FAILURE(s.ExpectReport(3, 1, 5));
  // One key serves twice: it ends the report's wait and is then read by the menu as an entry with
  // nothing typed.
  s.t.Send("\r");
  ASSERT_TRUE(s.t.WaitForText(19, 25, "Press 1 , 2 , or 3 ......"));
  ASSERT_TRUE(s.AtMenu());
  s.t.Send("3");
  ASSERT_TRUE(s.AtMenu("3"));
  s.Quit();
}

TEST(Menu, ThreeConversionsThenQuitShowTheCreditsOnce) {
  Session s;
  E2e::WriteFile(s.dir.File("a.txt"), "one\r\ntwo\r\n");
  s.PassBanner("1");
  for (int i = 0; i < 3; ++i) {
    // The first round's "1" was already typed by PassBanner. Later rounds wait for the menu, which
    // also makes sure that the old report, with the same figures, is gone before the next is
    // expected.
    if (i > 0) {
      s.t.Send("1");
      ASSERT_TRUE(s.AtMenu("1"));
    }
    s.Convert('1', "a.txt", "b" + std::to_string(i) + ".txt");
    ASSERT_NO_FATAL_FAILURE(s.ExpectReport(6, 2, 10));
  }
  s.t.Send("3");
  ASSERT_TRUE(s.AtMenu("3"));
  s.t.Send("\r");
  // This text is lower in the box than the title, so more of the box is drawn when the wait ends.
  // The cells are then read after the exit, from what the emulator still shows.
  ASSERT_TRUE(s.t.WaitForText(9, 7, "Support Shareware", Patient));
  EXPECT_EQ(s.t.WaitForExit(), ExitedWith(0));
  // The credits stay on the screen, nothing drawn over them, in bright white on red.
  EXPECT_EQ(s.t.Text(2, 2, 2), "╔═");
  EXPECT_EQ(s.t.Text(4, 5, 20), "Lumivane Version 2.0");
  EXPECT_EQ(s.t.CellAt(4, 5).fg, 15);
  EXPECT_EQ(s.t.CellAt(4, 5).bg, 4);
  EXPECT_EQ(s.t.RowText(13), "") << "the black screen below the box";
  EXPECT_EQ(s.t.CursorRow(), 10);
  EXPECT_EQ(s.t.CursorColumn(), 1);
  EXPECT_TRUE(s.t.CursorVisible());
  EXPECT_EQ(E2e::ModesDifference(s.t.ModesAtStart(), s.t.Modes()), "");
}

const std::regex NotFound("File not found in module LUMIVAN  at address [0-9A-F]{4}:[0-9A-F]{4}");

TEST(Failure, MissingSourceStopsBeforeTheDestinationIsMade) {
  Session s;
  s.PassBanner("1");
  s.Convert('1', "missing.txt", "out.txt");
  ASSERT_TRUE(s.t.WaitForText(22, 1, "Hit any key to return to system"));
  // The report is exactly 54 columns wide, with two blanks after the module name. The match must
  // cover the whole text, so a wider read would bring in trailing blanks and fail.
  EXPECT_TRUE(std::regex_match(s.t.Text(20, 1, 54), NotFound)) << s.t.RowText(20);
  EXPECT_EQ(s.t.SendUntilExit("k"), ExitedWith(0));
  EXPECT_EQ(s.t.CursorRow(), 23);
  EXPECT_EQ(s.t.CursorColumn(), 1);
  // Both names were entered, so the absent file shows that the source is opened before the
  // destination is created.
  EXPECT_FALSE(Exists(s.dir.File("out.txt")));
}

TEST(Failure, MissingSourceWithOutputRedirected) {
  E2e::ScratchDirectory out;
  const std::string report = out.File("report.txt");
  Session s(report);
  s.PassBanner("1");
  s.Convert('1', "missing.txt", "out.txt");
  EXPECT_EQ(s.t.WaitForExit(Patient), ExitedWith(0)) << "no key wait";
  const std::string bytes = E2e::ReadFile(report);
  // Guards the cuts below: with fewer than 4 bytes the unsigned subtractions would wrap.
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), "\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_TRUE(std::regex_match(bytes.substr(2, bytes.size() - 4), NotFound)) << bytes;
  EXPECT_FALSE(Exists(s.dir.File("out.txt")));
}

TEST(Failure, DestinationNamingTheSourceLeavesItUntouched) {
  Session s;
  E2e::WriteFile(s.dir.File("keep.txt"), "precious\r\n");
  s.PassBanner("1");
  // The same file under another spelling, so comparing the two names as typed would not detect it.
  // The contents checked at the end show that it was not emptied first.
  s.Convert('1', "keep.txt", "./keep.txt");
  ASSERT_TRUE(s.t.WaitForText(22, 1, "Hit any key to return to system"));
  EXPECT_EQ(s.t.Text(20, 1, 17), "File already open");
  EXPECT_EQ(s.t.SendUntilExit("k"), ExitedWith(0));
  EXPECT_EQ(E2e::ReadFile(s.dir.File("keep.txt")), "precious\r\n");
}

}  // namespace
