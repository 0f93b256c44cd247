/*
 * Runs a replay check on a worker thread and shows the outcome as a list of players that can be
 * filtered, sorted, joined and split. SearchAndCheck takes in dates, settings and aliases, empties
 * the list and starts the worker; OnRunFinished joins it and only then lets FillList read the
 * results. ShowRows rebuilds shownRows and the visible list together, each list row keyed by its
 * index in shownRows, so RowAt still finds the record after a sort. While running is set, refills,
 * toggles and alias changes are held back, because the worker is using the same results.
 */
#include "CheckResults.h"

#include "ViewResult.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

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
    // For a 10 by 4 rectangle at the origin the light strips cover x 0 to 8 on top and y 0 to 2 on
    // the left; the dark ones take all of column 9 and row 3, far corners included.
    painter.fillRect(rect.left(), rect.top(), rect.width() - 1, 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height() - 1, topLeft);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
}

QString RowName(const OKDataListRow& row)
{
    // The row must already have its cell for column 0, the player's name.
    return NameText(row.items[0]->text);
}

// Names from A to Z whatever their letter case.
bool NameLess(const OKDataListRow& a, const OKDataListRow& b)
{
    // Names that differ only in case are not less in either direction, so the sort treats them as
    // equal.
    return QString::compare(RowName(a), RowName(b), Qt::CaseInsensitive) < 0;
}

// The most suspicious first: by the share of suspicious games, then by games.
bool CountsFirst(const ResultRow& x, const ResultRow& y)
{
    // x.s / x.g against y.s / y.g without division; no games counts as no share.
    const long long left = x.games > 0 ? x.suspicious * std::max<long long>(y.games, 1) : 0;
    // 3 of 10 against 2 of 5 gives 3 * 5 = 15 and 2 * 10 = 20, so the second row goes first. The
    // max keeps a row without games from turning the other side's product into 0.
    const long long right = y.games > 0 ? y.suspicious * std::max<long long>(x.games, 1) : 0;
    if (left != right)
        return left > right;
    // Equal shares land here: 1 of 2 and 5 of 10 both give 10, and the row with 10 games goes
    // first.
    return x.games > y.games;
}

// "Config.ini: <what>" for each thing the settings file gives to say.
QString NoticeFor(const std::string& path, const SettingsFile& file)
{
    const QString name = PathText(path);
    QStringList notes;
    // A missing file adds no notice; only one that is there but could not be read does. The result
    // is empty when there is nothing to report.
    if (!file.read && !file.missing)
        notes << QStringLiteral("%1: %2; using the default settings").arg(name, QString::fromStdString(file.error));
    for (const SettingNote& note : file.notes)
        notes << QStringLiteral("%1: %2=%3 is %4; using %5")
                     .arg(name, QString::fromLatin1(note.key), NameText(note.text), QString::fromLatin1(note.problem))
                     .arg(note.used);
    return notes.join(QStringLiteral("; "));
}

// Names compare as player names do: ASCII letters without regard to case.
bool SameName(const std::string& a, const std::string& b)
{
    // Only ASCII letters are folded, so any other character has to match exactly.
    std::string x;
    std::string y;
    LowerAscii(a, x);
    LowerAscii(b, y);
    return x == y;
}

bool LimitedToDates(const CheckResults& results)
{
    // Asks CheckRules itself what counts as a limit, so the summary cannot disagree with the rules
    // about open dates.
    CheckRules rules;
    rules.since = results.since;
    rules.until = results.until;
    return rules.HasDates();
}

