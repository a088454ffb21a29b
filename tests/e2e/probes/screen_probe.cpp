// A test-only program: draws one screen scene through the real terminal host, chosen by argv[1].
//
// Where the test must look at the screen before the program goes on, the scene
// waits for a key (any key).
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "scenes.h"
#include "console/internal.h"

namespace {

void AwaitKey() { Console::WaitAnyKey(); }

void Put(int row, int column, const Text& text) {
  Console::SetPosition(row, column);
  Console::Write(text);
}

// Row b + 1 holds foregrounds 0 to 15 on background b, two columns each; row 10
// the sixteen blinking foregrounds on black; row 12 a cell recoloured in place.
void Colours() {
  Console::Clear();
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      Console::SetColor(foreground, background);
      Put(background + 1, foreground * 2 + 1, "#");
    }
  }
  for (int foreground = 0; foreground < 16; ++foreground) {
    Console::SetColor(foreground + 16, 0);
    Put(10, foreground * 2 + 1, "B");
  }
  Console::SetColor(11, 1);
  Put(12, 1, "A");
  Console::SetAttributeAt(12, 1, 0x08);
  AwaitKey();
}

// Rows 1 to 8 hold the codes 0 to 255, 32 a row, each row written as one item.
void Glyphs() {
  Console::SetColor(15, 1);
  Console::Clear();
  for (int row = 0; row < 8; ++row) {
    Text codes;
    for (int c = 0; c < 32; ++c) codes += static_cast<char>(row * 32 + c);
    Put(row + 1, 1, codes);
  }
  AwaitKey();
}

// Row 25 filled to its last column, then one character more.
void Row25() {
  Console::Clear();
  Console::SetCursorShape(1, 6, 7);
  Put(1, 1, "First row");
  Put(2, 1, "Second row");
  Put(25, 1, Console::RepeatText(8, "0123456789"));
  AwaitKey();
  Console::Write("Z");
  AwaitKey();
}

// Every row labelled, then a line end on row 24 and one on row 25.
void Scroll() {
  Console::SetColor(11, 1);
  Console::Clear();
  Console::SetCursorShape(1, 6, 7);
  for (int row = 1; row <= 25; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "Row %02d", row);
    Put(row, 1, label);
  }
  Console::SetPosition(24, 10);
  Console::WriteLine("end");
  AwaitKey();
  Console::SetPosition(25, 10);
  Console::WriteLine("foot");
  AwaitKey();
}

// The cursor shown, hidden, and shown again with the move to the next row pending.
void Cursor() {
  Console::Clear();
  Console::SetCursorShape(1, 6, 7);
  Put(5, 10, "ab");
  AwaitKey();
  Console::SetCursorShape(0);
  Put(7, 1, "hidden");
  AwaitKey();
  Console::SetCursorShape(1, 6, 7);
  Put(9, 71, "0123456789");
  AwaitKey();
}

// A failure with the cursor at row 19, column 1, in cells of 11 on 1.
void Fail() {
  Console::SetColor(11, 1);
  Console::Clear();
  Console::SetPosition(18, 1);
  Console::WriteLine("Pass output");
  TextFile::OpenForInput("no-such-source.txt", 1);
}

// The normal end after some output, with the cursor hidden.
void End() {
  Console::SetColor(14, 4);
  Console::Clear();
  Console::SetCursorShape(0);
  Put(10, 1, "Ending");
}

// A screen held until a key (or a signal) ends it, with the cursor in its other shape.
void Hold() {
  Console::SetColor(15, 4);
  Console::Clear();
  Console::SetCursorShape(1, 6, 7);
  Put(5, 5, "Holding");
  AwaitKey();
}

constexpr Scene Scenes[] = {
    {"colours", Colours}, {"glyphs", Glyphs}, {"row25", Row25}, {"scroll", Scroll},
    {"cursor", Cursor},   {"fail", Fail},     {"end", End},     {"hold", Hold},
};

}  // namespace

int main(int argc, char** argv) { return RunScene(argc, argv, Scenes); }
