// The action stream of a replay: blocks of actions per game frame, split into
// records that point into the kept raw bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One action. Millions of them are decoded per second and read once by the
// check, so a record holds only what varies: its list owns the bytes, and its
// code decides its text (see ActionText.h).
struct ActionRecord {
    uint32_t frame = 0;
    uint32_t paramOffset = 0;  // into ActionList::data
    uint16_t paramLength = 0;  // a block holds 255 bytes at most
    uint8_t playerId = 0;
    uint8_t actionId = 0;
};

// Owns the records and the raw action data they point into.
class ActionList {
public:
    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    // Frees the records and the data.
    void Clear();
    // Empties the list but keeps the room of both, for the next replay.
    void Reset();
    const uint8_t* Params(const ActionRecord& record) const { return data.data() + record.paramOffset; }
    // Whether the record's parameters lie inside the data; only then may they be read.
    bool HoldsParams(const ActionRecord& record) const
    {
        return record.paramOffset <= data.size() && record.paramLength <= data.size() - record.paramOffset;
    }

    std::vector<ActionRecord> records;  // in stream order; grown geometrically
    uint32_t count = 0;  // records.size()
    // The action data as read (its first dataSize bytes), followed by the
    // parameters that newer replays' actions were narrowed to (see ActionCodes).
    std::vector<uint8_t> data;
    uint32_t dataSize = 0;
};

// Which action codes the data is written with.
//
// kExtended (replays of 1.18 and later) fixes the lengths of 0x5C (81 bytes),
// 0x5F (1) and 0x66 (3), and reads 0x60 to 0x65, which carry two more bytes
// after every unit reference, as the older 0x14, 0x15, 0x29, 0x09, 0x0A and
// 0x0B: the record gets the older code and those parameters without the two
// bytes, kept after the action data, so it reads exactly like an older record.
enum class ActionCodes : uint8_t {
    kLegacy,
    kExtended
};

// How an action's parameter length follows from its code.
enum class ParamKind : uint8_t {
    kFixed,  // a fixed number of bytes
    kSelection,  // a count byte, then that many 16-bit unit ids
    kRest,  // whatever is left of the block
    kWide,  // a newer code read as an older one (see ActionCodes)
};

struct ActionShape {
    ParamKind kind = ParamKind::kRest;
    uint8_t length = 0;
};

// The tables of 256 codes that decode data written with each kind of codes.
extern const std::array<ActionShape, 256> kLegacyActionShapes;
extern const std::array<ActionShape, 256> kExtendedActionShapes;

// The same tables as the walk reads them: for a fixed length, the bytes the
// whole action takes (2 + length); otherwise kOtherStep + the kind.
constexpr uint16_t kOtherStep = 0x100;
extern const std::array<uint16_t, 256> kLegacyActionSteps;
extern const std::array<uint16_t, 256> kExtendedActionSteps;

// For a kWide action whose stored parameters start at stored with countLeft
// bytes left in its block: writes its narrowed parameters to narrowed (room
// for 255 bytes), sets narrowedLength and narrowCode and returns how many
// stored bytes it takes; 0 when they do not fit in countLeft.
uint32_t NarrowAction(uint8_t code, const uint8_t* stored, uint32_t countLeft, uint8_t* narrowed,
    uint32_t& narrowedLength, uint8_t& narrowCode);

// One action as WalkActions hands it over. Its parameters are at params:
// inside the data, or for a narrowed action in a buffer of the walk's own
// that lasts until the next action.
struct ActionView {
    uint32_t frame = 0;
    uint8_t playerId = 0;
    uint8_t actionId = 0;  // the older code for a narrowed action
    bool narrowed = false;
    uint32_t paramLength = 0;
    const uint8_t* params = nullptr;
};

// How a walk over the action data ended.
enum class WalkEnd : uint8_t {
    kEnd,  // the end of the data, or of what fits the block structure
    kFrameGap,  // a block more than 10000 frames after the previous one, or earlier than it
};

