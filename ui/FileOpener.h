#pragma once

#include <string>

#include <QDesktopServices>
#include <QUrl>

#include "DesktopPlatform.h"

// Hands a folder or a file to the desktop's default application. Tests install a recording
// opener so that nothing is launched.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual void Open(const QUrl& url) = 0;

    // A file URL for a path in file-system bytes: every byte outside the unreserved set and
    // "/" percent-encoded as it is, so that a name that is not UTF-8 reaches the opener
    // unchanged. On Windows the path is UTF-8 with a drive: "file:///C:/...".
    static QUrl FileUrl(const std::string& path)
    {
#ifdef _WIN32
        return QUrl::fromLocalFile(QString::fromStdString(path));
#else
        const QByteArray bytes = QByteArray::fromStdString(path);
        return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"), QUrl::StrictMode);
#endif
    }

    // Opens a path given in file-system bytes.
    static void OpenPath(const std::string& path)
    {
        Current().Open(FileUrl(path));
    }

    // The opener in use: the installed one, else the desktop's.
    static FileOpener& Current()
    {
        FileOpener* installed = Slot();
        return installed != nullptr ? *installed : Desktop();
    }

    // Not owned; nullptr puts the desktop's opener back.
    static void Install(FileOpener* opener)
    {
        Slot() = opener;
    }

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
    void Open(const QUrl& url) override
    {
#ifdef _WIN32
        desktop::OpenWithDefaultProgram(url.toLocalFile().toStdString());
#else
        QDesktopServices::openUrl(url);
#endif
    }
};

inline FileOpener& FileOpener::Desktop()
{
    static DesktopOpener desktop;
    return desktop;
}
