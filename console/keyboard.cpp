// Keyboard queue, timed wait, bell and clock (being built: the first minimal form).
#include "console/host.h"
#include "console/internal.h"

namespace Console {

void PumpKeyboard() {}
void DiscardTypeAhead() {}
void WaitAnyKey() {
  unsigned char b;
  while (Host::ops.readKeyboard(&b, 1, Host::NoDeadline) == 0 && !Host::terminateSignal) {
  }
}
unsigned char ReadKeyboardByte(Site site) { FatalStop::Raise(62, site); }
void ResetKeyboard() {}
Text InputItem(const Text& prompt, Site) {
  PutText(prompt + "? ");
  Text line;
  unsigned char b;
  while (Host::ops.readKeyboard(&b, 1, Host::NoDeadline) > 0 && b != '\r') line += static_cast<char>(b);
  NewLine();
  return line;
}
void Beep() { Host::ops.writeScreen("\a"); }
void SleepSeconds(std::int32_t seconds) {
  Host::ops.sleepUntil(Host::ops.monotonicNanos() + static_cast<std::int64_t>(seconds) * 1'000'000'000);
}

}  // namespace Console

namespace Clock {
float SecondsSinceMidnight() { return static_cast<float>(Host::ops.hundredthsSinceMidnight() / 100.0); }
void Doze(float seconds) { Host::ops.sleepUntil(Host::ops.monotonicNanos() + static_cast<std::int64_t>(seconds * 1e9)); }
}  // namespace Clock
