// Paths as the window shows them and as Qt hands them back. Inside the program
// a path is the file system's bytes on Linux and UTF-8 on Windows, where the
// local 8-bit code page Qt would otherwise assume cannot spell every name.
#pragma once

#include <string>

#include <QByteArray>
#include <QFile>
#include <QString>

inline QString PathText(const std::string& path)
{
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

inline std::string PathBytes(const QString& path)
{
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}
