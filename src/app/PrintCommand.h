#pragma once
// `orvelle --print FILE [--output OUT.pdf]`: prints an outline without opening the window,
// with the current user's print options, on the default printer or into a PDF file.

// Writes the number of pages printed on out and returns 0 when the outline was printed;
// 1 with a message on err when the file does not load, the output cannot be written or
// there is no printer; 2 for a wrong command line.
int RunPrintCommand(int& argc, char** argv);
