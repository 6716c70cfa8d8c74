#pragma once

#include <string>

namespace merivo {

// Whether the window program can reach a display: a Qt platform chosen by
// QT_QPA_PLATFORM, or an X11 or Wayland display.
bool DisplayAvailable();

// What the program prints instead of its window when there is no display:
// a line saying so, a line saying which values the call adds to the
// window's start-up values so that it runs to the end, and the call of
// cliPath that runs that task.
std::string NoDisplayNotice(const std::string& cliPath);

// What the program prints when a display is named but the window cannot
// open on it (the display cannot be reached, or Qt's platform plugin cannot
// start): a line naming the display, then the same two lines as
// NoDisplayNotice.
std::string UnreachableDisplayNotice(const std::string& cliPath);

// The merivo-cli that belongs to the program at programPath: the one beside
// it (both installed in the same folder), else the one of the build tree
// (../cli/merivo-cli), else plain "merivo-cli" for the shell to find.
std::string CliPathFor(const std::string& programPath);

}  // namespace merivo
