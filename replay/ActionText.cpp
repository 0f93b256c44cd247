/*
 * Turns one decoded action into the text that the analysis reads. ActionText checks that the
 * record's parameters lie inside the list's data, picks a formatter by action code from a
 * 256-entry table built at compile time, and cuts the result at its last bracket. Nearly every
 * formatter that uses parameters reads them through ParamReader, so short parameters still give a
 * full text; the hex dump walks the raw bytes itself. No mutable state is shared, so the functions
 * can be called in any order.
 */
#include "ActionText.h"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "ActionFacts.h"
#include "Vocabulary.h"

namespace {

// Parameters as the formatters read them (see ActionFacts.h).
class ParamReader {
public:
    // Keeps only the pointer, not a copy: the bytes must outlive the reader, which holds here
    // because each formatter makes one as a local.
    ParamReader(const uint8_t* bytes, uint32_t count) : params(bytes), length(count) { }

    uint8_t Byte(uint32_t offset) const { return ParamByte(params, length, offset); }
    uint16_t Word(uint32_t offset) const { return ParamWord(params, length, offset); }

private:
    const uint8_t* params;
    uint32_t length;
};

// Formats into a stack buffer first and allocates by size only when the text does not fit. The
// attribute lets the compiler check the arguments against the format, which matters because a
// wrong type here is undefined behaviour.
[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...)
{
    char small[128];
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0)
        return {};
    // The comparison is strict because needed leaves out the NUL: 127 characters fit in the 128
    // bytes, 128 do not.
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    std::string text(static_cast<size_t>(needed), '\0');
    // The first vsnprintf used up args, so the list has to be started again before the second
    // pass.
    va_start(args, format);
    // The extra byte is the string's own terminator, which vsnprintf overwrites with the same NUL.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

// "0" for no target, else the target in decimal: the same digits either way.
std::string TargetText(const ParamReader& p)
{
    return std::to_string(p.Word(4));
}

}  // namespace

// Writes the ids twice, before and after the bracket, so that cutting at the bracket leaves one
// list. Ids 5 and 7 give "5,7 [5,7", which ActionText returns as "5,7 " with the trailing space
// kept.
std::string FormatSelection(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    // Missing parameters also read as a count of 0 and give the text below.
    const uint32_t count = p.Byte(0);
    if (count == 0)
        return "(lost vision on selected unit)";
    // The count comes from the data and may exceed the ids present; those past the end are listed
    // as 0.
    const uint32_t shown = count < kSelectionIdsShown ? count : kSelectionIdsShown;
    std::string ids;
    for (uint32_t i = 0; i < shown; ++i) {
        if (i > 0)
            ids += ',';
        // The ids follow the count byte, two bytes each: the first at offset 1, the second at 3.
        ids += std::to_string(p.Word(1 + 2 * i));
    }
    return ids + " [" + ids;
}

std::string FormatBuild(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return Printf("%s,(%u,%u),%s", BuildOrderName(p.Byte(0)), p.Word(1), p.Word(3), UnitName(p.Word(5)));
}

// Always prints two bytes, unlike the hex dump: a lone AB gives "AB 00".
std::string FormatHex2(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return Printf("%02X %02X", p.Byte(0), p.Byte(1));
}

std::string FormatHex4(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return Printf("%02X %02X %02X %02X", p.Byte(0), p.Byte(1), p.Byte(2), p.Byte(3));
}

std::string FormatHotkey(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return Printf("%s,%u", HotkeyKindName(p.Byte(0)), HotkeyGroupNumber(p.Byte(1)));
}

// Words 100, 200, 0 and 228 with a flag of 1 give "(100,200),0,228,Shift-Queue [0"; other flags
// are printed as numbers. The target is repeated after the bracket, where ActionText drops it.
std::string FormatMove(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    const std::string target = TargetText(p);
    const uint8_t queued = p.Byte(8);
    if (queued == 1) {
        return Printf(
            "(%u,%u),%s,%u,%s [%u", p.Word(0), p.Word(2), target.c_str(), p.Word(6), "Shift-Queue", p.Word(4));
    }
    return Printf("(%u,%u),%s,%u,%u [%u", p.Word(0), p.Word(2), target.c_str(), p.Word(6), queued, p.Word(4));
}

// Laid out as a move up to offset 7, but the queue flag is at offset 9, not 8.
std::string FormatAttack(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    const std::string target = TargetText(p);
    return Printf(
        "(%u,%u),%s,%u,%s [%u", p.Word(0), p.Word(2), target.c_str(), p.Word(6), QueueFlagName(p.Byte(9)), p.Word(4));
}

