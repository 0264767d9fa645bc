#pragma once

// The program's name (the title of its messages) and its main window's
// title. Macros, not constants, because Quorvel.exe's version resource reads
// them too: the resource compiler understands nothing but the preprocessor.
#define QUORVEL_PROGRAM_NAME "Quorvel"
#define QUORVEL_WINDOW_TITLE "Tarix_Quorvel"
