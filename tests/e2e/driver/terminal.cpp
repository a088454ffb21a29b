// The end-to-end driver: a pseudo-terminal, the program started in it, and libvterm as its screen.
#include "driver/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

namespace E2e {

namespace {

using Clock = std::chrono::steady_clock;

// The adapter numbers its colours black, blue, green, cyan, red, magenta, brown,
// white; the terminal's palette black, red, green, yellow, blue, magenta, cyan,
// white. The one order turns into the other both ways.
constexpr int PaletteToAdapter[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The size of the code point picks one to four bytes: a lead byte with the top bits, then
// continuation bytes of six bits each. U+00E9 takes the second branch: 0xC0 | 3 gives C3 and 0x80
// | 0x29 gives A9.
void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so "caf\xc3\xa9" is five bytes but
// gives 4. WaitForText reads that many cells, so its text must take one cell per code point.
int CodePoints(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

int PaletteIndex(const VTermColor& c, bool foreground) {
  // The default test comes first because libvterm marks a default colour with a flag beside its
  // type: such a colour can also pass the indexed test below.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // a direct colour: no palette index
}

// The master side is non-blocking once the constructor is done, so a write may take only part of
// the bytes or fail with EAGAIN. Then this waits up to 100 ms for room and tries again. EINTR
// retries at once; another error drops the rest.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

// In the child: the standard stream fd comes from the named file instead of the terminal.
void Redirect(const std::string& path, int fd, int flags) {
  if (path.empty()) return;
  const int file = ::open(path.c_str(), flags, 0644);
  // The message goes to the child's standard error, which is the terminal unless redirected, so it
  // shows up in a screen dump. _exit skips the exit handlers and stream buffers copied from the
  // test runner by fork.
  if (file < 0) {
    std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    ::_exit(127);
  }
  ::dup2(file, fd);
  ::close(file);
}

[[noreturn]] void StartChild(const Launch& launch, int slave) {
  ::login_tty(slave);  // a session of its own, the terminal as controlling terminal and as 0, 1, 2
  // Must follow login_tty, which puts the terminal on all three descriptors. It also precedes
  // chdir: relative redirection paths count from the driver's directory, while a relative program
  // path counts from launch.directory.
  Redirect(launch.standardInputFile, STDIN_FILENO, O_RDONLY);
  Redirect(launch.standardOutputFile, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
  Redirect(launch.standardErrorFile, STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
  if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s: %s\n", launch.directory.c_str(), std::strerror(errno));
    ::_exit(127);
  }
  ::setenv("TERM", "xterm-256color", 1);
  // putenv keeps the pointer instead of copying, so the strings must live until execv; launch
  // outlasts that. Coming after TERM is set, an entry here can replace it.
  for (const std::string& e : launch.environment) ::putenv(const_cast<char*>(e.c_str()));
  // The test runner's signal settings are not the program's.
  sigset_t none;
  // A blocked signal stays blocked and an ignored one stays ignored across execv, so both the mask
  // and the dispositions are put back here.
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGWINCH}) ::signal(s, SIG_DFL);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.program.c_str()));
  for (const std::string& a : launch.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  ::execv(launch.program.c_str(), argv.data());
  // Reached only when execv has failed, since on success it does not return.
  std::fprintf(stderr, "cannot run %s: %s\n", launch.program.c_str(), std::strerror(errno));
  ::_exit(127);
}

}  // namespace

// libvterm's screen callbacks: the cursor's state is kept by the driver. Each
// returns 1, so that libvterm's own state records the change too.
struct Callbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* t = static_cast<Terminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) t->cursorVisible_ = value->boolean;
    // The cast works because CursorShape has the same numbers as libvterm's block, underline and
    // left bar shapes.
    if (prop == VTERM_PROP_CURSORSHAPE) t->cursorShape_ = static_cast<CursorShape>(value->number);
    return 1;
  }
  // Only the visibility is kept. The position is not, because CursorRow and CursorColumn ask
  // libvterm for it.
  static int MoveCursor(VTermPos, VTermPos, int visible, void* user) {
    static_cast<Terminal*>(user)->cursorVisible_ = visible;
    return 1;
  }
  // The terminal's answers to the program's queries go back to it as input.
  static void Answer(const char* bytes, std::size_t length, void* user) {
    // Runs inside vterm_input_write, so a query is answered while Pump or EmulateOutput is still
    // feeding bytes.
    WriteAll(static_cast<Terminal*>(user)->master_, std::string_view(bytes, length));
  }
};

void PrintTo(const ExitStatus& status, std::ostream* out) {
  if (status.signal != 0) {
    *out << "killed by signal " << status.signal;
  } else {
    *out << "exit code " << status.code;
  }
}

