// File > "Skipped files…": every file of the last search that was not checked,
// unreadable or too short, with the reason, in the order of the search.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

struct SkippedReplay;
class QTreeWidget;

class DialogSkipped : public QDialog {
    Q_OBJECT

public:
    DialogSkipped(const std::vector<SkippedReplay>& skipped, QWidget* parent = nullptr);

    // What the list says of one file: the kind, then the reader's own reason
    // when it says more, as the command line's scan -v says it.
    static std::string ReasonText(const SkippedReplay& skipped);

    QTreeWidget* GetList() const { return list; }

private:
    QTreeWidget* list = nullptr;
};
