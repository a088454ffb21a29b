// Start-up of the console and file services.
#include <string>

#include "console/host.h"
#include "console/internal.h"

namespace Console {

void StartUp() {
  if (!Host::StartLinuxTerminal()) {
    const std::string detail = "lumivane needs a terminal of at least 80 columns and 25 rows; this one has " +
                               std::to_string(Host::facts.terminalColumns) + " columns and " +
                               std::to_string(Host::facts.terminalRows) + " rows.";
    FatalStop::StartUpFailure(FatalStop::StartUpClass | 1, detail.c_str());
  }
  // Leaves the terminal's contents marked unknown, so the Update below sends the full screen.
  ResetScreen();
  // Closing a file writes out its last partly filled buffer, which would otherwise be lost.
  FatalStop::AddEndAction(TextFile::CloseAll);
  Update();
}

}  // namespace Console
