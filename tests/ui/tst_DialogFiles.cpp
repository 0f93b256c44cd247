/*
 * Drives the dialog that lists a player's games with simulated mouse and key events, and checks
 * the lines it shows, their order, its layout and the files it opens. A recording opener is
 * installed before each test and taken out after it, so a game to be opened ends up as a URL
 * string to compare. Tests that need lines give the dialog the address of a row list before
 * showing it, because showing is what fills the list. Tests that depend on focus also wait until
 * the window is active.
 */
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogFiles.h"
#include "DialogUnits.h"
#include "FileOpener.h"
#include "GameFacts.h"

namespace {

// Takes the place of the real opener, so no program starts. An encoded URL is plain ASCII, so
// fromLatin1 loses nothing.
class RecordingOpener final : public FileOpener {
public:
    // As the opener passes it on: fully percent-encoded.
    void Open(const QUrl& url) override { opened << QString::fromLatin1(url.toEncoded()); }
    // In the order of the calls. Tests compare the whole list, so an extra or repeated opening
    // fails just as a missing one does.
    QStringList opened;
};

// Derives the length from the frames and the result from the flag, so these can't disagree within
// a row. The lengths expected below fit 42 ms a frame with the fraction dropped: 21420 frames are
// 899.64 s, shown as 14:59. The date text and start are passed separately and not checked against
// each other.
PlayerGameRow Game(const char* date, int64_t start, uint32_t frames, bool suspicious, std::string path)
{
    PlayerGameRow game;
    game.date = date;
    game.start = start;
    game.map = "Lost Temple";
    game.frames = frames;
    game.length = GameTime(frames);
    game.opponents = "Eve";
    game.suspicious = suspicious;
    game.result = suspicious ? "suspicious" : "cleared at 4:31 by selecting Eve's unit";
    game.path = std::move(path);
    return game;
}

// In the order a run counted them; the list shows them newest first.
const std::vector<PlayerGameRow> kGames = {
    Game("2003-10-13 17:44", 1066067051, 21420, true, "/replays/ladder/first game.rep"),
    Game("2004-01-02 10:00", 1073037600, 102806, false, "/replays/ladder/cleared.rep"),
    Game("2003-11-01 08:00", 1067673600, 30000, true, "/replays/ladder/second.rep"),
    Game("2005-06-07 12:00", 1118145600, 25000, true, "/replays/old/third.rep"),
};

// Every suspicious game, newest first.
const std::vector<std::string> kShownFirst = {
    "/replays/old/third.rep", "/replays/ladder/second.rep", "/replays/ladder/first game.rep"};

// Reads the lines from top to bottom as they stand after sorting. The filter hides lines instead
// of removing them, so hidden ones are left out to get what the user sees.
QStringList Column(QTreeWidget* list, int column, bool visibleOnly = true)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (!visibleOnly || !list->topLevelItem(i)->isHidden())
            texts << list->topLevelItem(i)->text(column);
    }
    return texts;
}

QPoint LineCentre(QTreeWidget* list, int line)
{
    // The line-th line shown; near its left end, as it runs wider than the
    // view, over every column.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (!item->isHidden() && line-- == 0)
            return QPoint(20, list->visualItemRect(item).center().y());
    }
    // With fewer lines than asked for this is (0, 0), still a point in the viewport, so callers
    // must ask for a line that is shown.
    return {};
}

