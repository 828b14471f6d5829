#pragma once
// `orvelle --find WORDS... [--user NAME] [--templates]`: Find in All Outlines for scripts.
// Searches the library of the current user (or of the user with that display name) as
// the window's search pane does, and prints one line per hit, in the order of the files
// (each root's files by name) and of the items:
//   FILE:ITEM-NUMBER: TEXT
// FILE the outline's path; ITEM-NUMBER the item's 1-based place in the outline (0 for a
// hit in the outline's title); TEXT the item's text (the title for 0) with each line
// break written "\n", followed by "  [Note: NOTE]" when a word was found in the note.
// Files that are not readable outlines are named on err and passed over. Returns 0 when
// there were hits, 1 when there were none, 2 on a usage error or when there is no such
// user or library.

int RunFindCommand(int& argc, char** argv);
