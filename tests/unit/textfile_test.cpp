// Sequential text files: the line rules, what a destination holds, the devices, and every stop a user can meet.
#include <fcntl.h>
#include <poll.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/internal.h"
#include "support/scratch.h"
#include "support/script_host.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using Scratch::Contents;
using Scratch::Put;

// Every line of a source, asking TextFile::AtEnd (twice, as the answer must not
// change) before each line.
std::vector<std::string> ReadAllLines(const std::string& name) {
  // AtEnd is asked before each ReadLine because reading past the end stops the program with
  // failure 62. Channel 1 must be free on entry and is free again on return.
  TextFile::OpenForInput(name, 1);
  std::vector<std::string> lines;
  for (;;) {
    const bool atEnd = TextFile::AtEnd(1);
    EXPECT_EQ(TextFile::AtEnd(1), atEnd) << "asking twice gives the same answer";
    if (atEnd) break;
    lines.push_back(TextFile::ReadLine(1));
  }
  TextFile::Close({1});
  return lines;
}

// The report goes on with an address that changes with the calling place, so most tests compare
// only this beginning.
std::string ReportStart(const std::string& message) { return "\r\n" + message + " in module LUMIVAN  at address "; }

// Runs a body that must stop the program and checks the failure and its report.
void ExpectStop(const std::function<void()>& body, int number, const std::string& message) {
  // RunToExit gives 0 for a numbered failure as well, so the number is taken from FatalStop. The
  // rfind from position 0 succeeds only if the output begins with the report, which rules out
  // anything printed before it.
  EXPECT_EQ(ScriptHost::RunToExit(body), 0);
  EXPECT_EQ(FatalStop::CurrentFailure(), FatalStop::NumberedClass | number);
  EXPECT_EQ(ScriptHost::StandardOutput().rfind(ReportStart(message), 0), 0u) << ScriptHost::StandardOutput();
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As on the real host: a file-size limit or a closed pipe is a failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    // With both signals ignored, write returns an error (EFBIG or EPIPE) that the file code can
    // report; by default either signal would kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    Fresh();
  }

  void TearDown() override {
    TextFile::Reset();
    // An immutable file cannot be deleted, even by root, so the flag must go before the scratch
    // directory is given up. TearDown runs before the members are destroyed.
    for (const std::string& path : immutable_) SetImmutable(path, false);
  }

  // Every service back to its start; the report goes to standard output, without a key wait.
  static void Fresh() { ScriptHost::Install({.standardInputIsConsole = false, .standardOutputIsConsole = false}); }

  // Opening for reading is enough to change the flags, and the only way in once the file is
  // immutable. The old flags are read first so that just one bit changes. False means that the
  // file is missing or that the file system or the user's rights do not allow the change.
  static bool SetImmutable(const std::string& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }

  // A file nobody may write: without permission bits for an ordinary user;
  // for root, who ignores them, marked immutable where the file system allows it.
  bool MakeReadOnly(const std::string& path) {
    if (geteuid() != 0) return chmod(path.c_str(), 0444) == 0;
    if (!SetImmutable(path, true)) return false;
    // Noted only after the flag was really set; TearDown clears it for each path in this list.
    immutable_.push_back(path);
    return true;
  }

  // Must be declared before dir_, which is initialised from its path, as members are built in the
  // order of declaration.
  Scratch::WorkingDirectory scratch_;
  const std::string dir_ = scratch_.Path().string();
  std::vector<std::string> immutable_;
};

