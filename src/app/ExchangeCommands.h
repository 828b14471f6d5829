#pragma once
// `orvelle --export FILE --to opml|md|txt [--output OUT]` writes an outline in another
// program's format (to standard output without --output); `orvelle --import FILE
// [--output OUT.orv]` makes an outline of an OPML, Markdown or text file, in the current
// user's library under the source's name (numbered when taken) without --output. Neither
// opens the window.

// Export: 0 when written; 1 with a message on err when the outline does not load or the
// output cannot be written; 2 for a wrong command line.
int RunExportCommand(int& argc, char** argv);
// Import: prints the path of the outline written and returns 0; 1 with a message on err
// when the source cannot be read as its format, there is no library to put it in, the
// output exists already or cannot be written (nothing is written then); 2 for a wrong
// command line. A notice about the items (nesting deeper than an outline holds) goes to
// err too.
int RunImportCommand(int& argc, char** argv);