bool IsUserInput(QEvent::Type type)
{
    // Shortcut and ShortcutOverride belong here because a key can trigger an action without a
    // KeyPress reaching the widget. Paint and timer events are not listed, so blocked windows go
    // on repainting.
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
    // results is built on progress, so progress must stay declared before it: members are
    // constructed in that order and destroyed in reverse.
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
        // Objects that are not widgets are let through. Qt hands input to the native window object
        // first, and stopping it there would keep it from the allowed dialog as well.
        if (!IsUserInput(event->type()) || !watched->isWidgetType())
            return false;
        // True swallows the event. window() climbs to the top-level widget, so the dialog's own
        // buttons still work.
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
    // Created before RunState and InputBlocker, which both take it below.
    statusDialog = new DialogStatus(this);

    resultList = new OKDataList(this);
    resultList->setObjectName(QString::number(kResultListId));
    resultList->setAccessibleName(QStringLiteral("DataList"));
    resultList->SetRowHeight(kRowHeight);
    resultList->AddColumn("Player", 8);
    resultList->AddColumn("Suspicious Games", 2);
    resultList->SetColumnSort(0, NameLess);
    // Sorts by the records behind the rows, not by the cell text, which would order numbers as
    // characters. A row whose key finds no record is never less than another.
    resultList->SetColumnSort(1, [this](const OKDataListRow& a, const OKDataListRow& b) {
        const ResultRow* x = RowAt(a.key);
        const ResultRow* y = RowAt(b.key);
        return x != nullptr && y != nullptr && CountsFirst(*x, *y);
    });
    connect(resultList, &OKDataList::dataListMessage, this, [this](int message) {
        if (message == WM_DATALIST_DBLCLK)
            OnDataListDblClk();
        // The temporary unique_ptr lives until exec returns, so the menu exists while its actions
        // run and is deleted right after.
        if (message == WM_DATALIST_RCLICK && !running)
            MakeRowMenu()->exec(QCursor::pos());
    });

    filterBox = new QLineEdit(this);
    filterBox->setObjectName(QStringLiteral("nameFilter"));
    filterBox->setPlaceholderText(QStringLiteral("Filter by name"));
    filterBox->setClearButtonEnabled(true);
    // textChanged comes with every edit, so the list is refilled as the user types.
    connect(filterBox, &QLineEdit::textChanged, this, &ViewResult::SetNameFilter);
    filterCount = new QLabel(this);
    filterCount->setObjectName(QStringLiteral("filterCount"));
    filterCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sinceBox = new QLineEdit(this);
    sinceBox->setObjectName(QStringLiteral("since"));
    sinceBox->setPlaceholderText(QStringLiteral("since YYYY-MM-DD"));
    sinceBox->setToolTip(QStringLiteral("Only games played on or after this day (UTC) at the next search"));
    untilBox = new QLineEdit(this);
    untilBox->setObjectName(QStringLiteral("until"));
    untilBox->setPlaceholderText(QStringLiteral("until YYYY-MM-DD"));
    untilBox->setToolTip(QStringLiteral("Only games played on or before this day (UTC) at the next search"));
    for (QLineEdit* field : {sinceBox, untilBox}) {
        field->setClearButtonEnabled(true);
        // field is captured by value, since the loop variable is gone by the time the signal
        // arrives.
        connect(field, &QLineEdit::textChanged, this, [this, field] { CheckDateField(field); });
    }

    toggleButton = new QPushButton(QString::fromLatin1(kShowOnlySuspicious), this);
    toggleButton->setObjectName(QString::number(kToggleButtonId));
    connect(toggleButton, &QPushButton::clicked, this, &ViewResult::OnToggleButton);

    // Holds references to the dialog and to calls. As a member, state is destroyed before the
    // QWidget base deletes the child dialog, so those references outlive it.
    state = std::make_unique<RunState>(*statusDialog, calls);
    // The games list shows every game of a player with its facts.
    state->results.keepDetails = true;
    inputBlocker = new InputBlocker(statusDialog, this);
    connect(statusDialog, &DialogStatus::cancelRequested, this, &ViewResult::CancelRun);
}

ViewResult::~ViewResult()
{
    // Qt ignores this request when the filter is not installed, so it needs no check for a run.
    qApp->removeEventFilter(inputBlocker);
    // The worker still needs the dialog for its last calls (hiding it); they
    // are served here until it ends.
    if (worker.joinable()) {
        // Cancel comes before the wait, or closing the window would last as long as the rest of
        // the check.
        state->results.Cancel();
        calls.ServeAndJoin(worker);
    }
    // Only after the join, because until then the worker may still be writing to the results.
    state->results.ClearResults();
}

