// Sequential text files on numbered channels: stored files, host devices and the named devices.
//
// A channel reads or writes through a 512-byte buffer (1 byte on a host
// character device), one host read or write per buffer. Lines are read by the
// program's line rules and written with CR LF. Every failure ends the program
// through FatalStop::Raise with the caller's site; nothing comes back.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/host.h"
#include "console/internal.h"

namespace TextFile {
namespace {

// Failure numbers raised here.
constexpr int IllegalFunctionCall = 5;
constexpr int OutOfMemory = 7;
constexpr int OutOfStringSpace = 14;
constexpr int DeviceTimeout = 24;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int FileAlreadyOpen = 55;
constexpr int DeviceIoError = 57;
constexpr int DiskFull = 61;
constexpr int InputPastEndOfFile = 62;
constexpr int BadFileName = 64;
constexpr int TooManyFiles = 67;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;

constexpr int LastChannel = 255;
constexpr std::size_t FileBufferSize = 512;
constexpr std::size_t DeviceBufferSize = 1;
constexpr std::size_t PieceSize = 255;
constexpr int DeviceTimeoutMilliseconds = 10'000;
constexpr unsigned char EndOfText = 0x1A;
constexpr int End = -1;  // what a byte read gives at the end of the input

enum class Mode { Input, Output };
enum class Kind { StoredFile, HostDevice, NamedDevice };
enum class Device { Keyboard, Screen, StandardOutput, SerialPort, Printer, Pipe };

struct DeviceWord {
  const char* word;
  Device device;
  const char* hostPath;  // the device node, for the ports
  bool input;
  bool output;
  std::string_view lineEnd;
};

constexpr DeviceWord DeviceWords[] = {
    {"KYBD", Device::Keyboard, nullptr, true, false, ""},
    {"SCRN", Device::Screen, nullptr, false, true, "\r"},
    {"CONS", Device::StandardOutput, nullptr, false, true, "\r\n"},
    {"COM1", Device::SerialPort, "/dev/ttyS0", true, true, "\r"},
    {"COM2", Device::SerialPort, "/dev/ttyS1", true, true, "\r"},
    {"LPT1", Device::Printer, "/dev/lp0", false, true, "\r\n"},
    {"LPT2", Device::Printer, "/dev/lp1", false, true, "\r\n"},
    {"LPT3", Device::Printer, "/dev/lp2", false, true, "\r\n"},
    {"PIPE", Device::Pipe, nullptr, false, false, ""},
};

struct Channel {
  int number = 0;
  Mode mode = Mode::Input;
  Kind kind = Kind::StoredFile;
  const DeviceWord* device = nullptr;  // the named device, if any
  int fd = -1;
  bool moreData = false;
  bool truncatePending = false;
  std::vector<unsigned char> buffer;  // its size is the capacity
  std::size_t valid = 0;              // input: bytes in the buffer
  std::size_t next = 0;               // input: the next byte to deliver
  std::size_t waiting = 0;            // output: bytes not yet written
  std::string qualifiedName;          // as handed to the host
  bool hasIdentity = false;
  dev_t deviceId = 0;
  ino_t inode = 0;
  bool modesSaved = false;  // a terminal switched to raw transfer
  termios savedModes{};
};

std::array<std::unique_ptr<Channel>, LastChannel + 1> channels;

// What the checks of a name found: a named device, or a host path.
struct Target {
  const DeviceWord* device = nullptr;
  std::string path;
};

bool IsForbidden(unsigned char c) {
  return c < 32 || std::strchr("*?\"+,:;<=>[]|", c) != nullptr;
}

unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// A name of five or more characters whose first four are a device word, in
// any letter case, and whose fifth is a colon; what follows the colon is the
// device's own and plays no part.
const DeviceWord* NamedDevice(const Text& name) {
  if (name.size() < 5 || name[4] != ':') return nullptr;
  for (const DeviceWord& d : DeviceWords) {
    bool same = true;
    for (int i = 0; i < 4; ++i) same = same && Upper(static_cast<unsigned char>(name[i])) == d.word[i];
    if (same) return &d;
  }
  return nullptr;
}

// The name as the host spells it: each character in UTF-8, backslash as slash.
std::string HostSpelling(const Text& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c == '\\' || c == '/') {
      out += '/';
    } else {
      Cp437::AppendUtf8(c, out);
    }
  }
  return out;
}

