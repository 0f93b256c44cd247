// A ProgressDisplay that writes down every call, one text per call:
// "Show", "Hide", "Status <text>", "Range <count>", "Pos <pos>".
#pragma once

#include <string>
#include <vector>

#include "ProgressDisplay.h"

class RecordingProgress : public ProgressDisplay {
public:
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    void SetStatusText(const std::string& text) override { calls.push_back("Status " + text); }
    void SetProgressRange(int count) override { calls.push_back("Range " + std::to_string(count)); }
    void SetProgressPos(int pos) override { calls.push_back("Pos " + std::to_string(pos)); }

    std::vector<std::string> calls;
};
