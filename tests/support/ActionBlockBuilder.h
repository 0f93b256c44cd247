// Builds a replay's action data from meaning, for tests:
//
//   std::vector<uint8_t> bytes = ActionBlockBuilder()
//       .At(100).Select(0, {40, 41}).Hotkey(0, kHotkeyAssign, 3)
//       .At(130).Build(0, kOrderBuild, 100, 200, 111)
//       .Bytes();
//
// Actions go into the block of the current frame (At); a block that would grow
// past 255 bytes is continued in a new block of the same frame. Frames are
// written as given, unchecked, so broken streams can be built too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Hotkey kinds as the data stores them.
constexpr uint8_t kHotkeyAssign = 0;
constexpr uint8_t kHotkeySelect = 1;
constexpr uint8_t kHotkeyAdd = 2;

// Build-order bytes of the Build action.
constexpr uint8_t kOrderMorph = 25;
constexpr uint8_t kOrderBuild = 30;
constexpr uint8_t kOrderWarp = 31;
constexpr uint8_t kOrderAddOn = 36;
constexpr uint8_t kOrderLand = 71;

class ActionBlockBuilder {
public:
    // Actions from here on belong to this frame (the first block's frame is 0
    // until At is called).
    ActionBlockBuilder& At(uint32_t frame);

    // The three selection actions: a count byte, then one 16-bit id per unit.
    // At most 126 ids fit in a block.
    ActionBlockBuilder& Select(uint8_t player, std::initializer_list<uint16_t> units);
    ActionBlockBuilder& ShiftSelect(uint8_t player, std::initializer_list<uint16_t> units);
    ActionBlockBuilder& ShiftDeselect(uint8_t player, std::initializer_list<uint16_t> units);
    ActionBlockBuilder& Select(uint8_t player, const std::vector<uint16_t>& units);
    ActionBlockBuilder& ShiftSelect(uint8_t player, const std::vector<uint16_t>& units);
    ActionBlockBuilder& ShiftDeselect(uint8_t player, const std::vector<uint16_t>& units);

    // group is the byte as stored: 0 stands for the tenth key.
    ActionBlockBuilder& Hotkey(uint8_t player, uint8_t kind, uint8_t group);
    ActionBlockBuilder& Build(uint8_t player, uint8_t order, uint16_t x, uint16_t y, uint16_t unitType);
    ActionBlockBuilder& Morph(uint8_t player, uint16_t unitType);
    ActionBlockBuilder& Train(uint8_t player, uint16_t unitType);
    // queued: 1 queues the order (shift).
    ActionBlockBuilder& Move(
        uint8_t player, uint16_t x, uint16_t y, uint16_t target = 0, uint16_t unitType = 0, uint8_t queued = 0);
    ActionBlockBuilder& Attack(uint8_t player, uint16_t x, uint16_t y, uint16_t target = 0, uint16_t unitType = 0,
        uint8_t order = 0, uint8_t queued = 0);
    ActionBlockBuilder& Research(uint8_t player, uint8_t tech);
    ActionBlockBuilder& Upgrade(uint8_t player, uint8_t upgrade);
    ActionBlockBuilder& Siege(uint8_t player, uint8_t queued = 0);
    ActionBlockBuilder& Unsiege(uint8_t player, uint8_t queued = 0);
    ActionBlockBuilder& Stim(uint8_t player);
    ActionBlockBuilder& Unload(uint8_t player, uint16_t unit);
    ActionBlockBuilder& Stop(uint8_t player, uint8_t queued = 0);
    // reason: 1 left, 6 dropped.
    ActionBlockBuilder& LeaveGame(uint8_t player, uint8_t reason = 1);

    // Any action: the player byte, the code and the parameter bytes as given.
    ActionBlockBuilder& Raw(uint8_t player, uint8_t code, const std::vector<uint8_t>& params);

    // Bytes written to the stream as they are, outside any block (for broken
    // data: a short tail, a block whose length runs past the end).
    ActionBlockBuilder& Verbatim(const std::vector<uint8_t>& bytes);
    ActionBlockBuilder& Verbatim(std::string_view hex);

    std::vector<uint8_t> Bytes() const { return bytes; }

    // "0A ff 00" -> {0x0A, 0xFF, 0x00}; blanks between bytes are optional.
    static std::vector<uint8_t> Hex(std::string_view text);

private:
    ActionBlockBuilder& Selection(uint8_t code, uint8_t player, const uint16_t* units, size_t count);
    ActionBlockBuilder& Action(uint8_t player, uint8_t code, const uint8_t* params, size_t length);

    std::vector<uint8_t> bytes;
    uint32_t frame = 0;
    bool blockOpen = false;
    size_t blockLengthAt = 0;  // index of the open block's length byte
};