// The absolute path with "." and ".." resolved by the name alone, letter case kept.
std::string FullyQualified(const Text& name, Site site) {
  for (unsigned char c : name) {
    if (IsForbidden(c)) FatalStop::Raise(BadFileName, site);
  }
  std::string whole = HostSpelling(name);
  if (whole.empty() || whole[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) FatalStop::Raise(errno == ERANGE ? BadFileName : PathNotFound, site);
    whole = std::string(cwd) + "/" + whole;
  }
  std::vector<std::string_view> parts;
  std::string_view rest = whole;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (part.size() > NAME_MAX) FatalStop::Raise(BadFileName, site);
    parts.push_back(part);
  }
  if (parts.empty()) return std::string(1, '/');
  std::string path;
  for (std::string_view part : parts) {
    path += '/';
    path += part;
  }
  if (path.size() >= PATH_MAX) FatalStop::Raise(BadFileName, site);
  return path;
}

Channel* Find(int number) {
  if (number < 1 || number > LastChannel) return nullptr;
  return channels[number].get();
}

Channel& OpenChannel(int number, Site site) {
  Channel* ch = Find(number);
  if (!ch) FatalStop::Raise(BadFileNameOrNumber, site);
  return *ch;
}

// The checks both opens make, in their order.
Target CheckNameAndChannel(const Text& name, int number, Site site) {
  if (name.empty()) FatalStop::Raise(BadFileNameOrNumber, site);
  Target target;
  target.device = NamedDevice(name);
  if (!target.device) target.path = FullyQualified(name, site);
  if (number < 1 || number > LastChannel) FatalStop::Raise(BadFileNameOrNumber, site);
  if (channels[number]) FatalStop::Raise(FileAlreadyOpen, site);
  return target;
}

