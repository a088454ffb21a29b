// The two drawing primitives of every window: the framed box and its shadow.
#include "console/console.h"
#include "ui/ui.h"

namespace {

// One row of a box: its left character, the inner width of fill, its right character.
Text BoxRow(int leftCode, int fillCode, int width, int rightCode) {
  return Console::JoinText(Console::JoinText(Console::CharText(leftCode),
                                             Console::RepeatText(width, Console::CharText(fillCode))),
                           Console::CharText(rightCode));
}

// The colour a cell shows in the shadow: the foreground under the corner made
// dark, or dark grey when it already is one of the dark colours.
int ShadeFor(int attribute) {
  const int foreground = attribute & 0x0F;
  const int shade = foreground - 8;
  return shade < 1 ? 8 : shade;
}

}  // namespace

void DrawBox(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
  constexpr int TopLeft = 201, TopRight = 187, BottomLeft = 200, BottomRight = 188;
  constexpr int Horizontal = 205, Vertical = 186, Inside = 32;
  const int width = right - left - 1;

  Console::SetPosition(top, left);
  Console::Write(BoxRow(TopLeft, Horizontal, width, TopRight));
  for (int row = top + 1; row <= bottom - 1; ++row) {
    Console::SetPosition(row, left);
    Console::Write(BoxRow(Vertical, Inside, width, Vertical));
  }
  // The bottom edge comes last, so that a box of one row shows as its bottom edge.
  Console::SetPosition(bottom, left);
  Console::Write(BoxRow(BottomLeft, Horizontal, width, BottomRight));
}

void CastShadow(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
  // A monochrome display has no darker colour to show a shadow in.
  if (Console::IsMonochrome()) return;
  // The cell below and right of the corner is the first the shadow covers.
  const int shade = ShadeFor(Console::AttributeAt(bottom + 1, right + 1));

  for (int row = top + 1; row <= bottom + 1; ++row) {
    Console::SetAttributeAt(row, right + 1, shade);
    Console::SetAttributeAt(row, right + 2, shade);
  }
  for (int column = left + 2; column <= right + 2; ++column) {
    Console::SetAttributeAt(bottom + 1, column, shade);
  }
}
