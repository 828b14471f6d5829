#pragma once
// `orvelle --sync-mode synchronize|desktop-overwrites|handheld-overwrites [--default]`:
// chooses the mode of the next sync from the command line, as the sync preference dialog
// does, for a desktop that serves syncs without a window (or a script). With --default
// the mode is also the one every later sync returns to. A running `orvelle --serve` (or
// window) takes the choice at its next sync.
//
// Prints one line naming the next sync's mode and the mode after it.

// argv: the program's whole command line, "--sync-mode" at argv[1]. Returns the exit
// status: 0 when stored, 2 for a bad command line (usage on standard error), 1 when the
// settings file cannot be written.
int RunSyncModeCommand(int& argc, char** argv);