// The events go to the viewport, where item views take their mouse input and whose coordinates
// visualItemRect uses.
void DoubleClick(QTreeWidget* list, QPoint at)
{
    // What a double click delivers: press, release, double click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class tst_DialogFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileOpener::Install(&opener); }
    // Qt Test runs this even after a failed check, so one test's URLs never reach the comparisons
    // of the next.
    void cleanup()
    {
        FileOpener::Install(nullptr);
        opener.opened.clear();
    }

    void listsTheSuspiciousGamesNewestFirstUnderSixColumns();
    void showsEveryGameWhenTheBoxIsUnticked();
    void sortsByAnyColumnLengthsByTime();
    void laysOutInDialogUnitsOfItsFont();
    void doubleClickOpensTheLineAndStaysOpen();
    void doubleClickBelowTheLinesOpensTheSelectionMark();
    void enterRightAfterOpeningOpensTheNewestShownGame();
    void closeEndsTheDialog();
    void growsWithTheDialogAndElidesPathsInTheMiddle();
    void enterOpensTheSelectedLine();
    void opensPathsThatAreNotUtf8ByteForByte();

private:
    // Installed by address, so it has to stay alive while it is installed; as a member it lasts
    // through all the tests.
    RecordingOpener opener;
};

void tst_DialogFiles::listsTheSuspiciousGamesNewestFirstUnderSixColumns()
{
    DialogFiles dialog;
    dialog.games = &kGames;
    dialog.playerName = QStringLiteral("Bob");
    dialog.show();
    QTreeWidget* list = dialog.findChild<QTreeWidget*>("1002");
    QVERIFY(list != nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Games of Bob"));
    QCOMPARE(list->columnCount(), 6);
    QStringList headers;
    for (int column = 0; column < list->columnCount(); ++column)
        headers << list->headerItem()->text(column);
    QCOMPARE(headers, (QStringList{"Date", "Map", "Length", "Opponents", "Result", "File"}));
    auto* box = dialog.findChild<QCheckBox*>("1003");
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), QStringLiteral("Show only suspicious"));
    QVERIFY(box->isChecked());
    // All four games have a line, although the ticked box keeps cleared.rep hidden.
    QCOMPARE(list->topLevelItemCount(), 4);
    QCOMPARE(Column(list, DialogFiles::kFile),
        (QStringList{QString::fromStdString(kShownFirst[0]), QString::fromStdString(kShownFirst[1]),
            QString::fromStdString(kShownFirst[2])}));
    QCOMPARE(
        Column(list, DialogFiles::kDate), (QStringList{"2005-06-07 12:00", "2003-11-01 08:00", "2003-10-13 17:44"}));
    QCOMPARE(Column(list, DialogFiles::kLength), (QStringList{"17:30", "21:00", "14:59"}));
    QCOMPARE(Column(list, DialogFiles::kMap), (QStringList{"Lost Temple", "Lost Temple", "Lost Temple"}));
    QCOMPARE(Column(list, DialogFiles::kOpponents), (QStringList{"Eve", "Eve", "Eve"}));
    QCOMPARE(Column(list, DialogFiles::kResult), (QStringList{"suspicious", "suspicious", "suspicious"}));
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // Showing it again does not fill it twice.
    dialog.hide();
    dialog.show();
    QCOMPARE(list->topLevelItemCount(), 4);
}

void tst_DialogFiles::showsEveryGameWhenTheBoxIsUnticked()
{
    DialogFiles dialog;
    dialog.games = &kGames;
    dialog.show();
    QTreeWidget* list = dialog.GetFileList();
    QCheckBox* box = dialog.GetOnlySuspiciousBox();
    // A check box takes clicks over its mark and text, not over its full width. This one is 200
    // dialog units wide, so its centre could miss both; the left end hits the mark.
    const QPoint onTheBox(5, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox);
    QVERIFY(!box->isChecked());
    QCOMPARE(Column(list, DialogFiles::kDate),
        (QStringList{"2005-06-07 12:00", "2004-01-02 10:00", "2003-11-01 08:00", "2003-10-13 17:44"}));
    // Index 1 is the 2004 game, which unticking the box brought in between the 2005 game and the
    // two from 2003.
    QCOMPARE(Column(list, DialogFiles::kResult)[1], QStringLiteral("cleared at 4:31 by selecting Eve's unit"));
    QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox);
    QCOMPARE(Column(list, DialogFiles::kDate).size(), 3);
}

