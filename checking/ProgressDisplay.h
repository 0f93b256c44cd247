// What a check run needs of a progress display. The window program's dialog
// and the command-line progress bar implement it; tests record the calls.
#pragma once

#include <string>

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    // The bar runs from 0 to count.
    virtual void SetProgressRange(int count) = 0;
    virtual void SetProgressPos(int pos) = 0;
};

// For runs nobody watches (output that is not a terminal, benchmarks).
class SilentProgress final : public ProgressDisplay {
public:
    void Show() override { }
    void Hide() override { }
    void SetStatusText(const std::string&) override { }
    void SetProgressRange(int) override { }
    void SetProgressPos(int) override { }
};
