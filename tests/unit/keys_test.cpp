// The key decoder: terminal byte sequences to PC keys, whole or split across reads, and the lone Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace {

using Keys::Char;
using Keys::Extended;
using Keys::Key;
using Keys::Unknown;

// Input bytes and the keys they must become, in order.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// Turns keys into text such as "{97,0}{...}" so that two lists compare as strings and a failed
// check prints both.
std::string Show(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& k : keys) s += "{" + std::to_string(k.code) + "," + std::to_string(k.scan) + "}";
  return s;
}

// Every byte sequence, fed whole and then one byte per read with no time
// passing, gives the same keys once the terminal has been quiet.
std::vector<Key> Decode(const std::string& bytes, bool split) {
  // The decoder keeps unfinished bytes between calls, so each run has to start from an empty
  // state.
  Keys::Reset();
  std::vector<Key> out;
  if (split) {
    // A view with an explicit length of one, so a NUL byte is fed like the others instead of
    // ending a string.
    for (char b : bytes) Keys::Feed(std::string_view(&b, 1), out);
  } else {
    Keys::Feed(bytes, out);
  }
  // Reports the silence that settles what is still held: a lone Esc becomes Char(27), and a
  // sequence or character cut short becomes Unknown.
  Keys::Quiet(Keys::EscapeWait, out);
  // A byte still held here would join the next input and change its keys.
  EXPECT_FALSE(Keys::Holding());
  return out;
}

class Decoder : public ::testing::TestWithParam<DecodeCase> {};

// Feeding single bytes puts a read boundary at each possible place in a sequence, so a decoder
// that needs its sequence in one read fails the second check.
TEST_P(Decoder, WholeAndSplit) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Show(Decode(c.bytes, false)), Show(c.keys)) << "whole";
  EXPECT_EQ(Show(Decode(c.bytes, true)), Show(c.keys)) << "one byte per read";
}

