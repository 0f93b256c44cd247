/*
 * Builds the whole dialog in the constructor: one pass over the skipped files fills the list and
 * tallies the kinds, and the tally then becomes the sentence above the list. The vector is not
 * kept, so a later search needs a new dialog. ReasonText words the second column and, being
 * static, works without a dialog.
 */
#include "CheckResults.h"
#include "ScanReport.h"

#include "DialogSkipped.h"

#include <map>

#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

DialogSkipped::DialogSkipped(const std::vector<SkippedReplay>& skipped, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SkippedFiles"));
    setWindowTitle(QStringLiteral("Skipped files"));
    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("SkippedList"));
    list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Reason")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setTextElideMode(Qt::ElideMiddle);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Counted by kind, the kinds in their declared order.
    std::map<ReplayCheck, int> kinds;
    for (const SkippedReplay& file : skipped) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(file.path));
        const QString reason = QString::fromStdString(ReasonText(file));
        // Created without a parent; addTopLevelItem below hands it to the tree, which deletes it.
        auto* item = new QTreeWidgetItem(QStringList{path, reason});
        item->setToolTip(0, path);
        item->setToolTip(1, reason);
        list->addTopLevelItem(item);
        // A kind not met before starts at 0, so the map holds just the kinds that occur and no
        // count is 0.
        ++kinds[file.check];
    }
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));

    auto* summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("SkippedSummary"));
    QString counts;
    size_t written = 0;
    for (const auto& [check, count] : kinds) {
        // With three kinds the second gets ", " (1 + 1 is not 3) and the third " and " (2 + 1 is
        // 3): "4 A, 1 B and 2 C".
        if (written > 0)
            counts += written + 1 == kinds.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        ++written;
        counts += QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(SkipReason(check)));
    }
    summary->setText(skipped.empty() ? QStringLiteral("The last search skipped no file.")
                                     : QStringLiteral("The last search skipped %1.").arg(counts));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it through rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(760, 360);
}

std::string DialogSkipped::ReasonText(const SkippedReplay& skipped)
{
    const std::string kind = SkipReason(skipped.check);
    // A reason that is empty or equal to the kind adds nothing; otherwise kind "A" with reason "b"
    // gives "A (b)".
    if (skipped.reason.empty() || skipped.reason == kind)
        return kind;
    return kind + " (" + skipped.reason + ")";
}
