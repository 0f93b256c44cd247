#pragma once

#include <string>

#include <QDesktopServices>
#include <QUrl>

// Hands a folder or a file to the desktop's default application. Tests install a recording
// opener so that nothing is launched.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual void Open(const QUrl& url) = 0;

    // A file URL for a path in file-system bytes: every byte outside the unreserved set and
    // "/" percent-encoded as it is, so that a name that is not UTF-8 reaches the opener
    // unchanged.
    static QUrl FileUrl(const std::string& path)
    {
        const QByteArray bytes = QByteArray::fromStdString(path);
        return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"), QUrl::StrictMode);
    }

    // Opens a path given in file-system bytes.
    static void OpenPath(const std::string& path) { Current().Open(FileUrl(path)); }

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
    void Open(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

inline FileOpener& FileOpener::Desktop()
{
    static DesktopOpener desktop;
    return desktop;
}
