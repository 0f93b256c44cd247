// Legacy character sets to UTF-8 with the system's own converter: iconv on
// POSIX systems, the code page functions on Windows. Both give the same text.
#pragma once

#include <string>
#include <string_view>

// The bytes as CP949 (Unified Hangul Code) appended to out; false, with out
// left as it was, when any byte sequence is not defined there or cut off.
bool DecodeCp949(std::string_view bytes, std::string& out);

// The bytes as Windows-1252 appended to out; the five bytes the code page
// leaves undefined stand for the code points of the same number.
void DecodeWindows1252(std::string_view bytes, std::string& out);
