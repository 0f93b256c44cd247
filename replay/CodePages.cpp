#include "CodePages.h"

#include <cstdint>

#ifdef _WIN32
#include "WindowsText.h"
#else
#include <iconv.h>

#include <cerrno>
#endif

void AppendLatin1(std::string& out, uint8_t byte)
{
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    out += static_cast<char>(0xC0 | byte >> 6);
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

namespace {

#ifdef _WIN32

// Windows' table for code page 949 also gives the lone byte 0x80 (as U+0080)
// and the user-defined rows 0xC9 and 0xFE (as private-use characters); iconv
// defines neither, so such a name is not read as CP949 on any system.
bool OutsideCp949(std::wstring_view wide)
{
    for (const wchar_t c : wide) {
        if (c == 0x80 || (c >= 0xE000 && c <= 0xF8FF))
            return true;
    }
    return false;
}

// Through UTF-16, as the system converts; false when the code page rejects
// a byte sequence or the text is too long for the calls.
bool Convert(UINT codePage, std::string_view bytes, std::string& out)
{
    std::wstring wide;
    if (!WideFromCodePage(codePage, bytes, wide))
        return false;
    if (codePage == 949 && OutsideCp949(wide))
        return false;
    AppendUtf8(wide, out);
    return true;
}

}  // namespace

bool DecodeCp949(std::string_view bytes, std::string& out)
{
    return Convert(949, bytes, out);
}

void DecodeWindows1252(std::string_view bytes, std::string& out)
{
    // Windows maps the undefined bytes to the code points of the same number
    // itself; byte by byte is only the fallback should the call ever fail.
    if (!Convert(1252, bytes, out)) {
        for (const char c : bytes)
            AppendLatin1(out, static_cast<uint8_t>(c));
    }
}

#else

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

}  // namespace

bool DecodeCp949(std::string_view bytes, std::string& out)
{
    Converter converter("CP949");
    std::string text;
    bool skippable = false;
    if (!converter.Ready() || !converter.Convert(bytes, text, skippable))
        return false;
    out += text;
    return true;
}

void DecodeWindows1252(std::string_view bytes, std::string& out)
{
    Converter converter("WINDOWS-1252");
    bool skippable = false;
    while (converter.Ready() && !converter.Convert(bytes, out, skippable) && skippable) {
        // A byte the code page leaves undefined stands for itself, as Windows shows it.
        AppendLatin1(out, static_cast<uint8_t>(bytes.front()));
        bytes.remove_prefix(1);
    }
    // Only without a converter is anything left: every byte stands for itself.
    for (const char c : bytes)
        AppendLatin1(out, static_cast<uint8_t>(c));
}

#endif