void tst_DialogFiles::sortsByAnyColumnLengthsByTime()
{
    DialogFiles dialog;
    dialog.games = &kGames;
    dialog.show();
    QTreeWidget* list = dialog.GetFileList();
    // Brings in the game of 102806 frames, the one length with an hours part, which tells sorting
    // by time from sorting by text.
    dialog.ShowOnlySuspicious(false);
    // By text, "1:11:57" would come first; by time it is the longest.
    list->sortByColumn(DialogFiles::kLength, Qt::AscendingOrder);
    QCOMPARE(Column(list, DialogFiles::kLength), (QStringList{"14:59", "17:30", "21:00", "1:11:57"}));
    list->sortByColumn(DialogFiles::kFile, Qt::AscendingOrder);
    QCOMPARE(Column(list, DialogFiles::kFile)[0], QStringLiteral("/replays/ladder/cleared.rep"));
    list->sortByColumn(DialogFiles::kDate, Qt::AscendingOrder);
    QCOMPARE(Column(list, DialogFiles::kDate)[0], QStringLiteral("2003-10-13 17:44"));
}

void tst_DialogFiles::laysOutInDialogUnitsOfItsFont()
{
    DialogFiles dialog;
    // Built from the dialog's own font, so the expected pixels follow whatever font the test
    // machine has.
    const DialogUnits units(dialog.font());
    QCOMPARE(dialog.size(), units.Size(600, 222));
    QCOMPARE(dialog.findChild<QCheckBox*>("1003")->geometry(), units.Rect(6, 6, 200, 12));
    // The margins are 6 units: the list ends at 6 + 588 = 594 of 600 across and at 22 + 170 = 192
    // down, 6 above the Close button. That button also ends at 540 + 54 = 594.
    QCOMPARE(dialog.findChild<QTreeWidget*>("1002")->geometry(), units.Rect(6, 22, 588, 170));
    auto* close = dialog.findChild<QPushButton*>("2");
    QVERIFY(close != nullptr);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QCOMPARE(close->geometry(), units.Rect(540, 198, 54, 18));
}

void tst_DialogFiles::doubleClickOpensTheLineAndStaysOpen()
{
    DialogFiles dialog;
    dialog.games = &kGames;
    dialog.show();
    QTreeWidget* list = dialog.GetFileList();
    DoubleClick(list, LineCentre(list, 1));
    QCOMPARE(opener.opened, QStringList{"file:///replays/ladder/second.rep"});
    QVERIFY(dialog.isVisible());
    // The dialog must still take input after the first opening, and each double click adds exactly
    // one URL.
    DoubleClick(list, LineCentre(list, 0));
    QCOMPARE(opener.opened, (QStringList{"file:///replays/ladder/second.rep", "file:///replays/old/third.rep"}));
}

void tst_DialogFiles::doubleClickBelowTheLinesOpensTheSelectionMark()
{
    DialogFiles dialog;
    dialog.games = &kGames;
    dialog.show();
    // The list gets its current line with the focus, which needs an active window; without the
    // wait the next checks would depend on timing.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.GetFileList();
    QVERIFY(list->currentItem() != nullptr);  // focus gave it a current line
    QVERIFY(list->selectedItems().isEmpty());
    const QPoint below(20, list->viewport()->height() - 5);
    // Makes sure the point really is empty space; on a line, the double click would open that line
    // and prove nothing about the selection.
    QVERIFY(list->itemAt(below) == nullptr);
    // Nothing selected yet: nothing opens, even though the list has a current line.
    DoubleClick(list, below);
    QCOMPARE(opener.opened, QStringList{});

    // Selects the third shown line. The double click below then opens that one, so the selection
    // counts and not the place clicked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LineCentre(list, 2));
    DoubleClick(list, below);
    QCOMPARE(opener.opened, QStringList{"file:///replays/ladder/first%20game.rep"});
}