bool ParentDirectoryMissing(const std::string& path) {
  const std::string parent = path.substr(0, path.rfind('/'));
  struct stat st{};
  return stat(parent.empty() ? "/" : parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// The failure of an open, by the host's reason.
int OpenFailure(int error, const std::string& path, Mode mode) {
  switch (error) {
    case ENOENT:
      return mode == Mode::Output || ParentDirectoryMissing(path) ? PathNotFound : FileNotFound;
    case ENOTDIR:
      return PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return PathFileAccessError;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return PermissionDenied;
    case EMFILE:
    case ENFILE:
    case ENOSPC:
    case EDQUOT:
      return TooManyFiles;
    case ENXIO:
    case ENODEV:
      return DeviceUnavailable;
    case ENAMETOOLONG:
      return BadFileName;
    case EIO:
      return DeviceIoError;
    default:
      return mode == Mode::Input ? FileNotFound : TooManyFiles;
  }
}

// The failure of a read, write, truncation or close, by the host's reason.
int AccessFailure(int error, Kind kind) {
  const bool stored = kind == Kind::StoredFile;
  switch (error) {
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return PermissionDenied;
    case ENXIO:
    case ENODEV:
      return DeviceUnavailable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return stored ? DiskFull : DeviceIoError;
    case EAGAIN:
      return DeviceTimeout;
    case EIO:
      return DeviceIoError;
    default:
      return stored ? PathFileAccessError : DeviceIoError;
  }
}

int OpenRetrying(const char* path, int flags, mode_t permissions = 0) {
  for (;;) {
    const int fd = open(path, flags, permissions);
    if (fd >= 0 || errno != EINTR) return fd;
    FatalStop::CheckSignals();
  }
}

// Raw transfer on a terminal: no translation of line ends, no echo, no signals.
void SwitchToRaw(Channel& ch) {
  if (!isatty(ch.fd) || tcgetattr(ch.fd, &ch.savedModes) != 0) return;
  termios raw = ch.savedModes;
  cfmakeraw(&raw);
  if (tcsetattr(ch.fd, TCSANOW, &raw) == 0) ch.modesSaved = true;
}

// Gives the host handle back, with the terminal's modes as they were; the
// host's answer to the close.
int ReleaseHandle(Channel& ch) {
  if (ch.fd < 0) return 0;
  if (ch.modesSaved) tcsetattr(ch.fd, TCSANOW, &ch.savedModes);
  const int result = close(ch.fd);
  ch.fd = -1;
  return result == 0 || errno == EINTR ? 0 : errno;
}

// A failure while the channel's file is being written: the file is closed at
// once and the channel freed, so the file keeps what was written up to then.
[[noreturn]] void FailAndFree(Channel& ch, int failure, Site site) {
  ReleaseHandle(ch);
  channels[ch.number].reset();
  FatalStop::Raise(failure, site);
}

// Makes the record of a channel; the handle is closed again when there is no room for it.
Channel& MakeChannel(int number, Mode mode, Kind kind, int fd, std::size_t capacity, Site site) {
  try {
    auto ch = std::make_unique<Channel>();
    ch->buffer.resize(capacity);
    ch->number = number;
    ch->mode = mode;
    ch->kind = kind;
    ch->fd = fd;
    ch->moreData = mode == Mode::Input;
    ch->truncatePending = mode == Mode::Output && kind == Kind::StoredFile;
    channels[number] = std::move(ch);
  } catch (const std::bad_alloc&) {
    if (fd >= 0) close(fd);
    FatalStop::Raise(OutOfMemory, site);
  }
  return *channels[number];
}

void OpenNamedDevice(const DeviceWord& device, Mode mode, int number, Site site) {
  if (device.device == Device::Pipe) FatalStop::Raise(DeviceUnavailable, site);
  if (!(mode == Mode::Input ? device.input : device.output)) FatalStop::Raise(BadFileMode, site);
  int fd = -1;
  if (device.hostPath) {
    // A port is opened without waiting for it, and every transfer waits at most
    // the device timeout, so that a port nobody serves cannot hang the program.
    const int access = mode == Mode::Input ? O_RDONLY : O_WRONLY;
    fd = OpenRetrying(device.hostPath, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      const bool unserved = error == ENOENT || error == ENXIO || error == ENODEV || error == EIO;
      FatalStop::Raise(unserved ? DeviceUnavailable : OpenFailure(error, device.hostPath, mode), site);
    }
  }
  Channel& ch = MakeChannel(number, mode, Kind::NamedDevice, fd, mode == Mode::Input ? DeviceBufferSize : 0, site);
  ch.device = &device;
  if (fd >= 0) SwitchToRaw(ch);
}

// The handle's kind and identity; a directory is refused.
void TakeHandle(const std::string& path, int fd, Mode mode, int number, Site site) {
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    FatalStop::Raise(AccessFailure(error, Kind::StoredFile), site);
  }
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    FatalStop::Raise(PathFileAccessError, site);
  }
  const bool stored = S_ISREG(st.st_mode);
  Channel& ch = MakeChannel(number, mode, stored ? Kind::StoredFile : Kind::HostDevice, fd,
                            stored ? FileBufferSize : DeviceBufferSize, site);
  try {
    ch.qualifiedName = path;
  } catch (const std::bad_alloc&) {
    FailAndFree(ch, OutOfMemory, site);
  }
  ch.hasIdentity = true;
  ch.deviceId = st.st_dev;
  ch.inode = st.st_ino;
  if (!stored) SwitchToRaw(ch);
}

