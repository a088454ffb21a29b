// The conversion report: the three figures of the pass just made.
#include "console/console.h"
#include "convert/conversion.h"
#include "ui/ui.h"

void ShowReport() {
  DrawWorkWindow();
  Console::SetPosition(10, 10);
  Console::WriteLine("The file was successfully converted.");
  Console::SetPosition(12, 10);
  Console::Write("The total charaters contained in the file is ");
  Console::WriteNumber(CharCounter);
  Console::WriteLine(".");
  Console::SetPosition(14, 10);
  Console::Write("The total number of lines converted is ");
  Console::WriteNumber(LineCounter);
  Console::WriteLine(".");
  Console::SetPosition(16, 10);
  Console::Write("The size of the file converted is ");
  Console::WriteNumber(SourceSize);
  Console::WriteLine(" bytes.");
  Console::SleepSeconds(10);
}