QRect ViewResult::ListRect(int cx, int cy)
{
    // The 48 is a fixed share for the caption and the button, so kCaptionHeight, this number and
    // ButtonRect's 24 have to change together or the list and the button overlap.
    return {1, kCaptionHeight + 1, cx - 2, cy - 48};
}

QRect ViewResult::ButtonRect(int cx, int cy)
{
    // With cy 300 the button takes y 276 to 299, the bottom edge of the pane.
    return {1, cy - 24, cx - 2, 24};
}

QString ViewResult::CaptionText(int replayCount)
{
    // The fixed words take 42 characters and an int at most 11, so the text fits with room to
    // spare.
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
    // A second run must not start: assigning to worker while it still holds a thread ends the
    // program.
    if (folders.empty() || running)
        return;
    // The replays outside the dates are skipped by the check itself, so new
    // dates count from the next search.
    int64_t since = 0;
    int64_t until = 0;
    // Checked before anything changes, so a bad date leaves the rows of the last search in place.
    const QString datesProblem = DatesProblem(since, until);
    if (!datesProblem.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Varnsight"), datesProblem);
        return;
    }
    // Set before the worker exists; OnRunFinished does nothing without it.
    running = true;
    state->results.since = since;
    state->results.until = until;
    // An edited settings file counts from the next search on.
    const SettingsFile settings = ReadSettingsFile(settingsPath);
    state->results.settings = settings.settings;
    settingsNotice = NoticeFor(settingsPath, settings);
    // The aliases file beside the settings, as it is at each search.
    state->results.aliases.Load(PathFromUtf8(AliasesPath()), aliasesError);
    // The list and shownRows are emptied together, because the row keys are indexes into
    // shownRows.
    resultList->DeleteAllRows();
    shownRows.clear();
    // Installed on the application, so it sees the events of every window in this thread, not just
    // this pane's.
    qApp->installEventFilter(inputBlocker);
    // folders is copied into the thread, as the caller's vector may be gone while the check still
    // runs. Everything the worker reads was set above, before the thread started.
    worker = std::thread([this, folders] {
        state->results.SearchAndCheck(folders);
        calls.Finish([this] { OnRunFinished(); });
    });
}

void ViewResult::CancelRun()
{
    // Only asks the check to stop. running stays set until OnRunFinished has joined the worker, so
    // no new search can slip in between.
    if (running)
        state->results.Cancel();
}

void ViewResult::OnRunFinished()
{
    if (!running)
        return;
    // The join comes before FillList, which reads what the worker wrote. It also leaves worker
    // empty for the next search.
    calls.ServeAndJoin(worker);
    running = false;
    qApp->removeEventFilter(inputBlocker);
    FillList();
    // Sent last, so a receiver finds the list filled and can start another search.
    Q_EMIT runFinished();
}

QString ViewResult::RunSummary() const
{
    const CheckResults& results = state->results;
    const RunCounts& counts = results.runCounts;
    char text[160];
    // A cancelled run counts what it got through: 40 checked, 2 unreadable and 3 too short out of
    // 100 files reads "45 of 100 replays checked".
    if (results.Cancelled())
        std::snprintf(text, sizeof text, "Search cancelled: %d of %zu replays checked",
            counts.checked + counts.unreadable + counts.tooShort, results.replayFiles.size());
    else
        std::snprintf(text, sizeof text, "%zu found, %d checked, %d unreadable, %d too short",
            results.replayFiles.size(), counts.checked, counts.unreadable, counts.tooShort);
    QString summary = QString::fromLatin1(text);
    // Without a date limit the extra part is left out instead of showing a zero.
    if (!results.Cancelled() && LimitedToDates(results))
        summary += QStringLiteral(", %1 outside the dates").arg(counts.outsideDates);
    return summary;
}

