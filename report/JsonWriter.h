// Streams JSON to a C stream as it is written: values go into a small buffer
// that is handed to the stream whenever it fills, so a document of any size
// never sits in memory whole. Commas and the ": " after keys are placed by the
// writer; the caller only opens, fills and closes objects and arrays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out);
    // Writes into memory only; Take hands out what was written.
    JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    ~JsonWriter();

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value inside an object.
    void Key(std::string_view key);

    // Text as bytes: written as UTF-8 when it is valid UTF-8, otherwise each
    // byte is taken as a Latin-1 character (U+0000 to U+00FF), so no byte is lost.
    void String(std::string_view bytes);
    // A file path: valid UTF-8 sequences as they are, every other byte as the
    // lone surrogate U+DC80 to U+DCFF ("\udce9" for 0xE9), which a reader can
    // turn back into the same bytes (Python's os.fsencode does).
    void Path(std::string_view bytes);
    void Int(int64_t value);
    void UInt(uint64_t value);
    void Bool(bool value);
    void Null();

    // Ends a top-level value with a newline (one value per line).
    void EndLine();
    // Hands everything written so far to the stream and flushes it. False when
    // any write to the stream, or this flush, has failed.
    bool Flush();
    // What was written into memory since the last Take.
    std::string Take();

    template <typename T>
    void Field(std::string_view key, T value)
    {
        Key(key);
        Value(value);
    }

private:
    void Value(std::string_view text) { String(text); }
    void Value(const char* text) { String(text); }
    void Value(const std::string& text) { String(text); }
    void Value(bool value) { Bool(value); }
    void Value(int32_t value) { Int(value); }
    void Value(int64_t value) { Int(value); }
    void Value(uint8_t value) { UInt(value); }
    void Value(uint16_t value) { UInt(value); }
    void Value(uint32_t value) { UInt(value); }
    void Value(uint64_t value) { UInt(value); }

    void BeforeValue();
    void Put(std::string_view text);
    void Put(char c);
    void Drain();

    std::FILE* out = nullptr;
    std::string buffer;
    bool failed = false;
    std::vector<bool> hasItems;  // per open object or array: has it a member yet
    bool afterKey = false;
};
