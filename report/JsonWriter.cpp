/*
 * Builds JSON text in a memory buffer that goes to the stream in chunks, or stays there for Take
 * when no stream was given. Keys and values first pass BeforeValue, which decides from a stack of
 * open containers whether a comma is due. The caller must pair each Begin with its End and follow
 * each key with one value. A failed write is remembered and comes out only through Flush.
 */
#include "JsonWriter.h"

#include "CodePages.h"
#include "DisplayName.h"

#include <charconv>

namespace {

constexpr size_t kDrainAt = 64 * 1024;

// Characters that JSON strings cannot hold as they are.
bool NeedsEscape(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

void AppendEscaped(std::string& out, unsigned char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
}

}  // namespace

JsonWriter::JsonWriter(std::FILE* stream) : out(stream)
{
    buffer.reserve(kDrainAt + 1024);
}

JsonWriter::JsonWriter() = default;

JsonWriter::~JsonWriter()
{
    // The result is dropped here; a caller that must know about lost output calls Flush itself
    // before this.
    Flush();
}

void JsonWriter::BeforeValue()
{
    // A value after its key takes no comma: the key came through here as a string and placed it
    // already.
    if (afterKey) {
        afterKey = false;
        return;
    }
    // An empty stack means a top-level value, which gets no separator. Inside an object, the key
    // "a" finds false and only sets it to true; the later key "b" finds true and puts ", " first.
    if (!hasItems.empty()) {
        if (hasItems.back())
            Put(", ");
        hasItems.back() = true;
    }
}

void JsonWriter::BeginObject()
{
    BeforeValue();
    Put('{');
    hasItems.push_back(false);
}

void JsonWriter::EndObject()
{
    hasItems.pop_back();
    Put('}');
}

void JsonWriter::BeginArray()
{
    BeforeValue();
    Put('[');
    hasItems.push_back(false);
}

void JsonWriter::EndArray()
{
    hasItems.pop_back();
    Put(']');
}

void JsonWriter::Key(std::string_view key)
{
    String(key);
    Put(": ");
    // Set only after String and the colon, or String would take the key itself for the value and
    // leave out its comma.
    afterKey = true;
}

void JsonWriter::String(std::string_view bytes)
{
    BeforeValue();
    buffer += '"';
    // Decided for the whole text: a single invalid sequence makes every byte from 0x80 up go out
    // as Latin-1.
    const bool utf8 = IsValidUtf8(bytes);
    // Bytes that go out as they are are copied in runs.
    size_t runStart = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (!NeedsEscape(c) && (c < 0x80 || utf8))
            continue;
        buffer.append(bytes.data() + runStart, i - runStart);
        runStart = i + 1;
        if (NeedsEscape(c)) {
            AppendEscaped(buffer, c);
        } else {
            AppendLatin1(buffer, c);
        }
    }
    buffer.append(bytes.data() + runStart, bytes.size() - runStart);
    buffer += '"';
    Drain();
}

void JsonWriter::Path(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    BeforeValue();
    buffer += '"';
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (NeedsEscape(c))
                AppendEscaped(buffer, c);
            else
                buffer += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(bytes.substr(i));
        if (length > 0) {
            buffer.append(bytes.data() + i, length);
            i += length;
            continue;
        }
        // Only bytes of 0x80 and above get here, which keeps the result within the range that Path
        // promises.
        buffer += "\\udc";
        buffer += kHex[c >> 4];
        buffer += kHex[c & 0xF];
        ++i;
    }
    buffer += '"';
    Drain();
}

void JsonWriter::Int(int64_t value)
{
    BeforeValue();
    // The longest 64-bit value takes 20 characters, so to_chars cannot run out of room; it writes
    // no terminator, hence the length from result.ptr.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

void JsonWriter::UInt(uint64_t value)
{
    BeforeValue();
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

void JsonWriter::Bool(bool value)
{
    BeforeValue();
    Put(value ? "true" : "false");
}

void JsonWriter::Null()
{
    BeforeValue();
    Put("null");
}

void JsonWriter::EndLine()
{
    Put('\n');
}

void JsonWriter::Put(std::string_view text)
{
    buffer += text;
    Drain();
}

void JsonWriter::Put(char c)
{
    buffer += c;
    Drain();
}

void JsonWriter::Drain()
{
    if (out == nullptr || buffer.size() < kDrainAt)
        return;
    // After a failed write the rest would be lost as well; stop writing.
    if (!failed && std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
        failed = true;
    // Emptied even after a failure, so that memory stays bounded while the caller goes on writing.
    buffer.clear();
}

bool JsonWriter::Flush()
{
    if (out == nullptr)
        return true;
    if (!failed && !buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
        failed = true;
    buffer.clear();
    if (std::fflush(out) != 0 || std::ferror(out) != 0)
        failed = true;
    return !failed;
}

std::string JsonWriter::Take()
{
    std::string text;
    text.swap(buffer);
    return text;
}
