// Legacy character sets to UTF-8 with the system's own converter: iconv on
// POSIX systems, the code page functions on Windows. Both give the same text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one Latin-1 rule: the byte as the code point of the same number,
// appended to out as UTF-8.
void AppendLatin1(std::string& out, uint8_t byte);

// The bytes as CP949 (Unified Hangul Code) appended to out; false, with out
// left as it was, when any byte sequence is not defined there or cut off.
bool DecodeCp949(std::string_view bytes, std::string& out);

// The bytes as Windows-1252 appended to out; the five bytes the code page
// leaves undefined stand for the code points of the same number.
void DecodeWindows1252(std::string_view bytes, std::string& out);
