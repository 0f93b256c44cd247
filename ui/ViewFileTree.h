#pragma once

#include <QWidget>

#include <string>
#include <vector>

class CFolderTreeCtrl;
class QPushButton;

// Control id of the "Start search" button; also its objectName.
inline constexpr int kStartSearchId = 4103;

// The folder pane: a caption band, the folder tree and the "Start search" button.
class ViewFileTree : public QWidget {
    Q_OBJECT

public:
    explicit ViewFileTree(QWidget* parent = nullptr);
    ~ViewFileTree() override;

    static const char* const kCaption;
    static constexpr int kCaptionHeight = 22;

    // Where the children go in a client area of cx by cy pixels.
    static QRect TreeRect(int cx, int cy);
    static QRect ButtonRect(int cx, int cy);

    CFolderTreeCtrl* tree;
    QPushButton* startButton;
    // The folders handed to the last search, each ending in "/".
    std::vector<std::string> folders;

public Q_SLOTS:
    // Collects the ticked folders into folders and emits startSearch; returns once every
    // receiver (the check run) has returned.
    void OnStartSearch();

Q_SIGNALS:
    void startSearch(const std::vector<std::string>& folders);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
