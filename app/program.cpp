// Start-up and the main menu.
#include "app/program.h"

#include "console/console.h"

void MainMenu() {}

void ProgramMain() {
  Console::Clear();
  MainMenu();
  FatalStop::EndProgram();
}
