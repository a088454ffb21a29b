// A test-only program: the windows and screen effects through the real terminal host,
// the scene chosen by argv[1].
//
//   work  the title banner, then the work window with an entry at the menu's place;
//         Enter ends the program
//   quit  the screen-off effect on a blue screen, then the credits box; the program ends
#include <cstring>

#include "console/console.h"
#include "scenes.h"
#include "ui/ui.h"

namespace {

void Work() {
  Console::Clear();
  ShowTitle();
  DrawWorkWindow();
  Console::SetPosition(17, 25);
  Console::InputItem("");
}

void Quit() {
  Console::SetColor(11, 1);
  Console::Clear();
  ScreenOffEffect(1);
  ShowCredits();
}

constexpr Scene Scenes[] = {{"work", Work}, {"quit", Quit}};

}  // namespace

int main(int argc, char** argv) { return RunScene(argc, argv, Scenes); }
