#pragma once
// The settings of the installed program: its build-time configuration and its environment.
#include "app/shell.h"

namespace fx::shell {

// The main window as the program declares it: "main", hidden, 1280×800, at least 800×600.
platform::WindowSpec mainWindow();

// Build-time values, plus FERROVEX_DEBUG (developer tools at start) and FERROVEX_URL_OPENER (a program
// that receives each external URL in place of the system's handler).
ShellSettings programSettings();

}  // namespace fx::shell
