// The key decoder: terminal input bytes to PC keys, by tables of the escape
// sequences that xterm, VT220, rxvt and the Linux console send.
#include <cstddef>
#include <string>

#include "console/cp437.h"
#include "console/keys.h"

namespace Keys {
namespace {

constexpr unsigned char Esc = 0x1B;
constexpr std::size_t LongestSequence = 32;  // a longer one is no key: it is dropped

// Modifier bits as xterm numbers them in a sequence's parameter (value - 1).
constexpr unsigned Shift = 1, Alt = 2, Ctrl = 4, Meta = 8;

// The keys the sequences name, each with its PC key plain and with Shift,
// Ctrl or Alt held. Shift does not change the grey keys on a PC.
enum Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
             F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Tab, NamedCount };

struct Variants {
  Key plain, shift, ctrl, alt;
};

constexpr Variants Fn(unsigned char i) {
  return {Extended(static_cast<unsigned char>(59 + i)), Extended(static_cast<unsigned char>(84 + i)),
          Extended(static_cast<unsigned char>(94 + i)), Extended(static_cast<unsigned char>(104 + i))};
}
constexpr Variants Grey(unsigned char plain, unsigned char ctrl, unsigned char alt) {
  return {Extended(plain), Extended(plain), Extended(ctrl), Extended(alt)};
}

constexpr Variants NamedKeys[NamedCount] = {
    Grey(72, 141, 152),  // Up
    Grey(80, 145, 160),  // Down
    Grey(75, 115, 155),  // Left
    Grey(77, 116, 157),  // Right
    Grey(71, 119, 151),  // Home
    Grey(79, 117, 159),  // End
    Grey(73, 132, 153),  // PgUp
    Grey(81, 118, 161),  // PgDn
    Grey(82, 146, 162),  // Ins
    Grey(83, 147, 163),  // Del
    Fn(0), Fn(1), Fn(2), Fn(3), Fn(4), Fn(5), Fn(6), Fn(7), Fn(8), Fn(9),
    {Extended(133), Extended(135), Extended(137), Extended(139)},  // F11
    {Extended(134), Extended(136), Extended(138), Extended(140)},  // F12
    {Char(9), Extended(15), Extended(148), Extended(165)},         // Tab
};

// A sequence in its normal form: the introducer ('[' for CSI, 'O' for SS3),
// the key number of a "~" sequence, and the final byte; the modifier
// parameter is taken off first. Mods are the modifiers the form itself means.
// Entries with named == -1 stand for a fixed character (the application keypad).
struct Sequence {
  const char* form;
  int named;
  unsigned mods;
  Key key;
};

constexpr Sequence Sequences[] = {
    // Cursor keys: normal (CSI) and application (SS3) mode of every terminal;
    // xterm adds the modifier as a parameter (CSI 1;5D is Ctrl+Left).
    {"[A", Up, 0, {}}, {"[B", Down, 0, {}}, {"[C", Right, 0, {}}, {"[D", Left, 0, {}},
    {"[H", Home, 0, {}}, {"[F", End, 0, {}},
    {"OA", Up, 0, {}}, {"OB", Down, 0, {}}, {"OC", Right, 0, {}}, {"OD", Left, 0, {}},
    {"OH", Home, 0, {}}, {"OF", End, 0, {}},
    // rxvt: Shift with the arrows in CSI, Ctrl with them in SS3.
    {"[a", Up, Shift, {}}, {"[b", Down, Shift, {}}, {"[c", Right, Shift, {}}, {"[d", Left, Shift, {}},
    {"Oa", Up, Ctrl, {}}, {"Ob", Down, Ctrl, {}}, {"Oc", Right, Ctrl, {}}, {"Od", Left, Ctrl, {}},
    // The editing keypad: VT220 and the Linux console (1 Find = Home, 4 Select
    // = End), rxvt (7 Home, 8 End).
    {"[1~", Home, 0, {}}, {"[2~", Ins, 0, {}}, {"[3~", Del, 0, {}}, {"[4~", End, 0, {}},
    {"[5~", PgUp, 0, {}}, {"[6~", PgDn, 0, {}}, {"[7~", Home, 0, {}}, {"[8~", End, 0, {}},
    // F1 to F4: VT220 and xterm (PF1 to PF4; xterm's modified forms are CSI 1;mP),
    // rxvt (CSI 11~ to 14~), the Linux console (CSI [A to [E, F5 included).
    {"OP", F1, 0, {}}, {"OQ", F2, 0, {}}, {"OR", F3, 0, {}}, {"OS", F4, 0, {}},
    {"[P", F1, 0, {}}, {"[Q", F2, 0, {}}, {"[R", F3, 0, {}}, {"[S", F4, 0, {}},
    {"[11~", F1, 0, {}}, {"[12~", F2, 0, {}}, {"[13~", F3, 0, {}}, {"[14~", F4, 0, {}},
    {"[[A", F1, 0, {}}, {"[[B", F2, 0, {}}, {"[[C", F3, 0, {}}, {"[[D", F4, 0, {}}, {"[[E", F5, 0, {}},
    // F5 to F12, with the VT220 numbering every terminal shares.
    {"[15~", F5, 0, {}}, {"[17~", F6, 0, {}}, {"[18~", F7, 0, {}}, {"[19~", F8, 0, {}},
    {"[20~", F9, 0, {}}, {"[21~", F10, 0, {}}, {"[23~", F11, 0, {}}, {"[24~", F12, 0, {}},
    // rxvt and the Linux console give Shift+F3 to Shift+F10 as F13 to F20.
    {"[25~", F3, Shift, {}}, {"[26~", F4, Shift, {}}, {"[28~", F5, Shift, {}}, {"[29~", F6, Shift, {}},
    {"[31~", F7, Shift, {}}, {"[32~", F8, Shift, {}}, {"[33~", F9, Shift, {}}, {"[34~", F10, Shift, {}},
    {"[Z", Tab, Shift, {}},
    // The numeric keypad in application mode, left on by some other program.
    {"OM", -1, 0, Char(13)}, {"Oj", -1, 0, Char('*')}, {"Ok", -1, 0, Char('+')}, {"Ol", -1, 0, Char(',')},
    {"Om", -1, 0, Char('-')}, {"On", -1, 0, Char('.')}, {"Oo", -1, 0, Char('/')}, {"OX", -1, 0, Char('=')},
    {"Op", -1, 0, Char('0')}, {"Oq", -1, 0, Char('1')}, {"Or", -1, 0, Char('2')}, {"Os", -1, 0, Char('3')},
    {"Ot", -1, 0, Char('4')}, {"Ou", -1, 0, Char('5')}, {"Ov", -1, 0, Char('6')}, {"Ow", -1, 0, Char('7')},
    {"Ox", -1, 0, Char('8')}, {"Oy", -1, 0, Char('9')},
};

// Alt with a character (the terminal sends Esc before it): the PC keys that
// give an extended code. Letters come in either case.
constexpr unsigned char AltLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
struct AltCharacter {
  unsigned char byte;
  Key key;
};
constexpr AltCharacter AltCharacters[] = {
    {'1', Extended(120)}, {'2', Extended(121)}, {'3', Extended(122)}, {'4', Extended(123)},
    {'5', Extended(124)}, {'6', Extended(125)}, {'7', Extended(126)}, {'8', Extended(127)},
    {'9', Extended(128)}, {'0', Extended(129)}, {'-', Extended(130)}, {'=', Extended(131)},
    {'[', Extended(26)},  {']', Extended(27)},  {';', Extended(39)},  {'\'', Extended(40)},
    {'`', Extended(41)},  {'\\', Extended(43)}, {',', Extended(51)},  {'.', Extended(52)},
    {'/', Extended(53)},  {0x7F, Extended(14)}, {0x08, Extended(14)}, {'\r', Extended(28)},
    {'\t', Extended(165)}, {' ', Char(' ')},
};

std::string held;

// One parsed key: how many bytes it took (0: incomplete, more bytes needed).
struct Match {
  std::size_t length;
  Key key;
};

constexpr Match Incomplete{0, {}};

Key WithModifiers(const Variants& v, unsigned mods) {
  if (mods & (Alt | Meta)) return v.alt;
  if (mods & Ctrl) return v.ctrl;
  if (mods & Shift) return v.shift;
  return v.plain;
}

Key Lookup(const std::string& form, unsigned mods) {
  for (const Sequence& s : Sequences) {
    if (form != s.form) continue;
    if (s.named < 0) return s.key;
    return WithModifiers(NamedKeys[s.named], mods | s.mods);
  }
  return Unknown;
}

// The modifier bits of an xterm parameter value (1 or absent: none).
unsigned ModifierBits(int value) { return value > 1 ? static_cast<unsigned>(value - 1) : 0; }

bool IsParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// The numbers of a parameter string "1;5"; -1 for an empty one. False when
// it holds anything but digits and semicolons (private forms are no key).
bool Numbers(std::string_view text, std::vector<int>& numbers) {
  numbers.assign(1, -1);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      n = (n < 0 ? 0 : n) * 10 + (c - '0');
      if (n > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

// A control sequence after "Esc [" (start is the index of its first byte):
// parameters, intermediates and a final byte. rxvt ends its modified keys
// with "^" (Ctrl), "$" (Shift) or "@" (Ctrl+Shift) after the key number.
Match ParseCsi(std::string_view s, std::size_t start, bool final, unsigned mods) {
  if (start < s.size() && s[start] == '[') {  // the Linux console's F1 to F5
    if (start + 1 >= s.size()) return final ? Match{s.size(), Unknown} : Incomplete;
    const unsigned char f = static_cast<unsigned char>(s[start + 1]);
    if (!IsFinal(f)) return {start + 1, Unknown};
    return {start + 2, Lookup(std::string("[[") + static_cast<char>(f), mods)};
  }
  // The scan stops one byte past the longest sequence, so that an overlong
  // one is dropped the same way however the terminal's reads split it.
  const auto within = [&](std::size_t i) { return i < s.size() && i - start <= LongestSequence; };
  std::size_t i = start;
  while (within(i) && IsParameter(static_cast<unsigned char>(s[i]))) ++i;
  const std::size_t parametersEnd = i;
  if (i < s.size() && s[i] == '$' && i > start) {
    // rxvt's Shift form: "$" directly after the key number ends the sequence.
  } else {
    while (within(i) && IsIntermediate(static_cast<unsigned char>(s[i]))) ++i;
  }
  if (i - start > LongestSequence) return {i, Unknown};
  if (i >= s.size()) return final ? Match{s.size(), Unknown} : Incomplete;
  const unsigned char f = static_cast<unsigned char>(s[i]);
  const bool rxvtEnd = f == '$' || f == '^' || f == '@';
  if (!IsFinal(f) && !rxvtEnd) return {i, Unknown};  // a broken sequence: its bytes are dropped
  const Match none{i + 1, Unknown};
  if (i != parametersEnd && f != '$') return none;  // intermediates: no key sends them
  std::vector<int> n;
  if (!Numbers(s.substr(start, parametersEnd - start), n)) return none;
  if (f == '~' || rxvtEnd) {
    if (n[0] < 0) return none;
    const unsigned implied = f == '^' ? Ctrl : f == '$' ? Shift : f == '@' ? Ctrl | Shift : 0;
    const unsigned given = n.size() > 1 ? ModifierBits(n[1]) : 0;
    std::string key = "[";
    key += std::to_string(n[0]);
    key += '~';
    return {i + 1, Lookup(key, mods | implied | given)};
  }
  if (n[0] > 1) return none;  // a count before a key letter is no key
  const unsigned given = n.size() > 1 ? ModifierBits(n[1]) : 0;
  return {i + 1, Lookup(std::string("[") + static_cast<char>(f), mods | given)};
}

// A sequence after "Esc O": an optional modifier ("Esc O 5 D" or "Esc O 1;5D")
// and a final byte.
Match ParseSs3(std::string_view s, std::size_t start, bool final, unsigned mods) {
  std::size_t i = start;
  while (i < s.size() && i - start <= LongestSequence &&
         ((s[i] >= '0' && s[i] <= '9') || s[i] == ';'))
    ++i;
  if (i - start > LongestSequence) return {i, Unknown};
  if (i >= s.size()) return final ? Match{s.size(), Unknown} : Incomplete;
  const unsigned char f = static_cast<unsigned char>(s[i]);
  if (!IsFinal(f)) return {i, Unknown};
  std::vector<int> n;
  Numbers(s.substr(start, i - start), n);
  return {i + 1, Lookup(std::string("O") + static_cast<char>(f), mods | ModifierBits(n.back()))};
}

// The length of a UTF-8 character from its first byte; 0 for a byte that cannot start one.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A UTF-8 character at start: its code page 437 code, or Unknown when it has
// none or is malformed (its bytes up to the fault are dropped).
Match ParseUtf8(std::string_view s, std::size_t start, bool final) {
  const unsigned char lead = static_cast<unsigned char>(s[start]);
  const std::size_t length = Utf8Length(lead);
  if (length == 0) return {start + 1, Unknown};
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (start + k >= s.size()) return final ? Match{s.size(), Unknown} : Incomplete;
    const unsigned char b = static_cast<unsigned char>(s[start + k]);
    if ((b & 0xC0) != 0x80) return {start + k, Unknown};
    cp = (cp << 6) | (b & 0x3F);
  }
  constexpr char32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < Smallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {start + length, Unknown};
  const int code = Cp437::FromUnicode(cp);
  return {start + length, code > 0 ? Char(static_cast<unsigned char>(code)) : Unknown};
}

Key AltWith(unsigned char b) {
  if (b >= 'a' && b <= 'z') return Extended(AltLetterScan[b - 'a']);
  if (b >= 'A' && b <= 'Z') return Extended(AltLetterScan[b - 'A']);
  for (const AltCharacter& a : AltCharacters) {
    if (a.byte == b) return a.key;
  }
  return Unknown;
}

// What follows an Esc at index 0: a sequence, Alt with a key, or Esc alone.
Match ParseEscape(std::string_view s, bool final) {
  if (s.size() < 2) return final ? Match{1, Char(Esc)} : Incomplete;
  const unsigned char b = static_cast<unsigned char>(s[1]);
  if (b == '[' || b == 'O') {
    if (s.size() == 2 && final) return {2, AltWith(b)};
    return b == '[' ? ParseCsi(s, 2, final, 0) : ParseSs3(s, 2, final, 0);
  }
  if (b == Esc) {
    // rxvt sends Alt with a cursor or function key as Esc before the sequence.
    if (s.size() < 3) return final ? Match{1, Char(Esc)} : Incomplete;
    if (s[2] == '[') return ParseCsi(s, 3, final, Alt);
    if (s[2] == 'O') return ParseSs3(s, 3, final, Alt);
    return {1, Char(Esc)};
  }
  if (b >= 0x80) {
    const Match m = ParseUtf8(s, 1, final);
    return m.length == 0 ? Incomplete : Match{m.length, Unknown};  // Alt with such a character gives no code
  }
  return {2, AltWith(b)};
}

// One key from the start of s. Final: no more bytes will come for it.
Match Parse(std::string_view s, bool final) {
  const unsigned char b = static_cast<unsigned char>(s[0]);
  if (b == Esc) return ParseEscape(s, final);
  if (b == 0) return {1, Extended(Scan::CtrlTwo)};
  if (b == 0x7F) return {1, Char(8)};  // the Backspace key of most terminals
  if (b < 0x80) return {1, Char(b)};
  return ParseUtf8(s, 0, final);
}

void Drain(bool final, std::vector<Key>& out) {
  std::size_t pos = 0;
  while (pos < held.size()) {
    const Match m = Parse(std::string_view(held).substr(pos), final);
    if (m.length == 0) break;
    out.push_back(m.key);
    pos += m.length;
  }
  held.erase(0, pos);
}

}  // namespace

void Feed(std::string_view bytes, std::vector<Key>& out) {
  held.append(bytes);
  Drain(false, out);
}

void Quiet(std::int64_t sinceLastByte, std::vector<Key>& out) {
  if (!held.empty() && sinceLastByte >= EscapeWait) Drain(true, out);
}

bool Holding() { return !held.empty(); }

void Reset() { held.clear(); }

}  // namespace Keys
