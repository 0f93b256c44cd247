/*
 * Drives the folder tree widget over real temporary folders and checks its listing, ticks, context
 * menu and collected paths. Before each test, init makes the same small folder tree, shows the
 * widget with its root open and puts a recorder in place of the file opener; cleanup takes this
 * down again. Tests reach folders through Item, which lists folders on its way, and act through
 * Tick and Untick or through real clicks at computed points. Two states run through the checks: a
 * checked folder has its tick, while a marked one is bold because it or something below it is
 * ticked.
 */
#include "CFolderList.h"
#include "CFolderTreeCtrl.h"
#include "FileOpener.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Keeps each URL as the opener would pass it on: fully percent-encoded.
class RecordingOpener : public FileOpener {
public:
    // The encoded form is plain ASCII, so reading it as Latin-1 loses nothing, and a raw byte such
    // as 0xFF stays visible as %FF.
    void Open(const QUrl& url) override { opened.append(QString::fromLatin1(url.toEncoded())); }
    QStringList opened;
};

// Separators become "-", so one list comparison covers both the texts and their positions.
QStringList ActionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Separators are left out, so indexes here differ from those of ActionTexts. An action without a
// number reads as 0.
QList<int> ActionCommands(const QMenu* menu)
{
    QList<int> commands;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            commands << action->data().toInt();
    return commands;
}

// Follows the links from head, so the result shows the order in which the list holds its nodes.
QStringList Paths(const CFolderList& list)
{
    QStringList paths;
    for (const FolderNode* node = list.head; node != nullptr; node = node->next)
        paths << QString::fromStdString(node->path);
    return paths;
}

// The first menu line is expected with 27 blanks before its text and 28 after it.
const QString kBlanks27(27, QLatin1Char(' '));
const QString kBlanks28(28, QLatin1Char(' '));

}  // namespace

// The folder tree over a temporary folder tree:
//   B/  a/{a1/deep/, a2/}  c/c1/  notes.rep (a file)
class tst_CFolderTreeCtrl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsFirstLevelSortedByBytesWithoutFiles();
    void checkBoxClickListsThenTicksTheWholeBranch();
    void labelClickTogglesExpansionWithoutTicking();
    void tickAndUntickKeepAncestorChecksAndMarks();
    void collectGivesTopmostTicksLastFoundFirst_data();
    void collectGivesTopmostTicksLastFoundFirst();
    void clickOnTickedFolderAddsNewSubfolderTicked();
    void menuOffersSelectOrDeselectByState();
    void menuListsTickedItemsBelowDepthFirst();
    void menuKeepsLongNamesWhole();
    void rightClickSelectsFillsAndShowsMenu();
    void displayFolderHandsThePathToTheOpener();
    void displayFolderHandsNonUtf8NamesByteForByte();
    void ampersandShowsAsItselfInTheMenu();
    void folderIsListedOnceUntilItIsCollapsed();
    void keyboardOpeningListsTheFolder();
    void spaceTicksTheCurrentFolder();
    void doubleClickOnANameLeavesItOpen();
    void menuWithManyTicksShowsTheFirstAndHowManyMore();
    void tickFoldersOpensAndTicksAndTickedFoldersGivesThemBack();
    void driveImageFollowsDriveType();
    void listingAgainPutsNewFoldersInOrderAndKeepsOpenOnesOpen();
    void foldersThatCannotBeEnteredAreShownGreyed();
    void linkCountAgreesWithTheListing();

private:
    QTreeWidgetItem* Item(const QString& relative);
    void Tick(const QString& relative);
    void Untick(const QString& relative);
    QPoint CheckBoxPoint(QTreeWidgetItem* item);
    QPoint LabelPoint(QTreeWidgetItem* item);
    // The system's own form, as the tree gives paths: "\\" between names on Windows.
    std::string Path(const QString& relative) const
    {
        // Path("") is the root with a separator at its end, the form GetItemPath gives for a
        // folder. Path("a") has none at its end, so tests write "a/" when they compare with item
        // paths.
        return QDir::toNativeSeparators(dir->path() + QLatin1Char('/') + relative).toStdString();
    }
    // The URL the opener is handed for a folder path.
    static QString FileUrlText(const std::string& path)
    {
#ifdef _WIN32
        // A drive path such as C:/x has no leading slash, so the third slash is added here; a
        // POSIX path brings its own.
        return "file:///" + QDir::fromNativeSeparators(QString::fromStdString(path));
#else
        return "file://" + QString::fromStdString(path);
#endif
    }

    // Both are made anew by init. The recorder below is one object for the whole run, which is why
    // cleanup empties it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CFolderTreeCtrl> tree;
    RecordingOpener opener;
};

