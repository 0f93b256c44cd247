/*
 * Rebuilds a result list from player records: the old rows go first, the records shown are
 * inserted with their counts and colour, and a single layout and repaint follow the last row.
 */
#include "ResultRows.h"

#include <cstdio>

#include "DetectionSettings.h"

uint32_t LevelColor(OKIni& config, int suspiciousCount)
{
    if (suspiciousCount <= ReadSetting(config, kLowSuspicious))
        return kColorGreen;
    return suspiciousCount > ReadSetting(config, kMedSuspicious) ? kColorRed : kColorYellow;
}

bool ShowsRow(const PlayerStats& record, bool onlySuspicious)
{
    return !onlySuspicious || record.SuspiciousCount() != 0;
}

void FillRows(ResultRows& list, const std::vector<PlayerStats>& records, bool onlySuspicious, OKIni& config)
{
    list.DeleteAllRows();
    // Counts rows shown, not records, so it is the next free position. With only suspicious
    // players wanted and counts of 0 and 3, the second record lands in row 0.
    int row = 0;
    char text[64];
    for (const PlayerStats& record : records) {
        if (!ShowsRow(record, onlySuspicious))
            continue;
        std::snprintf(text, sizeof text, "%d from %d replays", record.SuspiciousCount(), record.gameCount);
        const uint32_t level = LevelColor(config, record.SuspiciousCount());
        list.InsertRow(row, record.name, kColorBlack, level);
        list.SetItemText(row, 1, text);
        ++row;
    }
    list.RecalcLayout();
    list.RequestRepaint();
}
