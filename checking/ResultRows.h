// What the result rows need of a list: the window program's data list and the
// command-line output implement it; tests record the calls.
#pragma once

#include <cstdint>
#include <string>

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
