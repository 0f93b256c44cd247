/*
 * Runs the byte readers of selections and hotkeys beside the text formatter on the same action
 * record and expects both to agree, first on handmade parameters, then on the replays of a corpus
 * when one is there. ExpectSameReading does the comparing for both and picks the check by the
 * record's formatter. A separate test gives records that point outside their data. The last one
 * plays short two-player command sequences through the whole check and judges unit ownership by
 * whether Eve ends up with a suspicious replay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "ActionText.h"
#include "BWrepFile.h"
#include "BobAndEve.h"
#include "Bytes.h"
#include "CheckResults.h"
#include "Corpus.h"
#include "UnitList.h"

// The analysis reads selections and hotkeys from the bytes instead of building
// their texts; it must find exactly what the texts say.
namespace {

// What the analysis made of a hotkey's text: the kind by its first six
// characters ("Assign" or not) and the group text after the comma.
struct TextHotkey {
    bool assign;
    std::string group;
};

// A six-letter kind and its comma fill indexes 0 to 6, so the group starts at 7: "Assign,3" gives
// assign true and group "3". A text of seven characters or fewer gives an empty group, and one
// shorter than six simply compares unequal.
TextHotkey FromText(const std::string& text)
{
    return {text.compare(0, 6, "Assign") == 0, text.size() > 7 ? text.substr(7) : std::string()};
}

// Brings the ids read from bytes into the type ParseUnitList fills, so that EXPECT_EQ can compare
// the two, order included.
UnitList ListOf(const UnitIds& units)
{
    UnitList list;
    for (uint32_t i = 0; i < units.size(); ++i)
        list.push_back(units[i]);
    return list;
}

// A record with any other formatter passes without a check, so callers that count comparisons must
// filter first. The expectations are not fatal: after a mismatch the function goes on and returns
// normally.
void ExpectSameReading(const ActionList& list, const ActionRecord& record, const std::string& what)
{
    const std::string text = ActionText(list, record);
    const ActionFormatter formatter = FormatterOf(record.actionId);
    if (formatter == &FormatSelection) {
        UnitList fromText;
        ParseUnitList(fromText, text);
        UnitIds fromBytes;
        fromBytes.push_back(9999);  // must be replaced, not kept
        ReadSelection(list, record, fromBytes);
        EXPECT_EQ(ListOf(fromBytes), fromText) << what << " \"" << text << "\"";
        // 77777 does not fit the two bytes of a stored id, so no text can name it. Removing the
        // text's units must take the first id read from the bytes and leave this one.
        UnitList removed = {fromBytes.front(), 77777};
        RemoveUnit(removed, text);
        EXPECT_EQ(removed, UnitList{77777}) << what << " \"" << text << "\"";
    } else if (formatter == &FormatHotkey) {
        const HotkeyReading hotkey = ReadHotkey(list, record);
        // Kinds from "Add" on are read from the byte in either case.
        if (hotkey.kind < 2) {
            const TextHotkey reading = FromText(text);
            EXPECT_EQ(hotkey.kind == 0, reading.assign) << what << " \"" << text << "\"";
            // Compared as text, so the formatter must write the number plainly: parameters 00 FF
            // have to give "255".
            EXPECT_EQ(std::to_string(hotkey.group), reading.group) << what << " \"" << text << "\"";
        }
        // Checked for each kind: the key counts as present just when both parameter bytes, kind
        // and group, are inside the record.
        EXPECT_EQ(hotkey.hasKey, record.paramLength >= 2) << what;
    }
}

}  // namespace

TEST(AnalysisReadingTest, SelectionsAndHotkeysReadFromBytesAsTheirTexts)
{
    struct Case {
        uint8_t code;
        const char* params;
        uint32_t cut;  // parameter bytes the record keeps
    };
    // Selection parameters are a count byte and then two-byte ids, low byte first: 03 64 00 CD 00
    // 07 00 is 100, 205 and 7. Thirteen ids therefore take 1 + 13 * 2 = 27 bytes. The FF row
    // announces 255 ids but holds one.
    const Case cases[] = {
        {0x09, "01 2A 00", 3},
        {0x09, "03 64 00 CD 00 07 00", 7},
        {0x0B, "02 05 00 07 00", 5},
        {0x09, "00", 1},
        {0x09, "01 FF FF", 3},
        {0x09, "0D 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 00 0B 00 0C 00 0D 00", 27},
        {0x09, "03 64 00 CD 00 07 00", 4},  // ids past the parameters read as 0
        {0x09, "03 64 00 CD 00 07 00", 0},
        {0x0A, "FF 01 00", 3},
        {0x13, "00 00", 2},
        {0x13, "01 09", 2},
        {0x13, "01 00", 2},
        {0x13, "00 FF", 2},
        {0x13, "01 09", 1},
        {0x13, "01 09", 0},
        {0x13, "02 03", 2},
    };
    for (const Case& c : cases) {
        ActionList list;
        list.data = HexBytes(c.params);
        list.data.push_back(0xEE);  // a byte after the parameters that must not be read
        ActionRecord record;
        record.actionId = c.code;
        // The data keeps all its bytes even when cut is smaller, so the length alone tells a
        // reader where to stop. With a cut of 4, the second id's low byte CD is inside and its
        // high byte is not.
        record.paramLength = static_cast<uint16_t>(c.cut);
        ExpectSameReading(list, record, c.params + std::string(" cut to ") + std::to_string(c.cut));
    }
}

TEST(AnalysisReadingTest, ParametersOutsideTheDataReadAsTheEmptyText)
{
    ActionList list;
    list.data = HexBytes("01 2A 00");
    const ActionList empty;
    // The expected list is whatever parsing an empty text gives, rather than an assumption that it
    // has no entries.
    UnitList fromText;
    ParseUnitList(fromText, "");
    // Against three bytes of data, the first record starts inside but ends at 2 + 2 = 4, the
    // second has no length but starts at 4, and the third has no data at all.
    const struct {
        const ActionList& list;
        ActionRecord record;  // frame, offset, length, player, code
    } cases[] = {
        {list, ActionRecord{0, 2, 2, 0, 0x09}},
        {list, ActionRecord{0, 4, 0, 0, 0x09}},
        {empty, ActionRecord{0, 0, 3, 0, 0x09}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActionText(c.list, c.record), "");
        UnitIds units;
        // Leftovers from an earlier reading, which must be gone even when the record cannot be
        // read.
        units.push_back(5);
        units.push_back(6);
        ReadSelection(c.list, c.record, units);
        EXPECT_EQ(ListOf(units), fromText);
    }
}

TEST(AnalysisReadingTest, EverySelectionAndHotkeyOfTheRealReplaysReadsAsItsText)
{
    if (!HaveCorpus())
        GTEST_SKIP() << "no replay corpus at " << CorpusDir();
    size_t compared = 0;
    for (const CorpusEntry& entry : ReadCorpus()) {
        BWrepFile replay;
        if (!replay.Load((CorpusReplayDir() / entry.file).string().c_str()))
            continue;
        for (const ActionRecord& record : replay.actions.records) {
            const ActionFormatter formatter = FormatterOf(record.actionId);
            if (formatter != &FormatSelection && formatter != &FormatHotkey)
                continue;
            ExpectSameReading(replay.actions, record, entry.file);
            ++compared;
            // Stops at the first mismatch, since one fault in a reader could otherwise repeat for
            // a great many records.
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // Without this, a corpus in which no replay loads would pass with nothing compared.
    EXPECT_GT(compared, 0u);
}

// Owners change only by marking: a player's repeated commands may skip marking
// again, but never after someone else marked or the selection changed.
TEST(AnalysisReadingTest, OwnersFollowEveryMarkingInTurn)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*play)(ActionBlockBuilder&);
        bool eveCleared;  // Eve selects unit 40 alone at the end: cleared when Bob owns it
    };
    const Case cases[] = {
        {"control: Bob commands last",
            [](ActionBlockBuilder& a) {
                // Player 0 is Bob and 1 is Eve. Bob's first move marks 40 as his, Eve's move takes
                // it, and his second move must take it back although his selection has not changed
                // since his first.
                a.Select(0, {40}).Move(0, 1, 1).Select(1, {40, 41}).Move(1, 1, 1).Move(0, 2, 2);
            },
            true},
        {"Eve commands last",
            [](ActionBlockBuilder& a) {
                a.Select(0, {40}).Move(0, 1, 1).Move(0, 1, 1).Select(1, {40, 41}).Move(1, 1, 1);
            },
            false},
        {"Bob's later selection is another unit",
            [](ActionBlockBuilder& a) {
                // Bob's last move marks 41, so 40 stays with Eve, who commanded it last.
                a.Select(0, {40}).Move(0, 1, 1).Select(1, {40, 41}).Move(1, 1, 1).Select(0, {41}).Move(0, 1, 1);
            },
            false},
        {"Bob recalls a group holding the unit",
            [](ActionBlockBuilder& a) {
                // Group 2 keeps unit 40 while Bob goes on to select 41. Recalling it changes his
                // selection, so the move after it must mark 40 again and not be skipped as a
                // repeat.
                a.Select(0, {40}).Hotkey(0, kHotkeyAssign, 2).Select(0, {41}).Move(0, 1, 1);
                a.Select(1, {40, 41}).Move(1, 1, 1).Hotkey(0, kHotkeySelect, 2).Move(0, 1, 1);
            },
            true},
        {"Bob deselects the unit",
            [](ActionBlockBuilder& a) {
                // After the deselect Bob holds just 41, so his last move must not win 40 back from
                // Eve.
                a.Select(0, {40, 41})
                    .Move(0, 1, 1)
                    .Select(1, {40, 41})
                    .Move(1, 1, 1)
                    .ShiftDeselect(0, {40})
                    .Move(0, 1, 1);
            },
            false},
        {"Bob's new selection after his own command",
            [](ActionBlockBuilder& a) { a.Select(0, {41}).Move(0, 1, 1).Select(0, {40}).Move(0, 1, 1); }, true},
        {"Bob recalls a group after his own command",
            [](ActionBlockBuilder& a) {
                // Eve does nothing here: the recall alone has to end the skipping, or 40 would
                // never be marked as Bob's.
                a.Select(0, {40})
                    .Hotkey(0, kHotkeyAssign, 2)
                    .Select(0, {41})
                    .Move(0, 1, 1)
                    .Hotkey(0, kHotkeySelect, 2)
                    .Stim(0);
            },
            true},
        {"Bob shift-selects after his own command",
            [](ActionBlockBuilder& a) { a.Select(0, {41}).Move(0, 1, 1).ShiftSelect(0, {40}).Siege(0); }, true},
        {"Bob selects it again",
            [](ActionBlockBuilder& a) {
                a.Select(0, {40}).Move(0, 1, 1).Select(1, {40, 41}).Move(1, 1, 1).Select(0, {40}).Train(0, 0);
            },
            true},
    };
    BobAndEve game;
    for (const Case& c : cases) {
        ActionBlockBuilder actions;
        actions.At(1).Build(0, kOrderBuild, 1, 1, 111).Build(1, kOrderBuild, 2, 2, 111).At(2);
        c.play(actions);
        // Selecting 40 alone comes well after the sequence, so it is judged by the owner the
        // sequence left behind.
        actions.At(900).Select(1, {40});
        const CheckResults* results = game.Check(actions);
        ASSERT_NE(results, nullptr) << c.what;
        const PlayerStats* eve = results->FindPlayer("Eve");
        ASSERT_NE(eve, nullptr) << c.what;
        // An empty list means Eve was cleared, which is expected exactly when Bob owns unit 40 at
        // the end.
        EXPECT_EQ(eve->suspiciousReplays.empty(), c.eveCleared) << c.what;
    }
}
