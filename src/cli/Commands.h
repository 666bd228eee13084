#pragma once

#include "cli/Options.h"

class Console;
class InterruptWatch;

// Runs one ql41 command; returns its exit code (CliExit).
int RunCliCommand(const CliOptions& options, Console& console, InterruptWatch& interrupt);

// Whether the command paints (a PDF report): it then needs a GUI
// application object, though no window.
bool CliCommandNeedsPainting(const CliOptions& options);
