/*
 * Checks how skipped files and folders are reported: the text made from a kind and a cause, then
 * the dialog's lines and its summary of counts. The wording is tested on its own from a table of
 * cases, so the dialog test needs just a few samples of it.
 */
#include "CheckResults.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "DialogSkipped.h"

class tst_DialogSkipped : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reasonNamesTheKindAndTheCause_data();
    void reasonNamesTheKindAndTheCause();
    void listsBothKindsInOrder();
};

void tst_DialogSkipped::reasonNamesTheKindAndTheCause_data()
{
    // The kind travels as an int, a type Qt Test can store in a column as it is; the test casts it
    // back.
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");
    const int unreadable = static_cast<int>(ReplayCheck::kUnreadable);
    const int tooShort = static_cast<int>(ReplayCheck::kTooShort);
    QTest::newRow("unreadable with the reader's cause") << unreadable << "Permission denied"
                                                        << "unreadable (Permission denied)";
    QTest::newRow("unreadable without a cause") << unreadable << ""
                                                << "unreadable";
    // A cause that only repeats the kind is not put in brackets, which would read "too short (too
    // short)". The last row shows that a different cause is still added.
    QTest::newRow("too short") << tooShort << "too short"
                               << "too short";
    QTest::newRow("folder not searched") << static_cast<int>(ReplayCheck::kFolderNotSearched) << "Permission denied"
                                         << "folder not searched (Permission denied)";
    QTest::newRow("too short with more to say") << tooShort << "2 of 15 minutes"
                                                << "too short (2 of 15 minutes)";
}

void tst_DialogSkipped::reasonNamesTheKindAndTheCause()
{
    QFETCH(int, check);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    const SkippedReplay skipped{"/r/a.rep", static_cast<ReplayCheck>(check), reason.toStdString()};
    QCOMPARE(QString::fromStdString(DialogSkipped::ReasonText(skipped)), shown);
}

void tst_DialogSkipped::listsBothKindsInOrder()
{
    // Kinds are mixed on purpose: lines must keep this order and not be grouped, while the summary
    // counts by kind, giving 1 unreadable, 2 too short and 1 folder.
    const std::vector<SkippedReplay> skipped = {
        {"/r/short.rep", ReplayCheck::kTooShort, "too short"},
        {"/r/broken.rep", ReplayCheck::kUnreadable, "not a replay"},
        {"/r/\xff.rep", ReplayCheck::kTooShort, "too short"},
        {"/r/locked/", ReplayCheck::kFolderNotSearched, "Permission denied"},
    };
    DialogSkipped dialog(skipped);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Skipped files"));
    const QTreeWidget* list = dialog.GetList();
    QCOMPARE(list->topLevelItemCount(), 4);
    // Column 1 holds the reason and column 0 the path. The reason goes through the same wording as
    // ReasonText gives.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("too short"));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("/r/broken.rep"));
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("unreadable (not a replay)"));
#ifndef _WIN32
    // A name that is not UTF-8 shows as the file system's own decoding gives it
    // (Windows names are UTF-16, always UTF-8 here).
    QCOMPARE(list->topLevelItem(2)->text(0), QFile::decodeName("/r/\xff.rep"));
#endif
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("SkippedSummary"))->text(),
        QStringLiteral("The last search skipped 1 unreadable, 2 too short and 1 folder not searched."));

    // An empty list is valid input: no lines, and a sentence of its own instead of three zero
    // counts. The texts are read without showing the dialog, so they are ready once it is
    // constructed.
    DialogSkipped none({});
    QCOMPARE(none.GetList()->topLevelItemCount(), 0);
    QCOMPARE(none.findChild<QLabel*>(QStringLiteral("SkippedSummary"))->text(),
        QStringLiteral("The last search skipped no file."));
}

QTEST_MAIN(tst_DialogSkipped)
#include "tst_DialogSkipped.moc"
