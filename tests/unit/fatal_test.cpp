// The failure stop: the report line, the location, the end sequence and where its output goes.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "console/host.h"
#include "console/internal.h"
#include "support/script_host.h"

namespace {

using ScriptHost::RowText;

// This and the next function raise the same code from two places on purpose:
// LocationNamesTheCallSite compares their addresses, so they must not be folded into one.
void RaiseFileNotFound() { FatalStop::Raise(53); }
void RaiseFromAnotherPlace() { FatalStop::Raise(53); }

// Redirected output puts the report into a string and asks for no key, so the script can stay
// empty. Returns the address part of the report, or an empty string after a failed expectation.
std::string LocationOf(void (*raise)()) {
  ScriptHost::Install({.standardInputIsConsole = false, .standardOutputIsConsole = false});
  ScriptHost::RunToExit(raise);
  std::smatch m;
  // The match refers into this string, so it needs a named copy that outlives the search.
  const std::string out = ScriptHost::StandardOutput();
  EXPECT_TRUE(std::regex_search(out, m, std::regex(" at address ([0-9A-F]{4}:[0-9A-F]{4})\r\n$"))) << out;
  return m.size() > 1 ? m[1].str() : "";
}

TEST(FatalStop, ReportOnTheScreenThenPromptAndKey) {
  ScriptHost::Install();
  Console::SetColor(11, 1);
  Console::Clear();
  Console::SetPosition(19, 1);
  ScriptHost::Type("k", 5 * ScriptHost::Second);
  const int status = ScriptHost::RunToExit(RaiseFileNotFound);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::regex_match(RowText(20), std::regex("File not found in module LUMIVAN  at address "
                                                       "[0-9A-F]{4}:[0-9A-F]{4} *")))
      << RowText(20);
  EXPECT_EQ(RowText(21), std::string(80, ' '));
  EXPECT_EQ(RowText(22, 1, 31), "Hit any key to return to system");
  // The background is in the high four bits and the foreground in the low four: 1 and 11 give
  // 0x1B.
  EXPECT_EQ(Console::AttributeAt(20, 1), 0x1B) << "the report keeps the cells' colours";
  // From row 19 the report goes to row 20, row 21 stays blank, the prompt takes row 22 and its
  // line end leaves the cursor on row 23.
  EXPECT_EQ(Console::CursorRow(), 23);
  EXPECT_EQ(Console::CursorColumn(), 1);
  EXPECT_EQ(ScriptHost::BytesLeft(), 0u) << "the key was awaited";
  EXPECT_TRUE(ScriptHost::Restored());
  EXPECT_EQ(ScriptHost::StandardOutput(), "");
}

TEST(FatalStop, RedirectedOutputGetsExactBytesAndNoWait) {
  ScriptHost::Install({.standardOutputIsConsole = false});
  Console::SetPosition(19, 1);
  const int status = ScriptHost::RunToExit(RaiseFileNotFound);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::regex_match(ScriptHost::StandardOutput(),
                               std::regex("\r\nFile not found in module LUMIVAN  at address "
                                          "[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << ScriptHost::StandardOutput();
  EXPECT_EQ(RowText(20), std::string(80, ' ')) << "the screen is left alone";
}

TEST(FatalStop, LocationNamesTheCallSite) {
  const std::string first = LocationOf(RaiseFileNotFound);
  // Raising twice from one place first shows that the address is stable, so the difference checked
  // next can only come from the call site.
  EXPECT_EQ(LocationOf(RaiseFileNotFound), first);
  EXPECT_NE(LocationOf(RaiseFromAnotherPlace), first);
}

TEST(FatalStop, ScrollsAllRowsFromRow25) {
  ScriptHost::Install();
  for (int row = 1; row <= 25; ++row) {
    Console::SetPosition(row, 1);
    // Row 1 gets A and row 25 gets Y, so a letter tells which row it came from.
    Console::Write(std::string(1, static_cast<char>('A' + row - 1)));
  }
  Console::SetPosition(25, 2);
  ScriptHost::Type("k", 5 * ScriptHost::Second);
  ScriptHost::RunToExit(RaiseFileNotFound);
  // CR LF, the line, CR LF, then CR LF and the prompt: four line ends from row 25.
  EXPECT_EQ(RowText(1, 1, 1), "E");
  // Y moves up four rows, from 25 to 21. The report is written after the first line end and moves
  // up by the other three, to row 22; the prompt moves up by the last one, to row 24.
  EXPECT_EQ(RowText(21, 1, 1), "Y");
  EXPECT_EQ(RowText(22, 1, 14), "File not found");
  EXPECT_EQ(RowText(24, 1, 31), "Hit any key to return to system");
}

TEST(FatalStop, NormalEndWritesNothing) {
  ScriptHost::Install();
  Console::SetPosition(10, 1);
  Console::Write("credits");
  // No key is scripted, so a prompt that waited for one would fail the test.
  EXPECT_EQ(ScriptHost::RunToExit(FatalStop::EndProgram), 0);
  EXPECT_EQ(RowText(10, 1, 7), "credits");
  EXPECT_EQ(RowText(11), std::string(80, ' '));
  EXPECT_EQ(ScriptHost::StandardOutput(), "");
  EXPECT_TRUE(ScriptHost::Restored());
}

TEST(FatalStop, TerminateSignalEndsWithItsStatus) {
  ScriptHost::Install();
  // The signal is only flagged here; the next console write notices it and ends the program with
  // 128 plus the signal number, 143.
  Host::terminateSignal = 15;
  EXPECT_EQ(ScriptHost::RunToExit([] { Console::Write("x"); }), 128 + 15);
  EXPECT_TRUE(ScriptHost::Restored());
}

TEST(FatalStop, MessageTable) {
  // The last two codes have no text of their own and show the fallback message.
  struct {
    std::uint16_t code;
    const char* text;
  } cases[] = {
      {0x1005, "Illegal function call"}, {0x1035, "File not found"},     {0x103D, "Disk full"},
      {0x104C, "Path not found"},        {0x8000, "Redo from start"},    {0x800D, "*Break*"},
      {0x9801, "Error during run-time initialization"}, {0x1001, "Unprintable error"}, {0x10FF, "Unprintable error"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FatalStop::MessageText(c.code), c.text) << std::hex << c.code;
}

TEST(FatalStop, StartUpFailureHasNoLocation) {
  ScriptHost::Install({.standardOutputIsConsole = false});
  // With a null location the report leaves out both the module and the address.
  const int status =
      ScriptHost::RunToExit([] { FatalStop::StartUpFailure(FatalStop::StartUpClass | 1, nullptr); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ScriptHost::StandardOutput(), "\r\nError during run-time initialization\r\n");
}

}  // namespace
