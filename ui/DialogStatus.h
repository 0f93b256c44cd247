// The progress dialog of a check run: a status line, a progress bar and a
// "Cancel" button under the title "Varnsight Status". The run works on a worker
// thread and reaches the dialog through StatusBridge; the dialog itself lives
// on the window thread, a modal dialog of the main window.
#pragma once

#include <string>

#include <QDialog>

#include "ProgressDisplay.h"
#include "WindowThreadCalls.h"

class QLabel;
class QProgressBar;
class QPushButton;

constexpr int kDialogStatusId = 138;
constexpr int kStatusTextId = 1001;
constexpr int kProgressBarId = 1000;
constexpr int kCancelButtonId = 2;

class DialogStatus : public QDialog {
    Q_OBJECT

public:
    // Hidden until Show; modal for parent's window while shown.
    explicit DialogStatus(QWidget* parent = nullptr);

    QPushButton* GetCancelButton() const { return cancelButton; }

    void Show();
    void Hide();
    void SetStatusText(const std::string& text);
    // The bar runs from 0 to count.
    void SetProgressRange(int count);
    void SetProgressPos(int pos);

    // What the dialog shows, as last set.
    const std::string& GetStatusText() const { return statusLine; }
    int GetProgressRange() const { return rangeMax; }
    int GetProgressPos() const { return position; }

Q_SIGNALS:
    // One per operation, after the dialog has applied it, in the order of the calls.
    void shown();
    void hidden();
    void statusTextSet(const QString& text);
    void progressRangeSet(int count);
    void progressPosSet(int pos);
    // "Cancel", Escape or the close box, once per shown run; the run goes on
    // until it hides the dialog.
    void cancelRequested();

public Q_SLOTS:
    // Escape and the window manager's close request ask the run to stop; only
    // the run hides the dialog.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowStatusLine();

    QLabel* statusText = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancelButton = nullptr;
    std::string statusLine;
    int rangeMax = 100;
    int position = 0;
};

// The run's progress display: every call runs on the window thread and returns
// once the dialog has taken it, in the order the run makes them.
class StatusBridge final : public ProgressDisplay {
public:
    StatusBridge(DialogStatus& dialog, WindowThreadCalls& calls);

    void Show() override;
    void Hide() override;
    void SetStatusText(const std::string& text) override;
    void SetProgressRange(int count) override;
    void SetProgressPos(int pos) override;

private:
    DialogStatus* dialog;
    WindowThreadCalls* calls;
};
