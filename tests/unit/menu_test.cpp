// The main menu: the choices, the invalid-choice path, the re-entry after conversions and the quit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "console/host.h"
#include "console/internal.h"
#include "support/scratch.h"
#include "support/script_host.h"

namespace {

// Searches again one position after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// The working directory is a member, so it exists before SetUp puts a.txt there and lasts until
// the test is over.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptHost::Install();
    Scratch::Put("a.txt", "one\r\ntwo\r\n");
  }
  Scratch::WorkingDirectory dir;
};

TEST_F(Menu, ThreeConversionsThenQuitShowTheCreditsOnce) {
  // Choice 1 turns a.txt into b.txt, choice 2 turns b.txt back into c.txt, choice 1 makes d.txt,
  // and 3 quits. That is three success messages, and c.txt must equal a.txt at the end.
  ScriptHost::Type("1\ra.txt\rb.txt\r2\rb.txt\rc.txt\r1\ra.txt\rd.txt\r3\r");
  MainMenu();  // returns after the quit, every level at once
  const std::string& shown = ScriptHost::ScreenBytes();
  EXPECT_EQ(Count(shown, "Lumivane Version 2.0"), 1u);
  EXPECT_EQ(Count(shown, "Support Shareware"), 1u);
  EXPECT_EQ(Count(shown, "The file was successfully converted."), 3u);
  EXPECT_EQ(ScriptHost::RowText(4, 5, 24), "Lumivane Version 2.0") << "nothing is drawn over the credits";
  EXPECT_EQ(Console::CursorRow(), 10);
  EXPECT_EQ(Console::CursorColumn(), 1);
  // Leftover bytes would mean that a prompt was skipped or the menu was left early.
  EXPECT_EQ(ScriptHost::BytesLeft(), 0u);
  EXPECT_EQ(Scratch::Contents("c.txt"), "one\r\ntwo\r\n");
}

// Choices are matched as text, so "01" and "1." are refused as well as "4" and an empty line. In
// the last case "a", "1." and the bare Enter give three bells before the added 3 quits.
TEST_F(Menu, InvalidChoicesRepeatTheMenuWithMessageBellAndWait) {
  struct {
    const char* typed;
    int bells;
  } cases[] = {{"\r", 1}, {"4\r", 1}, {"12\r01\r", 2}, {"a\r1.\r\r", 3}};
  for (const auto& c : cases) {
    ScriptHost::Install();
    ScriptHost::Type(std::string(c.typed) + "3\r");
    MainMenu();
    EXPECT_EQ(Count(ScriptHost::ScreenBytes(), "Press 1 , 2 , or 3"), static_cast<std::size_t>(c.bells)) << c.typed;
    EXPECT_EQ(Count(ScriptHost::ScreenBytes(), "\a"), static_cast<std::size_t>(c.bells)) << c.typed;
    EXPECT_EQ(Count(ScriptHost::ScreenBytes(), "Lumivane Version 2.0"), 1u) << c.typed;
  }
}

// The screen's updates with the time each was sent.
std::vector<std::pair<std::int64_t, std::string>> updates;
// Stores the bytes with the scripted time instead of passing them on, so these runs are judged
// from the list and not from the screen.
void RecordUpdate(std::string_view bytes) { updates.emplace_back(ScriptHost::Now(), std::string(bytes)); }

// From the refusal to the menu drawn again.
std::int64_t RefusalShownFor() {
  // Stays -1 until the first refusal is seen, so a menu drawn before it is ignored. The final -1,
  // for no redraw, fails the lower bound in the test.
  std::int64_t refused = -1;
  for (const auto& [at, bytes] : updates) {
    if (refused < 0 && bytes.find("Press 1 , 2 , or 3") != std::string::npos) refused = at;
    if (refused >= 0 && bytes.find("1 - Encrypt a file") != std::string::npos) return at - refused;
  }
  return -1;
}

TEST_F(Menu, InvalidChoiceWaitsOneSecondUnlessAKeyComes) {
  // About 54.9 ms. Multiplying before dividing keeps the fraction, and the product still fits in
  // 64 bits.
  const std::int64_t tick = 65'536LL * 1'000'000'000LL / 1'193'182;
  struct {
    std::int64_t keyAfter;  // the 3 arrives this long after the refusal's Enter
    std::int64_t shortest, longest;
  } cases[] = {{300 * ScriptHost::Millisecond, 300 * ScriptHost::Millisecond, 300 * ScriptHost::Millisecond},
               {5 * ScriptHost::Second, 17 * tick, 18 * tick + 1000}};  // 1 us for rounding to whole ns
  // A key after 300 ms ends the wait at that moment. One after 5 s comes too late, so the wait
  // must run out by itself after 17 to 18 ticks, about 934 to 989 ms.
  for (const auto& c : cases) {
    ScriptHost::Install();
    updates.clear();
    Host::ops.writeScreen = RecordUpdate;
    ScriptHost::Type("4\r");
    // The key that cuts the wait short must also remain as the next choice: no other 3 is typed,
    // and the menu needs it to quit.
    ScriptHost::Type("3", c.keyAfter);
    ScriptHost::Type("\r");
    MainMenu();
    const std::int64_t shown = RefusalShownFor();
    EXPECT_GE(shown, c.shortest);
    EXPECT_LE(shown, c.longest);
  }
}

}  // namespace
