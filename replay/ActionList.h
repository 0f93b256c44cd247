// The action stream of a replay: blocks of actions per game frame, split into
// records that point into the kept raw bytes.
#pragma once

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

// Empties the list, takes the buffer and decodes it whole with the given codes.
// Returns true when the end of the data was reached; false on a frame gap (a
// block more than 10000 frames after the previous one, or earlier than it), a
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
