#include "DisplayName.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace {

// A converter from one character set to UTF-8, closed with this object.
class Converter {
public:
    explicit Converter(const char* from) : handle(iconv_open("UTF-8", from)) { }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter()
    {
        if (Ready())
            iconv_close(handle);
    }

    bool Ready() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole of bytes into out. False at the first byte sequence
    // the character set does not define, or one cut off by the end; then
    // skippable is true when one byte can be stepped over (an undefined byte,
    // not a cut sequence) and bytes is left at it.
    bool Convert(std::string_view& bytes, std::string& out, bool& skippable)
    {
        char buffer[256];
        skippable = false;
        while (!bytes.empty()) {
            char* in = const_cast<char*>(bytes.data());
            size_t inLeft = bytes.size();
            char* next = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(handle, &in, &inLeft, &next, &outLeft);
            out.append(buffer, static_cast<size_t>(next - buffer));
            bytes.remove_prefix(bytes.size() - inLeft);
            if (result != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            skippable = errno == EILSEQ;
            return false;
        }
        return true;
    }

private:
    iconv_t handle;
};

bool ConvertWhole(const char* from, std::string_view bytes, std::string& out)
{
    Converter converter(from);
    bool skippable = false;
    return converter.Ready() && converter.Convert(bytes, out, skippable);
}

// A byte as the code point of the same number, in UTF-8.
void AppendCodePoint(std::string& out, uint8_t byte)
{
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    out += static_cast<char>(0xC0 | byte >> 6);
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The allowed range of the second byte rules out overlong forms,
        // surrogates and code points above U+10FFFF.
        size_t length = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (bytes.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

std::string DisplayName(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);

    std::string text;
    if (ConvertWhole("CP949", bytes, text))
        return text;

    text.clear();
    Converter converter("WINDOWS-1252");
    bool skippable = false;
    while (converter.Ready() && !converter.Convert(bytes, text, skippable) && skippable) {
        // A byte the code page leaves undefined stands for itself, as Windows shows it.
        AppendCodePoint(text, static_cast<uint8_t>(bytes.front()));
        bytes.remove_prefix(1);
    }
    // Only without a converter is anything left: every byte stands for itself.
    for (const char c : bytes)
        AppendCodePoint(text, static_cast<uint8_t>(c));
    return text;
}
