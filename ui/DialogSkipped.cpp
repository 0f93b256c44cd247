#include "CheckResults.h"

#include "DialogSkipped.h"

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
    int unreadable = 0;
    for (const SkippedReplay& file : skipped) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(file.path));
        const QString reason = QString::fromStdString(ReasonText(file));
        auto* item = new QTreeWidgetItem(QStringList{path, reason});
        item->setToolTip(0, path);
        item->setToolTip(1, reason);
        list->addTopLevelItem(item);
        if (file.check != ReplayCheck::kTooShort)
            ++unreadable;
    }
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));

    auto* summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("SkippedSummary"));
    summary->setText(skipped.empty() ? QStringLiteral("The last search skipped no file.")
                                     : QStringLiteral("The last search skipped %1 unreadable and %2 too short.")
                                           .arg(unreadable)
                                           .arg(static_cast<int>(skipped.size()) - unreadable));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(760, 360);
}

std::string DialogSkipped::ReasonText(const SkippedReplay& skipped)
{
    const std::string kind = skipped.check == ReplayCheck::kTooShort ? "too short" : "unreadable";
    if (skipped.reason.empty() || skipped.reason == kind)
        return kind;
    return kind + " (" + skipped.reason + ")";
}
