#include "ActionList.h"

#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

namespace {

struct CodeShape {
    uint8_t code;
    ActionShape shape;
};

constexpr ActionShape Fixed(uint8_t length)
{
    return {ParamKind::kFixed, length};
}
constexpr ActionShape Selection()
{
    return {ParamKind::kSelection, 0};
}
constexpr ActionShape Rest()
{
    return {ParamKind::kRest, 0};
}

// The parameter length follows from the code alone. Codes not listed take the
// rest of their block, so an unknown action never throws the stream out of step
// beyond its own block.
// clang-format off
constexpr CodeShape kKnownShapes[] = {
    {0x09, Selection()}, {0x0A, Selection()}, {0x0B, Selection()}, {0x0C, Fixed(7)},  {0x0D, Fixed(2)},
    {0x0E, Fixed(4)},    {0x13, Fixed(2)},    {0x14, Fixed(9)},    {0x15, Fixed(10)}, {0x18, Fixed(0)},
    {0x19, Fixed(0)},    {0x1A, Fixed(1)},    {0x1E, Fixed(1)},    {0x1F, Fixed(2)},  {0x20, Fixed(2)},
    {0x21, Rest()},      {0x22, Rest()},      {0x23, Fixed(2)},    {0x25, Fixed(1)},  {0x26, Fixed(1)},
    {0x27, Fixed(0)},    {0x28, Fixed(1)},    {0x29, Fixed(2)},    {0x2A, Fixed(0)},  {0x2B, Fixed(1)},
    {0x2C, Fixed(1)},    {0x2D, Fixed(1)},    {0x2E, Fixed(0)},    {0x2F, Fixed(4)},  {0x30, Fixed(1)},
    {0x31, Fixed(0)},    {0x32, Fixed(1)},    {0x35, Fixed(2)},    {0x36, Fixed(0)},  {0x57, Fixed(1)},
    {0x5A, Fixed(0)},
};
// clang-format on

consteval std::array<ActionShape, 256> BuildShapes()
{
    std::array<ActionShape, 256> shapes{};
    shapes.fill(Rest());
    for (const CodeShape& known : kKnownShapes)
        shapes[known.code] = known.shape;
    return shapes;
}

// A code of 1.21 and later that stands for an older one, with two more bytes
// after the 16-bit tag of every unit it refers to.
struct WideCode {
    uint8_t code;
    uint8_t narrowCode;
    bool counted;  // a count byte, then that many units; otherwise one unit
    uint8_t unitSize;  // stored bytes per unit
    uint8_t extraAt;  // where in a unit the two extra bytes lie
};

constexpr uint32_t kExtraBytes = 2;

// clang-format off
constexpr WideCode kWideCodes[] = {
    {0x60, 0x14, false, 11, 6},  // x, y, target, extra, unit type, queued
    {0x61, 0x15, false, 12, 6},  // x, y, target, extra, unit type, order, queued
    {0x62, 0x29, false, 4, 2},   // unit, extra
    {0x63, 0x09, true, 4, 2},    // count, then count times {unit, extra}
    {0x64, 0x0A, true, 4, 2},
    {0x65, 0x0B, true, 4, 2},
};
// clang-format on

// One wide code's narrowing, with its sizes known: the copies are plain moves.
template <WideCode Wide>
uint32_t NarrowWith(
    const uint8_t* stored, uint32_t countLeft, uint8_t* narrowed, uint32_t& narrowedLength, uint8_t& narrowCode)
{
    constexpr uint32_t kHead = Wide.extraAt;
    constexpr uint32_t kTail = Wide.unitSize - Wide.extraAt - kExtraBytes;
    uint32_t units = 1;
    uint32_t storedLength = Wide.unitSize;
    if constexpr (Wide.counted) {
        if (countLeft < 1)
            return 0;
        units = stored[0];
        storedLength = 1 + units * Wide.unitSize;
    }
    if (storedLength > countLeft)
        return 0;

    uint8_t* out = narrowed;
    const uint8_t* unit = stored;
    if constexpr (Wide.counted)
        *out++ = *unit++;
    for (uint32_t i = 0; i < units; ++i, unit += Wide.unitSize) {
        std::memcpy(out, unit, kHead);
        std::memcpy(out + kHead, unit + kHead + kExtraBytes, kTail);
        out += kHead + kTail;
    }
    narrowedLength = static_cast<uint32_t>(out - narrowed);
    narrowCode = Wide.narrowCode;
    return storedLength;
}

// Narrows with the wide code that is code, from the Index-th on; 0 when none is.
template <size_t Index = 0>
uint32_t NarrowAny(uint8_t code, const uint8_t* stored, uint32_t countLeft, uint8_t* narrowed, uint32_t& narrowedLength,
    uint8_t& narrowCode)
{
    if constexpr (Index == std::size(kWideCodes)) {
        return 0;
    } else {
        if (code == kWideCodes[Index].code)
            return NarrowWith<kWideCodes[Index]>(stored, countLeft, narrowed, narrowedLength, narrowCode);
        return NarrowAny<Index + 1>(code, stored, countLeft, narrowed, narrowedLength, narrowCode);
    }
}

// Replays of 1.18 and later fix the length of codes that the legacy table
// leaves to the rest of their block. Only the length: a record's text
// follows from its code alone, whatever table decoded it.
consteval std::array<ActionShape, 256> BuildExtendedShapes()
{
    std::array<ActionShape, 256> shapes = BuildShapes();
    for (const auto& [code, length] : {std::pair<uint8_t, uint8_t>{0x5C, 81} /* chat */, {0x5F, 1}, {0x66, 3}}) {
        shapes[code].kind = ParamKind::kFixed;
        shapes[code].length = length;
    }
    for (const WideCode& wide : kWideCodes)
        shapes[wide.code].kind = ParamKind::kWide;
    return shapes;
}

bool ApplyShape(
    const ActionShape& shape, ActionRecord& record, const uint8_t*& cursor, uint32_t& countLeft, uint32_t& position)
{
    uint32_t length = countLeft;
    switch (shape.kind) {
    case ParamKind::kFixed:
        length = shape.length;
        break;
    case ParamKind::kSelection:
        if (countLeft < 1)
            return false;
        length = 1 + 2 * uint32_t{cursor[0]};  // the count byte belongs to the parameters
        break;
    case ParamKind::kRest:
    case ParamKind::kWide:  // not in the legacy table
        break;
    }
    if (length > countLeft)
        return false;
    record.paramLength = static_cast<uint16_t>(length);
    cursor += length;
    position += length;
    countLeft -= length;
    return true;
}

}  // namespace