void tst_CFolderTreeCtrl::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QDir root(dir->path());
    // mkpath makes the parents too, so three entries below a and c are enough for the whole branch
    // structure. B stays empty, for the checks on a folder without children.
    for (const char* folder : {"B", "a/a1/deep", "a/a2", "c/c1"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    QFile file(root.filePath(QStringLiteral("notes.rep")));
    QVERIFY(file.open(QIODevice::WriteOnly));

    tree = std::make_unique<CFolderTreeCtrl>(nullptr, Path(""));
    tree->SetupImages();
    tree->AddDrives();
    tree->resize(400, 300);
    tree->show();
    // The click helpers need real row rectangles, so the window has to be laid out and on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    // Opening the root lists its first level; a and c stay unlisted until a test touches them.
    tree->expandItem(tree->topLevelItem(0));
    // From here on a display command ends in the recorder and starts no file manager.
    FileOpener::Install(&opener);
}

void tst_CFolderTreeCtrl::cleanup()
{
    FileOpener::Install(nullptr);
    opener.opened.clear();
    // The widget goes before the folders it shows.
    tree.reset();
    dir.reset();
}

// Walks down from the root, listing each folder on the way as a click would.
QTreeWidgetItem* tst_CFolderTreeCtrl::Item(const QString& relative)
{
    // Empty parts are skipped, so "" gives the root itself and a slash at the end changes nothing.
    QTreeWidgetItem* item = tree->topLevelItem(0);
    for (const QString& name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Each parent is listed, but the item returned is not: Item("a/a1") lists the root and a,
        // while a1 may still have no children. Listing again also picks up folders made since the
        // last time.
        tree->FillChildren(item);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && next == nullptr; ++i)
            if (item->child(i)->text(0) == name)
                next = item->child(i);
        // A name that is not there gives null, which callers check when the folder may be absent.
        if (next == nullptr)
            return nullptr;
        item = next;
    }
    return item;
}

// The branch command works on the current item, so that is set first. An empty path ticks the
// root. A failed QVERIFY in here leaves just this helper, and the calling test goes on.
void tst_CFolderTreeCtrl::Tick(const QString& relative)
{
    QTreeWidgetItem* item = Item(relative);
    QVERIFY(item != nullptr);
    tree->setCurrentItem(item);
    tree->OnSelectBranch();
}

void tst_CFolderTreeCtrl::Untick(const QString& relative)
{
    QTreeWidgetItem* item = Item(relative);
    QVERIFY(item != nullptr);
    tree->setCurrentItem(item);
    tree->OnDeselectBranch();
}

// Scans the middle of the row from the left for the first pixel the tree takes as the check box,
// then goes 2 pixels further in to stay off its edge. Without a hit the result is a null point.
QPoint tst_CFolderTreeCtrl::CheckBoxPoint(QTreeWidgetItem* item)
{
    const QRect row = tree->visualItemRect(item);
    for (int x = row.left(); x <= row.right(); ++x)
        if (tree->IsOnCheckBox(item, QPoint(x, row.center().y())))
            return {x + 2, row.center().y()};
    return {};
}

// Takes a point 44 pixels from the left edge of the row. Should the tree count that as the check
// box, the result is a null point instead of a click that would tick.
QPoint tst_CFolderTreeCtrl::LabelPoint(QTreeWidgetItem* item)
{
    const QRect row = tree->visualItemRect(item);
    const QPoint point(row.left() + 16 + 16 + 12, row.center().y());
    return tree->IsOnCheckBox(item, point) ? QPoint() : point;
}

void tst_CFolderTreeCtrl::listsFirstLevelSortedByBytesWithoutFiles()
{
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->GetItemPath(root), Path(""));
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i)
        names << root->child(i)->text(0);
    // Byte order puts "B" (0x42) before "a" (0x61), where a dictionary order would not; notes.rep
    // must be missing.
    QCOMPARE(names, (QStringList{"B", "a", "c"}));

    QTreeWidgetItem* a = root->child(1);
    QCOMPARE(tree->GetItemPath(a), Path("a/"));
    QCOMPARE(a->childCount(), 0);  // not listed before it is clicked
    // The arrow is shown before any child item exists, because a has subfolders on disk. B has
    // none, so it gets no arrow.
    QCOMPARE(a->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QVERIFY(root->child(0)->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator);
    QCOMPARE(CFolderTreeCtrl::ItemImage(a), int(kImageFolderClosed));
    QCOMPARE(CFolderTreeCtrl::ItemSelectedImage(a), int(kImageFolderOpen));
    QCOMPARE(CFolderTreeCtrl::ItemImage(root), CFolderTreeCtrl::ItemSelectedImage(root));
    QVERIFY(!CFolderTreeCtrl::IsChecked(a) && !CFolderTreeCtrl::IsMarked(a));
    QCOMPARE(tree->objectName(), QStringLiteral("4101"));
}

