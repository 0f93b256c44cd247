#pragma once

#include <QDialog>
#include <QIcon>

// "About Varnsight": the program's icon, name and version, and "OK".
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 100;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // Icon 128, at 32 and 16 pixels.
    static QIcon ApplicationIcon();
};
