// A test-only program: keyboard entry through the real terminal host, chosen by argv[1].
//
// "entry": one item taken at the menu's place (row 17, column 25) and shown in
// brackets on row 5. "sleep": a timed wait of 100 seconds that a key or a
// Ctrl+Break ends ("waited" on row 3 when it has), then the same entry.

#include "console/console.h"
#include "scenes.h"

namespace {

void EntryAtTheMenuPlace() {
  Console::SetPosition(17, 25);
  const Text item = Console::InputItem("");
  Console::SetPosition(5, 1);
  Console::Write("[" + item + "]");
}

void Entry() {
  Console::SetColor(11, 1);
  Console::Clear();
  EntryAtTheMenuPlace();
}

void Sleep() {
  Console::SetColor(11, 1);
  Console::Clear();
  Console::SetPosition(1, 1);
  Console::Write("sleeping");
  Console::SleepSeconds(100);
  Console::SetPosition(3, 1);
  Console::Write("waited");
  EntryAtTheMenuPlace();
}

constexpr Scene Scenes[] = {{"entry", Entry}, {"sleep", Sleep}};

}  // namespace

int main(int argc, char** argv) { return RunScene(argc, argv, Scenes); }
