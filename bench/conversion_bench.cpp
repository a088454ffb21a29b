// The conversion pass in process: EncryptFile over a generated 16 MB file,
// with its screen sent to a terminal and with the screen in memory only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "console/internal.h"
#include "convert/conversion.h"
#include "support/script_host.h"
#include "text.h"

namespace {

const std::string Source = "/tmp/lumivane-bench-pass.txt";
const std::string Destination = "/tmp/lumivane-bench-pass.out";
constexpr std::int64_t SourceBytes = 16 << 20;

void ConversionPass(benchmark::State& state) {
  const bool onTerminal = state.range(0) != 0;
  std::size_t screenBytes = 0;
  for (auto _ : state) {
    ScriptHost::Install({.screenOnTerminal = onTerminal});
    ScriptHost::Type(Source + "\r" + Destination + "\r");
    EncryptFile();
    screenBytes += ScriptHost::ScreenBytes().size();
  }
  state.SetBytesProcessed(state.iterations() * SourceBytes);
  state.counters["screen_bytes_per_line"] =
      static_cast<double>(screenBytes) / static_cast<double>(state.iterations()) / LineCounter;
}
BENCHMARK(ConversionPass)->Arg(1)->Arg(0)->ArgName("terminal")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  WriteGeneratedText(Source, SourceBytes);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(Source.c_str());
  std::remove(Destination.c_str());
}
