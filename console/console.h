// The console and file services: the one interface the program's other parts include.
//
// Text screen, keyboard entry and timing, sequential text files on numbered
// channels, and the stop that ends the program. No service returns an error:
// a failure ends the program through FatalStop::Raise with its number, and the
// report names the call site in the program that asked for the service (the
// defaulted Site argument records it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <source_location>
#include <string>

// A text: a byte string of 0 to 32,767 bytes, each byte a code page 437 character.
using Text = std::string;
// The place in the program's code from which a service was called.
using Site = std::source_location;

inline constexpr std::size_t MaxTextLength = 32767;

namespace Console {

inline constexpr int Rows = 25;
inline constexpr int Columns = 80;

// Start-up of the console services: the terminal, the keyboard, the clock and
// the end actions. Reports a start-up failure and ends the program when the
// terminal cannot carry the screen.
void StartUp();

// The text screen.
void Clear();
void SetPosition(int row, int column, Site site = Site::current());
void SetCursorShape(int visible, std::optional<int> start = {}, std::optional<int> stop = {},
                    Site site = Site::current());
void SetColor(std::optional<int> foreground, std::optional<int> background = {},
              Site site = Site::current());
void Write(const Text& text);
void WriteLine(const Text& text);
void WriteNumber(std::int32_t value);
void WriteNumberLine(std::int32_t value);
void PutText(const Text& text);
void NewLine();
int AttributeAt(int row, int column, Site site = Site::current());
void SetAttributeAt(int row, int column, int attribute);
bool IsMonochrome();

// Building texts. Each stops with "Illegal function call" on a count below 0,
// an empty text to repeat, a code outside 0 to 255 or a result over 32,767 bytes.
Text RepeatText(int count, const Text& text, Site site = Site::current());
Text Blanks(int count, Site site = Site::current());
Text CharText(int code, Site site = Site::current());
Text JoinText(const Text& first, const Text& second, Site site = Site::current());

// Keyboard entry and timing.
Text InputItem(const Text& prompt, Site site = Site::current());
void Beep();
void SleepSeconds(std::int32_t seconds);

}  // namespace Console

namespace Clock {
// The local time of day in seconds since midnight, to the hundredth.
float SecondsSinceMidnight();
// Sleeps about the given time without looking at the keyboard, so that a loop
// on the clock does not spin.
void Doze(float seconds);
}  // namespace Clock

namespace TextFile {
void OpenForInput(const Text& name, int channel, Site site = Site::current());
void OpenForOutput(const Text& name, int channel, Site site = Site::current());
std::int32_t Length(int channel, Site site = Site::current());
bool AtEnd(int channel, Site site = Site::current());
Text ReadLine(int channel, Site site = Site::current());
void WriteLine(int channel, const Text& text, Site site = Site::current());
// Closes the listed channels, last listed first; an empty list closes every open channel.
void Close(std::initializer_list<int> channels = {}, Site site = Site::current());
}  // namespace TextFile

namespace FatalStop {

// A failure code: class in the high byte, number in the low byte.
inline constexpr std::uint16_t NumberedClass = 0x1000;
inline constexpr std::uint16_t TextClass = 0x8000;
inline constexpr std::uint16_t RuntimeClass = 0x9000;
inline constexpr std::uint16_t StartUpClass = 0x9800;
inline constexpr std::uint16_t LowestLayerClass = 0x9A00;
inline constexpr std::uint16_t BreakCode = TextClass | 13;

struct Message {
  std::uint16_t code;
  const char* text;
};
extern const Message MessageTable[];
extern const std::size_t MessageCount;

// The text of a code: the first entry of the table with that code, or
// "Unprintable error" for a code the table does not hold.
const char* MessageText(std::uint16_t code);

// Reports the failure (a number 1 to 255 means class 10h) and ends the program.
[[noreturn]] void Raise(int code, Site site = Site::current());
[[noreturn]] void Break();
[[noreturn]] void EndProgram();

// A failure found while the program starts: class 98h is reported without a
// location (exit status 0); the detail goes to standard error on a line of its own.
[[noreturn]] void StartUpFailure(std::uint16_t code, const char* detail);

// End actions run by every end of the program (the close-all of the files).
void AddEndAction(void (*action)());

}  // namespace FatalStop