// A destination must not be a file already open on another channel, whether
// it is named the same way or reached through a link or another mount.
void CheckNotOpenElsewhere(const std::string& path, Site site) {
  struct stat st{};
  const bool exists = stat(path.c_str(), &st) == 0;
  for (const auto& ch : channels) {
    if (!ch || ch->kind == Kind::NamedDevice) continue;
    const bool sameFile = exists && ch->hasIdentity && ch->deviceId == st.st_dev && ch->inode == st.st_ino;
    if (ch->qualifiedName == path || sameFile) FatalStop::Raise(FileAlreadyOpen, site);
  }
}

// Waits until the port can take or give a byte; a port that stays silent for
// the device timeout stops the program.
void AwaitPort(Channel& ch, short events, Site site) {
  pollfd p{ch.fd, events, 0};
  int result;
  do {
    result = poll(&p, 1, DeviceTimeoutMilliseconds);
  } while (result < 0 && errno == EINTR);
  if (result == 0) {
    if (ch.mode == Mode::Output) FailAndFree(ch, DeviceTimeout, site);
    FatalStop::Raise(DeviceTimeout, site);
  }
}

// Fills the input buffer with one host read; 0 at the end of the input.
std::size_t Refill(Channel& ch, Site site) {
  if (ch.kind == Kind::NamedDevice && ch.device->device == Device::Keyboard) {
    ch.buffer[0] = Console::ReadKeyboardByte(site);
    return 1;
  }
  for (;;) {
    const ssize_t n = read(ch.fd, ch.buffer.data(), ch.buffer.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) {
      FatalStop::CheckSignals();
    } else if (errno == EAGAIN && ch.kind == Kind::NamedDevice) {
      AwaitPort(ch, POLLIN, site);
    } else {
      FatalStop::Raise(AccessFailure(errno, ch.kind), site);
    }
  }
}

// The next byte of an input channel, or End. A 1Ah ends the input of a stored
// file and of the keyboard and serial devices, and is never delivered; on a
// host character device it is an ordinary byte.
int ReadByte(Channel& ch, Site site) {
  if (!ch.moreData) return End;
  if (ch.next == ch.valid) {
    const std::size_t n = Refill(ch, site);
    if (n == 0) {
      ch.moreData = false;
      return End;
    }
    ch.valid = n;
    ch.next = 0;
  }
  const unsigned char byte = ch.buffer[ch.next++];
  if (byte == EndOfText && ch.kind != Kind::HostDevice) {
    --ch.next;
    ch.moreData = false;
    return End;
  }
  return byte;
}

void PutBack(Channel& ch) { --ch.next; }

// Copies up to room bytes from the buffer that no line rule looks at, as if
// each were read and stored, and returns how many.
std::size_t TakeOrdinaryRun(Channel& ch, unsigned char* out, std::size_t room) {
  const std::size_t available = std::min(room, ch.valid - ch.next);
  const unsigned char* from = ch.buffer.data() + ch.next;
  std::size_t n = 0;
  while (n < available) {
    const unsigned char c = from[n];
    if (c == '\r' || c == '\n' || c == 0 || c == EndOfText) break;
    out[n++] = c;
  }
  ch.next += n;
  return n;
}

// One host write of what waits in the buffer, after the truncation that
// empties an existing file at the first write-out.
void WriteOut(Channel& ch, Site site) {
  if (ch.truncatePending) {
    ch.truncatePending = false;
    if (ftruncate(ch.fd, 0) != 0) FailAndFree(ch, AccessFailure(errno, ch.kind), site);
  }
  if (ch.waiting == 0) return;
  ssize_t n;
  do {
    n = write(ch.fd, ch.buffer.data(), ch.waiting);
  } while (n < 0 && errno == EINTR);
  if (n < 0) FailAndFree(ch, AccessFailure(errno, ch.kind), site);
  if (static_cast<std::size_t>(n) < ch.waiting) {
    FailAndFree(ch, ch.kind == Kind::StoredFile ? DiskFull : DeviceIoError, site);
  }
  ch.waiting = 0;
}

