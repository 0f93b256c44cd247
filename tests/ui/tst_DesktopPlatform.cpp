#include "CFolderTreeCtrl.h"
#include "DesktopPlatform.h"
#include "FileOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The system's side of the folder tree: its roots, volumes, the folder test,
// the opener's URLs and folders given from outside, on the system the tests
// run on (Windows under wine in CI).
class tst_DesktopPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rootsEndInTheSeparator();
    void volumeOfTheFolderTreeRoot();
    void enterableFolderIsAFolderThatCanBeListed();
    void fileUrlIsAValidLocalFileUrl_data();
    void fileUrlIsAValidLocalFileUrl();
    void folderPathsUseTheSystemSeparatorFromTheDriveDown();
    void foldersFromOutsideAreTickedInTheTreesForm();
};

namespace {

std::string Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

}  // namespace

void tst_DesktopPlatform::rootsEndInTheSeparator()
{
    const std::vector<std::string> roots = desktop::RootFolders();
    QVERIFY(!roots.empty());
#ifdef _WIN32
    // Every present drive, in letter order, as "C:\"; the system drive among them.
    for (const std::string& root : roots) {
        QCOMPARE(root.size(), std::size_t{3});
        QVERIFY(root[0] >= 'A' && root[0] <= 'Z');
        QCOMPARE(root.substr(1), std::string(":\\"));
    }
    QVERIFY(std::is_sorted(roots.begin(), roots.end()));
    const std::string system = Native(QDir::rootPath()).substr(0, 3);
    QVERIFY(std::find(roots.begin(), roots.end(), system) != roots.end());
#else
    QCOMPARE(roots, std::vector<std::string>{"/"});
#endif
}

void tst_DesktopPlatform::volumeOfTheFolderTreeRoot()
{
#ifdef _WIN32
    // The drive of the temporary folder is a fixed disk; a folder below a
    // drive's root is no mount point and has no label of its own.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = Native(dir.path()) + "\\";
    const desktop::Volume drive = desktop::ProbeVolume(folder.substr(0, 3));
    QCOMPARE(int(drive.type), int(desktop::DriveType::Fixed));
    const desktop::Volume below = desktop::ProbeVolume(folder);
    QCOMPARE(int(below.type), int(desktop::DriveType::Fixed));
    QCOMPARE(below.label, std::string());
    QCOMPARE(int(desktop::ProbeVolume("no drive").type), int(desktop::DriveType::Other));
#else
    QSKIP("the mount table is read on Linux; this is the Windows drive check");
#endif
}

void tst_DesktopPlatform::enterableFolderIsAFolderThatCanBeListed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QString::fromUtf8("\xed\x95\x9c\xea\xb8\x80")));
    QFile file(dir.filePath(QStringLiteral("game.rep")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const std::string folder = Native(dir.path());
    QVERIFY(desktop::IsEnterableFolder(folder));
    QVERIFY(desktop::IsEnterableFolder(folder + desktop::kSeparator));
    // A Korean name, UTF-8 inside the program.
    QVERIFY(desktop::IsEnterableFolder(folder + desktop::kSeparator + "\xed\x95\x9c\xea\xb8\x80"));
    QVERIFY(!desktop::IsEnterableFolder(folder + desktop::kSeparator + "game.rep"));
    QVERIFY(!desktop::IsEnterableFolder(folder + desktop::kSeparator + "missing"));
    QVERIFY(!desktop::IsEnterableFolder(""));
}

void tst_DesktopPlatform::fileUrlIsAValidLocalFileUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("url");
#ifdef _WIN32
    QTest::newRow("folder") << "C:\\Replays\\"
                            << "file:///C:/Replays/";
    QTest::newRow("blank") << "D:\\my games\\a.rep"
                           << "file:///D:/my%20games/a.rep";
    QTest::newRow("korean") << QString::fromUtf8("C:\\\xed\x95\x9c\\b.rep") << "file:///C:/%ED%95%9C/b.rep";
#else
    QTest::newRow("folder") << "/replays/"
                            << "file:///replays/";
    QTest::newRow("blank") << "/my games/a.rep"
                           << "file:///my%20games/a.rep";
    QTest::newRow("korean") << QString::fromUtf8("/\xed\x95\x9c/b.rep") << "file:///%ED%95%9C/b.rep";
#endif
}

void tst_DesktopPlatform::fileUrlIsAValidLocalFileUrl()
{
    QFETCH(QString, path);
    QFETCH(QString, url);
    const QUrl made = FileOpener::FileUrl(path.toStdString());
    QVERIFY(made.isValid());
    QCOMPARE(QString::fromLatin1(made.toEncoded()), url);
    QCOMPARE(QDir::toNativeSeparators(made.toLocalFile()), path);
}

void tst_DesktopPlatform::folderPathsUseTheSystemSeparatorFromTheDriveDown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("one/two")));
    const std::string root = Native(dir.path()) + desktop::kSeparator;
    CFolderTreeCtrl tree(nullptr, root);
    tree.AddDrives();
    QTreeWidgetItem* one = tree.topLevelItem(0)->child(0);
    QVERIFY(one != nullptr);
    tree.FillChildren(one);
    QCOMPARE(tree.GetItemPath(one->child(0)), root + "one" + desktop::kSeparator + "two" + desktop::kSeparator);
    // On Windows a root shows without its last separator, as "C:" for a drive.
    const QString shown = tree.topLevelItem(0)->text(0);
#ifdef _WIN32
    QCOMPARE(shown, QString::fromStdString(root.substr(0, root.size() - 1)));
#else
    QCOMPARE(shown, QString::fromStdString(root));
#endif
}

void tst_DesktopPlatform::foldersFromOutsideAreTickedInTheTreesForm()
{
#ifdef _WIN32
    // Forward slashes, a lower-case drive letter, no last separator: as typed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A sibling, so that the tick stays on b rather than rising to the root.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a/c")));
    const std::string root = Native(dir.path()) + "\\";
    CFolderTreeCtrl tree(nullptr, root);
    tree.AddDrives();
    std::string typed = dir.path().toStdString() + "/a/b";
    typed[0] = static_cast<char>(typed[0] - 'A' + 'a');
    QVERIFY(tree.TickFolders({typed}).empty());
    QCOMPARE(tree.TickedFolders(), std::vector<std::string>{root + "a\\b\\"});
#else
    QSKIP("Linux paths are taken as they are given");
#endif
}

QTEST_MAIN(tst_DesktopPlatform)
#include "tst_DesktopPlatform.moc"
