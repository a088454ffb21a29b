// The conversion pass: the prompts, then the source read line by line, each byte
// substituted in place and each line written to the destination.
#include "convert/conversion.h"

#include "console/console.h"
#include "convert/cipher.h"
#include "ui/ui.h"

std::int32_t CharCounter = 0;
std::int32_t LineCounter = 0;
std::int32_t SourceSize = 0;

namespace {

constexpr int SourceChannel = 1;
constexpr int DestinationChannel = 2;

using Mapping = unsigned char (*)(unsigned char);

// The mapping is a template argument so that the per-byte loop inlines it.
template <Mapping map>
void ConvertFile(const Text& sourcePrompt) {
  DrawWorkWindow();
  Console::SetPosition(10, 15);
  const Text source = Console::InputItem(sourcePrompt);
  Console::SetPosition(12, 15);
  const Text destination = Console::InputItem("Name of destination file: ");
  Console::SetPosition(18, 40);
  Console::WriteLine("Characters converted:");

  // The source is opened and measured before the destination is created or
  // emptied, so a source that cannot be opened leaves the destination alone.
  TextFile::OpenForInput(source, SourceChannel);
  SourceSize = SourceFileSize();
  TextFile::OpenForOutput(destination, DestinationChannel);
  CharCounter = 0;
  LineCounter = 0;

  // The figure is written before each line, so it shows the characters of the
  // lines already converted; the report gives the final total.
  while (!TextFile::AtEnd(SourceChannel)) {
    ShowProgress();
    Text line = TextFile::ReadLine(SourceChannel);
    CountLine();
    const std::size_t length = line.size();
    for (std::size_t i = 0; i < length; ++i) {
      CountCharacter();
      line[i] = static_cast<char>(map(static_cast<unsigned char>(line[i])));
    }
    TextFile::WriteLine(DestinationChannel, line);
  }
  TextFile::Close({SourceChannel, DestinationChannel});
}

}  // namespace

std::int32_t CountCharacter() { return ++CharCounter; }
std::int32_t CountLine() { return ++LineCounter; }
std::int32_t SourceFileSize() { return TextFile::Length(SourceChannel); }

void ShowProgress() {
  Console::SetPosition(18, 62);
  Console::WriteNumberLine(CharCounter);
}

void EncryptFile() { ConvertFile<EncipherCharacter>("Name of file to encrypt: "); }
void DecryptFile() { ConvertFile<DecipherCharacter>("Name of file to decrypt: "); }
