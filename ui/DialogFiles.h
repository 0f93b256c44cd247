// The player's games list: one line per game the player was active in, with
// its date, map, length, opponents, how the player came out and the file.
// Newest first, any column sortable; "Show only suspicious" starts ticked, so
// the list opens on the suspicious games. A double click or Enter hands the
// line's replay to the desktop's default application.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "PlayerGames.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

constexpr int kDialogFilesId = 139;
constexpr int kFileListId = 1002;
constexpr int kCloseButtonId = 2;
constexpr int kOnlySuspiciousBoxId = 1003;

class DialogFiles : public QDialog {
    Q_OBJECT

public:
    // The list's columns, in order.
    enum Column {
        kDate,
        kMap,
        kLength,
        kOpponents,
        kResult,
        kFile,
        kColumns
    };

    explicit DialogFiles(QWidget* parent = nullptr);

    // The games to show; set before the dialog is shown, not owned, never changed.
    const std::vector<PlayerGameRow>* games = nullptr;
    // The player's name as shown, for the title.
    QString playerName;

    // Fills the list from games; runs once, when the dialog is first shown.
    void OnInitDialog();
    // Opens the selection mark's replay: the line the user last selected, even
    // when the double click itself fell below the lines.
    void OnDblClkFileList();
    // Opens the game of the line the keyboard is on, if it is shown.
    void OpenCurrentGame();
    // Shows every game, or only the suspicious ones.
    void ShowOnlySuspicious(bool only);

    QTreeWidget* GetFileList() const { return fileList; }
    QCheckBox* GetOnlySuspiciousBox() const { return onlySuspicious; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidget* fileList = nullptr;
    QCheckBox* onlySuspicious = nullptr;
    QPushButton* closeButton = nullptr;
    int selectionMark = -1;  // index into games
    QSize templateSize;
    QRect templateList;
    QRect templateBox;
    QRect templateButton;
    bool initialised = false;
};