void tst_DialogFiles::enterRightAfterOpeningOpensTheNewestShownGame()
{
    DialogFiles dialog;
    dialog.games = &kGames;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // No line has been clicked, so Enter works from the current line that focus gave, unlike a
    // double click below the lines, which needs a selection.
    QTest::keyClick(dialog.GetFileList(), Qt::Key_Return);
    QCOMPARE(opener.opened, QStringList{"file:///replays/old/third.rep"});
}

void tst_DialogFiles::closeEndsTheDialog()
{
    DialogFiles dialog;
    dialog.games = &kGames;
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("2"), Qt::LeftButton);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(opener.opened, QStringList{});
}

void tst_DialogFiles::growsWithTheDialogAndElidesPathsInTheMiddle()
{
    // The 200 filler characters make the path far wider than its column, so it has to be
    // shortened. Declared before the dialog, the rows outlive the pointer it holds.
    const std::vector<PlayerGameRow> deep = {Game("2003-10-13 17:44", 1066067051, 21420, true,
        "/replays/" + std::string(200, 'x') + "/season/ladder/finals/the last game.rep")};
    DialogFiles dialog;
    dialog.games = &deep;
    dialog.show();
    QVERIFY(dialog.minimumSize() != dialog.maximumSize());
    QTreeWidget* list = dialog.GetFileList();
    auto* close = dialog.findChild<QPushButton*>("2");
    const QRect list0 = list->geometry();
    const QRect close0 = close->geometry();
    dialog.resize(dialog.size() + QSize(300, 100));
    // The list takes up all the extra space, while the button keeps its size and moves with the
    // bottom right corner.
    QCOMPARE(list->geometry(), list0.adjusted(0, 0, 300, 100));
    QCOMPARE(close->geometry(), close0.translated(300, 100));
    const int file = DialogFiles::kFile;
    // The last column ends exactly at the viewport's right edge, leaving neither a gap nor
    // anything to scroll to.
    QCOMPARE(list->header()->sectionPosition(file) + list->columnWidth(file), list->viewport()->width());

    // The name of the file stays in view; the whole path is in the tooltip.
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    const QTreeWidgetItem* line = list->topLevelItem(0);
    QCOMPARE(line->toolTip(file), QString::fromStdString(deep[0].path));
    // Repeats the shortening with the view's own font and mode, in a width 10 pixels below the
    // column's. The ellipsis proves that text was cut, the ending that the file name survived.
    const QString shown =
        list->fontMetrics().elidedText(line->text(file), list->textElideMode(), list->columnWidth(file) - 10);
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.endsWith(QStringLiteral("the last game.rep")));
}

void tst_DialogFiles::enterOpensTheSelectedLine()
{
    DialogFiles dialog;
    dialog.games = &kGames;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.GetFileList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LineCentre(list, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // A single URL here also shows that the click which selected the line opened nothing.
    QCOMPARE(opener.opened, QStringList{"file:///replays/old/third.rep"});
    QVERIFY(dialog.isVisible());
}

void tst_DialogFiles::opensPathsThatAreNotUtf8ByteForByte()
{
#ifdef _WIN32
    QSKIP("Windows names are UTF-16: every one has a UTF-8 form");
#endif
    // The byte 0xFF never occurs in UTF-8. The escape ends before the n, which is no hex digit.
    const std::vector<PlayerGameRow> odd = {Game("2003-10-13 17:44", 0, 21420, true, "/replays/bad\xffname/game.rep")};
    DialogFiles dialog;
    dialog.games = &odd;
    dialog.show();
    QTreeWidget* list = dialog.GetFileList();
    DoubleClick(list, LineCentre(list, 0));
    // The byte must come out as %FF. Decoding the path as UTF-8 on the way would put U+FFFD in its
    // place, encoded as %EF%BF%BD, which names a different file.
    QCOMPARE(opener.opened, QStringList{"file:///replays/bad%FFname/game.rep"});
}

// Supplies main with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_DialogFiles)
#include "tst_DialogFiles.moc"