int AdapterColour(int paletteIndex) {
  if (paletteIndex == -1) return -1;
  if (paletteIndex < 0 || paletteIndex > 15) return -2;
  // Bit 3 means bright in both numberings, so only the low three bits are mapped. Palette 14 keeps
  // its 8 and maps 6 to 3, giving adapter colour 11.
  return (paletteIndex & 8) | PaletteToAdapter[paletteIndex & 7];
}

std::string ModesDifference(const termios& expected, const termios& actual) {
  std::ostringstream out;
  auto flags = [&](const char* name, tcflag_t e, tcflag_t a) {
    // The flags print in hex. std::dec puts the stream back, so that the c_cc indexes and values
    // below come out in decimal.
    if (e != a) out << name << " " << std::hex << e << " became " << a << std::dec << "; ";
  };
  flags("c_iflag", expected.c_iflag, actual.c_iflag);
  flags("c_oflag", expected.c_oflag, actual.c_oflag);
  flags("c_cflag", expected.c_cflag, actual.c_cflag);
  flags("c_lflag", expected.c_lflag, actual.c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      out << "c_cc[" << i << "] " << int{expected.c_cc[i]} << " became " << int{actual.c_cc[i]} << "; ";
    }
  }
  if (cfgetispeed(&expected) != cfgetispeed(&actual) || cfgetospeed(&expected) != cfgetospeed(&actual)) {
    out << "line speed changed; ";
  }
  return out.str();
}

