// Player names as people read them. Replays keep a name's bytes in whatever
// character set its writer used; the core keeps those bytes (names are
// compared as bytes) and decodes them only where a name is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The name as UTF-8: the bytes as they are when they are valid UTF-8 (newer
// replays, plain ASCII); otherwise as CP949 when they decode cleanly as such
// (Korean, the most common in legacy replays); otherwise as Windows-1252, with
// the five bytes that code page leaves undefined taken as U+0081 and the like.
// Valid UTF-8 is well-formed: no overlong forms, surrogates or code points
// above U+10FFFF.
std::string DisplayName(std::string_view bytes);

// The one UTF-8 reader of the program. The code point of the well-formed
// UTF-8 sequence at the start of bytes, with its length in bytes; length 0
// when none starts there (a stray or overlong byte, a surrogate, a code point
// above U+10FFFF, a sequence cut short, no bytes).
uint32_t DecodeUtf8(std::string_view bytes, size_t& length);

// Bytes of the well-formed UTF-8 sequence at the start of bytes (1 for an
// ASCII byte); 0 when none starts there (a stray or overlong byte, a
// surrogate, a code point above U+10FFFF, a sequence cut short, no bytes).
size_t Utf8SequenceLength(std::string_view bytes);

// Text as UTF-8: the bytes as they are when they are well-formed UTF-8,
// otherwise each byte read as Latin-1.
std::string Utf8OrLatin1(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