// Puts bytes into the output buffer, writing it out whenever it is full and
// another byte is to come. A host character device leaves out 1Ah.
void PutBytes(Channel& ch, std::string_view bytes, Site site) {
  const std::size_t capacity = ch.buffer.size();
  while (!bytes.empty()) {
    if (ch.kind == Kind::HostDevice && static_cast<unsigned char>(bytes[0]) == EndOfText) {
      bytes.remove_prefix(1);
      continue;
    }
    if (ch.waiting == capacity) WriteOut(ch, site);
    const std::size_t n = std::min(capacity - ch.waiting, bytes.size());
    std::memcpy(ch.buffer.data() + ch.waiting, bytes.data(), n);
    ch.waiting += n;
    bytes.remove_prefix(n);
  }
}

// Every byte to a port, waiting for it as long as it takes bytes.
void WriteToPort(Channel& ch, std::string_view bytes, Site site) {
  while (!bytes.empty()) {
    const ssize_t n = write(ch.fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0) {
      FailAndFree(ch, DeviceIoError, site);
    } else if (errno == EAGAIN) {
      AwaitPort(ch, POLLOUT, site);
    } else if (errno != EINTR) {
      FailAndFree(ch, AccessFailure(errno, Kind::NamedDevice), site);
    }
  }
}

// A line and its line end to a named device, at once.
void WriteToDevice(Channel& ch, const Text& text, Site site) {
  std::string bytes = text;
  bytes += ch.device->lineEnd;
  switch (ch.device->device) {
    case Device::Screen:
      for (unsigned char c : bytes) {
        if (c == '\r') {
          Console::NewLine();
        } else {
          Console::PutCharacter(c);
        }
      }
      Console::Update();
      break;
    case Device::StandardOutput:
      std::erase(bytes, '\xFF');
      if (Host::facts.standardOutputIsConsole) {
        Console::TeletypeWrite(bytes);
      } else if (!Host::ops.writeStandardOutput(bytes)) {
        FatalStop::Raise(DeviceIoError, site);
      }
      break;
    default:
      WriteToPort(ch, bytes, site);
      break;
  }
}

void CloseChannel(int number, Site site) {
  Channel* ch = Find(number);
  if (!ch) return;
  if (ch->mode == Mode::Output && ch->kind != Kind::NamedDevice) WriteOut(*ch, site);
  const Kind kind = ch->kind;
  const int error = ReleaseHandle(*ch);
  channels[number].reset();
  if (error) FatalStop::Raise(AccessFailure(error, kind), site);
}

// Appends a gathered piece to the line; a line longer than a text can hold stops.
void AppendPiece(Text& line, const unsigned char* piece, std::size_t length, Site site) {
  if (line.size() + length > MaxTextLength) FatalStop::Raise(IllegalFunctionCall, site);
  line.append(reinterpret_cast<const char*>(piece), length);
}

}  // namespace