constexpr std::array<ActionShape, 256> kLegacyActionShapes = BuildShapes();
constexpr std::array<ActionShape, 256> kExtendedActionShapes = BuildExtendedShapes();

namespace {

consteval std::array<uint16_t, 256> StepsOf(const std::array<ActionShape, 256>& shapes)
{
    std::array<uint16_t, 256> steps{};
    for (size_t code = 0; code < shapes.size(); ++code) {
        const ActionShape shape = shapes[code];
        steps[code] = shape.kind == ParamKind::kFixed
            ? static_cast<uint16_t>(2 + shape.length)
            : static_cast<uint16_t>(kOtherStep + static_cast<uint16_t>(shape.kind));
    }
    return steps;
}

}  // namespace

constexpr std::array<uint16_t, 256> kLegacyActionSteps = StepsOf(kLegacyActionShapes);
constexpr std::array<uint16_t, 256> kExtendedActionSteps = StepsOf(kExtendedActionShapes);

void ActionList::Clear()
{
    std::vector<ActionRecord>().swap(records);
    count = 0;
    std::vector<uint8_t>().swap(data);
    dataSize = 0;
}

void ActionList::Reset()
{
    records.clear();
    count = 0;
    data.clear();
    dataSize = 0;
}

uint32_t NarrowAction(uint8_t code, const uint8_t* stored, uint32_t countLeft, uint8_t* narrowed,
    uint32_t& narrowedLength, uint8_t& narrowCode)
{
    return NarrowAny(code, stored, countLeft, narrowed, narrowedLength, narrowCode);
}

const char* ActionDataFault()
{
    return "damaged action data";
}

bool ClassifyAction(ActionRecord& record, const uint8_t*& cursor, uint32_t& countLeft, uint32_t& position)
{
    return ApplyShape(kLegacyActionShapes[record.actionId], record, cursor, countLeft, position);
}

bool DecodeActions(ActionList& list, std::vector<uint8_t>&& buffer, ActionCodes codes)
{
    list.Clear();
    list.data = std::move(buffer);
    return DecodeActions(list, codes);
}

bool DecodeActions(ActionList& list, ActionCodes codes)
{
    list.records.clear();
    list.count = 0;
    const bool extended = codes == ActionCodes::kExtended;
    // Offsets are 32-bit; a section that large cannot come from a replay.
    // Narrowed parameters are shorter than the actions they come from, so
    // twice the data holds them all.
    const size_t limit = std::numeric_limits<uint32_t>::max() / (extended ? 2 : 1);
    if (list.data.size() > limit) {
        list.dataSize = 0;
        list.data.clear();
        return false;
    }
    list.dataSize = static_cast<uint32_t>(list.data.size());
    // Every action takes at least two bytes: that bounds the records, and
    // the room for them is had once.
    try {
        list.records.reserve(list.dataSize / 2);
        if (extended)
            list.data.reserve(2 * size_t{list.dataSize});
    } catch (const std::exception&) {
        return false;
    }
    // Room is reserved once, before decoding: no append reallocates.
    const uint8_t* const data = list.data.data();
    const WalkEnd end = WalkActions(data, list.dataSize, codes, [&list, data](const ActionView& action) {
        ActionRecord record;
        record.frame = action.frame;
        record.playerId = action.playerId;
        record.actionId = action.actionId;
        record.paramLength = static_cast<uint16_t>(action.paramLength);
        if (action.narrowed) {
            // Kept after the action data, within the reserved room: data stays valid.
            record.paramOffset = static_cast<uint32_t>(list.data.size());
            list.data.insert(list.data.end(), action.params, action.params + action.paramLength);
        } else {
            record.paramOffset = static_cast<uint32_t>(action.params - data);
        }
        list.records.push_back(record);
    });
    list.count = static_cast<uint32_t>(list.records.size());
    return end == WalkEnd::kEnd;
}
