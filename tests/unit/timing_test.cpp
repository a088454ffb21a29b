// The timed wait on the timer tick, the key that ends it, Ctrl+Break during
// it, the end of a redirected input, the bell, the clock and the doze.
#include <gtest/gtest.h>

#include <string>

#include "console/host.h"
#include "console/internal.h"
#include "support/script_host.h"

namespace {

using ScriptHost::Millisecond;
using ScriptHost::Second;

// A tick is 65,536 / 1,193,182 s: elapsed ns x 1,193,182 compared with ticks x 65,536 x 10^9.
constexpr __int128 NanosTimesHertzPerTick = static_cast<__int128>(65'536) * 1'000'000'000;
// The 128-bit product is needed for the longest case: 131,071 s is about 1.3 x 10^14 ns, and that
// times 1,193,182 is about 1.6 x 10^20, past the 64-bit range.
__int128 Scaled(std::int64_t nanos) { return static_cast<__int128>(nanos) * 1'193'182; }

TEST(TimedWait, LastsTheTicksOfItsSeconds) {
  struct {
    std::int32_t seconds;
    // The seconds times 18.2, rounded to the nearest whole tick: 3 s gives 54.6, so 55, and
    // 131,071 s gives 2,385,492.2, so 2,385,492.
    std::int64_t ticks;
  } cases[] = {{10, 182}, {5, 91}, {1, 18}, {3, 55}, {4, 73}, {131'071, 2'385'492}};
  // Waits that start on a tick (the 128th after the start), just after it,
  // within the period and just before the next tick.
  const std::int64_t tick128 = static_cast<std::int64_t>((128 * NanosTimesHertzPerTick + 1'193'181) / 1'193'182);
  const std::int64_t phases[] = {0, 1, 20 * Millisecond, 54'925'438};
  for (const auto& c : cases) {
    for (std::int64_t phase : phases) {
      ScriptHost::Install();
      ScriptHost::Advance(tick128 + phase);
      const std::int64_t start = ScriptHost::Now();
      Console::SleepSeconds(c.seconds);
      const std::int64_t elapsed = ScriptHost::Now() - start;
      // A wait ends on a tick but may start between two, so up to one period of the full count can
      // be missing.
      EXPECT_GE(Scaled(elapsed), (c.ticks - 1) * NanosTimesHertzPerTick) << c.seconds << " s, phase " << phase;
      // The extra 1,193,182 is one nanosecond on the scaled axis, room for the clock's rounding to
      // whole nanoseconds.
      EXPECT_LE(Scaled(elapsed), c.ticks * NanosTimesHertzPerTick + 1'193'182) << c.seconds << " s, phase " << phase;
    }
  }
}

TEST(TimedWait, WithoutLimitWaitsForTheKey) {
  // Zero, a negative number and 131,072, one more than the longest limited wait tested above, all
  // mean no limit.
  for (std::int32_t seconds : {0, -1, 131'072}) {
    ScriptHost::Install();
    ScriptHost::Type("k", 1000 * Second);
    Console::SleepSeconds(seconds);
    EXPECT_EQ(ScriptHost::Now(), 1000 * Second) << seconds;
  }
}

TEST(TimedWait, KeyEndsItAndStaysForTheNextEntry) {
  ScriptHost::Install();
  Console::SetPosition(17, 25);
  ScriptHost::Type("1", 2 * Second);
  ScriptHost::Type("\r", 5 * Second);
  Console::SleepSeconds(10);
  EXPECT_EQ(ScriptHost::Now(), 2 * Second);
  EXPECT_EQ(Console::InputItem(""), "1");
  // The entry prints its "? " at the position set before the wait, so the wait itself must leave
  // the cursor alone.
  EXPECT_EQ(ScriptHost::RowText(17, 25, 27), "? 1");
}

// The sequence stands for no key: its arrival ends the wait, yet the entry that follows gets
// nothing from it and returns an empty item.
TEST(TimedWait, InputThatIsNoKeyStillEndsIt) {
  ScriptHost::Install();
  ScriptHost::Type("\x1b[99~", 2 * Second);
  ScriptHost::Type("\r", Second);
  Console::SleepSeconds(10);
  EXPECT_EQ(ScriptHost::Now(), 2 * Second);
  EXPECT_EQ(Console::InputItem(""), "");
}

TEST(TimedWait, KeyQueuedBeforeTheWaitDoesNotEndIt) {
  ScriptHost::Install();
  ScriptHost::Type("7");
  Console::Write("x");  // an update takes "7" into the queue
  ScriptHost::Type("8");  // still in the terminal when the wait begins
  const std::int64_t start = ScriptHost::Now();
  Console::SleepSeconds(1);
  // One second is 18 ticks, less the one that a start between ticks can cost.
  EXPECT_GE(Scaled(ScriptHost::Now() - start), 17 * NanosTimesHertzPerTick);
  ScriptHost::Type("\r");
  EXPECT_EQ(Console::InputItem(""), "78");
}

// A SIGINT that arrives at a given moment of the scripted clock, while the
// services wait in the kernel.
std::int64_t signalAt = 0;
// Holds the scripted read that Install put in place. Save it after Install and before replacing
// the operation, because the wrappers below forward to it.
long (*scriptedRead)(unsigned char*, std::size_t, std::int64_t) = nullptr;
long ReadWithSignal(unsigned char* buffer, std::size_t capacity, std::int64_t deadline) {
  // The signal fires only in a read that would wait beyond its moment; earlier deadlines go to the
  // script. Clearing signalAt makes it fire once, and the zero return reports a wait that brought
  // no bytes.
  if (signalAt > 0 && (deadline == Host::NoDeadline || deadline > signalAt)) {
    ScriptHost::Advance(signalAt - ScriptHost::Now());
    signalAt = 0;
    Host::breakSignal = 1;
    return 0;
  }
  return scriptedRead(buffer, capacity, deadline);
}

TEST(TimedWait, CtrlBreakEndsItAndStopsTheNextEntry) {
  ScriptHost::Install();
  scriptedRead = Host::ops.readKeyboard;
  Host::ops.readKeyboard = ReadWithSignal;
  signalAt = 2 * Second;
  ScriptHost::Type("k", 5 * Second);  // for the end sequence's key wait
  Console::SleepSeconds(10);
  EXPECT_EQ(ScriptHost::Now(), 2 * Second);
  // The wait ends on the break but leaves it pending; the next entry acts on it and ends the
  // program with status 0.
  EXPECT_EQ(ScriptHost::RunToExit([] { Console::InputItem(""); }), 0);
  EXPECT_EQ(ScriptHost::RowText(1, 1, 9), "? *Break*");
}

// A break already pending does not shorten the wait. It is kept, not dropped, and stops the entry
// afterwards.
TEST(TimedWait, CtrlBreakFromBeforeTheWaitDoesNotEndIt) {
  ScriptHost::Install();
  Host::breakSignal = 1;
  Console::SleepSeconds(1);
  EXPECT_GE(Scaled(ScriptHost::Now()), 17 * NanosTimesHertzPerTick);
  ScriptHost::Type("k", 5 * Second);
  EXPECT_EQ(ScriptHost::RunToExit([] { Console::InputItem(""); }), 0);
  EXPECT_EQ(FatalStop::CurrentFailure(), FatalStop::BreakCode);
}

int reads = 0;
long CountingRead(unsigned char* buffer, std::size_t capacity, std::int64_t deadline) {
  ++reads;
  return scriptedRead(buffer, capacity, deadline);
}

TEST(TimedWait, AtTheEndOfRedirectedInputSleepsItsTime) {
  ScriptHost::Install({.standardInputIsConsole = false});
  ScriptHost::EndInput();
  scriptedRead = Host::ops.readKeyboard;
  Host::ops.readKeyboard = CountingRead;
  reads = 0;
  Console::SleepSeconds(5);
  Console::SleepSeconds(5);
  // Each 5 s wait is 91 ticks and may fall short by one, hence 90 for each of the two.
  EXPECT_GE(Scaled(ScriptHost::Now()), 2 * 90 * NanosTimesHertzPerTick);
  EXPECT_LE(reads, 1) << "the end is seen once, then the waits sleep";
}

TEST(Bell, IsTheBellCharacterOnTheTerminal) {
  for (bool onTerminal : {true, false}) {
    ScriptHost::Install({.screenOnTerminal = onTerminal});
    // Drops whatever Install wrote, so that only the output of Beep is compared.
    ScriptHost::ScreenBytes().clear();
    Console::Beep();
    EXPECT_EQ(ScriptHost::ScreenBytes(), onTerminal ? "\a" : "") << onTerminal;
  }
}

TEST(Clock, SecondsSinceMidnight) {
  struct {
    std::int32_t hundredths;
    // Floats near 86,400 lie 1/128 apart, so 86,399.99 becomes 86,399 + 127/128 = 86,399.9921875.
    float seconds;
  } cases[] = {{0, 0.0f}, {1, 0.01f}, {12 * 360'000 + 50, 43'200.5f}, {8'639'999, 86'399.9921875f}};
  for (const auto& c : cases) {
    ScriptHost::Install();
    ScriptHost::SetTimeOfDay([h = c.hundredths] { return h; });
    EXPECT_EQ(Clock::SecondsSinceMidnight(), c.seconds) << c.hundredths;
  }
}

// The key stays unread in the terminal, unlike in a timed wait, which it would end. A negative
// time returns without moving the clock.
TEST(Clock, DozeSleepsWithoutTakingKeys) {
  ScriptHost::Install();
  ScriptHost::Type("k");
  Clock::Doze(0.25f);
  EXPECT_EQ(ScriptHost::Now(), 250 * Millisecond);
  EXPECT_EQ(ScriptHost::BytesLeft(), 1u);
  Clock::Doze(-1.0f);
  EXPECT_EQ(ScriptHost::Now(), 250 * Millisecond);
}

}  // namespace
