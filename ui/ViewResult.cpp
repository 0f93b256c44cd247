#include "CheckResults.h"

#include "ViewResult.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include "DialogFiles.h"
#include "DialogStatus.h"
#include "MainThreadCall.h"
#include "OKDataList.h"

namespace {

std::atomic<int> runsInFlight{0};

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
    RowsBridge(OKDataList& list_, std::function<void()> repaint_, std::shared_ptr<MainThreadCall> call_)
        : list(&list_), repaint(std::move(repaint_)), call(std::move(call_))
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
    std::shared_ptr<MainThreadCall> call;
};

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

// What a run works on: shared with the worker, so that it stays valid for a
// run that outlives the view.
struct ViewResult::Shared {
    Shared(OKIni& config, DialogStatus& dialog, OKDataList& list, std::function<void()> repaint,
        std::shared_ptr<MainThreadCall> call_)
        : call(call_), progress(dialog, call_), rows(list, std::move(repaint), call_), results(config, progress, rows)
    {
    }

    std::shared_ptr<MainThreadCall> call;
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

ViewResult::ViewResult(OKIni& config, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewResult"));
    statusDialog = new DialogStatus(this);

    resultList = new OKDataList(this);
    resultList->setObjectName(QString::number(kResultListId));
    resultList->setAccessibleName(QStringLiteral("DataList"));
    resultList->SetRowHeight(kRowHeight);
    resultList->AddColumn("Player", 8);
    resultList->AddColumn("Suspicious Games", 2);
    connect(resultList, &OKDataList::dataListMessage, this, [this](int message) {
        if (message == WM_DATALIST_DBLCLK)
            OnDataListDblClk();
    });

    toggleButton = new QPushButton(QString::fromLatin1(kShowOnlySuspicious), this);
    toggleButton->setObjectName(QString::number(kToggleButtonId));
    connect(toggleButton, &QPushButton::clicked, this, &ViewResult::OnToggleButton);

    shared = std::make_shared<Shared>(
        config, *statusDialog, *resultList, [this] { OnRowsRepaint(); }, MainThreadCall::Create(this));
    inputBlocker = new InputBlocker(statusDialog, this);
}

ViewResult::~ViewResult()
{
    qApp->removeEventFilter(inputBlocker);
    // A run still going keeps its own share of the state and finishes on its
    // own; from here on its calls reach no window.
    if (!running)
        shared->results.ClearResults();
    shared->call->Abandon();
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
    return shared->results;
}

int ViewResult::RunsInFlight()
{
    return runsInFlight.load();
}

void ViewResult::SearchAndCheck(const std::vector<std::string>& folders)
{
    if (folders.empty() || running)
        return;
    running = true;
    qApp->installEventFilter(inputBlocker);
    ++runsInFlight;
    std::thread([state = shared, list = folders, view = this]() mutable {
        {
            const std::shared_ptr<Shared> own = std::move(state);
            const std::vector<std::string> ticked = std::move(list);
            own->results.SearchAndCheck(ticked);
            own->call->Run([view] { view->OnRunFinished(); });
        }
        // Counted down only once nothing of the run is left to release.
        --runsInFlight;
    }).detach();
}

void ViewResult::OnRunFinished()
{
    running = false;
    qApp->removeEventFilter(inputBlocker);
    Q_EMIT runFinished();
}

void ViewResult::OnRowsRepaint()
{
    shownReplayCount = static_cast<int>(shared->results.replayFiles.size());
    update();
}

void ViewResult::OnToggleButton()
{
    if (running)
        return;
    CheckResults& results = shared->results;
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
    const PlayerStats* record = shared->results.FindPlayer(resultList->GetItemText(row, 0));
    if (record == nullptr || record->suspiciousReplays.empty())
        return;
    DialogFiles dialog(this);
    dialog.files = &record->suspiciousReplays;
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
