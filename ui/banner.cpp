// The title banner: a block letter drawn column by column from a table, and
// the rest of the name in its crook.
#include <array>
#include <string_view>

#include "console/console.h"
#include "ui/ui.h"

namespace {

// The letter, column by column: a header, then one code for each screen
// column. A code names the rows of the letter (1 the top one) that hold a
// block in that column; "F" stands for a full column.
struct Banner {
  int rowOffset;    // a digit d puts its block on screen row d + rowOffset
  int firstColumn;  // screen column of the letter's first column
  int thirdValue;   // carried in the table; the drawing has no use for it
  int columnCount;
  std::array<std::string_view, 7> columnCodes;
};

constexpr Banner BannerTable{6, 30, 11, 7, {"F", "F", "78", "78", "78", "78", "78"}};

}  // namespace

void ShowTitle() {
  constexpr int BlockCode = 219;
  constexpr int BlockForeground = 3, BlockBackground = 0;
  constexpr int TextForeground = 14, TextBackground = 0;
  constexpr int TextRow = 12, TextColumn = 33;
  constexpr int WaitSeconds = 5;

  Console::Clear();
  const int rowOffset = BannerTable.rowOffset;
  int column = BannerTable.firstColumn;
  for (int i = 0; i < BannerTable.columnCount; ++i) {
    std::string_view code = BannerTable.columnCodes[i];
    if (code == "F") code = "12345678";
    for (char digit : code) {
      Console::SetColor(BlockForeground, BlockBackground);
      Console::SetPosition(digit - '0' + rowOffset, column);
      Console::Write(Console::CharText(BlockCode));
    }
    ++column;
  }
  Console::SetColor(TextForeground, TextBackground);
  Console::SetPosition(TextRow, TextColumn);
  Console::WriteLine("UMIVANE 2.0");
  // A key ends the wait early and stays in the queue for the menu's entry.
  Console::SleepSeconds(WaitSeconds);
}
