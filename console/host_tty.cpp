// The Linux host: the terminal the screen is shown on, raw keyboard input, the clocks and signals.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "console/host.h"

namespace Host {

volatile std::sig_atomic_t breakSignal = 0;
volatile std::sig_atomic_t terminateSignal = 0;
volatile std::sig_atomic_t repaintSignal = 0;
volatile std::sig_atomic_t resumeSignal = 0;

Facts facts;

namespace {

constexpr int KeyboardFd = STDIN_FILENO;
int screenFd = -1;
bool keyboardRaw = false;
termios keyboardModes{};
bool restored = false;

// Autowrap off, so that the last cell of row 25 never scrolls the terminal;
// colours reset; the whole terminal cleared once.
constexpr char OpeningBytes[] = "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";

bool SignalNoted() { return breakSignal || terminateSignal || repaintSignal || resumeSignal; }

// Writes every byte, waiting while the descriptor is full; false when it refuses them.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

// A terminal that has gone shows nothing more; the program goes on to its end.
void WriteScreen(std::string_view bytes) {
  if (screenFd >= 0) WriteAll(screenFd, bytes);
}

bool WriteStandardOutput(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }

std::int64_t MonotonicNanos() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int MillisecondsUntil(std::int64_t deadline) {
  if (deadline == NoDeadline) return -1;
  const std::int64_t left = deadline - MonotonicNanos();
  if (left <= 0) return 0;
  const std::int64_t ms = (left + 999'999) / 1'000'000;
  return ms > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(ms);
}

long ReadKeyboard(unsigned char* buffer, std::size_t capacity, std::int64_t deadline) {
  if (SignalNoted()) return 0;
  pollfd p{KeyboardFd, POLLIN, 0};
  const int ready = ::poll(&p, 1, MillisecondsUntil(deadline));
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (ready == 0) return 0;
  if (p.revents & POLLNVAL) return -1;
  const ssize_t n = ::read(KeyboardFd, buffer, capacity);
  if (n > 0) return n;
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;
}

std::int32_t HundredthsSinceMidnight() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  tm local{};
  localtime_r(&t.tv_sec, &local);
  return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
         static_cast<std::int32_t>(t.tv_nsec / 10'000'000);
}

void SleepUntil(std::int64_t deadline) {
  timespec t{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
  while (!terminateSignal && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

void EnterRawMode() {
  if (!keyboardRaw) return;
  termios raw = keyboardModes;
  // No line editing, no echo, no signals from keys, no flow control, no CR
  // translation: every key arrives as its code. TCSANOW keeps what was typed.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(KeyboardFd, TCSANOW, &raw);
}

void RestoreTerminal(std::string_view closingBytes) {
  if (restored) return;
  restored = true;
  WriteScreen(closingBytes);
  if (keyboardRaw) tcsetattr(KeyboardFd, TCSADRAIN, &keyboardModes);
}

void ResumeTerminal() {
  EnterRawMode();
  WriteScreen(OpeningBytes);
}

[[noreturn]] void ExitProcess(int status) { std::exit(status); }

void NoteSignal(int signal) {
  switch (signal) {
    case SIGINT: breakSignal = 1; break;
    case SIGTERM:
    case SIGHUP: terminateSignal = signal; break;
    case SIGWINCH: repaintSignal = 1; break;
    case SIGCONT: resumeSignal = 1; break;
    default: break;
  }
}

// A crash cannot run the end sequence, but it still must not leave the user's
// terminal raw and without a cursor: the modes go back with async-signal-safe
// calls, then the signal takes its default course.
constexpr char CrashBytes[] = "\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\r\n";

void RestoreOnCrash(int signal) {
  if (screenFd >= 0) {
    const ssize_t written = ::write(screenFd, CrashBytes, sizeof CrashBytes - 1);
    static_cast<void>(written);  // nothing more can be done about a failed write here
  }
  if (keyboardRaw) tcsetattr(KeyboardFd, TCSANOW, &keyboardModes);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallSignalHandlers() {
  struct sigaction action{};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait in the kernel returns to act on it
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT}) sigaction(s, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write, not the end of the run
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a short write ("Disk full"), not the end
  struct sigaction crash{};
  crash.sa_handler = RestoreOnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) sigaction(s, &crash, nullptr);
}

bool SameDevice(int fd, const struct stat& screen) {
  struct stat s{};
  return ::isatty(fd) && ::fstat(fd, &s) == 0 && s.st_rdev == screen.st_rdev;
}

}  // namespace

Ops ops = {WriteScreen, WriteStandardOutput, ReadKeyboard,   MonotonicNanos, HundredthsSinceMidnight,
           SleepUntil,  RestoreTerminal,     ResumeTerminal, ExitProcess};

bool StartLinuxTerminal() {
  ops = Ops{WriteScreen, WriteStandardOutput, ReadKeyboard,   MonotonicNanos, HundredthsSinceMidnight,
            SleepUntil,  RestoreTerminal,     ResumeTerminal, ExitProcess};
  if (::isatty(STDOUT_FILENO)) {
    screenFd = STDOUT_FILENO;
  } else {
    screenFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  facts.screenOnTerminal = screenFd >= 0;
  if (facts.screenOnTerminal) {
    struct stat screen{};
    ::fstat(screenFd, &screen);
    facts.standardInputIsConsole = SameDevice(STDIN_FILENO, screen);
    facts.standardOutputIsConsole = SameDevice(STDOUT_FILENO, screen);
    winsize size{};
    if (::ioctl(screenFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      facts.terminalRows = size.ws_row;
      facts.terminalColumns = size.ws_col;
      if (size.ws_row < 25 || size.ws_col < 80) return false;
    }
  }
  facts.keyboardIsTerminal = ::isatty(KeyboardFd) && tcgetattr(KeyboardFd, &keyboardModes) == 0;
  keyboardRaw = facts.keyboardIsTerminal;
  InstallSignalHandlers();
  EnterRawMode();
  WriteScreen(OpeningBytes);
  return true;
}

}  // namespace Host
