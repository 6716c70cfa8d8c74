#pragma once

#include <string>

namespace merivo {

// Whether the window program can reach a display: a Qt platform chosen by
// QT_QPA_PLATFORM, or an X11 or Wayland display.
bool DisplayAvailable();

// What the program prints instead of its window when there is no display:
// one line saying so, then the command-line call that runs the same task
// with the window's defaults. cliPath is the merivo-cli to name.
std::string NoDisplayNotice(const std::string& cliPath);

// The merivo-cli beside the program in the build tree (../cli/merivo-cli),
// or plain "merivo-cli" when it is not there.
std::string CliPathBeside(const std::string& programPath);

}  // namespace merivo