QString ViewResult::SelectedRowText() const
{
    QStringList lines;
    // One line per selected row in display order, with a tab between name and counts, so the text
    // pastes into a table as two columns.
    for (int row : resultList->GetSelectedRows())
        lines << NameText(resultList->GetItemText(row, 0)) + QLatin1Char('\t') +
                QString::fromStdString(resultList->GetItemText(row, 1));
    return lines.join(QLatin1Char('\n'));
}

void ViewResult::FillList()
{
    // Rows are fetched anew each time, because ShowRows moves the rows it keeps and drops the
    // others; a shorter filter could not bring them back.
    ShowRows(state->results.Rows());
    shownReplayCount = static_cast<int>(state->results.replayFiles.size());
    // The caption is painted by paintEvent, not held in a label, so it changes only with a
    // repaint.
    update();
}

void ViewResult::ShowRows(std::vector<ResultRow> rows)
{
    // Taken before the filter drops rows: with 40 rows coming in and 3 kept, the label reads "3 of
    // 40 players".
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
            // A joined row also stays when only one of its other names matches, so a person can be
            // found under each of them.
            for (const std::string& other : row.joinedNames) {
                LowerAscii(DisplayName(other), name);
                match = match || name.find(lowerNeedle) != std::string::npos;
            }
            if (match)
                kept.push_back(std::move(row));
        }
        rows = std::move(kept);
    }
    // Has to come before the filling, since both FilterCountText and the rows' keys refer to
    // shownRows.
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
        // The key stays with the row when the list sorts: the record shown at position 0 may have
        // key 7, and RowAt(7) still finds it.
        resultList->SetRowKey(position, position);
    }
    resultList->RecalcLayout();
}

const ResultRow* ViewResult::RowAt(int key) const
{
    if (key < 0 || static_cast<size_t>(key) >= shownRows.size())
        return nullptr;
    // The pointer holds only until the next search or refill changes shownRows; copy what is
    // needed beyond that.
    return &shownRows[static_cast<size_t>(key)];
}

void ViewResult::OnToggleButton()
{
    if (running)
        return;
    CheckResults& results = state->results;
    // No replay is read again; the flag is turned and FillList asks the results for their rows
    // once more.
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
    // Goes through the key, because after a sort the list position is no longer the index in
    // shownRows.
    const ResultRow* shown = RowAt(resultList->GetRowKey(row));
    if (shown == nullptr || shown->gameList.empty())
        return;
    const std::vector<PlayerGameRow> games = PlayerGameRows(shown->gameList, state->results.replayDetails);
    DialogFiles dialog(this);
    // The dialog gets a pointer to a local vector, which is enough because exec returns only once
    // the dialog is closed.
    dialog.games = &games;
    dialog.playerName = QString::fromStdString(DisplayName(shown->name));
    dialog.exec();
}

void ViewResult::SetNameFilter(const QString& text)
{
    // Kept during a run too; the FillList at its end applies it.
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
    // For settings in "data/Config.ini" this is kAliasFileName inside "data".
    return Utf8FromPath(PathFromUtf8(settingsPath).parent_path() / kAliasFileName);
}

const ResultRow* ViewResult::CurrentRow() const
{
    // For a selected index past the rows GetRowKey gives -1, which RowAt turns into null.
    return RowAt(resultList->GetRowKey(resultList->GetSelectedRow()));
}

bool ViewResult::ChangeAliases(const std::function<void(AliasFile&)>& change)
{
    // The file as it is now, so that hand edits since the search are kept; a
    // file that cannot be read is not written over.
    AliasFile aliases;
    // Cleared so that a message left by the last search is not shown for this change.
    aliasesError.clear();
    if (!aliases.Load(PathFromUtf8(AliasesPath()), aliasesError))
        return false;
    change(aliases);
    // Saved before the aliases in memory are replaced. When writing fails, the rows still match
    // the file on disk.
    if (!aliases.Save(PathFromUtf8(AliasesPath()), aliasesError))
        return false;
    state->results.aliases = std::move(aliases);
    // The run keeps every name's record apart, so the rows join and split
    // without reading a replay again.
    FillList();
    return true;
}