ScratchDirectory::ScratchDirectory() {
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer, which then
  // holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "lumivane-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // The overload with an error code does not throw for a file system error, which matters in a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

// The order matters: the terminal gets its size and the emulator its callbacks before the fork, so
// the program finds the right size from its first query and no output meets a half-made screen.
Terminal::Terminal(const Launch& launch) : rows_(launch.rows), columns_(launch.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    outputEnded_ = reaped_ = true;
    return;
  }
  ::tcgetattr(slave, &modesAtStart_);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Callbacks::Answer, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer to this table, not a copy. It keeps `this` as well,
  // so a Terminal must stay at its address.
  static const VTermScreenCallbacks callbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = Callbacks::MoveCursor,
      .settermprop = Callbacks::SetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // libvterm wants a reset before the screen is used. With the callbacks already set, the reset
  // also reports the initial cursor properties to the driver.
  vterm_screen_reset(screen_, 1);

  // Each process closes the side it does not use. If the parent kept the slave open, reading the
  // master would never give the EIO by which Pump knows that the output has ended.
  child_ = ::fork();
  if (child_ == 0) {
    ::close(master_);
    StartChild(launch, slave);
  }
  ::close(slave);
  if (child_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    // With both flags set, waits return without polling, WaitForExit gives the default status, and
    // Signal and the destructor leave child_ alone.
    outputEnded_ = reaped_ = true;
    return;
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Terminal::~Terminal() {
  // Once the child has been collected its number may belong to another process, so only an
  // uncollected one is killed. SIGKILL cannot be caught, so the waitpid after it does not hang on
  // a stubborn program.
  if (!reaped_ && child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (vt_) vterm_free(vt_);
}

void Terminal::Send(std::string_view keys) { WriteAll(master_, keys); }

void Terminal::Signal(int signal) {
  // The check on child_ also matters because kill with -1 would signal every process the user may
  // signal.
  if (!reaped_ && child_ > 0) ::kill(child_, signal);
}

bool Terminal::Pump(Clock::time_point deadline) {
  if (outputEnded_) return false;
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  pollfd p{master_, POLLIN, 0};
  // A deadline already past gives a timeout of 0: take what is there without waiting.
  const int ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
  // A timeout and an interrupted poll both return true, because the output has not ended. Callers
  // check the clock themselves.
  if (ready <= 0) return true;
  char buffer[65536];
  // Reads until nothing is left, so that a condition is tested against all the output that has
  // arrived and less often against a half-drawn screen.
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
      // SendUntilExit compares this count before and after a Pump to tell whether the program
      // wrote anything.
      bytesRead_ += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    // EIO (or 0): every holder of the terminal's other side has closed it.
    outputEnded_ = true;
    return false;
  }
}

void Terminal::Fail(std::string_view what) const {
  ADD_FAILURE() << "Waited in vain for " << what << "\n" << Dump();
}

bool Terminal::WaitUntil(const std::function<bool(const Terminal&)>& condition, std::string_view what,
                         milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before any reading, so a condition that already holds succeeds at once, and again
    // after the last Pump, so the program's final output still counts.
    if (condition(*this)) return true;
    if (outputEnded_ || Clock::now() >= deadline) break;
    Pump(deadline);
  }
  Fail(std::string(what) + (outputEnded_ ? " (the program's output ended)" : ""));
  return false;
}

bool Terminal::WaitForText(int row, int column, std::string_view text, milliseconds timeout) {
  const int count = CodePoints(text);
  std::ostringstream what;
  what << '"' << text << "\" at row " << row << ", column " << column;
  // Compares just the cells the text covers. What stands to the right of them does not matter, and
  // unwritten cells count as blanks.
  return WaitUntil([&](const Terminal& t) { return t.Text(row, column, count) == text; }, what.str(), timeout);
}

// Drains the output before collecting the child, because a program blocked on a full terminal
// could not end. A later call returns the stored status.
ExitStatus Terminal::WaitForExit(milliseconds timeout) {
  if (reaped_) return status_;
  const auto deadline = Clock::now() + timeout;
  while (!outputEnded_ && Clock::now() < deadline) Pump(deadline);
  int raw = 0;
  pid_t done = 0;
  // Once the terminal is closed the program is ending: it has only to be collected.
  while ((done = ::waitpid(child_, &raw, WNOHANG)) == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  // Out of time, or waitpid failed. The failure is recorded first; a child killed here is then
  // reported as KilledBy(SIGKILL).
  if (done != child_) {
    Fail("the program's end");
    ::kill(child_, SIGKILL);
    ::waitpid(child_, &raw, 0);
  }
  // From here on Signal and the destructor leave the process number alone.
  reaped_ = true;
  status_ = WIFEXITED(raw) ? ExitedWith(WEXITSTATUS(raw)) : KilledBy(WTERMSIG(raw));
  return status_;
}

ExitStatus Terminal::SendUntilExit(std::string_view keys, milliseconds timeout) {
  // Keys go again only after the program has been quiet for a while, so that no key
  // arrives once it has taken one and is ending (the terminal would echo it).
  constexpr milliseconds Quiet{250};
  const auto deadline = Clock::now() + timeout;
  while (!outputEnded_ && Clock::now() < deadline) {
    Send(keys);
    auto quietUntil = std::min(deadline, Clock::now() + Quiet);
    while (!outputEnded_ && Clock::now() < quietUntil) {
      const std::size_t before = bytesRead_;
      Pump(quietUntil);
      // Output restarts the quiet period. If the program last writes 100 ms after the keys were
      // sent, they go again at about 350 ms, not at 250.
      if (bytesRead_ != before) quietUntil = std::min(deadline, Clock::now() + Quiet);
    }
  }
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  // The time left may be negative and is raised to 0. WaitForExit still calls waitpid once then,
  // since it does so before looking at the clock.
  return WaitForExit(std::max(left, milliseconds(0)));
}

Cell Terminal::CellAt(int row, int column) const {
  Cell cell;
  VTermScreenCell c{};
  // A position off the screen gives "?" with default colours, so a wrong coordinate shows as a
  // mismatch in the test. libvterm counts from 0, hence the subtraction.
  if (row < 1 || row > rows_ || column < 1 || column > columns_ ||
      !vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c)) {
    cell.glyph = "?";
    return cell;
  }
  // A cell holds a base character and its combining marks, ended by 0 unless the array is full.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) AppendUtf8(c.chars[i], cell.glyph);
  if (cell.glyph.empty()) cell.glyph = " ";
  cell.fgIndex = PaletteIndex(c.fg, true);
  cell.bgIndex = PaletteIndex(c.bg, false);
  cell.fg = AdapterColour(cell.fgIndex);
  cell.bg = AdapterColour(cell.bgIndex);
  cell.blink = c.attrs.blink;
  return cell;
}

std::string Terminal::Text(int row, int column, int count) const {
  std::string out;
  for (int c = column; c < column + count; ++c) out += CellAt(row, c).glyph;
  return out;
}

std::string Terminal::RowText(int row) const {
  std::string out = Text(row, 1, columns_);
  // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

int Terminal::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int Terminal::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string Terminal::Dump() const {
  std::ostringstream out;
  out << "Screen (cursor at row " << CursorRow() << ", column " << CursorColumn()
      << (cursorVisible_ ? ", shown" : ", hidden") << "):\n";
  for (int r = 1; r <= rows_; ++r) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d |", r);
    out << number << Text(r, 1, columns_) << "|\n";
  }
  return out.str();
}

termios Terminal::Modes() const {
  termios modes{};
  // On the controlling side the request reads the modes of the program's side.
  if (::tcgetattr(master_, &modes) != 0) ADD_FAILURE() << "tcgetattr: " << std::strerror(errno);
  return modes;
}

void Terminal::SetModes(const termios& modes) {
  // TCSANOW changes the modes at once, without waiting for pending output.
  if (::tcsetattr(master_, TCSANOW, &modes) != 0) ADD_FAILURE() << "tcsetattr: " << std::strerror(errno);
}

// Goes straight to the emulator, past the program and bytesRead_. Only answers to queries in the
// bytes reach the terminal's input.
void Terminal::EmulateOutput(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

}  // namespace E2e
