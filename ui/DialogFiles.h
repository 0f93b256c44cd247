// "Suspicious Games List": the full paths of one player's suspicious replays,
// one per line. A double click hands the selected replay to the desktop's
// default application.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QPushButton;
class QTreeWidget;

constexpr int kDialogFilesId = 139;
constexpr int kFileListId = 1002;
constexpr int kCloseButtonId = 2;

class DialogFiles : public QDialog {
    Q_OBJECT

public:
    explicit DialogFiles(QWidget* parent = nullptr);

    // The paths to show; set before the dialog is shown, not owned, never changed.
    const std::vector<std::string>* files = nullptr;

    // Fills the list from files; runs once, when the dialog is first shown.
    void OnInitDialog();
    // Opens the selection mark's path: the line the user last selected, even when
    // the double click itself fell below the lines.
    void OnDblClkFileList();
    // Enter: opens the current line, the one the keyboard is on.
    void OnEnterFileList();

    QTreeWidget* GetFileList() const { return fileList; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidget* fileList = nullptr;
    QPushButton* closeButton = nullptr;
    int selectionMark = -1;
    QSize templateSize;
    QRect templateList;
    QRect templateButton;
    bool initialised = false;
};