bool ViewResult::JoinSelectedRows()
{
    const ResultRow* current = CurrentRow();
    const std::vector<int> selected = resultList->GetSelectedRows();
    if (current == nullptr || selected.size() < 2 || running)
        return false;
    // The current row, the one right-clicked, gives the name shown.
    std::vector<std::string> names = {current->name};
    // With rows 0, 2 and 5 selected and 2 current, names becomes row 2, row 0, row 5. The current
    // row is skipped here, being in the list already.
    for (int position : selected) {
        const ResultRow* row = RowAt(resultList->GetRowKey(position));
        if (row != nullptr && row != current)
            names.push_back(row->name);
    }
    // Copied now, because ChangeAliases refills shownRows and current then points at a record that
    // is gone.
    const std::string shown = current->name;
    if (!ChangeAliases([&](AliasFile& aliases) { aliases.Join(names); }))
        return false;
    // The joined row is selected where the filling put it.
    for (int k = 0; k < resultList->GetRowCount(); ++k) {
        const ResultRow* row = RowAt(resultList->GetRowKey(k));
        if (row != nullptr && SameName(row->name, shown))
            resultList->SelectRow(k);
    }
    return true;
}

bool ViewResult::SplitSelected()
{
    const ResultRow* row = CurrentRow();
    if (row == nullptr || row->joinedNames.empty() || running)
        return false;
    // One of the joined names is handed to Split, not the name the row shows first.
    const std::string name = row->joinedNames.front();
    return ChangeAliases([&](AliasFile& aliases) { aliases.Split(name); });
}

std::unique_ptr<QMenu> ViewResult::MakeRowMenu()
{
    // The menu is a child of the pane but owned by the caller; deleting it also takes it off the
    // pane's children.
    auto menu = std::make_unique<QMenu>(this);
    QAction* join = menu->addAction(QStringLiteral("Treat as one player…"), this, &ViewResult::OnTreatAsOnePlayer);
    join->setEnabled(resultList->GetSelectedRows().size() >= 2);
    if (!join->isEnabled())
        join->setStatusTip(QStringLiteral("Select two or more players with Ctrl or Shift first"));
    const ResultRow* row = CurrentRow();
    QAction* split = menu->addAction(QStringLiteral("Split…"), this, &ViewResult::OnSplit);
    // Only a row that carries joined names has anything to split.
    split->setEnabled(row != nullptr && !row->joinedNames.empty());
    return menu;
}

QString ViewResult::JoinQuestion() const
{
    const ResultRow* current = CurrentRow();
    if (current == nullptr)
        return {};
    QStringList names;
    for (int position : resultList->GetSelectedRows())
        names << NameText(resultList->GetItemText(position, 0));
    const QString shown = QString::fromStdString(DisplayName(current->name));
    // The names and the shown name go in through one arg call, which fills both places in a single
    // pass, so a "%3" inside a player's name stays plain text.
    return QStringLiteral("Treat these %1 players as one person?\n\n%2\n\nThe row will show %3 first; the games and "
                          "suspicious games of all of them add up. \"Split…\" undoes it.")
        .arg(names.size())
        .arg(names.join(QLatin1Char('\n')), shown);
}

void ViewResult::OnTreatAsOnePlayer()
{
    if (resultList->GetSelectedRows().size() < 2)
        return;
    const auto answer = QMessageBox::question(this, QStringLiteral("Treat as one player"), JoinQuestion());
    // The rows change only after Yes; any other answer, closing the box included, leaves the file
    // untouched.
    if (answer == QMessageBox::Yes && !JoinSelectedRows())
        SayAliasesNotWritten();
}

