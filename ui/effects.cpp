// The quit sequence: the screen-off animation paced by the clock, and the credits box.
#include <algorithm>
#include <array>

#include "console/console.h"
#include "ui/ui.h"

namespace {

constexpr int FrameCount = 23;

// What row 13 shows frame by frame: the full-width line, the line losing two
// columns at each end per frame until nothing is left, then a small square and
// a dot where its middle was.
std::array<Text, FrameCount> BuildFrames() {
  constexpr int LineCode = 196, SquareCode = 254;
  const Text line = Console::CharText(LineCode);
  std::array<Text, FrameCount> frames;
  frames[0] = Console::RepeatText(80, line);
  int blanksBefore = 2;
  int lineLength = 76;
  for (int i = 1; i <= 20; ++i) {
    // The two blanks after each line erase the last two line characters of
    // the frame before; the two more blanks before it erase its first two.
    frames[i] = Console::JoinText(Console::JoinText(Console::Blanks(blanksBefore),
                                                    Console::RepeatText(lineLength, line)),
                                  Console::Blanks(2));
    blanksBefore += 2;
    lineLength -= 4;
  }
  frames[21] = Console::JoinText(Console::JoinText(Console::Blanks(39), Console::CharText(SquareCode)),
                                 Console::Blanks(2));
  frames[22] = Console::JoinText(Console::JoinText(Console::Blanks(39), Text(".")), Console::Blanks(2));
  return frames;
}

}  // namespace

void ScreenOffEffect(std::int16_t lineColor) {
  constexpr int CurtainSteps = 12;
  constexpr int LineRow = 13;
  constexpr float CurtainDelay = 0.01f, FrameDelay = 0.075f;

  Console::SetCursorShape(0);
  const std::array<Text, FrameCount> frames = BuildFrames();
  Console::SetColor(0, 0);
  // Black bands close in from the bottom and the top; the middle row stays.
  // A row written to its last column leaves the move to the next row pending,
  // and the next placement cancels it, so nothing scrolls.
  for (int step = 1; step <= CurtainSteps; ++step) {
    Console::SetPosition(26 - step, 1);
    Console::Write(Console::Blanks(80));
    Console::SetPosition(step, 1);
    Console::Write(Console::Blanks(80));
    Pause(CurtainDelay);
  }
  Console::SetColor(lineColor, 0);
  for (const Text& frame : frames) {
    Console::SetPosition(LineRow, 1);
    Console::Write(frame);
    Pause(FrameDelay);
  }
  Console::SetColor(7);
  Console::SetCursorShape(1, 6, 7);
  Console::Clear();
}

void Pause(float delay) {
  constexpr float SecondsPerDay = 86400.0f;
  // Sleeping between readings keeps the wait off the processor; the clock
  // moves in hundredths, so a few milliseconds lose nothing.
  constexpr float ShortestDoze = 0.002f;
  const float start = Clock::SecondsSinceMidnight();
  for (;;) {
    const float now = Clock::SecondsSinceMidnight();
    float elapsed = now - start;
    // The clock starts again from 0 at midnight.
    if (now < start) elapsed += SecondsPerDay;
    if (elapsed > delay) return;
    Clock::Doze(std::max(delay - elapsed, ShortestDoze));
  }
}

void ShowCredits() {
  constexpr int BoxForeground = 15, BoxBackground = 4;
  Console::SetColor(BoxForeground, BoxBackground);
  ZoomBox(2, 2, 10, 29);
  Console::SetPosition(4, 5);
  Console::WriteLine("Lumivane Version 2.0");
  Console::SetPosition(5, 5);
  Console::WriteLine("File encipher utility");
  Console::SetPosition(6, 5);
  Console::WriteLine("Edition 2.0 for Linux");
  Console::SetPosition(9, 7);
  Console::WriteLine("Support Shareware");
}