void tst_CFolderTreeCtrl::checkBoxClickListsThenTicksTheWholeBranch()
{
    QTreeWidgetItem* a = Item("a");
    const QPoint box = CheckBoxPoint(a);
    QVERIFY(!box.isNull());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);

    QCOMPARE(tree->currentItem(), a);
    // a had no child items before the click. It has to be listed first, or the tick would not
    // reach a1 and a2.
    QCOMPARE(a->childCount(), 2);
    for (QTreeWidgetItem* item : {a, a->child(0), a->child(1)})
        QVERIFY2(CFolderTreeCtrl::IsChecked(item) && CFolderTreeCtrl::IsMarked(item), qPrintable(item->text(0)));
    QVERIFY(!a->isExpanded());
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // B and c are still unticked, so the root is marked but not checked.
    QVERIFY(!CFolderTreeCtrl::IsChecked(root));
    QVERIFY(CFolderTreeCtrl::IsMarked(root));
    QVERIFY(root->font(0).bold());
    QVERIFY(!Item("B")->font(0).bold());

    // The same point still hits the box, since a stayed closed and no row moved. The second click
    // takes the ticks away again, and with them the root's mark.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);
    QVERIFY(!CFolderTreeCtrl::IsChecked(a) && !CFolderTreeCtrl::IsChecked(a->child(0)));
    QVERIFY(!CFolderTreeCtrl::IsMarked(root));
}

void tst_CFolderTreeCtrl::labelClickTogglesExpansionWithoutTicking()
{
    QTreeWidgetItem* c = Item("c");
    const QPoint label = LabelPoint(c);
    QVERIFY(!label.isNull());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);
    QVERIFY(c->isExpanded());
    QCOMPARE(c->childCount(), 1);
    QVERIFY(!CFolderTreeCtrl::IsChecked(c));
    // The child row appeared below c, so the label is still at the same point.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);
    QVERIFY(!c->isExpanded());
}

void tst_CFolderTreeCtrl::tickAndUntickKeepAncestorChecksAndMarks()
{
    // Lists a and a1, so that deep exists as an item before its parent is ticked.
    Item("a/a1/deep");
    Tick("a/a1");
    QVERIFY(!CFolderTreeCtrl::IsChecked(Item("a")));
    QVERIFY(CFolderTreeCtrl::IsMarked(Item("a")));

    // The last unticked child ticks its parent, and so on upward.
    Tick("a/a2");
    QVERIFY(CFolderTreeCtrl::IsChecked(Item("a")));
    Tick("B");
    // a and B are ticked, but c is not yet; the root follows only with its last child.
    QVERIFY(!CFolderTreeCtrl::IsChecked(tree->topLevelItem(0)));
    Tick("c");
    QVERIFY(CFolderTreeCtrl::IsChecked(tree->topLevelItem(0)));

    // Unticking one folder unticks every ancestor; they stay bold while a tick lies below.
    Untick("a/a1/deep");
    struct Expect {
        const char* path;
        bool checked, marked;
    };
    // a1 loses its mark as well, because deep was its one child. The root and a stay marked
    // through a2, and the root through c too.
    for (const Expect& e : {Expect{"", false, true}, Expect{"a", false, true}, Expect{"a/a1", false, false},
             Expect{"a/a1/deep", false, false}, Expect{"a/a2", true, true}, Expect{"c", true, true}}) {
        QTreeWidgetItem* item = Item(QLatin1String(e.path));
        QVERIFY2(CFolderTreeCtrl::IsChecked(item) == e.checked, e.path);
        QVERIFY2(CFolderTreeCtrl::IsMarked(item) == e.marked, e.path);
        QVERIFY2(item->font(0).bold() == e.marked, e.path);
    }
}

