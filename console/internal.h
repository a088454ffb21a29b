// What the files of the console services share among themselves and with the
// tests: the cell memory, the cursor as the editor and the stop need it, the
// keyboard queue's waits, and the stop's own bookkeeping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace Console {

inline constexpr int CellMemorySize = Rows * Columns * 2;

// The 4,000-byte cell memory: character, then attribute, row after row.
const unsigned char* CellMemory();
unsigned char CharacterAt(int row, int column);
int CursorRow();
int CursorColumn();  // 1 to 81; 81 is the pending move to the next row
int CurrentAttribute();
bool CursorVisible();
bool LegendShown();

// Places the cursor without the range checks of SetPosition (the editor's moves).
void PlaceCursor(int row, int column);
// Stores one character at the cursor as Character does, without the item rule.
void PutCharacter(unsigned char code);
// Turns the function-key legend on row 25 on or off and shows the change.
void ToggleLegend();
// While the keyboard entry waits for a key the cursor is drawn whatever its
// visible state, in the normal or the insert-mode shape.
void SetKeyWaitCursor(bool waiting, bool insertShape);

// Console output of the stop and of "CONS:": characters go into the cells at
// the cursor in the colours the cells already have; CR goes to column 1, LF to
// the next row, and a line end on row 25 scrolls all 25 rows.
void TeletypeWrite(std::string_view bytes);

// Sends what changed since the last update to the terminal, in one write.
// Every operation that changes the screen ends with it.
void Update();
// The end of the run: legend off, cursor visible in its first shape at the
// cursor position, modes and colours restored. Safe to call twice.
void Finish();
// Puts the screen back to its state at program start (tests only).
void ResetScreen();

// The keyboard queue.
// Takes into the queue whatever keys the terminal holds, without waiting; it
// looks at most every few milliseconds, so the screen's updates may call it freely.
void PumpKeyboard();
void DiscardTypeAhead();
// Waits for one key that gives a character or an extended code, without echo
// (the end sequence of the stop). Returns at the end of a redirected input too.
void WaitAnyKey();
// One byte from the keyboard device "KYBD:": the character of the next key;
// Enter gives a carriage return.
unsigned char ReadKeyboardByte(Site site);
// Puts the keyboard queue and the editor back to their state at start (tests only).
void ResetKeyboard();

}  // namespace Console

namespace FatalStop {

// The failure word: 0 while the program runs.
std::uint16_t CurrentFailure();
// The location of a call site as "HHHH:HHHH": the same site gives the same
// location in every run, two sites give two locations.
std::string Location(const Site& site);
// Acts on a SIGTERM or SIGHUP noted since the last step: the end actions run,
// the terminal is restored and the program ends with 128 plus the signal number.
void CheckSignals();
// Puts the stop back to its state at start: no failure word, no end action (tests only).
void Reset();

}  // namespace FatalStop

namespace TextFile {
// The close-all that the stop runs as its end action.
void CloseAll();
// Frees every channel without writing anything out (tests only).
void Reset();
}  // namespace TextFile
