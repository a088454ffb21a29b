// The start of every probe program: the scene named by the first argument runs
// on the real console services, and the program then ends normally.
#pragma once

#include <cstdio>
#include <cstring>

#include "console/console.h"

struct Scene {
  const char* name;
  void (*run)();
};

template <std::size_t N>
int RunScene(int argc, char** argv, const Scene (&scenes)[N]) {
  for (const Scene& s : scenes) {
    if (argc > 1 && std::strcmp(argv[1], s.name) == 0) {
      Console::StartUp();
      s.run();
      FatalStop::EndProgram();
    }
  }
  std::fprintf(stderr, "usage: %s", argv[0]);
  for (std::size_t i = 0; i < N; ++i) std::fprintf(stderr, "%c%s", i == 0 ? ' ' : '|', scenes[i].name);
  std::fputc('\n', stderr);
  return 2;
}