// Paths are relative to the root: "ticks" are applied in the given order, and "expected" is
// compared with the list from its head.
void tst_CFolderTreeCtrl::collectGivesTopmostTicksLastFoundFirst_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing") << QStringList{} << QStringList{};
    QTest::newRow("root") << QStringList{""} << QStringList{""};
    QTest::newRow("two siblings, later first") << QStringList{"a", "c"} << QStringList{"c/", "a/"};
    QTest::newRow("all children tick the parent") << QStringList{"a/a1", "a/a2"} << QStringList{"a/"};
    // Here c is ticked first, in the row of two siblings a is; both times c comes out first. The
    // place in the tree decides, not the order of ticking.
    QTest::newRow("different depths") << QStringList{"c", "a/a1"} << QStringList{"c/", "a/a1/"};
    // deep is ticked on its own before a, yet it is not listed, since the tick on a covers it.
    QTest::newRow("nested tick covered") << QStringList{"a/a1/deep", "a"} << QStringList{"a/"};
}

void tst_CFolderTreeCtrl::collectGivesTopmostTicksLastFoundFirst()
{
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, expected);
    for (const QString& tick : ticks)
        Tick(tick);

    CFolderList list(tree.get());
    list.Collect();
    QStringList want;
    for (const QString& path : expected)
        want << QString::fromStdString(Path(path));
    QCOMPARE(Paths(list), want);
    // The count is kept beside the links, so it is checked apart from them, here and after Clear.
    QCOMPARE(list.count, want.size());
    list.Clear();
    QVERIFY(list.head == nullptr);
    QCOMPARE(list.count, 0);
}

void tst_CFolderTreeCtrl::clickOnTickedFolderAddsNewSubfolderTicked()
{
    Tick("c");
    // Made after the tick but before c was ever listed, so the tree cannot know it yet.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("c/new")));
    QTreeWidgetItem* c = Item("c");
    QCOMPARE(c->childCount(), 0);
    // The click lists c, and both new items take over its tick. "c1" sorts before "new".
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, LabelPoint(c));
    QCOMPARE(c->childCount(), 2);
    QCOMPARE(c->child(1)->text(0), QStringLiteral("new"));
    QVERIFY(CFolderTreeCtrl::IsChecked(c->child(0)) && CFolderTreeCtrl::IsChecked(c->child(1)));
    QVERIFY(CFolderTreeCtrl::IsMarked(c->child(1)));
}

void tst_CFolderTreeCtrl::menuOffersSelectOrDeselectByState()
{
    QTreeWidgetItem* a = Item("a");
    const QStringList unticked{kBlanks27 + "Display Folder a" + kBlanks28, "-", "Select this folder and all SubFolder",
        "-", "0 Subfolder Selected"};
    QMenu* menu = tree->BuildPopupMenu(a);
    QCOMPARE(ActionTexts(menu), unticked);
    // 32005 belongs to the display line, 32003 to select and, below, 32004 to deselect; the line
    // with the count carries 0.
    QCOMPARE(ActionCommands(menu), (QList<int>{32005, 32003, 0}));

    // A tick on the item itself is not a marked child.
    Tick("B");
    menu = tree->BuildPopupMenu(Item("B"));
    QCOMPARE(ActionTexts(menu).at(2), QStringLiteral("Deselect this folder and all SubFolder"));
    QCOMPARE(ActionCommands(menu), (QList<int>{32005, 32004, 0}));
    QCOMPARE(ActionTexts(menu).last(), QStringLiteral("0 Subfolder Selected"));

    menu = tree->BuildPopupMenu(tree->topLevelItem(0));
    // The root is offered as a disk, named by the first character of its path: "/" on POSIX, the
    // drive letter on Windows.
    QCOMPARE(ActionTexts(menu).first(), kBlanks27 + "Display Disk " + Path("").front() + kBlanks28);
}

void tst_CFolderTreeCtrl::menuListsTickedItemsBelowDepthFirst()
{
    // The menu lists items of the tree, so deep must have been listed to appear in it.
    Item("a/a1/deep");
    Tick("a");
    Tick("c/c1");
    QMenu* menu = tree->BuildPopupMenu(tree->topLevelItem(0));
    const QStringList texts = ActionTexts(menu);
    // The first four entries are the two commands and two separators. c/ appears although just c1
    // was ticked, because c1 is its single child.
    QCOMPARE(texts.mid(4),
        (QStringList{QString::fromStdString(Path("a/")), QString::fromStdString(Path("a/a1/")),
            QString::fromStdString(Path("a/a1/deep/")), QString::fromStdString(Path("a/a2/")),
            QString::fromStdString(Path("c/")), QString::fromStdString(Path("c/c1/"))}));
    // Skips the display and deselect or select commands; the six folder lines share one number.
    QCOMPARE(ActionCommands(menu).mid(2), QList<int>(6, 32000));
}

