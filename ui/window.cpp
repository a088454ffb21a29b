// Windows that grow out of their centre, and the work window on its backdrop.
#include <cmath>

#include "console/console.h"
#include "ui/ui.h"

namespace {

struct Box {
  std::int16_t top, left, bottom, right;
};

// The middle of a span; a value half-way between two cells goes to the even
// one, as the default rounding of the floating-point unit does.
std::int16_t Middle(std::int16_t low, std::int16_t high) {
  return static_cast<std::int16_t>(std::nearbyint((high - low) / 2.0 + low));
}

Box CentreCell(const Box& target) {
  const std::int16_t row = Middle(target.top, target.bottom);
  const std::int16_t column = Middle(target.left, target.right);
  return {row, column, row, column};
}

// Moves a side outwards by step, no further than its target.
void GrowDown(std::int16_t& side, int step, std::int16_t target) {
  side = static_cast<std::int16_t>(side - step < target ? target : side - step);
}
void GrowUp(std::int16_t& side, int step, std::int16_t target) {
  side = static_cast<std::int16_t>(side + step > target ? target : side + step);
}

void Draw(const Box& box) { DrawBox(box.top, box.left, box.bottom, box.right); }

}  // namespace

void ExplodeBox(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
  const Box target{top, left, bottom, right};
  Box current = CentreCell(target);
  // Sideways first: a one-row bar on the centre row.
  do {
    GrowDown(current.left, 1, target.left);
    GrowUp(current.right, 1, target.right);
    Draw(current);
  } while (current.left != target.left || current.right != target.right);
  // Then the bar opens upwards and downwards.
  do {
    GrowDown(current.top, 1, target.top);
    GrowUp(current.bottom, 1, target.bottom);
    Draw(current);
  } while (current.top != target.top || current.bottom != target.bottom);
  CastShadow(top, left, bottom, right);
}

void ZoomBox(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
  constexpr int RowStep = 1, ColumnStep = 3;
  const Box target{top, left, bottom, right};
  Box current = CentreCell(target);
  do {
    GrowDown(current.top, RowStep, target.top);
    GrowDown(current.left, ColumnStep, target.left);
    GrowUp(current.bottom, RowStep, target.bottom);
    GrowUp(current.right, ColumnStep, target.right);
    Draw(current);
  } while (current.top != target.top || current.left != target.left || current.bottom != target.bottom ||
           current.right != target.right);
  CastShadow(top, left, bottom, right);
}

void DrawWorkWindow() {
  constexpr int Backdrop = 3;  // cyan
  constexpr int WindowForeground = 11, WindowBackground = 1;
  // The foreground stays as the screen before left it; it is invisible on the
  // blank backdrop but decides the colour of the shadow.
  Console::SetColor(std::nullopt, Backdrop);
  Console::Clear();
  Console::SetColor(WindowForeground, WindowBackground);
  ExplodeBox(5, 5, 20, 75);
}
