// The progress of a scan as one line on a terminal:
// "[#####.....] 12/370 Checking path", redrawn in place.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "ProgressDisplay.h"

class TerminalProgress : public ProgressDisplay {
public:
    explicit TerminalProgress(std::FILE* terminal) : err(terminal) { }

    void Show() override { visible = true; }
    void Hide() override;
    void SetStatusText(const std::string& text) override;
    void SetProgressRange(int count) override;
    void SetProgressPos(int pos) override;

private:
    void Draw(bool force);

    std::FILE* err;
    bool visible = false;
    bool drawn = false;
    std::string status;
    int range = 0;
    int position = 0;
    std::chrono::steady_clock::time_point lastDraw;
};
