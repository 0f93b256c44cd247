/*
 * Assembles the byte stream of a replay's actions for tests. A block is a four-byte frame, one
 * length byte, then actions made of player, code and parameters. The typed methods pack their
 * parameters and pass them through Raw to Action, which opens blocks as needed and keeps the
 * length byte current. At sets the frame for the blocks that follow, so it comes before the
 * actions it is meant for.
 */
#include "ActionBlockBuilder.h"

#include "Bytes.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The length of a block is held in a single byte, so 255 is the most it can state.
constexpr size_t kMaxBlockBytes = 255;

// Low byte first: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A test that asks for data the format cannot hold is wrong; say so loudly.
[[noreturn]] void Misuse(const char* what)
{
    std::fprintf(stderr, "ActionBlockBuilder: %s\n", what);
    std::abort();
}

}  // namespace

// Writes nothing yet: the block header comes with the next action, so calling this twice in a row
// leaves no empty block behind. Giving the same frame again still starts a new block.
ActionBlockBuilder& ActionBlockBuilder::At(uint32_t blockFrame)
{
    frame = blockFrame;
    blockOpen = false;
    return *this;
}

ActionBlockBuilder& ActionBlockBuilder::Action(uint8_t player, uint8_t code, const uint8_t* params, size_t length)
{
    // Player and code take 2 bytes, which leaves at most 253 for the parameters.
    const size_t size = 2 + length;
    if (size > kMaxBlockBytes)
        Misuse("an action longer than a block");
    // An action is not split: with 250 bytes in the block, one of 6 would make 256, so it opens
    // another block with the same frame. blockLengthAt is read only while a block is open.
    if (!blockOpen || bytes[blockLengthAt] + size > kMaxBlockBytes) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(frame >> shift));
        // Kept as an index because push_back may move the storage and leave a pointer dangling.
        blockLengthAt = bytes.size();
        bytes.push_back(0);
        blockOpen = true;
    }
    bytes.push_back(player);
    bytes.push_back(code);
    bytes.insert(bytes.end(), params, params + length);
    // Updated after each action, so the stream is complete at any time without a closing call. The
    // frame and the length byte itself are not counted.
    bytes[blockLengthAt] = static_cast<uint8_t>(bytes[blockLengthAt] + size);
    return *this;
}

ActionBlockBuilder& ActionBlockBuilder::Raw(uint8_t player, uint8_t code, const std::vector<uint8_t>& params)
{
    return Action(player, code, params.data(), params.size());
}

ActionBlockBuilder& ActionBlockBuilder::Selection(uint8_t code, uint8_t player, const uint16_t* units, size_t count)
{
    // 126 units fill a block exactly: player, code and count take 3 bytes, the units 252, together
    // 255.
    if (count > 126)
        Misuse("more than 126 units in one selection");
    std::vector<uint8_t> params{static_cast<uint8_t>(count)};
    for (size_t i = 0; i < count; ++i)
        Put16(params, units[i]);
    return Raw(player, code, params);
}

ActionBlockBuilder& ActionBlockBuilder::Select(uint8_t player, std::initializer_list<uint16_t> units)
{
    return Selection(0x09, player, units.begin(), units.size());
}
ActionBlockBuilder& ActionBlockBuilder::ShiftSelect(uint8_t player, std::initializer_list<uint16_t> units)
{
    return Selection(0x0A, player, units.begin(), units.size());
}
ActionBlockBuilder& ActionBlockBuilder::ShiftDeselect(uint8_t player, std::initializer_list<uint16_t> units)
{
    return Selection(0x0B, player, units.begin(), units.size());
}
ActionBlockBuilder& ActionBlockBuilder::Select(uint8_t player, const std::vector<uint16_t>& units)
{
    return Selection(0x09, player, units.data(), units.size());
}
ActionBlockBuilder& ActionBlockBuilder::ShiftSelect(uint8_t player, const std::vector<uint16_t>& units)
{
    return Selection(0x0A, player, units.data(), units.size());
}
ActionBlockBuilder& ActionBlockBuilder::ShiftDeselect(uint8_t player, const std::vector<uint16_t>& units)
{
    return Selection(0x0B, player, units.data(), units.size());
}