void tst_CFolderTreeCtrl::menuKeepsLongNamesWhole()
{
    const QString name(60, QLatin1Char('n'));
    QVERIFY(QDir(dir->path()).mkdir(name));
    // The folder was made after init had listed the root; Item lists the root again and so finds
    // it.
    QTreeWidgetItem* item = Item(name);
    QVERIFY(item != nullptr);
    QCOMPARE(ActionTexts(tree->BuildPopupMenu(item)).first(), kBlanks27 + "Display Folder " + name + kBlanks28);
}

void tst_CFolderTreeCtrl::rightClickSelectsFillsAndShowsMenu()
{
    QTreeWidgetItem* c = Item("c");
    QStringList shown;
    // The click does not come back while the menu is open, so the check is queued beforehand and
    // runs in the menu's own event loop. It keeps the texts and closes the menu, which lets the
    // click return.
    QTimer::singleShot(0, this, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = ActionTexts(menu);
            menu->close();
        }
    });
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, LabelPoint(c));
    QCOMPARE(tree->currentItem(), c);
    QCOMPARE(c->childCount(), 1);
    // A right click lists the folder for the menu but, unlike a left click on the label, leaves it
    // closed.
    QVERIFY(!c->isExpanded());
    // value(0) gives an empty text when no menu came up, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(shown.value(0), kBlanks27 + "Display Folder c" + kBlanks28);
}

void tst_CFolderTreeCtrl::displayFolderHandsThePathToTheOpener()
{
    QTreeWidgetItem* a = Item("a");
    // A right click makes the folder current before its menu shows; triggering the action directly
    // needs the same step.
    tree->setCurrentItem(a);
    tree->BuildPopupMenu(a)->actions().first()->trigger();
    QCOMPARE(opener.opened, QStringList{FileUrlText(Path("a/"))});
}

void tst_CFolderTreeCtrl::displayFolderHandsNonUtf8NamesByteForByte()
{
#ifdef _WIN32
    QSKIP("Windows names are UTF-16: every one has a UTF-8 form");
#endif
    // "bad", a byte 0xFF that is no UTF-8, "name"; decoding it for display turns it into U+FFFD.
    const std::string name = "bad\xffname";
    // The name goes through std::filesystem as raw bytes; a QString could not carry the 0xFF to
    // the disk.
    QVERIFY(std::filesystem::create_directory(Path("") + name));
    tree->FillChildren(tree->topLevelItem(0));
    QTreeWidgetItem* bad = nullptr;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // Item compares labels, and the decoded label no longer equals the name, so the folder is
    // looked up by its path.
    for (int i = 0; i < root->childCount(); ++i)
        if (tree->GetItemPath(root->child(i)) == Path("") + name + "/")
            bad = root->child(i);
    QVERIFY(bad != nullptr);
    tree->setCurrentItem(bad);
    tree->BuildPopupMenu(bad)->actions().first()->trigger();
    // "/" is exempt from the encoding, so the separators stay as they are in the expected URL.
    const QString folder = QString::fromLatin1(QByteArray::fromStdString(Path("")).toPercentEncoding("/"));
    QCOMPARE(opener.opened, QStringList{"file://" + folder + "bad%FFname/"});
}

void tst_CFolderTreeCtrl::ampersandShowsAsItselfInTheMenu()
{
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Tom & Jerry/x")));
    // Found by its plain name: the tree's own label keeps a single "&", and the doubling is for
    // the menu alone.
    QTreeWidgetItem* item = Item("Tom & Jerry");
    QVERIFY(item != nullptr);
    Tick("Tom & Jerry/x");
    QMenu* menu = tree->BuildPopupMenu(item);
    // "&&" is how a menu shows one "&"; a single one would underline the next letter.
    QCOMPARE(ActionTexts(menu).first(), kBlanks27 + "Display Folder Tom && Jerry" + kBlanks28);
    // The paths in the list of ticked folders need the same doubling as the display line.
    QCOMPARE(ActionTexts(menu).last(), QString::fromStdString(Path("Tom && Jerry/x/")));
}

