// Drives the real program end to end and measures it: conversion speed with
// no terminal and in a pseudo-terminal beside tr and cat, the bytes it sends
// to the terminal, the CPU it uses while it waits, and its peak memory.
//
// Keys are sent at the moments the program waits (it sleeps in the kernel and
// its CPU time stands still), so that every timed wait is cut short by a key
// that arrives after it began; what start-up and quit still cost is measured
// on an empty file and taken off.
//
// Usage: bench_drive PROGRAM WORK_DIRECTORY
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "convert/cipher.h"
#include "text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string program, work;

struct ProcState {
  char state = '?';
  long ticks = 0;  // utime + stime
};

ProcState ReadProc(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(f, line);
  ProcState p;
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return p;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  rest >> p.state;
  for (int i = 4; i <= 13; ++i) rest >> field;
  long utime = 0, stime = 0;
  rest >> utime >> stime;
  p.ticks = utime + stime;
  return p;
}

double CpuSeconds(pid_t pid) { return static_cast<double>(ReadProc(pid).ticks) / sysconf(_SC_CLK_TCK); }

// How the program is run: its keyboard, and what counts its terminal output.
struct Child {
  pid_t pid = -1;
  int keys = -1;                       // where keys are written
  int master = -1;                     // the pseudo-terminal, or -1
  std::atomic<long long> screenBytes{0};
  std::thread reader;
};

// Waits until the program sleeps with its CPU time and its output standing
// still for 30 ms: it waits for a key.
std::string Command(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(f, name);
  return name;
}

void WaitIdle(Child& c) {
  // Not before the program runs: between fork and exec the child sleeps too.
  const std::string name = program.substr(program.rfind('/') + 1).substr(0, 15);
  while (Command(c.pid) != name || (c.master >= 0 && c.screenBytes == 0)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ProcState last = ReadProc(c.pid);
  long long lastBytes = c.screenBytes;
  int still = 0;
  while (still < 3) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const ProcState now = ReadProc(c.pid);
    const long long bytes = c.screenBytes;
    still = now.state == 'S' && now.ticks == last.ticks && bytes == lastBytes ? still + 1 : 0;
    last = now;
    lastBytes = bytes;
  }
}