namespace action_walk {

constexpr uint32_t kBlockHeaderSize = 5;  // 4-byte frame, 1-byte length
constexpr uint32_t kMaxFrameGap = 10000;
// A header and the largest block a length byte can give.
constexpr size_t kLargestBlock = kBlockHeaderSize + 255;

enum class BlockEnd : uint8_t {
    kNext,  // the walk goes on at the next block
    kEnd,
    kFrameGap,
};

// One block, from its header at at, which it leaves at the next header.
// Unless Checked, the caller knows the header and the largest block to fit
// before end. Every test compares what is left with what is wanted, so no
// pointer is ever formed past the end.
template <ActionCodes Codes, bool Checked, typename Visit>
[[gnu::always_inline]] inline BlockEnd WalkBlock(
    const uint8_t*& at, const uint8_t* end, uint32_t& frame, const uint16_t* steps, Visit& visit)
{
    if (Checked && static_cast<size_t>(end - at) < kBlockHeaderSize)
        return BlockEnd::kEnd;
    const uint32_t blockFrame = uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
    // Unsigned difference: an earlier frame wraps to a huge gap.
    if (blockFrame - frame > kMaxFrameGap) [[unlikely]]
        return BlockEnd::kFrameGap;
    frame = blockFrame;
    const uint32_t blockSize = at[4];
    at += kBlockHeaderSize;
    // A truncated tail is dropped: everything before it decoded cleanly.
    if (Checked && blockSize > static_cast<size_t>(end - at))
        return BlockEnd::kEnd;
    const uint8_t* const blockEnd = at + blockSize;
    // The block's actions; what is left of it that does not fit one is skipped.
    while (blockEnd - at >= 2) {
        const uint8_t actionId = at[1];
        uint32_t step = steps[actionId];
        if (step >= kOtherStep) [[unlikely]] {
            const auto kind = static_cast<ParamKind>(step - kOtherStep);
            const auto countLeft = static_cast<uint32_t>(blockEnd - at - 2);
            if (kind == ParamKind::kSelection) {
                // The count byte belongs to the parameters.
                step = 2 + (countLeft >= 1 ? 1 + 2 * uint32_t{at[2]} : 1);
            } else if (Codes == ActionCodes::kLegacy || kind == ParamKind::kRest) {
                step = 2 + countLeft;
            } else {
                uint8_t narrowed[256];
                ActionView view{frame, at[0], actionId, true, 0, narrowed};
                const uint32_t stored =
                    NarrowAction(actionId, at + 2, countLeft, narrowed, view.paramLength, view.actionId);
                // An action that does not fit ends its block; the block
                // length still says where the next one starts.
                if (stored == 0)
                    break;
                visit(static_cast<const ActionView&>(view));
                at += 2 + stored;
                continue;
            }
        }
        if (step > static_cast<size_t>(blockEnd - at))
            break;
        visit(ActionView{frame, at[0], actionId, false, step - 2, at + 2});
        at += step;
    }
    at = blockEnd;
    return BlockEnd::kNext;
}

// The walk for one kind of codes: its table's address is a constant, which
// leaves a register to the visitor.
template <ActionCodes Codes, typename Visit>
WalkEnd Walk(const uint8_t* data, uint32_t size, Visit visit)
{
    const uint16_t* const steps =
        Codes == ActionCodes::kExtended ? kExtendedActionSteps.data() : kLegacyActionSteps.data();
    const uint8_t* const end = data + size;
    // Before fastEnd any block fits: its header and body need no test against the end.
    const uint8_t* const fastEnd = size > kLargestBlock ? end - kLargestBlock : data;
    const uint8_t* at = data;  // the next block header, then the next action of its block
    uint32_t frame = 0;
    BlockEnd next = BlockEnd::kNext;
    while (at < fastEnd && next == BlockEnd::kNext)
        next = WalkBlock<Codes, false>(at, end, frame, steps, visit);
    while (next == BlockEnd::kNext)
        next = WalkBlock<Codes, true>(at, end, frame, steps, visit);
    return next == BlockEnd::kFrameGap ? WalkEnd::kFrameGap : WalkEnd::kEnd;
}

}  // namespace action_walk

// The block and length rules of the action stream, in one place: every reader
// of the stream, the record list and the check alike, goes through here.
// visit(const ActionView&) is called for each action in stream order. Nothing
// outside data[0, size) is read: an action that does not fit in what is left
// of its block ends that block (the walk goes on at the next one), and a block
// header or body that would run past the end of the data ends the walk. Every
// action takes its two bytes at least, so a walk visits at most size / 2.
//
// The visitor is taken by value, so that what it keeps can stay in registers
// while the loop runs; it is inlined into the loop, where the common actions
// (fixed lengths) take the straight path.
template <typename Visit>
WalkEnd WalkActions(const uint8_t* data, uint32_t size, ActionCodes codes, Visit visit)
{
    if (codes == ActionCodes::kExtended)
        return action_walk::Walk<ActionCodes::kExtended>(data, size, visit);
    return action_walk::Walk<ActionCodes::kLegacy>(data, size, visit);
}

// Why a load fails whose actions did not decode.
const char* ActionDataFault();

// Empties the list, takes the buffer and decodes it whole with the given codes.
// Returns true when the end of the data was reached; false on a frame gap (a
// block more than 10000 frames after the previous one, or earlier than it) or a
// failed allocation. On false the records decoded so far stay in the list.
// Every action takes two bytes at least, so the data bounds the records.
//
// Data that does not fit the block structure is never read beyond: an action
// that does not fit in what is left of its block ends that block without a
// record (decoding goes on at the next block), and a block header or block body
// that would run past the end of the data ends decoding with the records so far
// and true.
bool DecodeActions(ActionList& list, std::vector<uint8_t>&& buffer, ActionCodes codes = ActionCodes::kLegacy);
// The same over the bytes the list's data already holds (all of them are the
// action data); the records are replaced, the room of both is kept.
bool DecodeActions(ActionList& list, ActionCodes codes);

// By the legacy table: for a record whose actionId is set and whose parameters
// start at cursor, with countLeft bytes left in the block: sets paramLength,
// advances cursor and position by paramLength and lowers countLeft by it, and
// returns true. Returns false, changing nothing, when the parameters
// (or a selection's count byte) do not fit in countLeft.
bool ClassifyAction(ActionRecord& record, const uint8_t*& cursor, uint32_t& countLeft, uint32_t& position);
