// Faults that must lose nothing, through the real program in a terminal: a
// signal or a full disk in the middle of a conversion, type-ahead beyond the
// terminal's own buffer, hundreds of conversions in a row, and the end of a
// redirected standard input at the menu.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "convert/cipher.h"
#include "driver/terminal.h"

namespace {

using E2e::ExitedWith;
using E2e::Terminal;
using std::chrono::milliseconds;

constexpr milliseconds Patient{60'000};

// Text lines of 0 to 120 printable characters, each ended by CR LF, until the
// text holds at least `size` bytes; the same seed gives the same text.
std::string GeneratedText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> length(0, 120);
  std::uniform_int_distribution<int> printable(32, 126);
  std::string text;
  while (text.size() < size) {
    for (int n = length(random); n > 0; --n) text += static_cast<char>(printable(random));
    text += "\r\n";
  }
  return text;
}

// What the destination holds for a source of CR LF lines: each line's bytes
// substituted, CR LF kept.
std::string Enciphered(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool lineEnd = text.compare(i, 2, "\r\n") == 0;
    if (lineEnd) {
      out += "\r\n";
      ++i;
    } else {
      out += static_cast<char>(EncipherCharacter(static_cast<unsigned char>(text[i])));
    }
  }
  return out;
}

// The characters of the lines of a CR LF text, line ends left out.
std::size_t CharactersOf(const std::string& text) {
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; (i = text.find("\r\n", i)) != std::string::npos; i += 2) ++lineEnds;
  return text.size() - 2 * lineEnds;
}

