// The Linux side of DesktopPlatform.h: one root "/", the mount table, the
// kernel's block device flags, udev's label links and the X server's keyboard
// indicators.
#include "DesktopPlatform.h"

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>

namespace desktop {

namespace {

namespace fs = std::filesystem;

// An empty path becomes "/", and one that already ends in the slash is left alone, so "/" never
// turns into "//".
std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// Mount table fields are octal-escaped ("\040" for a blank); udev labels hex-escaped ("\x20").
std::string Unescape(const std::string& text, bool hex)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            const std::size_t digits = hex ? 2 : 3;
            const std::size_t start = hex ? i + 2 : i + 1;
            // The length test comes first, so text[i + 1] and the digits are known to be inside
            // the text. A backslash too close to the end is copied as it is.
            if (start + digits <= text.size() && (!hex || text[i + 1] == 'x')) {
                const std::string code = text.substr(start, digits);
                char* end = nullptr;
                const long value = std::strtol(code.c_str(), &end, hex ? 16 : 8);
                // The escape counts only when strtol used up all its digits; "\09x" stops at the 9
                // and keeps its backslash.
                if (end == code.c_str() + digits) {
                    out += static_cast<char>(value);
                    // Leaves i on the last digit, since the loop steps once more: for "\040" at 5,
                    // start is 6 and i becomes 8, so reading goes on at 9.
                    i = start + digits - 1;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::vector<std::string> RootFolders()
{
    return {"/"};
}

Volume ProbeVolume(const std::string& root)
{
    // The closing slash on both sides makes the prefix test compare whole folder names: "/home/"
    // holds "/home/ann/" but not "/homes/".
    const std::string path = WithSlash(root);
    Volume volume;
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line, bestPoint, fsType, source;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, mountRoot, point, field;
        if (!(fields >> id >> parent >> devno >> mountRoot >> point))
            continue;
        // The number of optional fields varies from line to line, so everything up to the lone "-"
        // is skipped; the file system type and the source follow it.
        while (fields >> field && field != "-") { }
        std::string type, src;
        if (!(fields >> type >> src))
            continue;
        point = WithSlash(Unescape(point, false));
        // The longest mount point above path wins; a later equal one was mounted over it.
        if (path.compare(0, point.size(), point) == 0 && point.size() >= bestPoint.size()) {
            bestPoint = point;
            fsType = type;
            source = Unescape(src, false);
        }
    }
    // Also the way out when the mount table could not be read: the type stays Other and the label
    // empty.
    if (bestPoint.empty())
        return volume;

    std::error_code ec;
    // Sources that are no block device, such as tmpfs or a network share, leave here with type
    // Other.
    const bool isDevice = source.rfind("/dev/", 0) == 0 && fs::is_block_file(source, ec);
    if (!isDevice)
        return volume;
    // Follows links such as those in /dev/mapper to the kernel's own device name, which the /sys
    // lookup and the label comparison below both need.
    const fs::path device = fs::canonical(source, ec);
    if (ec)
        return volume;
    const std::string name = device.filename().string();

    if (fsType == "iso9660" || fsType == "udf" || name.rfind("sr", 0) == 0) {
        volume.type = DriveType::CdRom;
    } else {
        volume.type = DriveType::Fixed;
        // A partition's flag sits on its disk, one level up.
        const fs::path sysEntry = fs::canonical("/sys/class/block/" + name, ec);
        // A partition sda1 resolves to .../sda/sda1, which has no such file, so its parent sda
        // answers; a whole disk answers at the first step. With no answer at all the type stays
        // Fixed.
        for (const fs::path& dir : {sysEntry, sysEntry.parent_path()}) {
            std::ifstream flag(dir / "removable");
            int removable = 0;
            if (!ec && flag >> removable) {
                if (removable == 1)
                    volume.type = DriveType::Removable;
                break;
            }
        }
    }

    // A folder below the mount point, such as "/home/ann/" on "/home/", gets the type but no
    // label.
    if (bestPoint == path) {
        for (fs::directory_iterator it("/dev/disk/by-label", ec), end; !ec && it != end; it.increment(ec)) {
            // Has its own error code, so a link that leads nowhere is passed over instead of
            // ending the loop through ec.
            std::error_code linkError;
            if (fs::canonical(it->path(), linkError) == device && !linkError) {
                volume.label = Unescape(it->path().filename().string(), true);
                break;
            }
        }
    }
    return volume;
}

bool IsEnterableFolder(const std::string& path)
{
    struct stat st { };
    // stat follows links, so a link to a folder counts as one. On a folder, X_OK asks for the
    // right to search it.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

namespace {

// Null unless Qt runs on its xcb platform, so callers test it first. The connection belongs to Qt
// and must not be closed here.
Display* X11Display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

// WM_DELETE_WINDOW in WM_PROTOCOLS: how an X window manager asks a window to close.
class DeleteWindowFilter final : public QAbstractNativeEventFilter, public CloseRequestWatch {
public:
    // The atoms are looked up once, as the filter sees every native event. Both window and the
    // application object must outlive this object: the filter reads the one and the destructor
    // uses the other.
    DeleteWindowFilter(Display* display, QWidget& window_, std::function<bool()> handler_)
        : protocols(XInternAtom(display, "WM_PROTOCOLS", False)),
          deleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)),
          window(&window_),
          handler(std::move(handler_))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DeleteWindowFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, as a window manager's request is: 161
        // & 0x7f gives 33, the client message.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->type != protocols || client->data.data32[0] != deleteWindow)
            return false;
        // Null until the window has a native counterpart; asking winId() of the widget instead
        // could create one.
        const QWindow* handle = window->windowHandle();
        // Unblocked, Qt delivers the close itself.
        if (handle == nullptr || client->window != handle->winId() || QGuiApplication::modalWindow() == nullptr ||
            QGuiApplication::modalWindow() == handle)
            return false;
        // True ends the event here; false lets Qt go on with it.
        return handler();
    }

private:
    const Atom protocols;
    const Atom deleteWindow;
    QWidget* window;
    std::function<bool()> handler;
};

}  // namespace

std::unique_ptr<CloseRequestWatch> WatchBlockedCloseRequests(QWidget& window, std::function<bool()> handler)
{
    Display* display = X11Display();
    if (display == nullptr)
        return {};
    return std::make_unique<DeleteWindowFilter>(display, window, std::move(handler));
}

std::optional<bool> HasSubfoldersByLinkCount(const std::string& path)
{
    // File systems known to count: ext2 to ext4, XFS and tmpfs. Others (btrfs,
    // network shares, overlays) give 1 or a fixed number.
    constexpr unsigned long kExt = 0xEF53;
    constexpr unsigned long kXfs = 0x58465342;
    constexpr unsigned long kTmpfs = 0x01021994;
    struct statfs volume { };
    struct stat st { };
    if (::statfs(path.c_str(), &volume) != 0 || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    const auto type = static_cast<unsigned long>(volume.f_type);
    // A count below 2 tells nothing: ext4 sets it to 1 once a folder has more subfolders than the
    // count can hold.
    if ((type != kExt && type != kXfs && type != kTmpfs) || st.st_nlink < 2)
        return std::nullopt;
    // A folder is linked by its own name and its ".", and by the ".." of each subfolder: 2 means
    // none, 5 means three.
    return st.st_nlink > 2;
}

LockStates ReadLockStates()
{
    LockStates states;
    // Only the X server keeps the lights; under Wayland or offscreen there is no answer.
    Display* display = X11Display();
    if (display == nullptr)
        return states;
    // By name: the keymap decides which indicator bit stands for which key.
    const auto lit = [display](const char* name) {
        Bool on = False;
        const Atom atom = XInternAtom(display, name, False);
        // The call fails when the keymap has no indicator of that name, and the light then reads
        // as off.
        return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    };
    // Set once there is a display, even if a single indicator is missing.
    states.known = true;
    states.caps = lit("Caps Lock");
    states.num = lit("Num Lock");
    states.scroll = lit("Scroll Lock");
    return states;
}

}  // namespace desktop
