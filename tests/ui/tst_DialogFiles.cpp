#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogFiles.h"
#include "DialogUnits.h"
#include "FileOpener.h"

namespace {

class RecordingOpener final : public FileOpener {
public:
    // As the opener passes it on: fully percent-encoded.
    void Open(const QUrl& url) override { opened << QString::fromLatin1(url.toEncoded()); }
    QStringList opened;
};

const std::vector<std::string> kReplays = {
    "/replays/ladder/first game.rep",
    "/replays/ladder/second.rep",
    "/replays/old/third.rep",
};

QPoint LineCentre(QTreeWidget* list, int line)
{
    return list->visualItemRect(list->topLevelItem(line)).center();
}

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
    void cleanup()
    {
        FileOpener::Install(nullptr);
        opener.opened.clear();
    }

    void listsThePathsInOrderUnderOneColumn();
    void laysOutInDialogUnitsOfItsFont();
    void doubleClickOpensTheLineAndStaysOpen();
    void doubleClickBelowTheLinesOpensTheSelectionMark();
    void closeEndsTheDialog();
    void growsWithTheDialogAndElidesPathsInTheMiddle();
    void enterOpensTheSelectedLine();
    void enterRightAfterOpeningOpensTheFirstLine();
    void opensPathsThatAreNotUtf8ByteForByte();

private:
    RecordingOpener opener;
};

void tst_DialogFiles::listsThePathsInOrderUnderOneColumn()
{
    DialogFiles dialog;
    dialog.files = &kReplays;
    dialog.show();
    QTreeWidget* list = dialog.findChild<QTreeWidget*>("1002");
    QVERIFY(list != nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Suspicious Games List"));
    QCOMPARE(list->columnCount(), 1);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Filename"));
    QCOMPARE(list->columnWidth(0), list->viewport()->width());
    QCOMPARE(list->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list->topLevelItem(i)->text(0), QString::fromStdString(kReplays[static_cast<size_t>(i)]));
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // Showing it again does not fill it twice.
    dialog.hide();
    dialog.show();
    QCOMPARE(list->topLevelItemCount(), 3);
}

void tst_DialogFiles::laysOutInDialogUnitsOfItsFont()
{
    DialogFiles dialog;
    const DialogUnits units(dialog.font());
    QCOMPARE(dialog.size(), units.Size(430, 222));
    QCOMPARE(dialog.findChild<QTreeWidget*>("1002")->geometry(), units.Rect(6, 6, 420, 185));
    auto* close = dialog.findChild<QPushButton*>("2");
    QVERIFY(close != nullptr);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QCOMPARE(close->geometry(), units.Rect(372, 198, 54, 18));
}

void tst_DialogFiles::doubleClickOpensTheLineAndStaysOpen()
{
    DialogFiles dialog;
    dialog.files = &kReplays;
    dialog.show();
    QTreeWidget* list = dialog.GetFileList();
    DoubleClick(list, LineCentre(list, 1));
    QCOMPARE(opener.opened, QStringList{"file:///replays/ladder/second.rep"});
    QVERIFY(dialog.isVisible());
    DoubleClick(list, LineCentre(list, 2));
    QCOMPARE(opener.opened, (QStringList{"file:///replays/ladder/second.rep", "file:///replays/old/third.rep"}));
}

void tst_DialogFiles::doubleClickBelowTheLinesOpensTheSelectionMark()
{
    DialogFiles dialog;
    dialog.files = &kReplays;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.GetFileList();
    // The dialog opens on the first line, but the user has chosen none yet.
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    const QPoint below(20, list->viewport()->height() - 5);
    QVERIFY(list->itemAt(below) == nullptr);
    // No line chosen yet: nothing opens, even though the list has a current line.
    DoubleClick(list, below);
    QCOMPARE(opener.opened, QStringList{});

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LineCentre(list, 0));
    DoubleClick(list, below);
    QCOMPARE(opener.opened, QStringList{"file:///replays/ladder/first%20game.rep"});
}

void tst_DialogFiles::closeEndsTheDialog()
{
    DialogFiles dialog;
    dialog.files = &kReplays;
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("2"), Qt::LeftButton);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(opener.opened, QStringList{});
}

void tst_DialogFiles::growsWithTheDialogAndElidesPathsInTheMiddle()
{
    const std::vector<std::string> deep = {
        "/replays/" + std::string(200, 'x') + "/season/ladder/finals/the last game.rep"};
    DialogFiles dialog;
    dialog.files = &deep;
    dialog.show();
    QVERIFY(dialog.minimumSize() != dialog.maximumSize());
    QTreeWidget* list = dialog.GetFileList();
    auto* close = dialog.findChild<QPushButton*>("2");
    const QRect list0 = list->geometry();
    const QRect close0 = close->geometry();
    dialog.resize(dialog.size() + QSize(300, 100));
    QCOMPARE(list->geometry(), list0.adjusted(0, 0, 300, 100));
    QCOMPARE(close->geometry(), close0.translated(300, 100));
    QCOMPARE(list->columnWidth(0), list->viewport()->width());

    // The name of the file stays in view; the whole path is in the tooltip.
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    const QTreeWidgetItem* line = list->topLevelItem(0);
    QCOMPARE(line->toolTip(0), QString::fromStdString(deep[0]));
    const QString shown =
        list->fontMetrics().elidedText(line->text(0), list->textElideMode(), list->columnWidth(0) - 10);
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.endsWith(QStringLiteral("the last game.rep")));
}

void tst_DialogFiles::enterOpensTheSelectedLine()
{
    DialogFiles dialog;
    dialog.files = &kReplays;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.GetFileList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LineCentre(list, 2));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opener.opened, QStringList{"file:///replays/old/third.rep"});
    QVERIFY(dialog.isVisible());
}

void tst_DialogFiles::enterRightAfterOpeningOpensTheFirstLine()
{
    DialogFiles dialog;
    dialog.files = &kReplays;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.GetFileList();
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(0)});
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opener.opened, QStringList{"file:///replays/ladder/first%20game.rep"});
    // Down then Enter: the line the keyboard is on.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Enter);
    QCOMPARE(opener.opened.size(), 2);
    QCOMPARE(opener.opened[1], QStringLiteral("file:///replays/ladder/second.rep"));
}

void tst_DialogFiles::opensPathsThatAreNotUtf8ByteForByte()
{
    const std::vector<std::string> odd = {"/replays/bad\xffname/game.rep"};
    DialogFiles dialog;
    dialog.files = &odd;
    dialog.show();
    QTreeWidget* list = dialog.GetFileList();
    DoubleClick(list, LineCentre(list, 0));
    QCOMPARE(opener.opened, QStringList{"file:///replays/bad%FFname/game.rep"});
}

QTEST_MAIN(tst_DialogFiles)
#include "tst_DialogFiles.moc"
