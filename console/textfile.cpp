// Sequential text files on numbered channels (being built: the first minimal form).
#include "console/internal.h"

namespace TextFile {
void OpenForInput(const Text&, int, Site site) { FatalStop::Raise(53, site); }
void OpenForOutput(const Text&, int, Site site) { FatalStop::Raise(75, site); }
std::int32_t Length(int, Site site) { FatalStop::Raise(52, site); }
bool AtEnd(int, Site site) { FatalStop::Raise(52, site); }
Text ReadLine(int, Site site) { FatalStop::Raise(52, site); }
void WriteLine(int, const Text&, Site site) { FatalStop::Raise(52, site); }
void Close(std::initializer_list<int>, Site) {}
void CloseAll() {}
void Reset() {}
}  // namespace TextFile
