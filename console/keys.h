// Keys as the PC keyboard gives them, the decoder that makes them from terminal
// input, and the keyboard queue as the entry editor takes keys from it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace Keys {

// A key press: a character code (1 to 255), or an extended key, code 0 with
// the key's scan code. Code 0 with scan 0 is input the terminal sent that is
// no PC key (an unknown sequence, a character code page 437 lacks): it is
// taken from the queue and ignored.
struct Key {
  unsigned char code = 0;
  unsigned char scan = 0;
  bool operator==(const Key&) const = default;
};

constexpr Key Char(unsigned char code) { return {code, 0}; }
constexpr Key Extended(unsigned char scan) { return {0, scan}; }
inline constexpr Key Unknown{};

// True for a key that delivers a character or an extended code.
constexpr bool GivesCode(Key key) { return key.code != 0 || key.scan != 0; }

// Scan codes of the extended keys the console services act on by name.
namespace Scan {
inline constexpr unsigned char CtrlTwo = 3;
inline constexpr unsigned char ShiftTab = 15;
inline constexpr unsigned char F1 = 59;
inline constexpr unsigned char F10 = 68;
inline constexpr unsigned char Home = 71;
inline constexpr unsigned char Up = 72;
inline constexpr unsigned char PgUp = 73;
inline constexpr unsigned char Left = 75;
inline constexpr unsigned char Right = 77;
inline constexpr unsigned char End = 79;
inline constexpr unsigned char Down = 80;
inline constexpr unsigned char PgDn = 81;
inline constexpr unsigned char Ins = 82;
inline constexpr unsigned char Del = 83;
inline constexpr unsigned char ShiftF1 = 84;
inline constexpr unsigned char AltF10 = 113;
inline constexpr unsigned char CtrlPrtSc = 114;
inline constexpr unsigned char CtrlLeft = 115;
inline constexpr unsigned char CtrlRight = 116;
inline constexpr unsigned char CtrlEnd = 117;
inline constexpr unsigned char CtrlPgDn = 118;
inline constexpr unsigned char CtrlHome = 119;
inline constexpr unsigned char AltOne = 120;
inline constexpr unsigned char AltEquals = 131;
inline constexpr unsigned char CtrlPgUp = 132;
inline constexpr unsigned char F11 = 133;
inline constexpr unsigned char F12 = 134;
inline constexpr unsigned char ShiftF11 = 135;
inline constexpr unsigned char AltF12 = 140;
inline constexpr unsigned char CtrlUp = 141;
inline constexpr unsigned char CtrlDown = 145;
}  // namespace Scan

// How long an Esc waits for the rest of an escape sequence before it counts
// as the Esc key by itself.
inline constexpr std::int64_t EscapeWait = 50'000'000;  // nanoseconds

// The decoder. Feed gives it the bytes of one read and appends the keys they
// complete; the bytes of a sequence not yet complete are held for the next read.
void Feed(std::string_view bytes, std::vector<Key>& out);
// Tells the decoder how long the terminal has been quiet since the last byte;
// from EscapeWait on, held bytes are taken as they stand (a lone Esc is Esc).
void Quiet(std::int64_t sinceLastByte, std::vector<Key>& out);
// True while bytes of an incomplete sequence are held.
bool Holding();
// Forgets held bytes.
void Reset();

}  // namespace Keys

namespace Console {

// The keyboard queue as the entry editor takes from it (keyboard.cpp).
// The next key: from the queue, or waited for in the kernel with the cursor
// shown (in the insert-mode shape when asked). A remembered Ctrl+Break with
// no key waiting stops the program with "*Break*"; the end of a redirected
// input stops it with "Input past end of file", named at the entry's site.
Keys::Key TakeEntryKey(bool insertShape, Site site);
// The first key already queued or just arrived, without waiting; null when none.
const Keys::Key* WaitingKey();
// Takes the key WaitingKey showed from the queue.
void DropWaitingKey();

}  // namespace Console