void OpenForInput(const Text& name, int channel, Site site) {
  const Target target = CheckNameAndChannel(name, channel, site);
  if (target.device) {
    OpenNamedDevice(*target.device, Mode::Input, channel, site);
    return;
  }
  const int fd = OpenRetrying(target.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FatalStop::Raise(OpenFailure(errno, target.path, Mode::Input), site);
  TakeHandle(target.path, fd, Mode::Input, channel, site);
}

void OpenForOutput(const Text& name, int channel, Site site) {
  const Target target = CheckNameAndChannel(name, channel, site);
  if (target.device) {
    OpenNamedDevice(*target.device, Mode::Output, channel, site);
    return;
  }
  CheckNotOpenElsewhere(target.path, site);
  // Not shortened here: an existing file keeps its bytes until the first write-out.
  const int fd = OpenRetrying(target.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) FatalStop::Raise(OpenFailure(errno, target.path, Mode::Output), site);
  TakeHandle(target.path, fd, Mode::Output, channel, site);
}

std::int32_t Length(int channel, Site site) {
  Channel& ch = OpenChannel(channel, site);
  if (ch.kind == Kind::NamedDevice) {
    const Device d = ch.device->device;
    if (d == Device::Keyboard || d == Device::Screen) FatalStop::Raise(IllegalFunctionCall, site);
    return 1;
  }
  if (ch.mode == Mode::Output) WriteOut(ch, site);
  if (ch.kind == Kind::HostDevice) return 1;
  struct stat st{};
  if (fstat(ch.fd, &st) != 0) FatalStop::Raise(AccessFailure(errno, ch.kind), site);
  // A file too long for the figure is given as the largest length it can show.
  return st.st_size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(st.st_size);
}

bool AtEnd(int channel, Site site) {
  Channel& ch = OpenChannel(channel, site);
  if (ch.mode == Mode::Output) FatalStop::Raise(BadFileMode, site);
  if (!ch.moreData) return true;
  if (ReadByte(ch, site) == End) return true;
  PutBack(ch);
  return false;
}

Text ReadLine(int channel, Site site) {
  FatalStop::CheckSignals();
  Channel& ch = OpenChannel(channel, site);
  if (ch.mode == Mode::Output) FatalStop::Raise(BadFileMode, site);
  int byte = ReadByte(ch, site);
  if (byte == End) FatalStop::Raise(InputPastEndOfFile, site);
  try {
    Text line;
    unsigned char piece[PieceSize];
    std::size_t gathered = 0;
    bool afterStoredLineFeed = false;
    const auto store = [&](int c) {
      piece[gathered++] = static_cast<unsigned char>(c);
      if (gathered == PieceSize) {
        AppendPiece(line, piece, gathered, site);
        gathered = 0;
      }
    };
    for (; byte != End; byte = ReadByte(ch, site)) {
      if (byte == '\r') {
        if (afterStoredLineFeed) {
          // A CR straight after a kept LF is kept as well, and the line goes on.
          store(byte);
          afterStoredLineFeed = false;
          continue;
        }
        if (ch.kind != Kind::NamedDevice) {
          const int following = ReadByte(ch, site);
          if (following != End && following != '\n') PutBack(ch);
        }
        break;
      }
      if (byte == 0) continue;  // NUL is dropped and leaves the line as it was
      store(byte);
      afterStoredLineFeed = byte == '\n';
      // The rules look only at CR, LF, NUL and 1Ah: the ordinary bytes that
      // follow in the buffer are taken as one run.
      const std::size_t run = TakeOrdinaryRun(ch, piece + gathered, PieceSize - gathered);
      if (run > 0) {
        afterStoredLineFeed = false;
        gathered += run;
        if (gathered == PieceSize) {
          AppendPiece(line, piece, gathered, site);
          gathered = 0;
        }
      }
    }
    AppendPiece(line, piece, gathered, site);
    return line;
  } catch (const std::bad_alloc&) {
    FatalStop::Raise(OutOfStringSpace, site);
  }
}

void WriteLine(int channel, const Text& text, Site site) {
  FatalStop::CheckSignals();
  Channel& ch = OpenChannel(channel, site);
  if (ch.mode == Mode::Input) FatalStop::Raise(BadFileMode, site);
  if (ch.kind == Kind::NamedDevice) {
    WriteToDevice(ch, text, site);
    return;
  }
  PutBytes(ch, text, site);
  PutBytes(ch, "\r\n", site);
}

void Close(std::initializer_list<int> numbers, Site site) {
  if (numbers.size() == 0) {
    for (int n = LastChannel; n >= 1; --n) CloseChannel(n, site);
    return;
  }
  for (auto it = std::rbegin(numbers); it != std::rend(numbers); ++it) CloseChannel(*it, site);
}

void CloseAll() { Close({}); }

void Reset() {
  for (auto& ch : channels) {
    if (ch) ReleaseHandle(*ch);
    ch.reset();
  }
}

}  // namespace TextFile
