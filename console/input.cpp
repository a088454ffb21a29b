// Keyboard entry of one item: the prompt, the line editor with its keys, and
// the taking of the item from the line, with "Redo from start".
#include <algorithm>
#include <optional>

#include "console/internal.h"
#include "console/keys.h"

namespace Console {
namespace {

constexpr std::size_t LongestLine = 255;
constexpr std::size_t LargestGroup = 16;
constexpr int LastScrollingRow = 24;

enum class Action {
  Store, Enter, Backspace, Delete, Left, Right, Home, End, WordLeft, WordRight,
  DeleteToEnd, Erase, Tab, Insert, Legend, LineFeed, Nothing, Break, Refuse, Ignore
};

// The actions of the character codes 0 to 31; 32 to 255 are stored.
constexpr Action ControlActions[32] = {
    Action::Ignore,      Action::Store,     Action::WordLeft,  Action::Break,        // 0, ^A, ^B, ^C
    Action::Store,       Action::DeleteToEnd, Action::WordRight, Action::Refuse,     // ^D, ^E, ^F, ^G
    Action::Backspace,   Action::Tab,       Action::LineFeed,  Action::Home,          // ^H, ^I, ^J, ^K
    Action::Refuse,      Action::Enter,     Action::End,       Action::Store,        // ^L, ^M, ^N, ^O
    Action::Store,       Action::Store,     Action::Insert,    Action::Store,        // ^P, ^Q, ^R, ^S
    Action::Legend,      Action::Erase,     Action::Store,     Action::Store,        // ^T, ^U, ^V, ^W
    Action::Store,       Action::Store,     Action::Store,     Action::Erase,        // ^X, ^Y, ^Z, Esc
    Action::Right,       Action::Left,      Action::Refuse,    Action::Refuse,       // ^\, ^], ^^, ^_
};

struct ScanAction {
  unsigned char first, last;  // a range of scan codes
  Action action;
};

// The extended keys the editor knows; every other one is ignored.
constexpr ScanAction ScanActions[] = {
    {Keys::Scan::CtrlTwo, Keys::Scan::CtrlTwo, Action::Refuse},
    {Keys::Scan::ShiftTab, Keys::Scan::ShiftTab, Action::Refuse},
    {16, 25, Action::Refuse},  // Alt with Q to P
    {30, 38, Action::Refuse},  // Alt with A to L
    {44, 50, Action::Refuse},  // Alt with Z to M
    {Keys::Scan::F1, Keys::Scan::F10, Action::Nothing},
    {Keys::Scan::Home, Keys::Scan::Home, Action::Home},
    {Keys::Scan::Up, Keys::Scan::Up, Action::Refuse},
    {Keys::Scan::PgUp, Keys::Scan::PgUp, Action::Refuse},
    {Keys::Scan::Left, Keys::Scan::Left, Action::Left},
    {Keys::Scan::Right, Keys::Scan::Right, Action::Right},
    {Keys::Scan::End, Keys::Scan::End, Action::End},
    {Keys::Scan::Down, Keys::Scan::Down, Action::Refuse},
    {Keys::Scan::PgDn, Keys::Scan::PgDn, Action::Refuse},
    {Keys::Scan::Ins, Keys::Scan::Ins, Action::Insert},
    {Keys::Scan::Del, Keys::Scan::Del, Action::Delete},
    {Keys::Scan::ShiftF1, Keys::Scan::AltF10, Action::Refuse},  // F1 to F10 with Shift, Ctrl or Alt
    {Keys::Scan::CtrlPrtSc, Keys::Scan::CtrlPrtSc, Action::Refuse},
    {Keys::Scan::CtrlLeft, Keys::Scan::CtrlLeft, Action::WordLeft},
    {Keys::Scan::CtrlRight, Keys::Scan::CtrlRight, Action::WordRight},
    {Keys::Scan::CtrlEnd, Keys::Scan::CtrlEnd, Action::DeleteToEnd},
    {Keys::Scan::CtrlPgDn, Keys::Scan::CtrlHome, Action::Refuse},
    {Keys::Scan::AltOne, Keys::Scan::AltEquals, Action::Refuse},  // Alt with a digit, - or =
    {Keys::Scan::CtrlPgUp, Keys::Scan::CtrlPgUp, Action::Refuse},
    {Keys::Scan::F11, Keys::Scan::F12, Action::Nothing},
    {Keys::Scan::ShiftF11, Keys::Scan::AltF12, Action::Refuse},  // F11 and F12 with Shift, Ctrl or Alt
};

Action ActionOf(Keys::Key key) {
  if (key.code >= 32) return Action::Store;
  if (key.code != 0) return ControlActions[key.code];
  for (const ScanAction& s : ScanActions) {
    if (key.scan >= s.first && key.scan <= s.last) return s.action;
  }
  return Action::Ignore;
}

// These keys end insert mode before they act.
bool EndsInsertMode(Action a) {
  switch (a) {
    case Action::Enter: case Action::Break: case Action::Left: case Action::Right: case Action::Home:
    case Action::End: case Action::WordLeft: case Action::WordRight: case Action::DeleteToEnd:
    case Action::Erase: case Action::LineFeed:
      return true;
    default:
      return false;
  }
}

// The line being edited and where it stands on the screen.
Text line;
std::size_t cursorIndex = 0;
bool insertMode = false;
int startRow = 1;     // the cell of the line's first character
int startColumn = 1;

bool IsWordCharacter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Places the cursor on the cell of a line index. The cell after a line that
// ends in column 80 of the last scrolling row is not on the screen yet: the
// cursor then waits at column 81, and the next character scrolls.
void PlaceAtIndex(std::size_t index) {
  const int offset = startColumn - 1 + static_cast<int>(index);
  int row = startRow + offset / Columns;
  int column = offset % Columns + 1;
  const int lastRow = std::max(startRow, LastScrollingRow);
  if (row > lastRow) {
    row = lastRow;
    column = Columns + 1;
  }
  PlaceCursor(std::clamp(row, 1, Rows), column);
}

// Shows the line again from index `from` to its end, blanks the cells of a
// line that got shorter, and places the cursor; one update for it all.
void ShowFrom(std::size_t from, std::size_t oldLength) {
  const std::size_t end = std::max(line.size(), oldLength);
  if (end > from) {
    PlaceAtIndex(from);
    for (std::size_t i = from; i < end; ++i) PutCharacter(i < line.size() ? static_cast<unsigned char>(line[i]) : ' ');
    // Writing past the last scrolling row moved the line up: find its start again.
    const int lastOffset = startColumn - 1 + static_cast<int>(end) - 1;
    startRow = CursorRow() - lastOffset / Columns;
  }
  PlaceAtIndex(cursorIndex);
  Update();
}

void MoveTo(std::size_t index) {
  cursorIndex = index;
  PlaceAtIndex(cursorIndex);
  Update();
}

// Stores typed characters at the cursor index as one step; a group that would
// make the line longer than 255 characters is refused whole.
void StoreGroup(const Text& group) {
  Text next = line;
  if (insertMode) {
    next.insert(cursorIndex, group);
  } else {
    next.replace(cursorIndex, std::min(group.size(), line.size() - cursorIndex), group);
  }
  if (next.size() > LongestLine) {
    Beep();
    return;
  }
  const std::size_t oldLength = line.size();
  const std::size_t from = cursorIndex;
  line = std::move(next);
  cursorIndex += group.size();
  ShowFrom(from, oldLength);
}

// The typed character and the ones already waiting behind it, up to 16.
Text GatherGroup(unsigned char first) {
  Text group(1, static_cast<char>(first));
  while (group.size() < LargestGroup) {
    const Keys::Key* next = WaitingKey();
    if (!next || ActionOf(*next) != Action::Store) break;
    group += static_cast<char>(next->code);
    DropWaitingKey();
  }
  return group;
}

void DeleteAt(std::size_t index) {
  const std::size_t oldLength = line.size();
  line.erase(index, 1);
  ShowFrom(index, oldLength);
}

void Truncate(std::size_t length) {
  const std::size_t oldLength = line.size();
  line.resize(length);
  ShowFrom(length, oldLength);
}

std::size_t WordStartBefore(std::size_t i) {
  while (i > 0 && !IsWordCharacter(line[i - 1])) --i;
  while (i > 0 && IsWordCharacter(line[i - 1])) --i;
  return i;
}

std::size_t NextWordStart(std::size_t i) {
  while (i < line.size() && IsWordCharacter(line[i])) ++i;
  while (i < line.size() && !IsWordCharacter(line[i])) ++i;
  return i;
}

// Acts on one key; false when it ended the entry.
bool Act(Keys::Key key) {
  const Action action = ActionOf(key);
  if (EndsInsertMode(action)) insertMode = false;
  switch (action) {
    case Action::Store: StoreGroup(GatherGroup(key.code)); break;
    case Action::Enter: return false;
    case Action::Backspace:
      if (cursorIndex > 0) {
        --cursorIndex;
        DeleteAt(cursorIndex);
      } else if (!line.empty()) {
        DeleteAt(0);
      }
      break;
    case Action::Delete:
      if (cursorIndex < line.size()) DeleteAt(cursorIndex);
      break;
    case Action::Left: MoveTo(cursorIndex > 0 ? cursorIndex - 1 : 0); break;
    case Action::Right:
      if (cursorIndex < line.size()) {
        MoveTo(cursorIndex + 1);
      } else {
        StoreGroup(" ");
      }
      break;
    case Action::Home: MoveTo(0); break;
    case Action::End: MoveTo(line.size()); break;
    case Action::WordLeft: MoveTo(WordStartBefore(cursorIndex)); break;
    case Action::WordRight: MoveTo(NextWordStart(cursorIndex)); break;
    case Action::DeleteToEnd:
      if (cursorIndex < line.size()) Truncate(cursorIndex);
      break;
    case Action::Erase:
      cursorIndex = 0;
      Truncate(0);
      break;
    case Action::Tab: StoreGroup(Text(8 - cursorIndex % 8, ' ')); break;
    case Action::Insert: insertMode = !insertMode; break;
    case Action::Legend: ToggleLegend(); break;
    case Action::Break:
      cursorIndex = line.size();
      PlaceAtIndex(cursorIndex);
      SetKeyWaitCursor(false, false);
      FatalStop::Break();
    case Action::Refuse: Beep(); break;
    case Action::LineFeed:
    case Action::Nothing:
    case Action::Ignore: break;
  }
  return true;
}

// Edits one line until Enter.
void EditLine(Site site) {
  line.clear();
  cursorIndex = 0;
  insertMode = false;
  if (CursorColumn() > Columns) {
    // The prompt ended in column 80: the line starts on the next row.
    PutCharacter(' ');
    PlaceCursor(CursorRow(), CursorColumn() - 1);
    Update();
  }
  startRow = CursorRow();
  startColumn = CursorColumn();
  while (Act(TakeEntryKey(insertMode, site))) {
  }
  SetKeyWaitCursor(false, false);
}

bool IsSkippedBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The one item the line holds, or nothing when it holds none or several.
std::optional<Text> ItemOf(const Text& text) {
  const auto skip = [&text](std::size_t i) {
    while (i < text.size() && IsSkippedBlank(text[i])) ++i;
    return i;
  };
  const std::size_t first = skip(0);
  if (first == text.size()) return Text{};
  if (text[first] == '"') {
    const std::size_t close = text.find('"', first + 1);
    if (close == Text::npos) return text.substr(first + 1);
    if (skip(close + 1) != text.size()) return std::nullopt;
    return text.substr(first + 1, close - first - 1);
  }
  if (text.find(',', first) != Text::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last + 1 - first);
}

}  // namespace

Text InputItem(const Text& prompt, Site site) {
  for (;;) {
    PutText(prompt + "? ");
    EditLine(site);
    NewLine();
    if (std::optional<Text> item = ItemOf(line)) return *item;
    NewLine();
    PutText(FatalStop::MessageText(FatalStop::TextClass | 0));
    NewLine();
  }
}

}  // namespace Console
