/*
 * Turns the raw bytes and parsed slots of a loaded replay header into a GameFacts, and formats
 * values such as times and names as text. Title and map are copied as stored; ShownText prepares
 * them for showing. Dates go through two integer conversions between day numbers and civil dates,
 * which start the year on 1 March so that a leap day comes last.
 */
#include "GameFacts.h"

#include <cstdio>

#include "DisplayName.h"

namespace {

uint32_t U32At(const uint8_t* bytes)
{
    // Built byte by byte, so neither alignment nor the host's byte order matters. The casts come
    // first because a byte of 0x80 or more shifted by 24 would not fit an int.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The bytes of a fixed field up to its first NUL, or all of them.
void FieldText(const uint8_t* field, uint32_t size, std::string& out)
{
    uint32_t length = 0;
    while (length < size && field[length] != 0)
        ++length;
    out.assign(reinterpret_cast<const char*>(field), length);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian), for any day a
// 64-bit time gives; no time zone or locale is consulted.
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    days += 719468;
    // Rounds down for negative days too: day -1 falls in era -1, not 0, so dayOfEra stays within 0
    // to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days so that dividing by 365 gives the year. On the last day of an era,
    // 146096 - 100 + 4 - 1 is 145999, which gives 399; without the last term it would give 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March. 1970-01-01 arrives here as dayOfYear 306, giving shiftedMonth 1532 / 153 =
    // 10, so month 1 and day 306 - 306 + 1 = 1.
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// A civil date to days since 1970-01-01, the inverse of CivilFromDays.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

bool LeapYear(int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int64_t FloorDiv(int64_t value, int64_t divisor)
{
    // Division truncates toward zero: -1 / 86400 is 0, and as 0 is above -1 the result becomes -1.
    // The divisor must be positive.
    const int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

}  // namespace

uint32_t GameStartTime(const ReplayHeader& header)
{
    return U32At(header.raw + kHeaderStartTime);
}

void ReadGameFacts(const ReplayHeader& header, GameFacts& facts)
{
    const uint8_t* raw = header.raw;
    facts.startTime = GameStartTime(header);
    FieldText(raw + kHeaderTitle, kHeaderTitleSize, facts.title);
    FieldText(raw + kHeaderMapName, kHeaderMapNameSize, facts.map);
    facts.frames = header.frameCount;
    facts.players.clear();
    for (int index = 0; index < kSlotCount; ++index) {
        const PlayerSlot& slot = header.slots[index];
        if (slot.type == 0)
            continue;
        const uint8_t* bytes = raw + kHeaderSlots + kSlotSize * static_cast<uint32_t>(index);
        SlotFacts& player = facts.players.emplace_back();
        player.slot = index;
        player.playerId = slot.playerId;
        player.type = slot.type;
        player.race = bytes[kSlotRace];
        player.team = bytes[kSlotTeam];
        player.computer = slot.type == kSlotTypeComputer;
        player.name = slot.name;
    }
}

GameFacts ReadGameFacts(const ReplayHeader& header)
{
    GameFacts facts;
    ReadGameFacts(header, facts);
    return facts;
}

std::string ShownText(std::string_view bytes)
{
    std::string kept;
    kept.reserve(bytes.size());
    for (char c : bytes) {
        // Without the cast a signed char would make bytes from 0x80 up negative, and they would be
        // dropped as well.
        if (static_cast<uint8_t>(c) >= 0x20)
            kept.push_back(c);
    }
    return DisplayName(kept);
}

std::string GameTime(uint32_t frames)
{
    // 64-bit, as frames * 42 overflows 32 bits above about 102 million frames. The fraction is
    // dropped: 1428 frames show 0:59 and 1429 show 1:00.
    const uint64_t seconds = uint64_t{frames} * 42 / 1000;
    char text[32];
    if (seconds < 3600) {
        std::snprintf(
            text, sizeof text, "%u:%02u", static_cast<unsigned>(seconds / 60), static_cast<unsigned>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
            static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    }
    return text;
}

std::string IsoTime(int64_t unixSeconds)
{
    const int64_t days = FloorDiv(unixSeconds, 86400);
    const int64_t secondOfDay = unixSeconds - days * 86400;
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, year, month, day);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02uZ", static_cast<long long>(year), month, day,
        static_cast<unsigned>(secondOfDay / 3600), static_cast<unsigned>(secondOfDay / 60 % 60),
        static_cast<unsigned>(secondOfDay % 60));
    return text;
}

std::string IsoDate(int64_t unixSeconds)
{
    const std::string time = IsoTime(unixSeconds);
    // Cut at the T and not after ten characters, so a year of more than four digits stays whole.
    return time.substr(0, time.find('T'));
}

bool ParseIsoDate(std::string_view text, int64_t& dayStart)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    unsigned fields[3] = {};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            fields[f] = fields[f] * 10 + static_cast<unsigned>(text[i] - '0');
        }
    }
    const unsigned year = fields[0];
    const unsigned month = fields[1];
    const unsigned day = fields[2];
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    // The month was checked above, so the index is in range. 2023-02-29 is refused with last at
    // 28, while 2024-02-29 passes with 29.
    const unsigned last = kDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
    if (day > last)
        return false;
    // dayStart is written only here, so a refused text leaves it unchanged.
    dayStart = DaysFromCivil(year, month, day) * 86400;
    return true;
}

std::string RaceName(uint8_t race)
{
    switch (race) {
    case kRaceZerg:
        return "zerg";
    case kRaceTerran:
        return "terran";
    case kRaceProtoss:
        return "protoss";
    default:
        return std::to_string(race);
    }
}
