#include "CheckResults.h"

#include "ViewResult.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "DetectionSettings.h"
#include "DialogFiles.h"
#include "DialogStatus.h"
#include "NameText.h"
#include "OKDataList.h"
#include "PathText.h"
#include "PlayerRecords.h"
#include "Utf8Path.h"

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

QString RowName(const OKDataListRow& row)
{
    return NameText(row.items[0]->text);
}

// Names from A to Z whatever their letter case.
bool NameLess(const OKDataListRow& a, const OKDataListRow& b)
{
    return QString::compare(RowName(a), RowName(b), Qt::CaseInsensitive) < 0;
}

// The most suspicious first: by the share of suspicious games, then by games.
bool CountsFirst(const ResultRow& x, const ResultRow& y)
{
    // x.s / x.g against y.s / y.g without division; no games counts as no share.
    const long long left = x.games > 0 ? x.suspicious * std::max<long long>(y.games, 1) : 0;
    const long long right = y.games > 0 ? y.suspicious * std::max<long long>(x.games, 1) : 0;
    if (left != right)
        return left > right;
    return x.games > y.games;
}

// "Config.ini: <what>" for each thing the settings file gives to say.
QString NoticeFor(const std::string& path, const SettingsFile& file)
{
    const QString name = PathText(path);
    QStringList notes;
    if (!file.read && !file.missing)
        notes << QStringLiteral("%1: %2; using the default settings").arg(name, QString::fromStdString(file.error));
    for (const SettingNote& note : file.notes)
        notes << QStringLiteral("%1: %2=%3 is %4; using %5")
                     .arg(name, QString::fromLatin1(note.key), NameText(note.text), QString::fromLatin1(note.problem))
                     .arg(note.used);
    return notes.join(QStringLiteral("; "));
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

// What a run works on. The worker reaches the windows only through the
// progress calls; the rows are taken on the window thread once it is done.
struct ViewResult::RunState {
    RunState(DialogStatus& dialog, WindowThreadCalls& calls) : progress(dialog, calls), results(progress) { }

    StatusBridge progress;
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

ViewResult::ViewResult(std::string settingsFile, QWidget* parent)
    : QWidget(parent), calls(this), settingsPath(std::move(settingsFile))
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
    resultList->SetColumnSort(1, [this](const OKDataListRow& a, const OKDataListRow& b) {
        const ResultRow* x = RowAt(a.key);
        const ResultRow* y = RowAt(b.key);
        return x != nullptr && y != nullptr && CountsFirst(*x, *y);
    });
    connect(resultList, &OKDataList::dataListMessage, this, [this](int message) {
        if (message == WM_DATALIST_DBLCLK)
            OnDataListDblClk();
        if (message == WM_DATALIST_RCLICK && !running) {
            QMenu menu(this);
            menu.addAction(QStringLiteral("Treat as one player…"), this, &ViewResult::OnTreatAsOnePlayer);
            const ResultRow* row = RowAt(resultList->GetRowKey(resultList->GetSelectedRow()));
            QAction* split = menu.addAction(QStringLiteral("Split…"), this, &ViewResult::OnSplit);
            split->setEnabled(row != nullptr && !row->joinedNames.empty());
            menu.exec(QCursor::pos());
        }
    });

    filterBox = new QLineEdit(this);
    filterBox->setObjectName(QStringLiteral("nameFilter"));
    filterBox->setPlaceholderText(QStringLiteral("Filter by name"));
    filterBox->setClearButtonEnabled(true);
    connect(filterBox, &QLineEdit::textChanged, this, &ViewResult::SetNameFilter);
    filterCount = new QLabel(this);
    filterCount->setObjectName(QStringLiteral("filterCount"));
    filterCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    toggleButton = new QPushButton(QString::fromLatin1(kShowOnlySuspicious), this);
    toggleButton->setObjectName(QString::number(kToggleButtonId));
    connect(toggleButton, &QPushButton::clicked, this, &ViewResult::OnToggleButton);

    state = std::make_unique<RunState>(*statusDialog, calls);
    // The games list shows every game of a player with its facts.
    state->results.keepDetails = true;
    inputBlocker = new InputBlocker(statusDialog, this);
    connect(statusDialog, &DialogStatus::cancelRequested, this, &ViewResult::CancelRun);
}

ViewResult::~ViewResult()
{
    qApp->removeEventFilter(inputBlocker);
    // The worker still needs the dialog for its last calls (hiding it); they
    // are served here until it ends.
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
    // An edited settings file counts from the next search on.
    const SettingsFile settings = ReadSettingsFile(settingsPath);
    state->results.settings = settings.settings;
    settingsNotice = NoticeFor(settingsPath, settings);
    // The aliases file beside the settings, as it is at each search.
    std::string aliasesError;
    state->results.aliases.Load(PathFromUtf8(AliasesPath()), aliasesError);
    resultList->DeleteAllRows();
    shownRows.clear();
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
    FillList();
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
    return NameText(resultList->GetItemText(row, 0)) + QLatin1Char('\t') +
        QString::fromStdString(resultList->GetItemText(row, 1));
}

void ViewResult::FillList()
{
    ShowRows(state->results.Rows());
    shownReplayCount = static_cast<int>(state->results.replayFiles.size());
    update();
}

void ViewResult::ShowRows(std::vector<ResultRow> rows)
{
    rowsBeforeFilter = static_cast<int>(rows.size());
    if (!nameFilter.isEmpty()) {
        const std::string needle = nameFilter.toStdString();
        std::string lowerNeedle;
        LowerAscii(needle, lowerNeedle);
        std::string name;
        std::vector<ResultRow> kept;
        for (ResultRow& row : rows) {
            bool match = false;
            LowerAscii(DisplayName(row.name), name);
            match = name.find(lowerNeedle) != std::string::npos;
            for (const std::string& other : row.joinedNames) {
                LowerAscii(DisplayName(other), name);
                match = match || name.find(lowerNeedle) != std::string::npos;
            }
            if (match)
                kept.push_back(std::move(row));
        }
        rows = std::move(kept);
    }
    shownRows = std::move(rows);
    filterCount->setText(FilterCountText());
    resultList->DeleteAllRows();
    for (size_t i = 0; i < shownRows.size(); ++i) {
        const ResultRow& row = shownRows[i];
        const int position = static_cast<int>(i);
        std::string name = row.name;
        // The other names of one person follow, shown as player names are.
        if (!row.joinedNames.empty()) {
            name = DisplayName(row.name) + " (";
            for (size_t k = 0; k < row.joinedNames.size(); ++k)
                name += (k > 0 ? ", " : "") + DisplayName(row.joinedNames[k]);
            name += ")";
        }
        resultList->InsertRow(position, name, kRowTextColor, LevelColor(row.level));
        resultList->SetItemText(position, 1, CountsText(row));
        resultList->SetRowKey(position, position);
    }
    resultList->RecalcLayout();
}

const ResultRow* ViewResult::RowAt(int key) const
{
    if (key < 0 || static_cast<size_t>(key) >= shownRows.size())
        return nullptr;
    return &shownRows[static_cast<size_t>(key)];
}

void ViewResult::OnToggleButton()
{
    if (running)
        return;
    CheckResults& results = state->results;
    results.showOnlySuspicious = !results.showOnlySuspicious;
    // The button names what the next click does.
    toggleButton->setText(QString::fromLatin1(results.showOnlySuspicious ? kShowAllReplays : kShowOnlySuspicious));
    FillList();
}

void ViewResult::OnDataListDblClk()
{
    if (running)
        return;
    const int row = resultList->GetSelectedRow();
    // The selection survives a refill as a bare index; past the rows it names no one.
    if (row < 0 || row >= resultList->GetRowCount())
        return;
    const ResultRow* shown = RowAt(resultList->GetRowKey(row));
    if (shown == nullptr || shown->gameList.empty())
        return;
    const std::vector<PlayerGameRow> games = PlayerGameRows(shown->gameList, state->results.replayDetails);
    DialogFiles dialog(this);
    dialog.games = &games;
    dialog.playerName = QString::fromStdString(DisplayName(shown->name));
    dialog.exec();
}

void ViewResult::SetNameFilter(const QString& text)
{
    nameFilter = text;
    if (!running)
        FillList();
}

QString ViewResult::FilterCountText() const
{
    return QStringLiteral("%1 of %2 players").arg(shownRows.size()).arg(rowsBeforeFilter);
}

std::string ViewResult::AliasesPath() const
{
    return Utf8FromPath(PathFromUtf8(settingsPath).parent_path() / kAliasFileName);
}

bool ViewResult::TreatAsOnePlayer(const std::vector<std::string>& others)
{
    const ResultRow* row = RowAt(resultList->GetRowKey(resultList->GetSelectedRow()));
    if (row == nullptr || others.empty() || running)
        return false;
    std::vector<std::string> names = {row->name};
    names.insert(names.end(), others.begin(), others.end());
    AliasFile& aliases = state->results.aliases;
    std::string error;
    // The file as it is now, so that hand edits since the search are kept.
    aliases.Load(PathFromUtf8(AliasesPath()), error);
    aliases.Join(names);
    const bool saved = aliases.Save(PathFromUtf8(AliasesPath()), error);
    FillList();
    return saved;
}

bool ViewResult::SplitSelected()
{
    const ResultRow* row = RowAt(resultList->GetRowKey(resultList->GetSelectedRow()));
    if (row == nullptr || row->joinedNames.empty() || running)
        return false;
    AliasFile& aliases = state->results.aliases;
    std::string error;
    aliases.Load(PathFromUtf8(AliasesPath()), error);
    aliases.Split(row->joinedNames.front());
    const bool saved = aliases.Save(PathFromUtf8(AliasesPath()), error);
    FillList();
    return saved;
}

void ViewResult::OnTreatAsOnePlayer()
{
    const ResultRow* row = RowAt(resultList->GetRowKey(resultList->GetSelectedRow()));
    if (row == nullptr)
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Treat as one player"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QStringLiteral("Players who are the same person as %1:").arg(QString::fromStdString(DisplayName(row->name)))));
    auto* names = new QListWidget(&dialog);
    names->setObjectName(QStringLiteral("names"));
    for (const ResultRow& other : state->results.Rows()) {
        if (other.name == row->name)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(DisplayName(other.name)), names);
        item->setData(Qt::UserRole, QByteArray::fromStdString(other.name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(names);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<std::string> others;
    for (int i = 0; i < names->count(); ++i) {
        if (names->item(i)->checkState() == Qt::Checked)
            others.push_back(names->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    }
    if (!others.empty() && !TreatAsOnePlayer(others))
        QMessageBox::warning(this, QStringLiteral("Varnsight"),
            QStringLiteral("The aliases file could not be written: %1").arg(QString::fromStdString(AliasesPath())));
}

void ViewResult::OnSplit()
{
    const ResultRow* row = RowAt(resultList->GetRowKey(resultList->GetSelectedRow()));
    if (row == nullptr || row->joinedNames.empty())
        return;
    const auto answer = QMessageBox::question(this, QStringLiteral("Split"),
        QStringLiteral("Show %1's names as separate players again?")
            .arg(QString::fromStdString(DisplayName(row->name))));
    if (answer == QMessageBox::Yes && !SplitSelected())
        QMessageBox::warning(this, QStringLiteral("Varnsight"),
            QStringLiteral("The aliases file could not be written: %1").arg(QString::fromStdString(AliasesPath())));
}

void ViewResult::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The filter sits at the right of the caption band.
    const int filterWidth = std::min(220, width() / 3);
    filterBox->setGeometry(width() - filterWidth - 2, 1, filterWidth, kCaptionHeight - 2);
    filterCount->setGeometry(width() - filterWidth - 140, 1, 130, kCaptionHeight - 2);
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