struct LineCase {
  const char* what;
  // Cases with a NUL need the s suffix, since a plain literal would end at the first NUL. Some
  // literals are split because a hex escape takes every hex digit that follows: "\x1Aabc" would be
  // one escape.
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(TextFileTest, LineRules) {
  // A CR ends a line unless the last kept byte of that line is an LF, and an LF right after an
  // ending CR is swallowed with it. In "x\n\r\ry" the first CR follows an LF and is kept; the
  // second follows a CR and ends the line, giving "x\n\r" and "y". A dropped NUL does not count as
  // a last byte, so "x\n\0\ry\r" keeps its first CR too.
  const LineCase cases[] = {
      {"an empty file", "", {}},
      {"no line end", "xyz", {"xyz"}},
      {"CR LF after the last line", "xyz\r\n", {"xyz"}},
      {"an empty line", "xyz\r\n\r\n", {"xyz", ""}},
      {"a lone CR ends a line", "x\ry", {"x", "y"}},
      {"a CR at the end of the file", "x\r", {"x"}},
      {"CR CR LF", "x\r\r\ny", {"x", "", "y"}},
      {"an LF alone stays in the line", "x\ny\r\n", {"x\ny"}},
      {"LF line ends make one line", "a\nb\nc\n", {"a\nb\nc\n"}},
      {"a CR straight after a kept LF is kept", "x\n\ry\r\n", {"x\n\ry"}},
      {"a run of LFs, then a CR", "x\n\n\ry\rz", {"x\n\n\ry", "z"}},
      {"a CR after a kept CR ends the line", "x\n\r\ry", {"x\n\r", "y"}},
      {"a dropped NUL leaves the CR after an LF kept", "x\n\0\ry\r"s, {"x\n\ry"}},
      {"an LF after a line's CR LF begins the next line", "x\r\n\ny\r\n", {"x", "\ny"}},
      {"NUL bytes vanish", "a\0b\0\r\n\0c"s, {"ab", "c"}},
      {"NULs only make one empty line", "\0\0\0"s, {""}},
      {"1Ah ends the input", "xyz\x1Auvw\r\n", {"xyz"}},
      {"1Ah at once", "\x1A" "abc", {}},
      {"1Ah after a line end", "ab\r\n\x1A\r\n", {"ab"}},
      {"1Ah after a CR", "ab\r\x1A" "cd", {"ab"}},
      {"other bytes unchanged", "\x01\x09\x0B\x0C\x1B\x7F\x80\xE9\xFF\r\n", {"\x01\x09\x0B\x0C\x1B\x7F\x80\xE9\xFF"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Put("source.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("source.txt"), c.lines);
  }
}

TEST_F(TextFileTest, LongLinesAreDeliveredWhole) {
  // The lengths lie on both sides of 256, above 512 (the size in which the output tests see data
  // written), and at 32767, the longest line accepted.
  for (const std::size_t length : {255u, 256u, 600u, 32767u}) {
    SCOPED_TRACE(length);
    Fresh();
    std::string line;
    // The repeating alphabet makes a lost, doubled or swapped stretch visible, which a line of one
    // letter would hide except for its length.
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + i % 26);
    // The short second line shows that reading goes on directly behind the CR LF of the long one.
    Put("long.txt", line + "\r\nnext");
    EXPECT_EQ(ReadAllLines("long.txt"), (std::vector<std::string>{line, "next"}));
  }
}

TEST_F(TextFileTest, DestinationHoldsEachLineAndCrLfByteForByte) {
  // Holds every byte from 1 to 31 and from 128 to 255, with CR, LF and 1Ah among them. They must
  // reach a disk file unchanged, although a reader would treat some of them as line ends or as the
  // end.
  std::string controlsAndHigh;
  for (int c = 1; c < 32; ++c) controlsAndHigh += static_cast<char>(c);
  for (int c = 128; c < 256; ++c) controlsAndHigh += static_cast<char>(c);
  const std::vector<std::string> lines = {"plain", "", controlsAndHigh, std::string(700, 'w'), "\x1A" "after"};
  TextFile::OpenForOutput("dest.txt", 2);
  std::string expected;
  for (const std::string& line : lines) {
    TextFile::WriteLine(2, line);
    expected += line + "\r\n";
  }
  TextFile::Close({2});
  EXPECT_EQ(Contents("dest.txt"), expected);
}

TEST_F(TextFileTest, ExistingDestinationKeepsItsBytesUntilTheFirstWriteOut) {
  const std::string old(1000, 'o');
  Put("dest.txt", old);
  TextFile::OpenForOutput("dest.txt", 2);
  EXPECT_EQ(Contents("dest.txt"), old) << "opening does not shorten it";
  const std::string line(100, 'n');
  std::string written;
  for (int i = 0; i < 5; ++i) {
    TextFile::WriteLine(2, line);
    written += line + "\r\n";
  }
  EXPECT_EQ(written.size(), 510u);
  EXPECT_EQ(Contents("dest.txt"), old) << "510 bytes still wait in the buffer";
  // Each line takes 102 bytes. Five make 510 and fit in the 512-byte buffer; the sixth brings the
  // total to 612, so 512 go out and 100 wait for the close.
  TextFile::WriteLine(2, line);
  written += line + "\r\n";
  EXPECT_EQ(Contents("dest.txt"), written.substr(0, 512)) << "the first write-out empties the file first";
  TextFile::Close({2});
  EXPECT_EQ(Contents("dest.txt"), written);

  Put("other.txt", old);
  TextFile::OpenForOutput("other.txt", 3);
  // No write-out ever happened here, so the close itself has to empty the old 1000 bytes.
  TextFile::Close({3});
  EXPECT_EQ(Contents("other.txt"), "") << "a destination written nothing is emptied";
}

TEST_F(TextFileTest, LengthAfterAtEndAndOfAnOutputChannel) {
  std::string source;
  for (int i = 0; i < 100; ++i) source += "line" + std::to_string(1000 + i) + "\r\n";
  // "line1000" to "line1099" are eight characters each, ten with CR LF, so 100 lines make 1000
  // bytes.
  ASSERT_EQ(source.size(), 1000u);
  Put("source.txt", source);
  TextFile::OpenForInput("source.txt", 1);
  EXPECT_EQ(TextFile::Length(1), 1000);
  // This answer may need bytes from the file. The checks below make sure that neither the length
  // nor the next line shifts because of it.
  EXPECT_FALSE(TextFile::AtEnd(1));
  EXPECT_EQ(TextFile::Length(1), 1000) << "the filled buffer does not change the length";
  EXPECT_EQ(TextFile::ReadLine(1), "line1000") << "the next line still starts at the first byte";

  TextFile::OpenForOutput("dest.txt", 2);
  TextFile::WriteLine(2, "abc");
  TextFile::WriteLine(2, "de");
  // "abc" and "de" with their line ends are 5 + 4 bytes. Nothing was closed, so finding them in
  // the file proves that Length wrote them out.
  EXPECT_EQ(TextFile::Length(2), 9) << "the buffer is written out first";
  EXPECT_EQ(Contents("dest.txt"), "abc\r\nde\r\n");
  TextFile::Close({1, 2});
}

TEST_F(TextFileTest, CloseGoesFromTheLastListedToTheFirst) {
  // Channel 1 writes to a pipe whose reader is gone ("Device I/O error"),
  // channel 2 to a file under a size limit of 0 ("Disk full"); each holds one
  // unwritten byte, so the order of the two reports is the order of the closes.
  rlimit saved{};
  // The limit holds for the whole process, so the old value is kept and put back after every
  // round.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct Order {
    std::function<void()> close;
    std::vector<std::string> reports;
  };
  const Order orders[] = {
      {[] { TextFile::Close({1, 2}); }, {"Disk full", "Device I/O error"}},
      {[] { TextFile::Close({2, 1}); }, {"Device I/O error", "Disk full"}},
      {[] { TextFile::Close(); }, {"Disk full", "Device I/O error"}},
  };
  for (const Order& order : orders) {
    Fresh();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The /dev/fd path opens the pipe a second time, so channel 1 has its own descriptor and the
    // test can close both of its ends.
    TextFile::OpenForOutput("/dev/fd/" + std::to_string(pipeEnds[1]), 1);
    TextFile::OpenForOutput("limited.txt", 2);
    TextFile::WriteLine(1, "");  // the CR goes through, the LF waits
    TextFile::WriteLine(2, "x");
    // Closed only after the line was written: the CR that went through needed a reader, and the
    // waiting LF must meet none.
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    rlimit none = saved;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // but could not undo a lowered hard limit.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    // The first failed close ends the program, and the end of the program closes what is still
    // open. This is how the second failure gets its report as well.
    ScriptHost::RunToExit(order.close);
    // Restored before any check, so that output of the test run itself is not cut off by the
    // limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    const std::string out = ScriptHost::StandardOutput();
    const std::size_t first = out.find(ReportStart(order.reports[0]));
    const std::size_t second = out.find(ReportStart(order.reports[1]));
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_NE(second, std::string::npos) << out;
    EXPECT_LT(first, second) << out;
  }
}

TEST_F(TextFileTest, FullDiskKeepsEveryWrittenOutLine) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  std::vector<std::string> lines;
  std::string stream;
  for (int i = 0; i < 40; ++i) {
    // Eight characters and 90 dots make 98, and CR LF brings each line to 100 bytes.
    lines.push_back("line " + std::to_string(100 + i) + std::string(90, '.'));
    stream += lines.back() + "\r\n";
  }
  std::size_t linesGiven = 0;
  const auto body = [&] {
    TextFile::OpenForOutput("dest.txt", 2);
    for (const std::string& line : lines) {
      TextFile::WriteLine(2, line);
      // Counted after WriteLine has returned, so the line at which the program stops is not
      // included.
      ++linesGiven;
    }
    TextFile::Close({2});
  };
  // Room for 20 lines of 100 bytes: the fourth write-out of 512 bytes falls short.
  rlimit limited = saved;
  // Three write-outs take 1536 bytes. The fourth would end at 2048, so only 464 of its bytes fit.
  // It becomes due while the 21st line is being added, when the total passes 2048.
  limited.rlim_cur = 2000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  ExpectStop(body, 61, "Disk full");
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(linesGiven, 20u) << "the stop came with the 21st line, at the write-out that did not fit";
  // The part of the last write-out that did fit stays in the file, and 2000 bytes are exactly 20
  // whole lines.
  EXPECT_EQ(Contents("dest.txt"), stream.substr(0, 2000));
}

TEST_F(TextFileTest, TheEndOfTheProgramWritesOutWhatWaits) {
  Put("source.txt", "a\r\nb\r\n");
  const auto body = [] {
    TextFile::OpenForInput("source.txt", 1);
    TextFile::OpenForOutput("dest.txt", 2);
    // Only the failure ends this loop. The third ReadLine stops before WriteLine is reached, with
    // two lines still in the buffer of channel 2.
    for (;;) TextFile::WriteLine(2, TextFile::ReadLine(1));
  };
  ExpectStop(body, 62, "Input past end of file");
  // There was no Close in the body, so these six bytes were written out by the program's end.
  EXPECT_EQ(Contents("dest.txt"), "a\r\nb\r\n");
}

TEST_F(TextFileTest, TerminationBetweenLinesKeepsEveryWholeLine) {
  TextFile::OpenForOutput("dest.txt", 2);
  TextFile::WriteLine(2, "one");
  // Setting the flag by hand stands for a signal that arrived between two lines. The next
  // WriteLine must notice it before it takes "two" into the buffer, or a line would follow "one"
  // in the file.
  Host::terminateSignal = SIGTERM;
  // Unlike a numbered failure, termination shows in the exit status: 128 + 15 = 143.
  EXPECT_EQ(ScriptHost::RunToExit([] { TextFile::WriteLine(2, "two"); }), 128 + SIGTERM);
  EXPECT_EQ(Contents("dest.txt"), "one\r\n");
}

struct StopCase {
  const char* what;
  std::function<void()> body;
  int number;
  const char* message;
};

TEST_F(TextFileTest, StopsAUserCanMeet) {
  // A body that needs an open source calls this first. It captures nothing, so the cases can copy
  // it with [=] and run it after their own Fresh.
  const auto openSource = [] {
    Put("source.txt", "line\r\n");
    TextFile::OpenForInput("source.txt", 1);
  };
  // Some cases also fix which failure wins. A missing file is 53, but a missing directory on the
  // way is 76; the pipe device with channel 0 stops for the channel, 52, and not for the device,
  // 68.
  const StopCase cases[] = {
      {"a missing source", [] { TextFile::OpenForInput("missing.txt", 1); }, 53, "File not found"},
      {"a source in a missing directory", [] { TextFile::OpenForInput("nodir/x.txt", 1); }, 76, "Path not found"},
      {"a destination in a missing directory", [] { TextFile::OpenForOutput("nodir/x.txt", 2); }, 76,
       "Path not found"},
      {"a file used as a directory",
       [] {
         // Here the host finds a path part that exists but is no directory. The user gets the same
         // failure as for a missing directory.
         Put("plain", "x");
         TextFile::OpenForInput("plain/x.txt", 1);
       },
       76, "Path not found"},
      {"a directory as source",
       [] {
         fs::create_directory("sub");
         TextFile::OpenForInput("sub", 1);
       },
       75, "Path/File access error"},
      {"a directory as destination",
       [] {
         fs::create_directory("sub");
         TextFile::OpenForOutput("sub", 2);
       },
       75, "Path/File access error"},
      {"an empty source name", [] { TextFile::OpenForInput("", 1); }, 52, "Bad file name or number"},
      {"an empty destination name", [] { TextFile::OpenForOutput("", 2); }, 52, "Bad file name or number"},
      {"channel 0", [] { TextFile::OpenForOutput("dest.txt", 0); }, 52, "Bad file name or number"},
      {"channel 256", [] { TextFile::OpenForOutput("dest.txt", 256); }, 52, "Bad file name or number"},
      {"a channel already open",
       [=] {
         openSource();
         TextFile::OpenForOutput("dest.txt", 1);
       },
       55, "File already open"},
      {"a name part longer than the host allows", [] { TextFile::OpenForOutput(std::string(256, 'n'), 2); }, 64,
       "Bad file name"},
      {"a path longer than the host allows",
       [] {
         // Each part is a single letter, so only the total length breaks the host's limit. The
         // case before it does the reverse: a short path with one part of 256 characters.
         std::string name;
         while (name.size() <= PATH_MAX) name += "d/";
         TextFile::OpenForOutput(name + "x", 2);
       },
       64, "Bad file name"},
      {"reading past the end",
       [=] {
         openSource();
         // Takes the only line of the source, so that the second call is the one that fails.
         TextFile::ReadLine(1);
         TextFile::ReadLine(1);
       },
       62, "Input past end of file"},
      {"a line of 32,768 bytes",
       [] {
         // One byte more than the longest line that LongLinesAreDeliveredWhole accepts.
         Put("long.txt", std::string(32768, 'q') + "\r\n");
         TextFile::OpenForInput("long.txt", 1);
         TextFile::ReadLine(1);
       },
       5, "Illegal function call"},
      {"the end asked of an output channel",
       [] {
         TextFile::OpenForOutput("dest.txt", 2);
         TextFile::AtEnd(2);
       },
       54, "Bad file mode"},
      {"a line read from an output channel",
       [] {
         TextFile::OpenForOutput("dest.txt", 2);
         TextFile::ReadLine(2);
       },
       54, "Bad file mode"},
      {"a line written to an input channel",
       [=] {
         openSource();
         TextFile::WriteLine(1, "x");
       },
       54, "Bad file mode"},
      {"a line read from a channel never opened", [] { TextFile::ReadLine(3); }, 52, "Bad file name or number"},
      {"a line written to channel 0", [] { TextFile::WriteLine(0, "x"); }, 52, "Bad file name or number"},
      {"the length of a closed channel",
       [=] {
         openSource();
         // Channel 1 was valid until here; after the close it counts as never opened, which is
         // failure 52.
         TextFile::Close({1});
         TextFile::Length(1);
       },
       52, "Bad file name or number"},
      {"the end asked of a closed channel", [] { TextFile::AtEnd(1); }, 52, "Bad file name or number"},
      {"the screen device as source", [] { TextFile::OpenForInput("SCRN:", 1); }, 54, "Bad file mode"},
      {"the console device as source", [] { TextFile::OpenForInput("cons:", 1); }, 54, "Bad file mode"},
      {"a printer device as source", [] { TextFile::OpenForInput("LPT1:", 1); }, 54, "Bad file mode"},
      {"the length of the keyboard device",
       [] {
         TextFile::OpenForInput("KYBD:", 1);
         TextFile::Length(1);
       },
       5, "Illegal function call"},
      {"the length of the screen device",
       [] {
         TextFile::OpenForOutput("Scrn:", 2);
         TextFile::Length(2);
       },
       5, "Illegal function call"},
      {"the pipe device as source", [] { TextFile::OpenForInput("PIPE:", 1); }, 68, "Device unavailable"},
      {"the pipe device as destination", [] { TextFile::OpenForOutput("pipe:x", 2); }, 68, "Device unavailable"},
      {"a device with a bad channel", [] { TextFile::OpenForInput("PIPE:", 0); }, 52, "Bad file name or number"},
      {"the keyboard device as destination", [] { TextFile::OpenForOutput("KYBD:", 2); }, 54, "Bad file mode"},
      {"a full device as destination",
       [] {
         // Linux answers every write to this device with "no space left". As it is a device and
         // not a disk file, the user sees 57 and not 61, "Disk full".
         TextFile::OpenForOutput("/dev/full", 2);
         TextFile::WriteLine(2, "x");
       },
       57, "Device I/O error"},
      {"a read-only kernel file as destination", [] { TextFile::OpenForOutput("/sys/kernel/notes", 2); }, 75,
       "Path/File access error"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case closed channels and an empty output, which ExpectStop needs because it
    // compares from the first byte.
    Fresh();
    fs::remove_all("sub");
    ExpectStop(c.body, c.number, c.message);
  }
}

TEST_F(TextFileTest, ForbiddenCharactersComeBeforeTheChannelCheck) {
  // The colon is refused unless it ends a device word, so "a:b", "c:\\x" and "KYBDx:" all fail.
  // The last literal is split because "\x01b" would be read as the single byte 1Bh.
  for (const char* name : {"a+b", "a;b", "a|b", "a,b", "a=b", "a<b", "a>b", "a[b", "a]b", "a\"b", "a*b", "a?b",
                           "a:b", "c:\\x", "KYBDx:", "a\tb", "a\x01" "b"}) {
    SCOPED_TRACE(name);
    Fresh();
    // Channel 0 alone would give failure 52. Getting 64 shows that the name is checked first.
    ExpectStop([=] { TextFile::OpenForOutput(name, 0); }, 64, "Bad file name");
    EXPECT_FALSE(fs::exists(name));
  }
}

TEST_F(TextFileTest, ReadOnlyDestination) {
  Put("locked.txt", "keep\r\n");
  // Root passes over permission bits, and not every file system has the immutable flag, so the
  // case may be impossible to set up.
  if (!MakeReadOnly("locked.txt")) GTEST_SKIP() << "this file system cannot make a file read-only for root";
  ExpectStop([] { TextFile::OpenForOutput("locked.txt", 2); }, 75, "Path/File access error");
  // The refused open must leave the old bytes alone.
  EXPECT_EQ(Contents("locked.txt"), "keep\r\n");
}

TEST_F(TextFileTest, DestinationThatIsTheOpenSourceIsRefusedAndTheSourceKept) {
  const std::string source = "precious\r\n";
  Put("src.txt", source);
  fs::create_directory("sub");
  fs::create_symlink("src.txt", "symlink.txt");
  // Points back to the scratch directory, so "sub/dir-link/src.txt" reaches the source through a
  // linked directory.
  fs::create_symlink(dir_, "sub/dir-link");
  // A hard link is an equal second name with nothing to resolve, so no comparison of cleaned-up
  // paths could recognise it. The files themselves must be compared.
  fs::create_hard_link("src.txt", "hardlink.txt");
  for (const std::string& name : {"src.txt"s, "./src.txt"s, "sub/../src.txt"s, "sub\\..\\src.txt"s, ".//src.txt"s,
                                   dir_ + "/src.txt", "symlink.txt"s, "hardlink.txt"s, "sub/dir-link/src.txt"s}) {
    SCOPED_TRACE(name);
    Fresh();
    ExpectStop(
        [&] {
          TextFile::OpenForInput("src.txt", 1);
          TextFile::OpenForOutput(name, 2);
        },
        55, "File already open");
    // Opening the source for output would in the end empty it, so the refusal has to come before
    // its bytes are touched.
    EXPECT_EQ(Contents("src.txt"), source);
  }
}

TEST_F(TextFileTest, NamesAsTheHostSpellsThem) {
  fs::create_directory("sub");
  struct Spelling {
    // The name in the bytes of code page 437, as a user enters it; the other field is the UTF-8
    // name that must appear on disk. A backslash becomes a slash, and letter case is kept, so
    // "Mixed.TXT" and "mixed.txt" are two files.
    std::string typed;
    std::string host;
  };
  const Spelling spellings[] = {
      {"caf\x82.txt", "caf\xC3\xA9.txt"},  // é is 130 in code page 437
      {"\x8E\x99.txt", "\xC3\x84\xC3\x96.txt"},
      {"sub\\back.txt", "sub/back.txt"},
      {"sub/../top.txt", "top.txt"},
      {"Mixed.TXT", "Mixed.TXT"},
      {"mixed.txt", "mixed.txt"},
      {"KYBD", "KYBD"},  // a device word without its colon names a file
      {dir_ + "/sub/abs.txt", "sub/abs.txt"},
  };
  for (const Spelling& s : spellings) {
    SCOPED_TRACE(s.host);
    TextFile::OpenForOutput(s.typed, 2);
    // Each file holds its own typed name, so a name that led to the wrong file shows in the
    // contents.
    TextFile::WriteLine(2, s.typed);
    TextFile::Close({2});
    EXPECT_EQ(Contents(s.host), s.typed + "\r\n");
  }
  // Input must translate names in the same way as output, or the file just written would not be
  // found again.
  EXPECT_EQ(ReadAllLines("caf\x82.txt"), std::vector<std::string>{"caf\x82.txt"});
}

TEST_F(TextFileTest, APrinterTheHostLacksIsUnavailable) {
  int tried = 0;
  for (const char* word : {"LPT1:", "LPT2:", "LPT3:"}) {
    // Device words count from 1 and the host's nodes from 0: the "1" of "LPT1:" less one is "0",
    // giving /dev/lp0.
    const std::string node = "/dev/lp"s + static_cast<char>(word[3] - 1);
    // Where the node exists, opening it would depend on a real printer, so that word is left out.
    if (fs::exists(node)) continue;
    SCOPED_TRACE(word);
    ++tried;
    Fresh();
    ExpectStop([=] { TextFile::OpenForOutput(word, 2); }, 68, "Device unavailable");
  }
  if (tried == 0) GTEST_SKIP() << "this machine has every printer node";
}

TEST_F(TextFileTest, ScreenDeviceWritesAtTheCursor) {
  Console::SetPosition(3, 5);
  TextFile::OpenForOutput("SCRN:", 2);
  TextFile::WriteLine(2, "hello");
  TextFile::WriteLine(2, "x\xDB");
  TextFile::Close({2});
  // The line end moves the cursor to column 1 of the next row and leaves no CR or LF in the cells.
  // The two lines therefore end with the cursor at row 5, column 1.
  EXPECT_EQ(ScriptHost::RowText(3, 5, 9), "hello");
  EXPECT_EQ(ScriptHost::RowText(4, 1, 2), "x\xDB");
  EXPECT_EQ(Console::CursorRow(), 5);
  EXPECT_EQ(Console::CursorColumn(), 1);
}

TEST_F(TextFileTest, ConsoleDeviceLeavesOutByte255) {
  TextFile::OpenForOutput("CONS:", 2);
  TextFile::WriteLine(2, "a\xFF" "b\x01");
  TextFile::Close({2});
  // The fixture has standard output redirected at this point, so the control byte 1 goes through
  // and only byte 255 is missing.
  EXPECT_EQ(ScriptHost::StandardOutput(), "ab\x01\r\n") << "redirected: the bytes as they are";

  // Installed again with its defaults, which make standard output a console and clear what was
  // collected above.
  ScriptHost::Install();
  Console::SetPosition(7, 10);
  TextFile::OpenForOutput("cons:", 2);
  TextFile::WriteLine(2, "a\xFF" "b");
  TextFile::Close({2});
  // Byte 255 takes no cell either: "b" stands directly after "a", at column 11.
  EXPECT_EQ(ScriptHost::RowText(7, 10, 11), "ab") << "on the console: into the cells at the cursor";
  EXPECT_EQ(Console::CursorRow(), 8);
  EXPECT_EQ(Console::CursorColumn(), 1);
  EXPECT_EQ(ScriptHost::StandardOutput(), "");
}

TEST_F(TextFileTest, KeyboardDeviceReadsLinesEndedByEnter) {
  // The fixture turns the console input off, and this test needs it on for the typed keys.
  ScriptHost::Install();
  ScriptHost::Type("abc\rde\r");
  TextFile::OpenForInput("KYBD:", 1);
  // Asking for the end must not lose a key, as the first line is expected whole right after it.
  EXPECT_FALSE(TextFile::AtEnd(1));
  EXPECT_EQ(TextFile::ReadLine(1), "abc");
  EXPECT_EQ(TextFile::ReadLine(1), "de");
  // The Enter that ended the second line was taken too, so no key is left over for a later reader.
  EXPECT_EQ(ScriptHost::BytesLeft(), 0u);
}

// What the terminal's other side has received, once count bytes have come
// (the terminal hands them over on its own time) or nothing more comes.
std::string ReadFromMaster(int master, std::size_t count) {
  // Bytes may come in several pieces, so reading goes on until count is reached. Five seconds of
  // silence or a failed read ends the loop with a short result, which the caller's comparison then
  // reports.
  std::string got;
  pollfd p{master, POLLIN, 0};
  while (got.size() < count && poll(&p, 1, 5000) == 1) {
    char buffer[64];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

TEST_F(TextFileTest, HostCharacterDevices) {
  TextFile::OpenForInput("/dev/null", 1);
  EXPECT_TRUE(TextFile::AtEnd(1));
  // A character device has no size, and its length is given as 1, for the empty /dev/null as for
  // the terminal below.
  EXPECT_EQ(TextFile::Length(1), 1);
  TextFile::Close({1});

  // A terminal is switched to raw transfer while it is open: no translation of
  // the CR typed or the LF written, and 1Ah is an ordinary byte when read.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const int held = open(terminal.c_str(), O_RDWR | O_NOCTTY);  // keeps the terminal up between the opens
  ASSERT_GE(held, 0);
  termios modes{};
  ASSERT_EQ(tcgetattr(held, &modes), 0);
  const tcflag_t cookedOutput = modes.c_oflag;
  // Both translations must be on at the start; otherwise the later checks would pass even if the
  // terminal were never switched to raw.
  ASSERT_TRUE(cookedOutput & OPOST);
  ASSERT_TRUE(modes.c_iflag & ICRNL);
  // Left as it is, the terminal would give up a read after a second, so that a
  // missing switch to raw shows as a wrong line rather than a wait without end.
  modes.c_lflag &= ~ICANON;
  // With VMIN 0, VTIME counts tenths of a second from the start of the read, so 10 is one second.
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 10;
  ASSERT_EQ(tcsetattr(held, TCSANOW, &modes), 0);

  TextFile::OpenForInput(terminal, 1);
  EXPECT_EQ(TextFile::Length(1), 1);
  // Written only after the open, because a terminal translates input as it arrives: a CR sent
  // earlier would already have become an LF.
  ASSERT_EQ(write(master, "ab\x1A" "cd\r\n", 7), 7);
  EXPECT_EQ(TextFile::ReadLine(1), "ab\x1A" "cd");
  TextFile::Close({1});

  TextFile::OpenForOutput(terminal, 2);
  ASSERT_EQ(tcgetattr(held, &modes), 0);
  EXPECT_FALSE(modes.c_oflag & OPOST) << "raw while open";
  // On a terminal 1Ah is left out when writing, unlike in a disk file. What remains is x, y, LF
  // and the line's CR LF, the five bytes expected below.
  TextFile::WriteLine(2, "x\x1Ay\n");
  EXPECT_EQ(TextFile::Length(2), 1) << "and writes out its byte";
  // Without raw mode each LF would arrive as CR LF, and the result would differ.
  EXPECT_EQ(ReadFromMaster(master, 5), "xy\n\r\n");
  TextFile::Close({2});
  // Read through the held descriptor, since the channel's own one is closed by now.
  ASSERT_EQ(tcgetattr(held, &modes), 0);
  EXPECT_EQ(modes.c_oflag, cookedOutput) << "put back at the close";
  close(held);
  close(master);
}

TEST_F(TextFileTest, TheReportNamesTheCallersSite) {
  // More than 32767 bytes without a line end, so ReadLine stops with failure 5.
  Put("long.txt", std::string(40000, 'q'));
  // Passed on to both calls below, so the report must name this place and not the lines of the
  // calls themselves.
  const Site here = Site::current();
  ScriptHost::RunToExit([&] {
    TextFile::OpenForInput("long.txt", 1, here);
    TextFile::ReadLine(1, here);
  });
  // As the site is known, the whole report can be compared, down to its closing CR LF.
  EXPECT_EQ(ScriptHost::StandardOutput(), ReportStart("Illegal function call") + FatalStop::Location(here) + "\r\n");
}

}  // namespace
