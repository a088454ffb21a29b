// The conversion pass: the order of its steps, the progress figure and the shared figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/host.h"
#include "console/internal.h"
#include "convert/cipher.h"
#include "convert/conversion.h"
#include "support/scratch.h"
#include "support/script_host.h"

namespace {

// Every figure that stood beside "Characters converted:" after a screen update.
std::vector<std::string> figuresShown;

// Takes the place of the screen writer but ignores the bytes: it reads the cell memory instead.
// Updates without the label are skipped, and a figure equal to the last one recorded is not added
// again, so the list holds changes and not the number of updates.
void RecordFigure(std::string_view) {
  if (ScriptHost::RowText(18, 40, 60) != "Characters converted:") return;
  const std::string figure = ScriptHost::RowText(18, 61, 74);
  if (figuresShown.empty() || figuresShown.back() != figure) figuresShown.push_back(figure);
}

// The directory member is built before SetUp runs and lasts until the test ends, so the bare file
// names below resolve inside it.
class Pass : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptHost::Install();
    figuresShown.clear();
    // Has to follow Install, which assigns the whole of Host::ops.
    Host::ops.writeScreen = RecordFigure;
  }
  Scratch::WorkingDirectory dir;
};

TEST_F(Pass, FigureBeforeEachLineNeverAfterTheLast) {
  Scratch::Put("src", "abc\r\n\r\nhello\r\n");
  ScriptHost::Type("src\rdst\r");
  EncryptFile();
  // Column 61 is the window's inside, 62 the figure's leading blank.
  const std::vector<std::string> expected = {std::string(14, ' '), "  0" + std::string(11, ' '),
                                             "  3" + std::string(11, ' ')};
  EXPECT_EQ(figuresShown, expected) << "0 before the first line, 3 before the second and third, never 8";
  // The counts leave line ends out: 3 + 0 + 5 characters make 8, while the size adds three CR LF
  // pairs and gives 14.
  EXPECT_EQ(CharCounter, 8);
  EXPECT_EQ(LineCounter, 3);
  EXPECT_EQ(SourceSize, 14);
  std::string enciphered;
  for (unsigned char c : std::string("abc")) enciphered += static_cast<char>(EncipherCharacter(c));
  EXPECT_EQ(Scratch::Contents("dst").substr(0, 5), enciphered + "\r\n");
}

TEST_F(Pass, EachPassStartsItsCountsAfresh) {
  Scratch::Put("src", "abc\r\nde");
  for (int pass = 0; pass < 2; ++pass) {
    ScriptHost::Type("src\rdst\r");
    EncryptFile();
    EXPECT_EQ(CharCounter, 5);
    EXPECT_EQ(LineCounter, 2);
    EXPECT_EQ(SourceSize, 7);
  }
  // The source has 3 + 2 + 2 = 7 bytes; the CR LF added after "de" makes 9.
  EXPECT_EQ(Scratch::Contents("dst").size(), 9u) << "a plain text file grows by its missing line end";
}

TEST_F(Pass, DecipheringGivesTheLinesBack) {
  std::string text;
  for (int c = 1; c < 256; ++c) {
    // CR and LF would split the text into more lines than the two expected.
    if (c != '\r' && c != '\n' && c != 0x1A) text += static_cast<char>(c);
  }
  std::string plain;
  for (unsigned char c : text) {
    if (DecipherCharacter(c) == c) plain += static_cast<char>(c);  // bytes of the image set do not survive
  }
  Scratch::Put("src", plain + "\r\n" + plain + "\r\n");
  ScriptHost::Type("src\rmid\r");
  EncryptFile();
  ScriptHost::Type("mid\rback\r");
  DecryptFile();
  EXPECT_EQ(Scratch::Contents("back"), plain + "\r\n" + plain + "\r\n");
  // The figure now belongs to the second pass, whose source is mid: each byte was enciphered to
  // one byte, plus two CR LF pairs.
  EXPECT_EQ(SourceSize, static_cast<std::int32_t>(2 * plain.size() + 4));
}

TEST_F(Pass, MissingSourceLeavesTheDestinationAlone) {
  Scratch::Put("dst", "old bytes");
  ScriptHost::Type("nothing-here\rdst\r");
  // The failure stop waits for a key before it ends, so the script must hold one more.
  ScriptHost::Type("k", 5 * ScriptHost::Second);
  EXPECT_EQ(ScriptHost::RunToExit(EncryptFile), 0);
  // The low byte 0x35 is 53, the number the failure stop reports as "File not found".
  EXPECT_EQ(FatalStop::CurrentFailure(), 0x1035);
  EXPECT_EQ(Scratch::Contents("dst"), "old bytes");
  EXPECT_EQ(ScriptHost::RowText(20, 1, 14), "File not found");
}

}  // namespace