void ViewResult::SayAliasesNotWritten()
{
    QMessageBox::warning(this, QStringLiteral("Varnsight"),
        QStringLiteral("The aliases file %1 could not be changed (%2); the rows stay as they were.")
            .arg(PathText(AliasesPath()), QString::fromStdString(aliasesError)));
}

void ViewResult::OnSplit()
{
    const ResultRow* row = CurrentRow();
    if (row == nullptr || row->joinedNames.empty())
        return;
    const auto answer = QMessageBox::question(this, QStringLiteral("Split"),
        QStringLiteral("Show %1's names as separate players again?")
            .arg(QString::fromStdString(DisplayName(row->name))));
    // SplitSelected looks up the current row again, so nothing from before the question is carried
    // across it.
    if (answer == QMessageBox::Yes && !SplitSelected())
        SayAliasesNotWritten();
}

QString ViewResult::DatesProblem(int64_t& since, int64_t& until) const
{
    // An empty field leaves its limit at the far end of int64_t, which stands for no limit on that
    // side.
    since = std::numeric_limits<int64_t>::min();
    until = std::numeric_limits<int64_t>::max();
    const QString sinceText = sinceBox->text().trimmed();
    const QString untilText = untilBox->text().trimmed();
    const auto noDate = [](const QString& which, const QString& text) {
        return QStringLiteral("The %1 date \"%2\" is not a date. Write it as YYYY-MM-DD, for example 2003-10-13, "
                              "or leave the field empty for no limit.")
            .arg(which, text);
    };
    if (!sinceText.isEmpty() && !SinceOfDate(sinceText.toStdString(), since))
        return noDate(QStringLiteral("since"), sinceText);
    if (!untilText.isEmpty() && !UntilOfDate(untilText.toStdString(), until))
        return noDate(QStringLiteral("until"), untilText);
    // Reached only with both dates given: the lowest since is never above an until, and no since
    // is above the highest until. The message therefore has two dates to name.
    if (since > until)
        return QStringLiteral("The since date %1 is after the until date %2: no game can lie between them.")
            .arg(sinceText, untilText);
    return {};
}

void ViewResult::CheckDateField(QLineEdit* field)
{
    const QString text = field->text().trimmed();
    int64_t time = 0;
    // Both fields go through SinceOfDate, as only its yes or no counts here and time is dropped.
    // The order of the two dates is left to DatesProblem.
    const bool good = text.isEmpty() || SinceOfDate(text.toStdString(), time);
    QPalette colors = field->palette();
    // The normal colour comes from the pane's palette, because the field's own may still hold the
    // red of an earlier text.
    colors.setColor(QPalette::Text, good ? palette().color(QPalette::Text) : QColor(0xC0, 0, 0));
    field->setPalette(colors);
}

void ViewResult::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The filters sit at the right of the caption band: the dates, the count
    // of the rows shown and the name.
    const int filterWidth = std::min(220, width() / 4);
    const int countWidth = std::min(130, width() / 7);
    const int dateWidth = std::min(130, width() / 7);
    const int fieldHeight = kCaptionHeight - 2;
    // Laid out from right to left, right being the edge still free. At width 1000 the name filter
    // starts at 778, the count at 642, the until field at 502 and the since field at 368. The name
    // filter shrinks below a width of 880, the others below 910.
    int right = width() - 2;
    filterBox->setGeometry(right - filterWidth, 1, filterWidth, fieldHeight);
    right -= filterWidth + 6;
    filterCount->setGeometry(right - countWidth, 1, countWidth, fieldHeight);
    right -= countWidth + 10;
    untilBox->setGeometry(right - dateWidth, 1, dateWidth, fieldHeight);
    right -= dateWidth + 4;
    sinceBox->setGeometry(right - dateWidth, 1, dateWidth, fieldHeight);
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

    // The body starts where the band ends, so each gets its own frame. The list and the button
    // leave one pixel free at the sides, where this frame shows.
    const QRect body(0, kCaptionHeight, width(), height() - kCaptionHeight);
    painter.fillRect(body, QColor(255, 255, 255));
    Draw3dRect(painter, body, light, dark);
}
