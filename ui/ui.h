// Windows and screen effects: framed boxes and their shadows, windows that
// grow out of their centre, the work window, the title banner, the
// screen-off effect and the credits box.
//
// A box is given as top row, left column, bottom row, right column, 1-based.
// The procedures only read their arguments; colours are set here and nowhere
// else in the program.
#pragma once

#include <cstdint>

// Draws a double-line frame with a blank inside in the current colours and
// leaves the cursor just right of the bottom-right corner.
void DrawBox(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
// Darkens the attribute bytes of a strip two columns wide right of the box
// and one row high below it; nothing happens on a monochrome display.
void CastShadow(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);

// Grows a window from its centre: first sideways as a one-row bar, then up
// and down; then casts its shadow.
void ExplodeBox(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
// Grows a window from its centre on all four sides at once, then casts its shadow.
void ZoomBox(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
// The cyan backdrop with the blue work window (rows 5 to 20, columns 5 to 75)
// grown over it; leaves the colours at 11 on 1.
void DrawWorkWindow();

// The title banner: a block letter with "UMIVANE 2.0" in its crook, shown for
// five seconds or until a key is pressed (the key stays in the queue).
void ShowTitle();

// The quit animation: black bands close in on the middle row, which turns into
// a line in the given colour that shrinks and vanishes; the screen is then
// cleared in 7 on 0 with the cursor shown.
void ScreenOffEffect(std::int16_t lineColor);
// Waits on the clock until more than `delay` seconds have passed; reads no keys.
void Pause(float delay);
// The red credits box at the top left, grown from its centre.
void ShowCredits();
