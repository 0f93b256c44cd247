// The result rows: one per player record, with the counts text and a colour
// graded by the settings. The window program's data list and the command-line
// output implement the list interface; tests record the calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OKIni.h"
#include "PlayerStats.h"

// Colours are 0x00BBGGRR.
constexpr uint32_t kColorBlack = 0x000000;
constexpr uint32_t kColorGreen = 0x00FF00;
constexpr uint32_t kColorYellow = 0x00FFFF;
constexpr uint32_t kColorRed = 0x0000FF;

class ResultRows {
public:
    virtual ~ResultRows() = default;

    virtual void DeleteAllRows() = 0;
    // Inserts a row before position (appends when position is past the end),
    // with text in column 0 and every cell in these colours; returns the
    // position used.
    virtual int InsertRow(int position, const std::string& text, uint32_t textColor, uint32_t backColor) = 0;
    virtual void SetItemText(int row, int column, const std::string& text) = 0;
    virtual void RecalcLayout() = 0;
    // The view around the list repaints everything, its caption included.
    virtual void RequestRepaint() = 0;
};

// A list that shows nothing, for runs whose output is made from the records.
class NoResultRows final : public ResultRows {
public:
    void DeleteAllRows() override { }
    int InsertRow(int position, const std::string&, uint32_t, uint32_t) override { return position; }
    void SetItemText(int, int, const std::string&) override { }
    void RecalcLayout() override { }
    void RequestRepaint() override { }
};

// The row colour of a record with this many suspicious replays.
uint32_t LevelColor(OKIni& config, int suspiciousCount);
// Whether a record gets a row when only suspicious players are shown or not.
bool ShowsRow(const PlayerStats& record, bool onlySuspicious);
// Replaces the list's rows with one per record shown, in record order, then
// has the list laid out and repainted.
void FillRows(ResultRows& list, const std::vector<PlayerStats>& records, bool onlySuspicious, OKIni& config);
