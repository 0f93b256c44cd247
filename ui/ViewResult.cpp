#include "CheckResults.h"

#include "ViewResult.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include "DialogFiles.h"
#include "DialogStatus.h"
#include "DisplayName.h"
#include "OKDataList.h"

namespace {

// A one-pixel frame, light on top and left, dark on bottom and right.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    if (rect.isEmpty())
        return;
    painter.fillRect(rect.left(), rect.top(), rect.width() - 1, 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height() - 1, topLeft);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
}

// The result list as a run sees it: every call reaches the list on the window
// thread and returns once it is done there.
class RowsBridge final : public ResultRows {
public:
    RowsBridge(OKDataList& list_, std::function<void()> repaint_, WindowThreadCalls& calls_)
        : list(&list_), repaint(std::move(repaint_)), call(&calls_)
    {
    }

    void DeleteAllRows() override
    {
        call->Run([target = list] { target->DeleteAllRows(); });
    }

    int InsertRow(int position, const std::string& text, uint32_t textColor, uint32_t backColor) override
    {
        int used = position;
        call->Run([target = list, &used, position, text, textColor, backColor] {
            used = target->InsertRow(position, text, textColor, backColor);
        });
        return used;
    }

    void SetItemText(int row, int column, const std::string& text) override
    {
        call->Run([target = list, row, column, text] { target->SetItemText(row, column, text); });
    }

    void RecalcLayout() override
    {
        call->Run([target = list] { target->RecalcLayout(); });
    }

    void RequestRepaint() override { call->Run(repaint); }

private:
    OKDataList* list;
    std::function<void()> repaint;
    WindowThreadCalls* call;
};

QString RowName(const OKDataListRow& row)
{
    return QString::fromStdString(DisplayName(row.items[0]->text));
}

// Names from A to Z whatever their letter case.
bool NameLess(const OKDataListRow& a, const OKDataListRow& b)
{
    return QString::compare(RowName(a), RowName(b), Qt::CaseInsensitive) < 0;
}

// The most suspicious first: by the share of suspicious games, then by games.
bool CountsFirst(const OKDataListRow& a, const OKDataListRow& b)
{
    struct Counts {
        long long suspicious = 0;
        long long games = 0;
    };
    const auto parse = [](const OKDataListRow& row) {
        int suspicious = 0;
        int games = 0;
        const std::string& text = row.items.size() > 1 ? row.items[1]->text : row.items[0]->text;
        if (std::sscanf(text.c_str(), "%d from %d", &suspicious, &games) != 2)
            return Counts{};
        return Counts{suspicious, games};
    };
    const Counts x = parse(a);
    const Counts y = parse(b);
    // x.s / x.g against y.s / y.g without division; no games counts as no share.
    const long long left = x.games > 0 ? x.suspicious * std::max(y.games, 1LL) : 0;
    const long long right = y.games > 0 ? y.suspicious * std::max(x.games, 1LL) : 0;
    if (left != right)
        return left > right;
    return x.games > y.games;
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

}  // namespace

// What a run works on. The worker reaches the windows only through calls.
struct ViewResult::RunState {
    RunState(
        OKIni& config, DialogStatus& dialog, OKDataList& list, std::function<void()> repaint, WindowThreadCalls& calls)
        : progress(dialog, calls), rows(list, std::move(repaint), calls), results(config, progress, rows)
    {
    }

    StatusBridge progress;
    RowsBridge rows;
    CheckResults results;
};

// Keeps user input away from every window but the progress dialog for the whole
// run, also in the moments before the dialog is shown and after it is hidden,
// when the worker is still changing the result state.
class ViewResult::InputBlocker final : public QObject {
public:
    InputBlocker(QWidget* allowed_, QObject* parent) : QObject(parent), allowed(allowed_) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsUserInput(event->type()) || !watched->isWidgetType())
            return false;
        return static_cast<QWidget*>(watched)->window() != allowed;
    }

private:
    QWidget* allowed;
};

const char* const ViewResult::kShowOnlySuspicious = "Show only suspicious";
const char* const ViewResult::kShowAllReplays = "Show all replays";

ViewResult::ViewResult(OKIni& config, QWidget* parent) : QWidget(parent), calls(this)
{
    setObjectName(QStringLiteral("ViewResult"));
    statusDialog = new DialogStatus(this);

    resultList = new OKDataList(this);
    resultList->setObjectName(QString::number(kResultListId));
    resultList->setAccessibleName(QStringLiteral("DataList"));
    resultList->SetRowHeight(kRowHeight);
    resultList->AddColumn("Player", 8);
    resultList->AddColumn("Suspicious Games", 2);
    resultList->SetColumnSort(0, NameLess);
    resultList->SetColumnSort(1, CountsFirst);
    connect(resultList, &OKDataList::dataListMessage, this, [this](int message) {
        if (message == WM_DATALIST_DBLCLK)
            OnDataListDblClk();
    });

    toggleButton = new QPushButton(QString::fromLatin1(kShowOnlySuspicious), this);
    toggleButton->setObjectName(QString::number(kToggleButtonId));
    connect(toggleButton, &QPushButton::clicked, this, &ViewResult::OnToggleButton);

    state = std::make_unique<RunState>(
        config, *statusDialog, *resultList, [this] { OnRowsRepaint(); }, calls);
    // The games list shows every game of a player with its facts.
    state->results.keepDetails = true;
    inputBlocker = new InputBlocker(statusDialog, this);
    connect(statusDialog, &DialogStatus::cancelRequested, this, &ViewResult::CancelRun);
}