void tst_CFolderTreeCtrl::folderIsListedOnceUntilItIsCollapsed()
{
    QTreeWidgetItem* c = Item("c");
    const QPoint label = LabelPoint(c);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);  // opens and lists
    QVERIFY(c->isExpanded());
    QCOMPARE(c->childCount(), 1);

    // A folder added now is not seen by further clicks while the folder stays open.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("c/new")));
    // A click on the box of an already listed, open folder ticks what is there; it does not read
    // the disk again.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CheckBoxPoint(c));
    QCOMPARE(c->childCount(), 1);
    QVERIFY(CFolderTreeCtrl::IsChecked(c));

    // Closed and opened again, it is listed anew, and the new folder is ticked like its parent.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);
    QVERIFY(!c->isExpanded());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);
    QVERIFY(c->isExpanded());
    QCOMPARE(c->childCount(), 2);
    QVERIFY(CFolderTreeCtrl::IsChecked(c->child(1)));
}

void tst_CFolderTreeCtrl::keyboardOpeningListsTheFolder()
{
    QTreeWidgetItem* a = Item("a");
    QCOMPARE(a->childCount(), 0);
    tree->setFocus();
    tree->setCurrentItem(a);
    // In a Qt tree view the right arrow opens a closed item. No click is involved, so the listing
    // must hang on the opening itself.
    QTest::keyClick(tree.get(), Qt::Key_Right);
    QVERIFY(a->isExpanded());
    QCOMPARE(a->childCount(), 2);
}

void tst_CFolderTreeCtrl::spaceTicksTheCurrentFolder()
{
    QTreeWidgetItem* a = Item("a");
    tree->setFocus();
    tree->setCurrentItem(a);
    QTest::keyClick(tree.get(), Qt::Key_Space);
    QVERIFY(CFolderTreeCtrl::IsChecked(a));
    // Space lists the folder before ticking, as a click on the box does; otherwise the children
    // would be missing here.
    QCOMPARE(a->childCount(), 2);
    QVERIFY(CFolderTreeCtrl::IsChecked(a->child(0)) && CFolderTreeCtrl::IsChecked(a->child(1)));
    QVERIFY(CFolderTreeCtrl::IsMarked(tree->topLevelItem(0)));
    QTest::keyClick(tree.get(), Qt::Key_Space);
    QVERIFY(!CFolderTreeCtrl::IsChecked(a) && !CFolderTreeCtrl::IsChecked(a->child(0)));
    QVERIFY(!CFolderTreeCtrl::IsMarked(tree->topLevelItem(0)));
}

void tst_CFolderTreeCtrl::doubleClickOnANameLeavesItOpen()
{
    QTreeWidgetItem* a = Item("a");
    QVERIFY(!a->isExpanded());
    // As a window system delivers it: a click, then the second press as a double click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, LabelPoint(a));
    // The first click opened the folder; the double click must not toggle it shut again.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, LabelPoint(a));
    QVERIFY(a->isExpanded());
    QVERIFY(!CFolderTreeCtrl::IsChecked(a));
}

void tst_CFolderTreeCtrl::menuWithManyTicksShowsTheFirstAndHowManyMore()
{
    QDir root(dir->path());
    // Two digits with a leading zero (f00 to f39) make byte order the same as number order.
    for (int i = 0; i < 40; ++i)
        QVERIFY(root.mkpath(QStringLiteral("many/f%1").arg(i, 2, 10, QLatin1Char('0'))));
    Item("many/f00");  // lists many/
    Tick("many");
    const QStringList texts = ActionTexts(tree->BuildPopupMenu(tree->topLevelItem(0)));
    // Display, separator, deselect/select, separator, then the list.
    const QStringList listed = texts.mid(4);
    QCOMPARE(listed.size(), kMaxListedSubfolders + 1);
    QCOMPARE(listed.first(), QString::fromStdString(Path("many/")));
    QCOMPARE(listed.at(1), QString::fromStdString(Path("many/f00/")));
    // The first entry is many/, so entry n is the folder numbered n - 1. f28 in the last listed
    // place means 30 listed folders, and 41 - 30 leaves the 11 named below.
    QCOMPARE(listed.at(kMaxListedSubfolders - 1), QString::fromStdString(Path("many/f28/")));
    // 41 ticked folders: many/ and its 40 children.
    QCOMPARE(listed.last(), QStringLiteral("… and 11 more"));
}

