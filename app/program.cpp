// Start-up and the main menu.
#include "app/program.h"

#include "console/console.h"
#include "convert/conversion.h"
#include "ui/ui.h"

namespace {

constexpr int LineColour = 1;

void ShowChoices() {
  DrawWorkWindow();
  Console::SetPosition(10, 25);
  Console::WriteLine("1 - Encrypt a file");
  Console::SetPosition(12, 25);
  Console::WriteLine("2 - Decrypt a file");
  Console::SetPosition(14, 25);
  Console::WriteLine("3 - Quit");
}

void RefuseChoice() {
  Console::SetPosition(19, 25);
  Console::WriteLine("Press 1 , 2 , or 3 ......");
  Console::Beep();
  Console::SleepSeconds(1);
}

}  // namespace

// Each conversion is followed by the menu again, one level deeper; on a quit
// every enclosing menu returns at once, showing nothing. A loop shows exactly
// the same to the user without letting the stack grow with every conversion.
void MainMenu() {
  for (;;) {
    ShowChoices();
    Console::SetPosition(17, 25);
    const Text choice = Console::InputItem("");
    if (choice == "1") {
      EncryptFile();
      ShowReport();
    } else if (choice == "2") {
      DecryptFile();
      ShowReport();
    } else if (choice == "3") {
      Console::Clear();
      ScreenOffEffect(LineColour);
      ShowCredits();
      return;
    } else {
      RefuseChoice();
    }
  }
}

void ProgramMain() {
  Console::Clear();
  ShowTitle();
  MainMenu();
  FatalStop::EndProgram();
}