void Send(Child& c, const std::string& keys) {
  if (write(c.keys, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::perror("keys");
}

// No terminal: a session of its own with no controlling terminal, keys from a pipe, output to a file.
void StartDetached(Child& c) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::exit(1);
  c.pid = fork();
  if (c.pid == 0) {
    setsid();
    dup2(pipeFds[0], 0);
    const int out = open((work + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    close(pipeFds[1]);
    if (chdir(work.c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), nullptr);
    _exit(127);
  }
  close(pipeFds[0]);
  c.keys = pipeFds[1];
}

// A pseudo-terminal of 80 x 25 whose output is read and counted as fast as it comes.
void StartInTerminal(Child& c) {
  c.master = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(c.master);
  unlockpt(c.master);
  const std::string slave = ptsname(c.master);
  c.pid = fork();
  if (c.pid == 0) {
    setsid();
    const int s = open(slave.c_str(), O_RDWR);
    winsize size{25, 80, 0, 0};
    ioctl(s, TIOCSWINSZ, &size);
    dup2(s, 0);
    dup2(s, 1);
    dup2(s, 2);
    if (chdir(work.c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), nullptr);
    _exit(127);
  }
  c.keys = c.master;
  c.reader = std::thread([&c] {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t n = read(c.master, buffer.data(), buffer.size());
      if (n > 0) {
        c.screenBytes += n;
      } else if (!(n < 0 && errno == EINTR)) {
        break;  // EIO: the program has gone
      }
    }
  });
}

rusage Finish(Child& c) {
  int status = 0;
  rusage usage{};
  wait4(c.pid, &status, 0, &usage);
  if (c.reader.joinable()) c.reader.join();
  if (c.master >= 0) close(c.master);
  if (c.master < 0) close(c.keys);
  return usage;
}

double RusageCpu(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Run {
  double total = 0;       // start to exit, seconds
  double pass = 0;        // destination's Enter to the report's wait
  long long bannerBytes = 0, menuBytes = 0, passBytes = 0, quitBytes = 0;
  long maxRssKb = 0;
};

// One whole session: the banner cut short, one encipherment of `source`, the report cut short, quit.
Run Session(bool inTerminal, const std::string& source) {
  Child c;
  Run r;
  const auto start = Clock::now();
  inTerminal ? StartInTerminal(c) : StartDetached(c);
  WaitIdle(c);  // the banner's wait
  r.bannerBytes = c.screenBytes;
  Send(c, "1");
  WaitIdle(c);  // the menu's entry, "1" typed
  r.menuBytes = c.screenBytes - r.bannerBytes;
  const long long beforePass = c.screenBytes;
  const auto passStart = Clock::now();
  Send(c, "\r" + source + "\rbench.out\r");
  WaitIdle(c);  // the report's wait
  r.pass = Seconds(Clock::now() - passStart);
  r.passBytes = c.screenBytes - beforePass;
  const long long beforeQuit = c.screenBytes;
  Send(c, "3");
  WaitIdle(c);
  Send(c, "\r");
  r.maxRssKb = Finish(c).ru_maxrss;
  r.quitBytes = c.screenBytes - beforeQuit;
  r.total = Seconds(Clock::now() - start);
  return r;
}

// Runs a command with its standard input and output redirected; seconds taken.
double Timed(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open(in.c_str(), O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return Seconds(Clock::now() - start);
}

// tr's two sets from the program's own table, in octal escapes.
std::vector<std::string> TrArguments() {
  std::string from, to;
  char octal[8];
  for (int c = 0; c < 256; ++c) {
    if (EncipherTable[c] == c) continue;
    std::snprintf(octal, sizeof octal, "\\%03o", c);
    from += octal;
    std::snprintf(octal, sizeof octal, "\\%03o", EncipherTable[c]);
    to += octal;
  }
  return {"tr", from, to};
}

// The CPU the program uses while it waits: ten seconds at the menu, the
// report's own ten-second wait, and the quit effect to its end.
void IdleCost() {
  Child c;
  StartInTerminal(c);
  WaitIdle(c);
  Send(c, "1");
  WaitIdle(c);
  double before = CpuSeconds(c.pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double menu = CpuSeconds(c.pid) - before;
  Send(c, "\rempty.txt\rbench.out\r");
  WaitIdle(c);
  before = CpuSeconds(c.pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  WaitIdle(c);  // the menu again, after the wait ran out
  const double report = CpuSeconds(c.pid) - before;
  Send(c, "3");
  WaitIdle(c);
  before = CpuSeconds(c.pid);
  const auto quitStart = Clock::now();
  Send(c, "\r");
  const double quit = RusageCpu(Finish(c)) - before;
  std::printf("Idle cost (CPU seconds, in a pseudo-terminal)\n");
  std::printf("  menu, 10 s            %8.3f\n", menu);
  std::printf("  report's wait, 10 s   %8.3f\n", report);
  std::printf("  quit effect, %4.1f s   %8.3f\n\n", Seconds(Clock::now() - quitStart), quit);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_drive PROGRAM WORK_DIRECTORY\n");
    return 2;
  }
  program = argv[1];
  work = argv[2];
  const std::string big = work + "/big.txt", empty = work + "/empty.txt";
  constexpr std::int64_t BigBytes = 64LL << 20;
  const std::int64_t lines = WriteGeneratedText(big, BigBytes);
  WriteGeneratedText(empty, 0);
  const double mb = static_cast<double>(BigBytes) / 1e6;
  std::printf("Input: %.1f MB, %lld CR LF lines of 0 to 120 printable characters (fixed seed)\n\n", mb,
              static_cast<long long>(lines));

  // Each timing is the best of three runs.
  const auto best = [](auto f) {
    double b = 1e300;
    for (int i = 0; i < 3; ++i) b = std::min(b, f());
    return b;
  };
  const double trSeconds = best([&] { return Timed(TrArguments(), big, work + "/tr.out"); });
  const double catSeconds = best([&] { return Timed({"cat"}, big, work + "/cat.out"); });
  Run bigRun[2], emptyRun[2];
  double seconds[2];
  for (int t = 0; t < 2; ++t) {
    seconds[t] = best([&] {
      bigRun[t] = Session(t == 1, "big.txt");
      emptyRun[t] = Session(t == 1, "empty.txt");
      return bigRun[t].total - emptyRun[t].total;
    });
  }
  std::printf("Conversion speed (best of three; the program's start-up and quit, measured on an empty file, taken off)\n");
  std::printf("  %-28s %9s %9s %10s %10s\n", "", "seconds", "MB/s", "vs tr", "vs cat");
  const char* names[2] = {"lumivane, no terminal", "lumivane, pseudo-terminal"};
  for (int t = 0; t < 2; ++t) {
    std::printf("  %-28s %9.3f %9.1f %9.2fx %9.2fx\n", names[t], seconds[t], mb / seconds[t], trSeconds / seconds[t],
                catSeconds / seconds[t]);
  }
  std::printf("  %-28s %9.3f %9.1f\n", "tr, the same 87 bytes", trSeconds, mb / trSeconds);
  std::printf("  %-28s %9.3f %9.1f\n", "cat into a file", catSeconds, mb / catSeconds);
  std::printf("  (vs tr and vs cat: the program's speed as a fraction of theirs)\n");
  std::printf("  start-up and quit on the empty file: %.3f s with no terminal, %.3f s in the pseudo-terminal\n\n",
              emptyRun[0].total, emptyRun[1].total);

  const Run& b = bigRun[1];
  const Run& e = emptyRun[1];
  std::printf("Terminal traffic (bytes sent to the pseudo-terminal)\n");
  std::printf("  per converted line         %10.2f\n",
              static_cast<double>(b.passBytes - e.passBytes) / static_cast<double>(lines));
  std::printf("  banner                     %10lld\n", e.bannerBytes);
  std::printf("  menu after the banner      %10lld  (with the \"1\" typed)\n", e.menuBytes);
  std::printf("  pass and report, empty file%10lld\n", e.passBytes);
  std::printf("  quit sequence              %10lld\n\n", e.quitBytes);

  IdleCost();

  const std::string huge = work + "/huge.txt";
  WriteGeneratedText(huge, 1LL << 30);
  const Run h = Session(false, "huge.txt");
  std::remove(huge.c_str());
  std::remove((work + "/bench.out").c_str());
  std::printf("Memory (peak resident size, no terminal)\n");
  std::printf("  converting 64 MB     %8ld kB\n", bigRun[0].maxRssKb);
  std::printf("  converting 1 GB      %8ld kB  (%.1f s)\n", h.maxRssKb, h.total);
  return 0;
}