void tst_CFolderTreeCtrl::tickFoldersOpensAndTicksAndTickedFoldersGivesThemBack()
{
    // Paths are taken with or without the separator at the end. Those that cannot be found come
    // back, unchanged, and do not stop the others.
    QCOMPARE(tree->TickFolders({Path("a/a1"), Path("c/c1/"), Path("missing/x")}),
        std::vector<std::string>{Path("missing/x")});
    QTreeWidgetItem* a1 = Item("a/a1");
    QTreeWidgetItem* c1 = Item("c/c1");
    QVERIFY(CFolderTreeCtrl::IsChecked(a1) && CFolderTreeCtrl::IsChecked(a1->child(0)));
    QVERIFY(CFolderTreeCtrl::IsChecked(c1));
    // c has only c1, so c is ticked too; a keeps a2 unticked.
    QVERIFY(CFolderTreeCtrl::IsChecked(Item("c")));
    QVERIFY(!CFolderTreeCtrl::IsChecked(Item("a")) && CFolderTreeCtrl::IsMarked(Item("a")));
    QVERIFY(a1->parent()->isExpanded() && a1->isExpanded());
    // The first path given becomes current, not the last one ticked.
    QCOMPARE(tree->currentItem(), a1);
    // Runs in tree order, unlike Collect, which gives the last first. c/ stands for c/c1/, as the
    // topmost ticked folder.
    QCOMPARE(tree->TickedFolders(), (std::vector<std::string>{Path("a/a1/"), Path("c/")}));
}

void tst_CFolderTreeCtrl::driveImageFollowsDriveType()
{
    QCOMPARE(DriveImage(DriveType::Fixed, 'C'), 5);
    QCOMPARE(DriveImage(DriveType::CdRom, 'D'), 2);
    // For removable drives the letter matters too: A and E get different pictures. Fixed and Other
    // share one.
    QCOMPARE(DriveImage(DriveType::Removable, 'A'), 4);
    QCOMPARE(DriveImage(DriveType::Removable, 'E'), 3);
    QCOMPARE(DriveImage(DriveType::Other, 'Z'), 5);
}

void tst_CFolderTreeCtrl::listingAgainPutsNewFoldersInOrderAndKeepsOpenOnesOpen()
{
    QTreeWidgetItem* a = Item("a");
    QTreeWidgetItem* a1 = Item("a/a1");
    // Opening both lists them now, so the folders made below are new to the tree.
    tree->expandItem(a);
    tree->expandItem(a1);
    for (const char* folder : {"a/a0", "a/a15", "a/b", "a/a1/deep2"})
        QVERIFY(QDir(dir->path()).mkpath(QLatin1String(folder)));
    // Closing a is what lets the next opening read the disk again.
    tree->collapseItem(a);
    tree->expandItem(a);
    QStringList names;
    for (int i = 0; i < a->childCount(); ++i)
        names << a->child(i)->text(0);
    // Byte order puts a15 between a1 and a2: "a1" is its beginning, and "1" comes before "2". New
    // items go in between the old ones, not at the end.
    QCOMPARE(names, (QStringList{"a0", "a1", "a15", "a2", "b"}));
    // The folder that was open stays the same item, open, with what it held.
    QCOMPARE(a->child(1), a1);
    QVERIFY(a1->isExpanded());
    // deep2 is on disk but not shown: listing a again does not list a1, which stayed open all
    // along.
    QCOMPARE(a1->childCount(), 1);
    // Listed once more, nothing is added twice.
    tree->FillChildren(a);
    QCOMPARE(a->childCount(), 5);
}

