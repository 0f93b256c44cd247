// Text meant for a terminal: nothing in a name or path may move the cursor,
// set the title or split a line, and columns line up by what the terminal
// shows rather than by bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Valid UTF-8 sequences as they are, but control characters (C0, DEL, the
// C1 range and the bidirectional controls such as U+202E) written as escapes
// ("\n", "\t", "\x1b", "\u0085", "\u202e"); every byte that is not part of
// valid UTF-8 as "\xNN".
std::string TerminalText(std::string_view bytes);

// Columns a UTF-8 text takes on a terminal: two for East Asian wide and full
// width characters, none for combining marks, one for the rest.
size_t DisplayWidth(std::string_view utf8);
