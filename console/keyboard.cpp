// The keyboard queue fed from standard input, the timed wait on the timer
// tick, the end sequence's key wait, the "KYBD:" device, the bell and the clock.
#include <deque>
#include <limits>
#include <vector>

#include "console/host.h"
#include "console/internal.h"
#include "console/keys.h"

namespace Console {
namespace {

// Keys typed during a long conversion wait here; the bound only guards
// against a flood from a redirected input.
constexpr std::size_t QueueLimit = 65536;
constexpr std::size_t ReadChunk = 256;
// The screen's updates pump the keyboard; between two looks at least this passes.
constexpr std::int64_t PumpInterval = 4'000'000;  // nanoseconds
// Draining the terminal's type-ahead stops after this many reads (a redirected
// input that never ends).
constexpr int DrainReads = 256;

// The PC timer: 1,193,182 Hz divided by 65,536, a tick every 54.9 ms.
constexpr std::int64_t TimerHertz = 1'193'182;
constexpr std::int64_t NanosTimesHertzPerTick = 65'536LL * 1'000'000'000LL;
constexpr std::int32_t LongestTimedWait = 131'072;  // seconds; from here on a wait has no limit

std::deque<Keys::Key> queue;
std::vector<Keys::Key> decoded;  // the keys of one read, kept to reuse its storage
bool inputEnded = false;         // a redirected input reached its end
bool breakPending = false;       // a Ctrl+Break waits for the next entry
constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::min();
std::int64_t lastPump = Never;
std::int64_t lastByteAt = 0;
// The ticks are counted from the program's start.
std::int64_t tickOrigin = Host::ops.monotonicNanos();

std::int64_t Now() { return Host::ops.monotonicNanos(); }

// The number of ticks since the origin at time t, and the time of tick k.
std::int64_t TickIndex(std::int64_t t) {
  return static_cast<std::int64_t>(static_cast<__int128>(t - tickOrigin) * TimerHertz / NanosTimesHertzPerTick);
}
std::int64_t TickTime(std::int64_t k) {
  const __int128 scaled = static_cast<__int128>(k) * NanosTimesHertzPerTick;
  return tickOrigin + static_cast<std::int64_t>((scaled + TimerHertz - 1) / TimerHertz);
}

// n seconds as timer ticks, n x 18.2 rounded to the nearest tick.
std::int64_t TicksFor(std::int32_t n) {
  return 18LL * n + n / 5 + (n % 5 == 3 || n % 5 == 4 ? 1 : 0);
}

void Enqueue() {
  for (const Keys::Key& k : decoded) {
    if (queue.size() < QueueLimit) queue.push_back(k);
  }
  decoded.clear();
}

// A SIGINT noted since the last look becomes a remembered Ctrl+Break. True
// when a new one was noted.
bool NoteBreak() {
  if (!Host::breakSignal) return false;
  Host::breakSignal = 0;
  breakPending = true;
  return true;
}

// A lone Esc, or the start of a sequence that never finished, becomes its
// keys once the terminal has been quiet long enough.
void SettleHeldBytes() {
  if (!Keys::Holding()) return;
  Keys::Quiet(inputEnded ? Keys::EscapeWait : Now() - lastByteAt, decoded);
  Enqueue();
}

// One read of the keyboard up to the deadline; its keys go into the queue.
long ReadInto(std::int64_t deadline) {
  unsigned char buffer[ReadChunk];
  const long n = Host::ops.readKeyboard(buffer, sizeof buffer, deadline);
  if (n > 0) {
    lastByteAt = Now();
    Keys::Feed(std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n)), decoded);
    Enqueue();
  } else if (n < 0) {
    inputEnded = true;
    SettleHeldBytes();
  }
  return n;
}

// Takes what the terminal holds now into the queue, without waiting.
void TakeWaitingBytes() {
  NoteBreak();
  if (inputEnded) return;
  while (queue.size() + ReadChunk <= QueueLimit && ReadInto(Now()) > 0) {
  }
  SettleHeldBytes();
}

enum class Wake { Bytes, Break, Nothing };  // the input's end is Nothing, with inputEnded set