// Char holds a character code and Extended the number of a key without one. Several spellings lead
// to the same key: Home is 71 from "[H", "OH", "[1~" and "[7~". Shift on a cursor key changes
// nothing (75 for Left), while Ctrl gives 115 and Alt 155. An unrecognised sequence is swallowed
// whole as one Unknown, so in "[99~x" just the "x" is left over. A control byte or a character
// that breaks a sequence off is still decoded itself: "[1;" and Enter give Unknown and 13.
// Literals such as "\x1b" "1" are split because a hex escape would take in the following digit.
INSTANTIATE_TEST_SUITE_P(
    Keys, Decoder,
    ::testing::Values(
        DecodeCase{"Characters", "aZ~ ", {Char('a'), Char('Z'), Char('~'), Char(' ')}},
        DecodeCase{"EnterIsCrAndCtrlJIsLf", "\r\n", {Char(13), Char(10)}},
        DecodeCase{"BackspaceIsDelOrBs", "\x7f\x08", {Char(8), Char(8)}},
        DecodeCase{"ControlCodes", std::string("\x01\x03\x14\x1c\x1d\x1e\x1f", 7),
                   {Char(1), Char(3), Char(20), Char(28), Char(29), Char(30), Char(31)}},
        DecodeCase{"NulIsCtrlTwo", std::string(1, '\0'), {Extended(3)}},
        DecodeCase{"LoneEsc", "\x1b", {Char(27)}},
        DecodeCase{"TwoEscs", "\x1b\x1b", {Char(27), Char(27)}},
        DecodeCase{"XtermCursorKeys", "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F",
                   {Extended(72), Extended(80), Extended(77), Extended(75), Extended(71), Extended(79)}},
        DecodeCase{"ApplicationCursorKeys", "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
                   {Extended(72), Extended(80), Extended(77), Extended(75), Extended(71), Extended(79)}},
        DecodeCase{"EditingKeypad", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
                   {Extended(71), Extended(82), Extended(83), Extended(79), Extended(73), Extended(81),
                    Extended(71), Extended(79)}},
        DecodeCase{"XtermCtrlForms", "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[1;5H\x1b[5;5~\x1b[6;5~\x1b[1;5A\x1b[1;5B",
                   {Extended(115), Extended(116), Extended(117), Extended(119), Extended(132), Extended(118),
                    Extended(141), Extended(145)}},
        DecodeCase{"XtermShiftAndAltForms", "\x1b[1;2D\x1b[2;2~\x1b[1;3D\x1b[3;3~\x1b[1;7A",
                   {Extended(75), Extended(82), Extended(155), Extended(163), Extended(152)}},
        DecodeCase{"RxvtForms", "\x1bOd\x1bOc\x1b[8^\x1b[7^\x1b[5^\x1b[a\x1b\x1b[D\x1b[3$",
                   {Extended(115), Extended(116), Extended(117), Extended(119), Extended(132), Extended(72),
                    Extended(155), Extended(83)}},
        DecodeCase{"FunctionKeys", "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~",
                   {Extended(59), Extended(62), Extended(63), Extended(68), Extended(133), Extended(134)}},
        DecodeCase{"RxvtAndLinuxFunctionKeys", "\x1b[11~\x1b[14~\x1b[[A\x1b[[E\x1b[25~\x1b[34~",
                   {Extended(59), Extended(62), Extended(59), Extended(63), Extended(86), Extended(93)}},
        DecodeCase{"ModifiedFunctionKeys", "\x1b[1;2P\x1b[15;5~\x1b[24;3~\x1b[11^\x1b[23$\x1bO5Q",
                   {Extended(84), Extended(98), Extended(140), Extended(94), Extended(135), Extended(95)}},
        DecodeCase{"ShiftTab", "\x1b[Z", {Extended(15)}},
        DecodeCase{"AltWithCharacters", "\x1bx\x1bQ\x1b" "1\x1b" "0\x1b-\x1b=",
                   {Extended(45), Extended(16), Extended(120), Extended(129), Extended(130), Extended(131)}},
        DecodeCase{"AltWithIntroducerAlone", "\x1b[", {Extended(26)}},
        DecodeCase{"UnknownSequencesLeakNoBytes", "\x1b[99~x\x1b[?1;2cy\x1b[200~\x1b[E\x1bOzw",
                   {Unknown, Char('x'), Unknown, Char('y'), Unknown, Unknown, Unknown, Char('w')}},
        DecodeCase{"UnfinishedSequenceIsOneKey", "\x1b[1;5", {Unknown}},
        DecodeCase{"BrokenSequenceGivesWayToControl", "\x1b[1;\r", {Unknown, Char(13)}},
        DecodeCase{"KeysAroundASequence", "ab\x1b[Dc", {Char('a'), Char('b'), Extended(75), Char('c')}},
        DecodeCase{"Utf8InCodePage437", "\xc3\xa9\xe2\x96\x91\xc2\xa0", {Char(130), Char(176), Char(255)}},
        DecodeCase{"Utf8OutsideCodePage437", "\xe2\x82\xac\xf0\x9f\x98\x80z", {Unknown, Unknown, Char('z')}},
        DecodeCase{"MalformedUtf8", "\xc3(\xff\xe0\x81\x81", {Unknown, Char('('), Unknown, Unknown}},
        DecodeCase{"UnfinishedUtf8", "\xe2\x96", {Unknown}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both sides of the wait. One unit short of EscapeWait the Esc is still held, and "[D"
// completes it to Left, 75. After the full wait it is delivered as 27.
TEST(EscapeTiming, LoneEscWaitsForTheRestOfASequence) {
  Keys::Reset();
  std::vector<Key> out;
  Keys::Feed("\x1b", out);
  Keys::Quiet(Keys::EscapeWait - 1, out);
  EXPECT_TRUE(out.empty()) << "too early to tell Esc from a sequence";
  // An empty result alone could also mean that the Esc was lost; this shows that it is being kept.
  EXPECT_TRUE(Keys::Holding());
  Keys::Feed("[D", out);
  EXPECT_EQ(Show(out), Show({Extended(75)}));

  // Only the collected keys are cleared. The decoder needs no reset, as the finished sequence left
  // nothing held.
  out.clear();
  Keys::Feed("\x1b", out);
  // Settles the Esc before the next byte. Fed together, Esc and "x" would give the single key
  // Extended(45).
  Keys::Quiet(Keys::EscapeWait, out);
  Keys::Feed("x", out);
  EXPECT_EQ(Show(out), Show({Char(27), Char('x')})) << "a letter after the wait is not Alt+x";
}

}  // namespace
