#pragma once

#include <QDesktopServices>
#include <QString>
#include <QUrl>

// Hands a folder or a file to the desktop's default application. Tests install a recording
// opener so that nothing is launched.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual void Open(const QString& path) = 0;

    // The opener in use: the installed one, else the desktop's.
    static FileOpener& Current()
    {
        FileOpener* installed = Slot();
        return installed != nullptr ? *installed : Desktop();
    }

    // Not owned; nullptr puts the desktop's opener back.
    static void Install(FileOpener* opener) { Slot() = opener; }

private:
    class DesktopOpener;
    static FileOpener& Desktop();
    static FileOpener*& Slot()
    {
        static FileOpener* installed = nullptr;
        return installed;
    }
};

class FileOpener::DesktopOpener : public FileOpener {
public:
    void Open(const QString& path) override { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

inline FileOpener& FileOpener::Desktop()
{
    static DesktopOpener desktop;
    return desktop;
}
