// A ResultRows that keeps the rows it is given and counts the other calls.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ResultRows.h"

// Tests read the public fields directly. DeleteAllRows empties the rows but leaves the counters,
// so these cover the object's whole life.
class RecordingRows : public ResultRows {
public:
    struct Row {
        std::string name;  // column 0
        std::string counts;  // column 1
        uint32_t textColor = 0;
        uint32_t backColor = 0;
    };

    void DeleteAllRows() override
    {
        rows.clear();
        ++deletes;
    }
    int InsertRow(int position, const std::string& text, uint32_t textColor, uint32_t backColor) override
    {
        // A position past the end appends, and so does a negative one, which the cast makes huge.
        // The index returned is where the row really went; a later insert at or before it shifts
        // the row.
        size_t at = std::min(static_cast<size_t>(position), rows.size());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), Row{text, {}, textColor, backColor});
        return static_cast<int>(at);
    }
    void SetItemText(int row, int column, const std::string& text) override
    {
        // A cell that does not exist is ignored without a trace.
        if (row < 0 || static_cast<size_t>(row) >= rows.size() || column < 0 || column > 1)
            return;
        (column == 0 ? rows[row].name : rows[row].counts) = text;
    }
    void RecalcLayout() override { ++layouts; }
    void RequestRepaint() override { ++repaints; }

    std::vector<Row> rows;
    int deletes = 0;
    int layouts = 0;
    int repaints = 0;
};