std::string FormatEmpty(const ActionRecord&, const uint8_t*, uint32_t)
{
    return {};
}

std::string FormatDecimal(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return Printf("%u", p.Byte(0));
}

std::string FormatHex1(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return Printf("%02X", p.Byte(0));
}

std::string FormatUnit(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return UnitName(p.Word(0));
}

std::string FormatHexDump(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The zero test also keeps the size below from wrapping round: 3 * 0 - 1 would ask for a huge
    // reserve.
    if (params == nullptr || length == 0)
        return {};
    std::string text;
    // Two digits per byte and a space between bytes: 3 bytes take 8 characters.
    text.reserve(3 * static_cast<size_t>(length) - 1);
    for (uint32_t i = 0; i < length; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[params[i] >> 4];
        text += kDigits[params[i] & 0x0F];
    }
    return text;
}

std::string FormatArm(const ActionRecord&, const uint8_t*, uint32_t)
{
    return "Interceptor/Scarab";
}

std::string FormatTech(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return TechName(p.Byte(0));
}

std::string FormatUpgrade(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    return UpgradeName(p.Byte(0));
}

std::string FormatLeave(const ActionRecord&, const uint8_t* params, uint32_t length)
{
    const ParamReader p(params, length);
    switch (p.Byte(0)) {
    case 1:
        return "left";
    case 6:
        return "dropped";
    default:
        // Other reasons stay visible as hex; a record without parameters gives "00".
        return Printf("%02X", p.Byte(0));
    }
}

namespace {

// Pairs a code with its formatter. Should a code be listed twice, the later entry wins, as the
// table is filled in order.
struct CodeFormatter {
    uint8_t code;
    ActionFormatter formatter;
};

// clang-format off
constexpr CodeFormatter kKnownFormatters[] = {
    {0x09, FormatSelection}, {0x0A, FormatSelection}, {0x0B, FormatSelection}, {0x0C, FormatBuild},
    {0x0D, FormatHex2},      {0x0E, FormatHex4},      {0x13, FormatHotkey},    {0x14, FormatMove},
    {0x15, FormatAttack},    {0x18, FormatEmpty},     {0x19, FormatEmpty},     {0x1A, FormatDecimal},
    {0x1E, FormatHex1},      {0x1F, FormatUnit},      {0x20, FormatHex2},      {0x23, FormatUnit},
    {0x25, FormatHex1},      {0x26, FormatHex1},      {0x27, FormatArm},       {0x28, FormatHex1},
    {0x29, FormatHex2},      {0x2A, FormatEmpty},     {0x2B, FormatHex1},      {0x2C, FormatHex1},
    {0x2D, FormatHex1},      {0x2E, FormatEmpty},     {0x2F, FormatHex4},      {0x30, FormatTech},
    {0x31, FormatEmpty},     {0x32, FormatUpgrade},   {0x35, FormatUnit},      {0x36, FormatEmpty},
    {0x57, FormatLeave},     {0x5A, FormatEmpty},
};
// clang-format on

consteval std::array<ActionFormatter, 256> BuildFormatters()
{
    std::array<ActionFormatter, 256> formatters{};
    // Filling first leaves no null entry, so FormatterOf can index with any uint8_t and its result
    // can be called unchecked.
    formatters.fill(FormatHexDump);
    for (const CodeFormatter& known : kKnownFormatters)
        formatters[known.code] = known.formatter;
    return formatters;
}

constexpr std::array<ActionFormatter, 256> kFormatters = BuildFormatters();

}  // namespace

ActionFormatter FormatterOf(uint8_t actionId)
{
    return kFormatters[actionId];
}

// The test for empty data is needed beside HoldsParams, which accepts offset 0 with length 0 even
// when there are no bytes.
std::string ActionText(const ActionList& list, const ActionRecord& record)
{
    // A record whose parameters do not lie inside its list's data has no text.
    if (list.data.empty() || !list.HoldsParams(record))
        return {};
    return CutAtLastBracket(FormatterOf(record.actionId)(record, list.Params(record), record.paramLength));
}

// Text without a bracket comes back unchanged. Only the part from the last bracket on goes, so a
// space before it stays.
std::string CutAtLastBracket(std::string text)
{
    // The analysis reads texts without their bracketed id list.
    const size_t bracket = text.rfind('[');
    if (bracket != std::string::npos)
        text.resize(bracket);
    return text;
}
