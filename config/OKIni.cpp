#include "OKIni.h"

#include <filesystem>
#include <system_error>

#include "OKFile.h"
#include "Utf8Path.h"

// The grammar, line by line:
// - outside a section, only a line starting with "[" counts: it opens a section
//   named by the text up to the first "]" (no "]" at all gives the empty name);
// - inside, every line is an entry until a line that is empty, starts with "#",
//   ";", a blank, LF or CR, or was cut short by the end of the file. That line
//   is dropped, and a "[" line inside a section is just another entry;
// - an entry splits at its first "=": the key is the text before it up to its
//   first blank, the value what follows the first blank after "=" (or all of it
//   when there is no blank);
// - a value whose line ends in CR CR LF continues with the following lines;
// - a section read again under a name already stored replaces the earlier one.
namespace {

bool EndsBlock(const std::string& line)
{
    if (line.empty())
        return true;
    char first = line[0];
    return first == '#' || first == ' ' || first == '\n' || first == ';' || first == '\r';
}

bool EndsInCrLf(const std::string& text)
{
    size_t n = text.size();
    return n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n';
}

std::string SectionName(const std::string& header)
{
    size_t close = header.find(']');
    if (close == std::string::npos)
        return {};
    return header.substr(1, close - 1);
}

std::string EntryKey(std::string_view keyPart)
{
    // A key written directly against "=" keeps its whole key part.
    return std::string(keyPart.substr(0, keyPart.find(' ')));
}

void ReadEntry(OKFile& in, const std::string& line, OKIniNode& node)
{
    size_t equals = line.find('=');
    std::string_view keyPart;
    std::string_view valuePart(line);
    if (equals != std::string::npos) {
        keyPart = valuePart.substr(0, equals);
        valuePart = valuePart.substr(equals + 1);
    }
    size_t blank = valuePart.find(' ');
    if (blank != std::string_view::npos)
        valuePart = valuePart.substr(blank + 1);
    std::string value(valuePart);

    // The value still carries its line end; a single character can only be it.
    if (value.size() <= 1) {
        value.clear();
    } else if (value.back() == '\n' && value[value.size() - 2] != '\r') {
        value.pop_back();
    } else if (EndsInCrLf(value)) {
        std::string next;
        do {
            in.ReadLine(next);
            value += next;
        } while (EndsInCrLf(next));
    }
    node.AddEntry(EntryKey(keyPart), value);
}

}  // namespace

OKIni::~OKIni()
{
    sections.reset();
    loaded = false;
}

bool OKIni::Load(const char* path)
{
    // Anything there, even a link to nothing, is left alone.
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(path), error)))
        OKFile::CreateEmpty(path);
    return LoadExisting(path);
}

bool OKIni::LoadExisting(const char* path)
{
    OKFile in;
    // Read-only access: the document is never written, and a write-protected
    // file must still be read.
    if (!in.Open(path, kAccessRead, kTranslationText))
        return false;
    if (!sections)
        sections = std::make_unique<std::map<std::string, std::unique_ptr<OKIniNode>, std::less<>>>();

    std::string line;
    bool firstLine = true;
    for (;;) {
        if (in.AtEnd()) {
            in.Close();
            loaded = true;
            return true;
        }
        in.ReadLine(line);
        // Editors that save UTF-8 may put a byte-order mark first; it is no
        // part of the first line.
        if (firstLine && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        firstLine = false;
        if (EndsBlock(line) || line[0] != '[')
            continue;

        auto node = std::make_unique<OKIniNode>(SectionName(line));
        for (;;) {
            in.ReadLine(line);
            if (EndsBlock(line) || in.AtEnd())
                break;
            ReadEntry(in, line, *node);
        }
        std::string name = node->name;
        (*sections)[name] = std::move(node);
    }
}

OKIniNode* OKIni::GetSection(std::string_view name)
{
    if (!loaded)
        return nullptr;
    auto found = sections->find(name);
    if (found != sections->end())
        return found->second.get();
    auto node = std::make_unique<OKIniNode>(std::string(name));
    OKIniNode* created = node.get();
    sections->emplace(std::string(name), std::move(node));
    return created;
}

int ReadIniInt(OKIni& ini, std::string_view section, std::string_view key, int defaultValue)
{
    OKIniNode* node = ini.GetSection(section);
    return node != nullptr ? node->GetInt(key, defaultValue) : defaultValue;
}
