// Byte strings for test data, written as hex text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "00 04 01 ff" -> {0x00, 0x04, 0x01, 0xFF}; blanks between bytes are optional.
Bytes HexBytes(std::string_view hex);
// {0x0A, 0xFF} -> "0a ff".
std::string HexText(std::span<const uint8_t> bytes);

void AppendU32(Bytes& out, uint32_t value);
void Append(Bytes& out, std::span<const uint8_t> bytes);
