#include "ActionList.h"

#include <array>
#include <exception>
#include <limits>
#include <utility>

#include "ActionText.h"

namespace {

constexpr uint32_t kBlockHeaderSize = 5;  // 4-byte frame, 1-byte length
constexpr uint32_t kMaxFrameGap = 10000;

enum class ParamKind : uint8_t {
    kFixed,      // a fixed number of bytes
    kSelection,  // a count byte, then that many 16-bit unit ids
    kRest,       // whatever is left of the block
};

struct ActionShape {
    ParamKind kind = ParamKind::kRest;
    uint8_t length = 0;
    ActionFormatter formatter = FormatHexDump;
};

struct CodeShape {
    uint8_t code;
    ActionShape shape;
};

constexpr ActionShape Fixed(uint8_t length, ActionFormatter formatter) { return {ParamKind::kFixed, length, formatter}; }
constexpr ActionShape Selection() { return {ParamKind::kSelection, 0, FormatSelection}; }
constexpr ActionShape Rest() { return {ParamKind::kRest, 0, FormatHexDump}; }

// The parameter length follows from the code alone. Codes not listed take the
// rest of their block, so an unknown action never throws the stream out of step
// beyond its own block.
constexpr CodeShape kKnownShapes[] = {
    {0x09, Selection()},                  {0x0A, Selection()},               {0x0B, Selection()},
    {0x0C, Fixed(7, FormatBuild)},        {0x0D, Fixed(2, FormatHex2)},      {0x0E, Fixed(4, FormatHex4)},
    {0x13, Fixed(2, FormatHotkey)},       {0x14, Fixed(9, FormatMove)},      {0x15, Fixed(10, FormatAttack)},
    {0x18, Fixed(0, FormatEmpty)},        {0x19, Fixed(0, FormatEmpty)},     {0x1A, Fixed(1, FormatDecimal)},
    {0x1E, Fixed(1, FormatHex1)},         {0x1F, Fixed(2, FormatUnit)},      {0x20, Fixed(2, FormatHex2)},
    {0x21, Rest()},                       {0x22, Rest()},                    {0x23, Fixed(2, FormatUnit)},
    {0x25, Fixed(1, FormatHex1)},         {0x26, Fixed(1, FormatHex1)},      {0x27, Fixed(0, FormatArm)},
    {0x28, Fixed(1, FormatHex1)},         {0x29, Fixed(2, FormatHex2)},      {0x2A, Fixed(0, FormatEmpty)},
    {0x2B, Fixed(1, FormatHex1)},         {0x2C, Fixed(1, FormatHex1)},      {0x2D, Fixed(1, FormatHex1)},
    {0x2E, Fixed(0, FormatEmpty)},        {0x2F, Fixed(4, FormatHex4)},      {0x30, Fixed(1, FormatTech)},
    {0x31, Fixed(0, FormatEmpty)},        {0x32, Fixed(1, FormatUpgrade)},   {0x35, Fixed(2, FormatUnit)},
    {0x36, Fixed(0, FormatEmpty)},        {0x57, Fixed(1, FormatLeave)},     {0x5A, Fixed(0, FormatEmpty)},
};

consteval std::array<ActionShape, 256> BuildShapes() {
    std::array<ActionShape, 256> shapes{};
    for (const CodeShape& known : kKnownShapes) shapes[known.code] = known.shape;
    return shapes;
}

constexpr std::array<ActionShape, 256> kShapes = BuildShapes();

uint32_t ReadU32LittleEndian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

bool AppendRecord(ActionList& list, const ActionRecord& record) {
    if (list.count == list.capacity) {
        try {
            list.records.reserve(list.capacity + ActionList::kGrowth);
        } catch (const std::exception&) {
            return false;
        }
        list.capacity += ActionList::kGrowth;
    }
    list.records.push_back(record);  // room is reserved: no allocation here
    ++list.count;
    return true;
}

}  // namespace

void ActionList::Clear() {
    std::vector<ActionRecord>().swap(records);
    capacity = 0;
    count = 0;
    std::vector<uint8_t>().swap(data);
    dataSize = 0;
}

bool ClassifyAction(ActionRecord& record, const uint8_t*& cursor, uint32_t& countLeft, uint32_t& position) {
    const ActionShape& shape = kShapes[record.actionId];
    uint32_t length = countLeft;
    switch (shape.kind) {
    case ParamKind::kFixed:
        length = shape.length;
        break;
    case ParamKind::kSelection:
        if (countLeft < 1) return false;
        length = 1 + 2 * uint32_t{cursor[0]};  // the count byte belongs to the parameters
        break;
    case ParamKind::kRest:
        break;
    }
    if (length > countLeft) return false;
    record.paramLength = length;
    record.formatter = shape.formatter;
    cursor += length;
    position += length;
    countLeft -= length;
    return true;
}

bool DecodeActions(ActionList& list, std::vector<uint8_t>&& buffer) {
    list.Clear();
    // Offsets are 32-bit; a section that large cannot come from a replay.
    if (buffer.size() > std::numeric_limits<uint32_t>::max()) return false;
    list.data = std::move(buffer);
    list.dataSize = static_cast<uint32_t>(list.data.size());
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
        if (frame - previousFrame > kMaxFrameGap) return false;
        uint32_t countLeft = data[position];
        position += 1;
        if (countLeft > size - position) return true;
        const uint32_t blockEnd = position + countLeft;

        const uint8_t* cursor = data + position;
        // An action that does not fit ends its block; the block length still
        // says where the next one starts.
        while (countLeft >= 2) {
            ActionRecord record;
            record.playerId = cursor[0];
            record.actionId = cursor[1];
            cursor += 2;
            position += 2;
            countLeft -= 2;
            record.paramOffset = position;
            record.frame = frame;
            record.list = &list;
            if (!ClassifyAction(record, cursor, countLeft, position)) break;
            if (!AppendRecord(list, record)) return false;
        }
        position = blockEnd;
        previousFrame = frame;
    }
    return true;
}