ActionBlockBuilder& ActionBlockBuilder::Hotkey(uint8_t player, uint8_t kind, uint8_t group)
{
    return Raw(player, 0x13, {kind, group});
}

// Order comes first here, ahead of the coordinates; in Attack it follows the unit type.
ActionBlockBuilder& ActionBlockBuilder::Build(uint8_t player, uint8_t order, uint16_t x, uint16_t y, uint16_t unitType)
{
    std::vector<uint8_t> params{order};
    Put16(params, x);
    Put16(params, y);
    Put16(params, unitType);
    return Raw(player, 0x0C, params);
}

ActionBlockBuilder& ActionBlockBuilder::Morph(uint8_t player, uint16_t unitType)
{
    std::vector<uint8_t> params;
    Put16(params, unitType);
    return Raw(player, 0x35, params);
}

ActionBlockBuilder& ActionBlockBuilder::Train(uint8_t player, uint16_t unitType)
{
    std::vector<uint8_t> params;
    Put16(params, unitType);
    return Raw(player, 0x1F, params);
}

ActionBlockBuilder& ActionBlockBuilder::Move(
    uint8_t player, uint16_t x, uint16_t y, uint16_t target, uint16_t unitType, uint8_t queued)
{
    std::vector<uint8_t> params;
    Put16(params, x);
    Put16(params, y);
    Put16(params, target);
    Put16(params, unitType);
    params.push_back(queued);
    return Raw(player, 0x14, params);
}

ActionBlockBuilder& ActionBlockBuilder::Attack(
    uint8_t player, uint16_t x, uint16_t y, uint16_t target, uint16_t unitType, uint8_t order, uint8_t queued)
{
    std::vector<uint8_t> params;
    Put16(params, x);
    Put16(params, y);
    Put16(params, target);
    Put16(params, unitType);
    params.push_back(order);
    params.push_back(queued);
    return Raw(player, 0x15, params);
}

ActionBlockBuilder& ActionBlockBuilder::Research(uint8_t player, uint8_t tech)
{
    // The braces make a vector holding the one byte tech, not a vector of tech zeros.
    return Raw(player, 0x30, {tech});
}
ActionBlockBuilder& ActionBlockBuilder::Upgrade(uint8_t player, uint8_t upgrade)
{
    return Raw(player, 0x32, {upgrade});
}
ActionBlockBuilder& ActionBlockBuilder::Siege(uint8_t player, uint8_t queued)
{
    return Raw(player, 0x26, {queued});
}
ActionBlockBuilder& ActionBlockBuilder::Unsiege(uint8_t player, uint8_t queued)
{
    return Raw(player, 0x25, {queued});
}
ActionBlockBuilder& ActionBlockBuilder::Stim(uint8_t player)
{
    return Raw(player, 0x36, {});
}
ActionBlockBuilder& ActionBlockBuilder::Unload(uint8_t player, uint16_t unit)
{
    std::vector<uint8_t> params;
    Put16(params, unit);
    return Raw(player, 0x29, params);
}
ActionBlockBuilder& ActionBlockBuilder::Stop(uint8_t player, uint8_t queued)
{
    return Raw(player, 0x1A, {queued});
}
ActionBlockBuilder& ActionBlockBuilder::LeaveGame(uint8_t player, uint8_t reason)
{
    return Raw(player, 0x57, {reason});
}

// The bytes go in unchecked, as malformed data may be wanted. Closing the block makes the next
// action write its own header, at the frame set before; otherwise it would be added to the length
// of a block that no longer ends the stream.
ActionBlockBuilder& ActionBlockBuilder::Verbatim(const std::vector<uint8_t>& raw)
{
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    blockOpen = false;
    return *this;
}

// Ends in the overload above, so it closes the open block as well.
ActionBlockBuilder& ActionBlockBuilder::Verbatim(std::string_view hex)
{
    return Verbatim(Hex(hex));
}

std::vector<uint8_t> ActionBlockBuilder::Hex(std::string_view text)
{
    return HexBytes(text);
}
