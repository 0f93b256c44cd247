// The right-hand pane: a caption band with the number of replays found, the
// result list with one row per player, and the button that switches between
// all players and the suspicious ones. It owns the result state of a run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QRect>
#include <QWidget>

class CheckResults;
class DialogStatus;
class OKDataList;
class OKIni;
class QPushButton;

constexpr int kResultListId = 4102;
constexpr int kToggleButtonId = 4105;

class ViewResult : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCaptionHeight = 22;
    static constexpr int kRowHeight = 20;
    static const char* const kShowOnlySuspicious;
    static const char* const kShowAllReplays;

    // config must outlive every run this view starts.
    explicit ViewResult(OKIni& config, QWidget* parent = nullptr);
    ~ViewResult() override;

    // Where the children go in a client area of cx by cy pixels.
    static QRect ListRect(int cx, int cy);
    static QRect ButtonRect(int cx, int cy);
    // "   Result of replay search: %d Replays found"
    static QString CaptionText(int replayCount);
    // The caption as shown: the count of the last filled list.
    QString Caption() const { return CaptionText(shownReplayCount); }

    // Starts a check run over the ticked folders on a worker thread and returns;
    // the progress dialog shows the run, the window takes no input while it
    // lasts, and runFinished follows once the rows are filled. With no folder,
    // or while a run is going, nothing happens.
    void SearchAndCheck(const std::vector<std::string>& folders);
    bool IsRunning() const { return running; }

    // The result state. Only between runs: during one the worker owns it.
    CheckResults& Results();

    // Checks that have not finished, whatever became of their windows. A
    // program that ends with one still going must not run its static
    // destructors under it.
    static int RunsInFlight();

    void OnToggleButton();
    void OnDataListDblClk();

    OKDataList* resultList = nullptr;
    QPushButton* toggleButton = nullptr;
    DialogStatus* statusDialog = nullptr;

Q_SIGNALS:
    void runFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shared;
    class InputBlocker;

    void OnRowsRepaint();
    void OnRunFinished();

    std::shared_ptr<Shared> shared;
    InputBlocker* inputBlocker = nullptr;
    bool running = false;
    int shownReplayCount = 0;
};
