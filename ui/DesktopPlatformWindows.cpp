// The Windows side of DesktopPlatform.h: the drive letters present, each
// volume's type and label, the folder test, the keyboard's lock keys, the
// shell's default action and the close button of a blocked window. Paths are
// UTF-8 here and UTF-16 at every call.
#include "DesktopPlatform.h"

#include "WindowsText.h"

#include <shellapi.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace desktop {

namespace {

// "C:\" for the drive that holds path, "" for a path without a drive letter.
std::string DriveRoot(const std::string& path)
{
    if (path.size() < 2 || path[1] != ':')
        return {};
    const char letter = path[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
        return {};
    return path.substr(0, 2) + kSeparator;
}

// An empty drive (a card reader, a CD drive without a disc) answers with an
// error, not with the system's "insert a disk" box.
class QuietErrors {
public:
    QuietErrors() : previous(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) { }
    ~QuietErrors() { SetErrorMode(previous); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    UINT previous;
};

}  // namespace

std::vector<std::string> RootFolders()
{
    // A: too, when the system has one: the tree gives it the floppy's picture.
    std::vector<std::string> roots;
    const DWORD present = GetLogicalDrives();
    for (int bit = 0; bit < 26; ++bit) {
        if ((present & (DWORD{1} << bit)) != 0)
            roots.push_back(std::string(1, static_cast<char>('A' + bit)) + ':' + kSeparator);
    }
    return roots;
}

Volume ProbeVolume(const std::string& root)
{
    Volume volume;
    const std::string drive = DriveRoot(root);
    if (drive.empty())
        return volume;
    const std::wstring wideDrive = WideFromUtf8(drive);
    switch (GetDriveTypeW(wideDrive.c_str())) {
    case DRIVE_FIXED:
        volume.type = DriveType::Fixed;
        break;
    case DRIVE_CDROM:
        volume.type = DriveType::CdRom;
        break;
    case DRIVE_REMOVABLE:
        volume.type = DriveType::Removable;
        break;
    default:
        volume.type = DriveType::Other;
        break;
    }
    std::string path = root;
    if (path.back() != kSeparator && path.back() != '/')
        path += kSeparator;
    if (path.size() != drive.size())
        return volume;
    QuietErrors quiet;
    wchar_t label[MAX_PATH + 1] = {};
    if (GetVolumeInformationW(wideDrive.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        volume.label = Utf8FromWide(label);
    return volume;
}

bool IsEnterableFolder(const std::string& path)
{
    const std::wstring wide = SystemPath(path);
    if (wide.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    // Enterable means listable: a folder whose listing is refused is left out.
    std::wstring pattern = wide;
    if (pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    QuietErrors quiet;
    WIN32_FIND_DATAW entry;
    const HANDLE found = FindFirstFileExW(
        pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (found == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    FindClose(found);
    return true;
}

std::optional<bool> HasSubfoldersByLinkCount(const std::string&)
{
    // NTFS and FAT count no subfolders in a folder's links: it must be listed.
    return std::nullopt;
}

LockStates ReadLockStates()
{
    // The low bit of a toggle key's state is its light.
    LockStates states;
    states.known = true;
    states.caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    states.num = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    states.scroll = (GetKeyState(VK_SCROLL) & 1) != 0;
    return states;
}

void OpenWithDefaultProgram(const std::string& path)
{
    std::wstring wide = WideFromUtf8(path);
    if (wide.empty())
        return;
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    // The shell's own default action: a folder opens in the file browser, a
    // replay in the program that owns its type. Its answer is ignored.
    ShellExecuteW(nullptr, nullptr, wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

namespace {

// WM_CLOSE, sent by the title bar's close button, reaches a window that a
// modal dialog blocks too; Qt would drop it.
class CloseMessageFilter final : public QAbstractNativeEventFilter, public CloseRequestWatch {
public:
    CloseMessageFilter(QWidget& window_, std::function<bool()> handler_)
        : window(&window_), handler(std::move(handler_))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CloseMessageFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_CLOSE)
            return false;
        const QWindow* handle = window->windowHandle();
        // Unblocked, Qt delivers the close itself.
        if (handle == nullptr || msg->hwnd != reinterpret_cast<HWND>(handle->winId()) ||
            QGuiApplication::modalWindow() == nullptr || QGuiApplication::modalWindow() == handle)
            return false;
        return handler();
    }

private:
    QWidget* window;
    std::function<bool()> handler;
};

}  // namespace

std::unique_ptr<CloseRequestWatch> WatchBlockedCloseRequests(QWidget& window, std::function<bool()> handler)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return {};
    return std::make_unique<CloseMessageFilter>(window, std::move(handler));
}

}  // namespace desktop