ViewResult::~ViewResult()
{
    qApp->removeEventFilter(inputBlocker);
    // The worker still needs the windows for its last calls (hiding the dialog,
    // the rows of what it checked); they are served here until it ends.
    if (worker.joinable()) {
        state->results.Cancel();
        calls.ServeAndJoin(worker);
    }
    state->results.ClearResults();
}

QRect ViewResult::ListRect(int cx, int cy)
{
    return {1, kCaptionHeight + 1, cx - 2, cy - 48};
}

QRect ViewResult::ButtonRect(int cx, int cy)
{
    return {1, cy - 24, cx - 2, 24};
}

QString ViewResult::CaptionText(int replayCount)
{
    char text[80];
    std::snprintf(text, sizeof text, "   Result of replay search: %d Replays found", replayCount);
    return QString::fromLatin1(text);
}

CheckResults& ViewResult::Results()
{
    return state->results;
}

void ViewResult::SearchAndCheck(const std::vector<std::string>& folders)
{
    if (folders.empty() || running)
        return;
    running = true;
    qApp->installEventFilter(inputBlocker);
    worker = std::thread([this, folders] {
        state->results.SearchAndCheck(folders);
        calls.Finish([this] { OnRunFinished(); });
    });
}

void ViewResult::CancelRun()
{
    if (running)
        state->results.Cancel();
}

void ViewResult::OnRunFinished()
{
    if (!running)
        return;
    calls.ServeAndJoin(worker);
    running = false;
    qApp->removeEventFilter(inputBlocker);
    Q_EMIT runFinished();
}

QString ViewResult::RunSummary() const
{
    const CheckResults& results = state->results;
    const RunCounts& counts = results.runCounts;
    char text[160];
    if (results.Cancelled())
        std::snprintf(text, sizeof text, "Search cancelled: %d of %zu replays checked",
            counts.checked + counts.unreadable + counts.tooShort, results.replayFiles.size());
    else
        std::snprintf(text, sizeof text, "%zu found, %d checked, %d unreadable, %d too short",
            results.replayFiles.size(), counts.checked, counts.unreadable, counts.tooShort);
    return QString::fromLatin1(text);
}

QString ViewResult::SelectedRowText() const
{
    const int row = resultList->GetSelectedRow();
    if (row < 0 || row >= resultList->GetRowCount())
        return {};
    return QString::fromStdString(DisplayName(resultList->GetItemText(row, 0))) + QLatin1Char('\t') +
        QString::fromStdString(resultList->GetItemText(row, 1));
}

void ViewResult::OnRowsRepaint()
{
    shownReplayCount = static_cast<int>(state->results.replayFiles.size());
    update();
}

void ViewResult::OnToggleButton()
{
    if (running)
        return;
    CheckResults& results = state->results;
    results.showOnlySuspicious = !results.showOnlySuspicious;
    // The button names what the next click does.
    toggleButton->setText(QString::fromLatin1(results.showOnlySuspicious ? kShowAllReplays : kShowOnlySuspicious));
    results.FillList();
}

void ViewResult::OnDataListDblClk()
{
    if (running)
        return;
    const int row = resultList->GetSelectedRow();
    // The selection survives a refill as a bare index; past the rows it names no one.
    if (row < 0 || row >= resultList->GetRowCount())
        return;
    const PlayerStats* record = state->results.FindPlayer(resultList->GetItemText(row, 0));
    if (record == nullptr || record->games.empty())
        return;
    const std::vector<PlayerGameRow> games = PlayerGameRows(*record, state->results.replayDetails);
    DialogFiles dialog(this);
    dialog.games = &games;
    dialog.playerName = QString::fromStdString(DisplayName(record->name));
    dialog.exec();
}

void ViewResult::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resultList->setGeometry(ListRect(width(), height()));
    toggleButton->setGeometry(ButtonRect(width(), height()));
}

void ViewResult::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    const QColor light = colors.color(QPalette::Light);
    const QColor dark = colors.color(QPalette::Dark);

    const QRect band(0, 0, width(), kCaptionHeight);
    painter.fillRect(band, colors.color(QPalette::Button));
    Draw3dRect(painter, band, light, dark);
    painter.setFont(QApplication::font());
    painter.setPen(colors.color(QPalette::ButtonText));
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Caption());

    const QRect body(0, kCaptionHeight, width(), height() - kCaptionHeight);
    painter.fillRect(body, QColor(255, 255, 255));
    Draw3dRect(painter, body, light, dark);
}