// Waits in the kernel until keyboard bytes arrive, a signal is noted or the
// deadline passes; held bytes of a sequence shorten the wait to their own.
// A repaint, a resume or a SIGTERM is acted on by the screen's update.
Wake WaitForInput(std::int64_t deadline) {
  std::int64_t until = deadline;
  if (Keys::Holding()) {
    const std::int64_t settle = lastByteAt + Keys::EscapeWait;
    if (until == Host::NoDeadline || settle < until) until = settle;
  }
  const long n = ReadInto(until);
  if (n > 0) return Wake::Bytes;
  if (n < 0) return Wake::Nothing;
  const bool broke = NoteBreak();
  if (Host::repaintSignal || Host::resumeSignal || Host::terminateSignal) Update();
  SettleHeldBytes();
  return broke ? Wake::Break : Wake::Nothing;
}

Keys::Key PopKey() {
  const Keys::Key k = queue.front();
  queue.pop_front();
  return k;
}

}  // namespace

void PumpKeyboard() {
  const std::int64_t now = Now();
  if (lastPump != Never && now - lastPump < PumpInterval) return;
  lastPump = now;
  TakeWaitingBytes();
}

void DiscardTypeAhead() {
  NoteBreak();
  for (int i = 0; i < DrainReads && !inputEnded && ReadInto(Now()) > 0; ++i) {
  }
  queue.clear();
  decoded.clear();
  Keys::Reset();
}

Keys::Key TakeEntryKey(bool insertShape, Site site) {
  for (;;) {
    if (!queue.empty()) return PopKey();
    TakeWaitingBytes();
    if (!queue.empty()) continue;
    if (breakPending) {
      breakPending = false;
      SetKeyWaitCursor(false, false);
      FatalStop::Break();
    }
    if (inputEnded) {
      SetKeyWaitCursor(false, false);
      FatalStop::Raise(62, site);
    }
    SetKeyWaitCursor(true, insertShape);
    WaitForInput(Host::NoDeadline);
  }
}

const Keys::Key* WaitingKey() {
  if (queue.empty()) TakeWaitingBytes();
  return queue.empty() ? nullptr : &queue.front();
}

void DropWaitingKey() {
  if (!queue.empty()) queue.pop_front();
}

void WaitAnyKey() {
  for (;;) {
    while (!queue.empty()) {
      if (Keys::GivesCode(PopKey())) return;
    }
    if (inputEnded || Host::terminateSignal) return;
    WaitForInput(Host::NoDeadline);
    breakPending = false;  // a Ctrl+Break is swallowed here
  }
}

unsigned char ReadKeyboardByte(Site site) {
  for (;;) {
    while (!queue.empty()) {
      const Keys::Key k = PopKey();
      if (k.code != 0) return k.code;  // extended keys give the device nothing
    }
    TakeWaitingBytes();
    if (!queue.empty()) continue;
    if (inputEnded) FatalStop::Raise(62, site);
    WaitForInput(Host::NoDeadline);
  }
}

void ResetKeyboard() {
  queue.clear();
  decoded.clear();
  Keys::Reset();
  inputEnded = false;
  breakPending = false;
  lastPump = Never;
  lastByteAt = 0;
  tickOrigin = Now();
}

void Beep() {
  if (Host::facts.screenOnTerminal) Host::ops.writeScreen("\a");
}

void SleepSeconds(std::int32_t seconds) {
  // Keys typed before the wait are already in the queue and do not end it.
  TakeWaitingBytes();
  const bool limited = seconds > 0 && seconds < LongestTimedWait;
  const std::int64_t deadline = limited ? TickTime(TickIndex(Now()) + TicksFor(seconds)) : Host::NoDeadline;
  for (;;) {
    if (inputEnded) {
      // No key can come any more: the wait lasts its time, asleep.
      if (limited) Host::ops.sleepUntil(deadline);
      return;
    }
    const Wake wake = WaitForInput(deadline);
    if (wake != Wake::Nothing) return;
    if (limited && Now() >= deadline) return;
  }
}

}  // namespace Console

namespace Clock {

float SecondsSinceMidnight() {
  // Computed in double, then delivered as the nearest single-precision value.
  return static_cast<float>(static_cast<double>(Host::ops.hundredthsSinceMidnight()) / 100.0);
}

void Doze(float seconds) {
  if (!(seconds > 0)) return;
  const float longest = 86'400;
  const float s = seconds < longest ? seconds : longest;
  Host::ops.sleepUntil(Host::ops.monotonicNanos() + static_cast<std::int64_t>(static_cast<double>(s) * 1e9));
}

}  // namespace Clock