void tst_CFolderTreeCtrl::foldersThatCannotBeEnteredAreShownGreyed()
{
#ifdef _WIN32
    QSKIP("a folder is locked by its access list on Windows, not by mode bits");
#else
    // Mode bits do not hold root back, so a folder with mode 0 could still be entered and the test
    // would prove nothing.
    if (::geteuid() == 0) {
        // Root enters every folder: the same test again as a user who may not.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("running as root, and no setpriv to run the test as another user");
        const QStringList asNobody = {
            QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
        // The build may lie where that user cannot reach it (a home folder).
        QProcess probe;
        // After "sh -c" and the script, the next argument is $0 and the one after it $1: the
        // program must be executable and the temporary folder writable for that user.
        probe.start(setpriv,
            asNobody +
                QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                    QStringLiteral("test -x \"$0\" && test -w \"$1\""), QCoreApplication::applicationFilePath(),
                    QDir::tempPath()});
        // waitForFinished also gives false when the process could not start, so that case ends in
        // the skip too.
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            QSKIP("running as root, and user nobody cannot run this test program here");
        // The other user may have no access to the display, home or runtime folder of this
        // session, so the child draws offscreen and uses the temporary folder as its home.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), QDir::tempPath());
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(QDir::tempPath());
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Passing the function name runs this one test in the child. There the user id is not 0,
        // so the child takes the path below and does not start another one.
        child.start(setpriv,
            asNobody +
                QStringList{
                    QCoreApplication::applicationFilePath(), QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // A skipped test also ends with exit code 0, so the PASS line is asked for as well.
        QVERIFY2(output.contains("PASS   : tst_CFolderTreeCtrl::foldersThatCannotBeEnteredAreShownGreyed()"),
            output.constData());
        return;
    }

    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("locked/inner")));
    const QByteArray locked = QFile::encodeName(dir->path() + QStringLiteral("/locked"));
    // Mode 0 takes reading, writing and entering away from the owner too.
    QCOMPARE(::chmod(locked.constData(), 0), 0);
    // The destructor gives the rights back even when a failed check returns early; otherwise the
    // temporary folder could not be removed with "inner" in it.
    struct Unlock {
        QByteArray path;
        ~Unlock() { ::chmod(path.constData(), 0755); }
    } unlock{locked};

    QTreeWidgetItem* top = tree->topLevelItem(0);
    // init listed the root before "locked" existed, so closing and opening lists it again.
    tree->collapseItem(top);
    tree->expandItem(top);
    QTreeWidgetItem* item = Item("locked");
    QVERIFY(item != nullptr);
    // There, greyed, without a check box or children, and saying why.
    QVERIFY(CFolderTreeCtrl::IsRefused(item));
    QVERIFY(!(item->flags() & Qt::ItemIsEnabled));
    // Qt draws a check box only when this role holds a value; an invalid one means no box, not an
    // unticked one.
    QVERIFY(!item->data(0, Qt::CheckStateRole).isValid());
    QCOMPARE(item->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The text is taken from the system's own message for the error, so the check does not depend
    // on its exact words.
    const QString reason = QString::fromStdString(std::make_error_code(std::errc::permission_denied).message());
    QCOMPARE(CFolderTreeCtrl::RefusalText(item), reason);
    QCOMPARE(item->toolTip(0), QStringLiteral("Cannot be entered: ") + reason);

    // A click on it neither selects, opens nor ticks it.
    tree->scrollToItem(item);
    // The row must be scrolled into view first, or the click would miss it and the checks below
    // would pass for the wrong reason.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QVERIFY(tree->currentItem() != item);
    QVERIFY(!item->isExpanded() && item->childCount() == 0);

    // Ticking the folder above ticks the rest; the locked one holds no tick back.
    Tick(QString());
    QVERIFY(!item->data(0, Qt::CheckStateRole).isValid());
    // A single entry for the root: the locked folder does not split the result into B, a and c.
    QCOMPARE(tree->TickedFolders(), std::vector<std::string>{Path(QString())});
    Untick(QString());
    // The other way round: ticks on the three open folders must climb to the root, though "locked"
    // can never get one.
    for (const char* folder : {"B", "a", "c"})
        Tick(QLatin1String(folder));
    QVERIFY(CFolderTreeCtrl::IsChecked(top));
    // A locked folder is reported back just like a missing one.
    QCOMPARE(tree->TickFolders({Path("locked")}), std::vector<std::string>{Path("locked")});
#endif
}

void tst_CFolderTreeCtrl::linkCountAgreesWithTheListing()
{
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("files only")));
    // A folder that holds a file and no folder must count as having no subfolders.
    QFile file(dir->path() + QStringLiteral("/files only/game.rep"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Where the file system keeps the count, it says what a listing says.
    const struct {
        const char* folder;
        bool has;
    } cases[] = {{"a", true}, {"a/a1", true}, {"a/a2", false}, {"files only", false}, {"", true}};
    for (const auto& c : cases) {
        // For "" the separator comes out twice, which file systems read as one.
        const std::string path = Path(QLatin1String(c.folder)) + desktop::kSeparator;
        QCOMPARE(CFolderTreeCtrl::HasSubfolders(path), c.has);
        // On many Unix file systems a folder has 2 links plus one for each subfolder, and files
        // add none. Others keep no such count; then there is no value and nothing to compare.
        const std::optional<bool> counted = desktop::HasSubfoldersByLinkCount(path);
        if (counted.has_value())
            QCOMPARE(*counted, c.has);
    }
    // The link count of a plain file says nothing about subfolders, so no answer is expected,
    // which differs from the answer "none".
    QVERIFY(!desktop::HasSubfoldersByLinkCount(Path("notes.rep")).has_value());
}

QTEST_MAIN(tst_CFolderTreeCtrl)
#include "tst_CFolderTreeCtrl.moc"
