/*
 * Checks the ViewFileTree pane in three respects: where it puts the folder tree and the button,
 * how it paints its caption band and body, and what its startSearch signal carries. Each test
 * shows a fresh view and waits until it is exposed before it measures, grabs or clicks. The last
 * test ticks a folder through the tree, presses the button and compares the folders handed over
 * with the path the tree reports.
 */
#include "CFolderTreeCtrl.h"
#include "ViewFileTree.h"

#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

class tst_ViewFileTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesTreeAndButton_data();
    void placesTreeAndButton();
    void paintsCaptionBandAndWhiteBody();
    void startSearchHandsOverTheTickedFolders();
};

// The caption band takes 22 rows and the button the bottom 24. The tree starts at 23 and is the
// client height less 48: 60 gives 12, 700 gives 652. One row stays free between tree and button,
// and one pixel at either side.
void tst_ViewFileTree::placesTreeAndButton_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("tree");
    QTest::addColumn<QRect>("button");
    QTest::newRow("60 high") << QSize(200, 60) << QRect(1, 23, 198, 12) << QRect(1, 36, 198, 24);
    QTest::newRow("pane") << QSize(400, 700) << QRect(1, 23, 398, 652) << QRect(1, 676, 398, 24);
}

void tst_ViewFileTree::placesTreeAndButton()
{
    QFETCH(QSize, client);
    QFETCH(QRect, tree);
    QFETCH(QRect, button);
    ViewFileTree view;
    view.resize(client);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.tree->geometry(), tree);
    QCOMPARE(view.startButton->geometry(), button);
    // Both children must also be found by their object names, and be the same widgets as the
    // view's members.
    QCOMPARE(view.findChild<CFolderTreeCtrl*>(QStringLiteral("4101")), view.tree);
    QCOMPARE(view.findChild<QPushButton*>(QStringLiteral("4103")), view.startButton);
    QCOMPARE(view.startButton->text(), QStringLiteral("Start search"));
}

void tst_ViewFileTree::paintsCaptionBandAndWhiteBody()
{
    ViewFileTree view;
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.grab().toImage();
    const QPalette& colors = view.palette();
    const QColor face = colors.color(QPalette::Button), light = colors.color(QPalette::Light),
                 dark = colors.color(QPalette::Dark);
    // If the palette gave equal colours, the edge checks below would pass without showing
    // anything.
    QVERIFY(light != dark && face != Qt::white);

    // Band: 22 rows, light edge top-left, dark bottom-right.
    QCOMPARE(image.pixel(0, 0), light.rgb());
    QCOMPARE(image.pixel(150, 0), light.rgb());
    QCOMPARE(image.pixel(150, 21), dark.rgb());
    QCOMPARE(image.pixel(299, 10), dark.rgb());
    // x 295 is near the right end, inside the edge and away from the caption text.
    QCOMPARE(image.pixel(295, 10), face.rgb());
    // Body from row 22: the same frame round white; the row between tree and button shows it.
    QCOMPARE(image.pixel(150, 22), light.rgb());
    QCOMPARE(image.pixel(0, 100), light.rgb());
    QCOMPARE(image.pixel(299, 100), dark.rgb());
    // In a view 200 high the tree ends at 174 and the button begins at 176, so row 175 is the
    // view's own paint.
    QCOMPARE(image.pixel(150, 200 - 25), QColor(Qt::white).rgb());

    // The caption starts after its three leading blanks.
    auto inked = [&](int x) {
        for (int y = 1; y < 21; ++y)
            if (image.pixel(x, y) != face.rgb())
                return true;
        return false;
    };
    const int blanks = QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("   "));
    QVERIFY(blanks >= 3);
    // The scan stops a column short of the measured blanks, so text starting right at their end
    // does not fail it.
    for (int x = 1; x < blanks - 1; ++x)
        QVERIFY2(!inked(x), qPrintable(QString::number(x)));
    bool text = false;
    for (int x = blanks; x < blanks + 40 && !text; ++x)
        text = inked(x);
    QVERIFY(text);
}

void tst_ViewFileTree::startSearchHandsOverTheTickedFolders()
{
    ViewFileTree view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    std::vector<std::vector<std::string>> runs;
    connect(&view, &ViewFileTree::startSearch, this,
        [&](const std::vector<std::string>& folders) { runs.push_back(folders); });

    // With nothing ticked the signal is still sent, with an empty list.
    QTest::mouseClick(view.startButton, Qt::LeftButton);
    QCOMPARE(runs.size(), std::size_t{1});
    QVERIFY(runs[0].empty());

    // A ticked root hands over the root alone, and again on a second press.
    QTreeWidgetItem* root = view.tree->topLevelItem(0);
    // The root needs children for the next check to mean anything: ticking its branch must yield
    // one path and not one for each child.
    QVERIFY(root != nullptr && root->childCount() > 0);
    // OnSelectBranch takes no item, so the root is made current first.
    view.tree->setCurrentItem(root);
    view.tree->OnSelectBranch();
    QTest::mouseClick(view.startButton, Qt::LeftButton);
    QTest::mouseClick(view.startButton, Qt::LeftButton);
    QCOMPARE(runs.size(), std::size_t{3});
    const std::string rootPath = view.tree->GetItemPath(root);
#ifndef _WIN32
    QCOMPARE(rootPath, std::string("/"));
#endif
    QCOMPARE(runs[1], std::vector<std::string>{rootPath});
    QCOMPARE(runs[2], std::vector<std::string>{rootPath});
    // The view keeps the folders of the latest press, and a repeated press replaces them instead
    // of adding to them.
    QCOMPARE(view.folders, std::vector<std::string>{rootPath});
}

QTEST_MAIN(tst_ViewFileTree)
#include "tst_ViewFileTree.moc"