// The program the driver started: the one child of this process.
pid_t ChildPid() {
  DIR* proc = opendir("/proc");
  pid_t found = -1;
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent;
    rest >> state >> parent;
    if (parent == getpid()) found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

// A figure of /proc/PID/status in kB ("VmRSS", "VmStk"); -1 when absent.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

std::set<std::string> FilesIn(const std::string& directory) {
  std::set<std::string> names;
  DIR* d = opendir(directory.c_str());
  while (dirent* e = d ? readdir(d) : nullptr) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  if (d) closedir(d);
  return names;
}

// The program started in a scratch directory.
struct Session {
  E2e::ScratchDirectory dir;
  Terminal t;

  explicit Session(E2e::Launch launch = {}) : t(Prepared(launch, dir)) {}

  static E2e::Launch Prepared(E2e::Launch launch, const E2e::ScratchDirectory& dir) {
    if (launch.program.empty()) launch.program = LUMIVANE_BINARY;
    launch.directory = dir.Path();
    return launch;
  }

  // A digit that arrives during the banner's wait ends it and stands typed in the menu.
  void PassBanner(std::string_view digit) {
    ASSERT_TRUE(t.WaitForText(12, 33, "UMIVANE 2.0"));
    t.Send(digit);
    ASSERT_TRUE(t.WaitUntil(
        [digit](const Terminal& s) {
          return s.Text(14, 25, 8) == "3 - Quit" && s.Text(17, 25, 3) == "? " + std::string(digit);
        },
        "the menu", Patient));
  }

  // Takes the choice typed in the menu and names the two files.
  void Convert(char choice, const std::string& source, const std::string& destination) {
    t.Send("\r");
    const std::string prompt = choice == '1' ? "Name of file to encrypt: ? " : "Name of file to decrypt: ? ";
    ASSERT_TRUE(t.WaitForText(10, 15, prompt));
    t.Send(source + "\r");
    ASSERT_TRUE(t.WaitForText(12, 15, "Name of destination file: ? "));
    t.Send(destination + "\r");
  }

  // The running figure, once it shows more than `least` characters converted.
  long FigurePast(long least) {
    long figure = -1;
    t.WaitUntil(
        [&](const Terminal& s) {
          const std::string digits = s.Text(18, 63, 10);
          figure = digits[0] >= '0' && digits[0] <= '9' ? std::stol(digits) : -1;
          return figure > least;
        },
        "the running figure", Patient);
    return figure;
  }

  bool AtReport(int lines) {
    const std::string figure = "The total number of lines converted is  " + std::to_string(lines) + " .";
    return t.WaitUntil(
        [&](const Terminal& s) {
          // The last row drawn too: the wait begins right after it.
          return s.Text(10, 10, 36) == "The file was successfully converted." &&
                 s.Text(14, 10, static_cast<int>(figure.size())) == figure &&
                 s.RowText(16).find(" bytes.") != std::string::npos;
        },
        "the report", Patient);
  }

  // "3" typed into the menu's entry, then the quit sequence to its end.
  void QuitFromReport(int lines) {
    ASSERT_TRUE(AtReport(lines));
    t.Send("3\r");
    ASSERT_TRUE(t.WaitForText(4, 5, "Lumivane Version 2.0", Patient));
    EXPECT_EQ(t.WaitForExit(Patient), ExitedWith(0));
  }
};

int LinesOf(const std::string& text) {
  int n = 0;
  for (std::size_t i = 0; (i = text.find("\r\n", i)) != std::string::npos; i += 2) ++n;
  return n;
}

class EndingSignal : public ::testing::TestWithParam<int> {};

// The signal comes while the program's screen output is held back by the
// terminal, a few thousand lines into a file of some 65,000.
TEST_P(EndingSignal, KeepsEveryLineConvertedBeforeIt) {
  const int signal = GetParam();
  Session s;
  const std::string source = GeneratedText(4 << 20, 7);
  E2e::WriteFile(s.dir.File("big.txt"), source);
  s.PassBanner("1");
  s.Convert('1', "big.txt", "out.txt");
  const long figure = s.FigurePast(20'000);
  s.t.Signal(signal);
  EXPECT_EQ(s.t.WaitForExit(Patient), ExitedWith(128 + signal));

  EXPECT_EQ(E2e::ModesDifference(s.t.ModesAtStart(), s.t.Modes()), "");
  EXPECT_EQ(E2e::ReadFile(s.dir.File("big.txt")), source);
  const std::string destination = E2e::ReadFile(s.dir.File("out.txt"));
  const std::string expected = Enciphered(source);
  ASSERT_LT(destination.size(), expected.size()) << "the signal came after the conversion";
  EXPECT_TRUE(destination.ends_with("\r\n"));
  EXPECT_EQ(destination, expected.substr(0, destination.size())) << "the lines written are not the source's, whole";
  EXPECT_GE(CharactersOf(destination), static_cast<std::size_t>(figure));
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, EndingSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return info.param == SIGTERM ? "Sigterm" : "Sighup"; });

// A file-size limit makes a write-out short: the file keeps every byte the
// host took, and the program ends with "Disk full" like any failure.
TEST(FullDisk, KeepsWhatWasWrittenAndEndsWithDiskFull) {
  constexpr std::size_t Limit = 100'000;  // not a multiple of the 512-byte write-out
  Session s({.program = "/usr/bin/prlimit", .arguments = {"--fsize=" + std::to_string(Limit), "--", LUMIVANE_BINARY}});
  const std::string source = GeneratedText(1 << 20, 11);
  E2e::WriteFile(s.dir.File("big.txt"), source);
  s.PassBanner("1");
  s.Convert('1', "big.txt", "out.txt");
  ASSERT_TRUE(s.t.WaitUntil(
      [](const Terminal& s) {
        for (int row = 1; row <= 25; ++row) {
          if (s.RowText(row).starts_with("Disk full in module LUMIVAN  at address ")) return true;
        }
        return false;
      },
      "the Disk full report", Patient));
  EXPECT_EQ(s.t.SendUntilExit("k"), ExitedWith(0));
  EXPECT_EQ(E2e::ModesDifference(s.t.ModesAtStart(), s.t.Modes()), "");
  EXPECT_EQ(E2e::ReadFile(s.dir.File("out.txt")), Enciphered(source).substr(0, Limit));
  EXPECT_EQ(E2e::ReadFile(s.dir.File("big.txt")), source);
}

// Keys typed while a file is converted, more than the terminal's own input
// buffer holds and with escape sequences among them, all reach the entries
// that follow, in order: the next menu, and a name built by typing and
// deleting hundreds of times.
TEST(TypeAhead, BeyondTheTerminalsBufferReachesTheNextEntriesInOrder) {
  Session s;
  const std::string source = GeneratedText(3 << 20, 5);
  E2e::WriteFile(s.dir.File("plain.txt"), source);
  s.PassBanner("1");
  s.Convert('1', "plain.txt", "secret.txt");

  std::string typed = "2\rsecret.txt\r";
  for (int i = 0; i < 400; ++i) typed += "ab\x1b[D\x1b[3~\x1b[D\x1b[3~\x1b[H\x1b[F";  // each leaves the line empty
  typed += "back.txt";
  ASSERT_GT(typed.size(), 8192u);
  s.t.Send(typed);

  ASSERT_TRUE(s.AtReport(LinesOf(source)));
  s.t.Send("\r");  // ends the report's wait, after all that was typed
  ASSERT_TRUE(s.t.WaitForText(18, 40, "Characters converted:", Patient));
  ASSERT_TRUE(s.t.WaitForText(10, 15, "Name of file to decrypt: ? secret.txt", Patient));
  EXPECT_EQ(s.t.Text(12, 15, 37), "Name of destination file: ? back.txt ");
  ASSERT_NO_FATAL_FAILURE(s.QuitFromReport(LinesOf(source)));

  EXPECT_EQ(FilesIn(s.dir.Path()), (std::set<std::string>{"plain.txt", "secret.txt", "back.txt"}));
  EXPECT_EQ(E2e::ReadFile(s.dir.File("secret.txt")), Enciphered(source));
  EXPECT_EQ(E2e::ReadFile(s.dir.File("back.txt")), source);
}

// Hundreds of conversions without quitting: the menu comes back each time
// with neither memory nor stack growing, and one quit ends it all.
TEST(ManyConversions, KeepMemoryAndStackFlat) {
  constexpr int Rounds = 300;
  constexpr int Settled = 30;  // by then every buffer the program keeps has been made
  Session s;
  // Two sources of different length tell one report from the one before it.
  E2e::WriteFile(s.dir.File("a.txt"), "one\r\ntwo\r\nthree\r\n");
  E2e::WriteFile(s.dir.File("b.txt"), "one\r\ntwo\r\nthree\r\nfour\r\n");
  s.PassBanner("1");
  s.t.Send("\r");
  const pid_t pid = ChildPid();
  ASSERT_GT(pid, 0);
  long rssSettled = 0, stackSettled = 0;
  for (int round = 1; round <= Rounds; ++round) {
    const bool even = round % 2 == 0;
    ASSERT_TRUE(s.t.WaitForText(10, 15, "Name of file to encrypt: ? ", Patient));
    s.t.Send(std::string(even ? "b.txt" : "a.txt") + "\rout.txt\r");
    ASSERT_TRUE(s.AtReport(even ? 4 : 3)) << "round " << round;
    if (round == Settled) {
      rssSettled = StatusKb(pid, "VmRSS");
      stackSettled = StatusKb(pid, "VmStk");
    }
    if (round < Rounds) s.t.Send("1\r");  // ends the report's wait; the menu takes it
  }
  const long rss = StatusKb(pid, "VmRSS");
  const long stack = StatusKb(pid, "VmStk");
  EXPECT_LE(rss - rssSettled, 256) << "kB of resident memory gained over " << Rounds - Settled << " conversions";
  EXPECT_EQ(stack, stackSettled) << "kB of stack";
  ASSERT_NO_FATAL_FAILURE(s.QuitFromReport(4));
  EXPECT_EQ(s.t.Text(4, 5, 20), "Lumivane Version 2.0");
}

// Standard input at its end while the menu waits for a key: the failure is
// reported and the program ends, having slept through the banner's wait
// rather than spun.
TEST(EndOfInput, AtTheMenuEndsWithInputPastEndOfFileWithoutSpinning) {
  E2e::ScratchDirectory scratch;
  const std::string cpuReport = scratch.File("cpu");
  Session s({.program = LUMIVANE_PROBE_DIR "/robust_cpu",
             .arguments = {cpuReport, LUMIVANE_BINARY},
             .standardInputFile = "/dev/null"});
  ASSERT_TRUE(s.t.WaitUntil(
      [](const Terminal& s) {
        for (int row = 1; row <= 25; ++row) {
          if (s.RowText(row).starts_with("Input past end of file in module LUMIVAN  at address ")) return true;
        }
        return false;
      },
      "the report of the input's end", Patient));
  EXPECT_EQ(s.t.WaitForExit(Patient), ExitedWith(0));
  EXPECT_EQ(E2e::ModesDifference(s.t.ModesAtStart(), s.t.Modes()), "");
  std::ifstream report(cpuReport);
  double cpuSeconds = -1;
  report >> cpuSeconds;
  ASSERT_GE(cpuSeconds, 0) << "no CPU figure";
  EXPECT_LT(cpuSeconds, 0.5) << "CPU seconds over a run of about five seconds";
}

}  // namespace
