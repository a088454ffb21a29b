// The key decoder on arbitrary byte streams: however the terminal's reads
// split the stream, the keys are the same, and nothing stays held once the
// terminal has been quiet.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace {

std::vector<Keys::Key> Decode(std::string_view bytes, std::size_t step) {
  Keys::Reset();
  std::vector<Keys::Key> keys;
  for (std::size_t at = 0; at < bytes.size(); at += step) Keys::Feed(bytes.substr(at, step), keys);
  Keys::Quiet(Keys::EscapeWait, keys);
  if (Keys::Holding()) std::abort();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the rest is cut into reads.
  const std::size_t step = 1 + data[0] % 7;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<Keys::Key> whole = Decode(bytes, bytes.size() + 1);
  const std::vector<Keys::Key> pieces = Decode(bytes, step);
  if (whole != pieces) std::abort();
  if (whole.size() > bytes.size()) std::abort();  // every key takes at least one byte
  return 0;
}
