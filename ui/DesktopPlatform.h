// What the window needs of the operating system beyond Qt: the roots of the
// folder tree, what kind of volume holds a folder and its label, whether a
// folder may be entered, and the keyboard's lock states. One implementation
// file per system; the rest of the window never asks the system itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace desktop {

// Between folder names, and at the end of every folder path.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

enum class DriveType {
    Fixed,
    CdRom,
    Removable,
    Other
};

struct Volume {
    std::string label;  // empty when the volume has none
    DriveType type = DriveType::Other;
};

// The folders the tree starts from, each ending in the separator.
std::vector<std::string> RootFolders();
// The volume that holds root; its label only when root is where it is mounted.
Volume ProbeVolume(const std::string& root);
// A folder the process may list and search, tested without changing the
// current folder (other threads share it).
bool IsEnterableFolder(const std::string& path);
// Whether a folder holds subfolders, read from its link count (two plus one
// per subfolder) where its file system keeps that count; empty where it does
// not, and the folder must be listed to know.
std::optional<bool> HasSubfoldersByLinkCount(const std::string& path);

struct LockStates {
    bool known = false;  // false where the system gives no answer
    bool caps = false;
    bool num = false;
    bool scroll = false;
};
// The lock keys' lights as they are now.
LockStates ReadLockStates();

#ifdef _WIN32
// Hands a file or folder (a UTF-8 path) to the program the system opens it
// with; the system's answer is not waited for.
void OpenWithDefaultProgram(const std::string& path);
#endif

// Qt drops the window manager's request to close a window while a modal
// dialog blocks it. Such requests for window go to handler instead, which says
// whether it took the request, for as long as the returned object lives;
// empty where the system asks no window to close that way.
class CloseRequestWatch {
public:
    virtual ~CloseRequestWatch() = default;
};
std::unique_ptr<CloseRequestWatch> WatchBlockedCloseRequests(QWidget& window, std::function<bool()> handler);

}  // namespace desktop
