// The right-hand pane: a caption band with the number of replays found, the
// result list with one row per player, and the button that switches between
// all players and the suspicious ones. It owns the result state of a run and
// the worker thread that runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QRect>
#include <QWidget>

#include "ResultRow.h"
#include "WindowThreadCalls.h"

class AliasFile;
class CheckResults;
class DialogStatus;
class OKDataList;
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

    // Each run reads its settings afresh from the file at settingsPath (UTF-8).
    explicit ViewResult(std::string settingsPath, QWidget* parent = nullptr);
    // A run still going is cancelled and waited for.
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
    // Asks a run to stop at the next replay; it then fills the rows of the
    // replays checked so far and finishes as usual.
    void CancelRun();

    // The result state. Only between runs: during one the worker owns it.
    CheckResults& Results();
    // What the last run did, for the status bar: "N found, C checked, U
    // unreadable, S too short", or "Search cancelled: k of n replays checked".
    QString RunSummary() const;
    // What the settings file gave the last run to say: why it could not be
    // read, or the values it holds that are not used as written; empty when
    // there is nothing to say.
    QString SettingsNotice() const { return settingsNotice; }
    // Each selected row as "name<TAB>counts", one a line in the list's order;
    // empty without a selection.
    QString SelectedRowText() const;
    // Replaces the list's rows with these, in their order.
    void ShowRows(std::vector<ResultRow> rows);

    void OnToggleButton();
    void OnDataListDblClk();
    // Narrows the rows to names holding text (ASCII letters without regard to
    // case) and says how many are shown: "12 of 227 players".
    void SetNameFilter(const QString& text);
    QString FilterCountText() const;
    // The selected rows become one person in the aliases file beside the
    // settings, shown under the current row's name, and the rows are merged at
    // once; false when fewer than two rows are selected or the file could not
    // be read or written (the rows then stay as they were).
    bool JoinSelectedRows();
    // The current row's person is split back into their names; false when
    // the file could not be read or written (the rows then stay as they were).
    bool SplitSelected();
    // The row menu: "Treat as one player…" for two or more selected rows,
    // "Split…" for a row that joins names.
    std::unique_ptr<class QMenu> MakeRowMenu();
    // "Treat as one player…": asks to confirm with the names, then joins them.
    void OnTreatAsOnePlayer();
    void OnSplit();
    // The question "Treat as one player…" asks for the selected rows.
    QString JoinQuestion() const;

    // The dates of the filter bar: why they cannot be used, or empty when
    // they can; then since and until hold the range (open ends for empty fields).
    QString DatesProblem(int64_t& since, int64_t& until) const;
    // The aliases file beside the settings file.
    std::string AliasesPath() const;

    class QLineEdit* filterBox = nullptr;
    class QLabel* filterCount = nullptr;
    // ISO dates (UTC, inclusive; empty for no limit) for the next search.
    class QLineEdit* sinceBox = nullptr;
    class QLineEdit* untilBox = nullptr;

    OKDataList* resultList = nullptr;
    QPushButton* toggleButton = nullptr;
    DialogStatus* statusDialog = nullptr;

Q_SIGNALS:
    void runFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RunState;
    class InputBlocker;

    void OnRunFinished();
    // The run's rows into the list, with the caption's count.
    void FillList();
    // The row the list shows at position; null past the rows.
    const ResultRow* RowAt(int position) const;
    const ResultRow* CurrentRow() const;
    // The aliases file as it is now, changed by change, saved, and the rows
    // filled again; false when it could not be written.
    bool ChangeAliases(const std::function<void(AliasFile&)>& change);
    void SayAliasesNotWritten();
    // Marks a date field that holds no date.
    void CheckDateField(class QLineEdit* field);

    WindowThreadCalls calls;
    std::unique_ptr<RunState> state;
    std::thread worker;
    InputBlocker* inputBlocker = nullptr;
    bool running = false;
    int shownReplayCount = 0;
    std::string settingsPath;
    QString settingsNotice;
    // What the list shows; each list row is keyed by its index here.
    std::vector<ResultRow> shownRows;
    QString nameFilter;
    std::string aliasesError;  // why the aliases file was last not changed
    int rowsBeforeFilter = 0;
};
