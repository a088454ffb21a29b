// The program's entry: the console services start, then the program runs.
#include "app/program.h"
#include "console/console.h"

int main() {
  Console::StartUp();
  ProgramMain();
}
