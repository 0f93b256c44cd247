#include "ActionList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

namespace {

constexpr uint32_t kBlockHeaderSize = 5;  // 4-byte frame, 1-byte length
constexpr uint32_t kMaxFrameGap = 10000;

enum class ParamKind : uint8_t {
    kFixed,  // a fixed number of bytes
    kSelection,  // a count byte, then that many 16-bit unit ids
    kRest,  // whatever is left of the block
};

struct ActionShape {
    ParamKind kind = ParamKind::kRest;
    uint8_t length = 0;
};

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
    for (const CodeShape& known : kKnownShapes)
        shapes[known.code] = known.shape;
    return shapes;
}

constexpr std::array<ActionShape, 256> kShapes = BuildShapes();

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
    return shapes;
}

constexpr std::array<ActionShape, 256> kExtendedShapes = BuildExtendedShapes();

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

consteval std::array<const WideCode*, 256> BuildWideCodes()
{
    std::array<const WideCode*, 256> wide{};
    for (const WideCode& code : kWideCodes)
        wide[code.code] = &code;
    return wide;
}

constexpr std::array<const WideCode*, 256> kWideByCode = BuildWideCodes();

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

// Like ApplyShape for a wide action: the record gets the narrow code, and its
// parameters, without the extra bytes, are appended to data, which must have
// the room (they are always shorter than the action as stored).
bool NarrowAction(const WideCode& wide, ActionRecord& record, const uint8_t*& cursor, uint32_t& countLeft,
    uint32_t& position, std::vector<uint8_t>& data)
{
    uint32_t units = 1;
    uint32_t stored = wide.unitSize;
    if (wide.counted) {
        if (countLeft < 1)
            return false;
        units = cursor[0];
        stored = 1 + units * wide.unitSize;
    }
    if (stored > countLeft)
        return false;

    const size_t start = data.size();
    const uint32_t length = stored - units * kExtraBytes;
    data.resize(start + length);  // within the reserved room: cursor stays valid
    uint8_t* out = data.data() + start;
    const uint8_t* unit = cursor;
    if (wide.counted)
        *out++ = *unit++;
    for (uint32_t i = 0; i < units; ++i, unit += wide.unitSize) {
        std::memcpy(out, unit, wide.extraAt);
        out += wide.extraAt;
        const uint32_t tail = wide.unitSize - wide.extraAt - kExtraBytes;
        std::memcpy(out, unit + wide.extraAt + kExtraBytes, tail);
        out += tail;
    }

    record.actionId = wide.narrowCode;
    record.paramOffset = static_cast<uint32_t>(start);
    record.paramLength = static_cast<uint16_t>(length);
    cursor += stored;
    position += stored;
    countLeft -= stored;
    return true;
}

uint32_t ReadU32LittleEndian(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace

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

bool ClassifyAction(ActionRecord& record, const uint8_t*& cursor, uint32_t& countLeft, uint32_t& position)
{
    return ApplyShape(kShapes[record.actionId], record, cursor, countLeft, position);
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
    const size_t maxRecords = list.records.capacity();
    const std::array<ActionShape, 256>& shapes = extended ? kExtendedShapes : kShapes;
    const uint8_t* const data = list.data.data();
    const uint32_t size = list.dataSize;

    uint32_t position = 0;
    uint32_t previousFrame = 0;
    // A truncated tail (short header, or a body past the end) is dropped rather
    // than failing the replay: everything before it decoded cleanly.
    while (size - position >= kBlockHeaderSize) {
        const uint32_t frame = ReadU32LittleEndian(data + position);
        position += 4;
        // Unsigned difference: an earlier frame wraps to a huge gap.
        if (frame - previousFrame > kMaxFrameGap)
            return false;
        uint32_t countLeft = data[position];
        position += 1;
        if (countLeft > size - position)
            return true;
        const uint32_t blockEnd = position + countLeft;

        const uint8_t* cursor = data + position;
        // An action that does not fit ends its block; the block length still
        // says where the next one starts.
        while (countLeft >= 2) {
            // Room is reserved once, before decoding: no append reallocates.
            if (list.count >= maxRecords)
                return false;
            ActionRecord record;
            record.frame = frame;
            record.playerId = cursor[0];
            record.actionId = cursor[1];
            cursor += 2;
            position += 2;
            countLeft -= 2;
            record.paramOffset = position;
            const WideCode* const wide = extended ? kWideByCode[record.actionId] : nullptr;
            const bool fits = wide != nullptr
                ? NarrowAction(*wide, record, cursor, countLeft, position, list.data)
                : ApplyShape(shapes[record.actionId], record, cursor, countLeft, position);
            if (!fits)
                break;
            list.records.push_back(record);
            ++list.count;
        }
        position = blockEnd;
        previousFrame = frame;
    }
    return true;
}
