// The texts of decoded actions, read by the analysis to follow selections and
// hotkeys.
#pragma once

#include <cstdint>
#include <string>

#include "ActionList.h"

// Turns one action's parameter bytes into its text.
using ActionFormatter = std::string (*)(const ActionRecord& record, const uint8_t* params, uint32_t length);

// One formatter per kind of action. A formatter reads no more than `length`
// parameter bytes: bytes its text needs beyond them read as 0. Lookups past the
// end of a name list print "" (see Vocabulary.h).
std::string FormatSelection(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatBuild(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatHex2(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatHex4(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatHotkey(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatMove(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatAttack(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatEmpty(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatDecimal(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatHex1(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatUnit(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatHexDump(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatArm(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatTech(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatUpgrade(const ActionRecord& record, const uint8_t* params, uint32_t length);
std::string FormatLeave(const ActionRecord& record, const uint8_t* params, uint32_t length);

// The formatter of a record with this code: a hex dump for codes without
// their own. Either code table gives the same: the codes whose length 1.18
// fixes are hex dumps, and a narrowed record has the older code.
ActionFormatter FormatterOf(uint8_t actionId);

// The text of a record of the list: its formatter's text, cut at the last "["
// (the bracketed id list is dropped). A record whose parameters lie outside
// the list's data gives "".
std::string ActionText(const ActionList& list, const ActionRecord& record);
std::string CutAtLastBracket(std::string text);
