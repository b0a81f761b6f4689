// The clipboard kept after the program ends: the hand-over at the end of the
// application object, the keeper process and the form in which the content
// travels to it.
#include "ClipboardKeeper.h"

#include "Paths.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace forms {

std::string EncodeClipboardData(const QMimeData& data)
{
    std::string r;
    for (const QString& format : data.formats()) {
        const QByteArray bytes = data.data(format);
        r += format.toStdString() + '\n' + std::to_string(bytes.size()) + '\n';
        r.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return r;
}

std::unique_ptr<QMimeData> DecodeClipboardData(const std::string& bytes)
{
    auto data = std::make_unique<QMimeData>();
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t nameEnd = bytes.find('\n', at);
        if (nameEnd == std::string::npos || nameEnd == at) return nullptr;
        const std::size_t countEnd = bytes.find('\n', nameEnd + 1);
        if (countEnd == std::string::npos) return nullptr;
        std::size_t count = 0;
        const char* first = bytes.data() + nameEnd + 1;
        const char* last = bytes.data() + countEnd;
        const auto [end, error] = std::from_chars(first, last, count);
        if (error != std::errc() || end != last || first == last || count > bytes.size() - countEnd - 1) return nullptr;
        data->setData(QString::fromStdString(bytes.substr(at, nameEnd - at)),
                      QByteArray(bytes.data() + countEnd + 1, static_cast<qsizetype>(count)));
        at = countEnd + 1 + count;
    }
    return data;
}

namespace {

// How long the ending program waits for the keeper to own the clipboard.
constexpr int kKeeperStartMs = 3000;

bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

bool ClipboardManagerRuns()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    static const char name[] = "CLIPBOARD_MANAGER";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (!atom) return false;
    const xcb_atom_t manager = atom->atom;
    std::free(atom);
    if (manager == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr);
    const bool runs = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return runs;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Starts the keeper detached from this process (a session of its own, reparented
// at once, standard error to /dev/null, no other descriptor of ours), hands it
// the content and waits until it says it owns the clipboard.
void StartKeeper(const std::string& program, const std::string& content)
{
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        if (devNull >= 0) ::dup2(devNull, 2);
        ::close_range(3, ~0U, 0);
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (devNull >= 0) ::close(devNull);
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        // A keeper that has gone must not end this process through SIGPIPE.
        struct sigaction ignore {
        }, before{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &before);
        const bool handed = WriteAll(in[1], content);
        ::close(in[1]);
        ::sigaction(SIGPIPE, &before, nullptr);
        pollfd ready{out[0], POLLIN, 0};
        char byte = 0;
        if (handed && ::poll(&ready, 1, kKeeperStartMs) > 0) (void)!::read(out[0], &byte, 1);
    } else {
        ::close(in[1]);
    }
    ::close(out[0]);
}

// At the end of the application object (its post routines run while the
// display connection is still open).
void HandOverClipboard()
{
    if (!OnX11()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->ownsClipboard()) return;
    // A manager gets the content from Qt as the application ends.
    if (ClipboardManagerRuns()) return;
    const QMimeData* data = clipboard->mimeData();
    if (!data || data->formats().isEmpty()) return;
    StartKeeper(sys::ProgramFolder() + kClipboardKeeperName, EncodeClipboardData(*data));
}

}  // namespace

void KeepClipboardAtExit()
{
    static bool arranged = false;
    if (arranged || !qGuiApp) return;
    arranged = true;
    qAddPostRoutine(HandOverClipboard);
}

int RunClipboardKeeper(int argc, char** argv)
{
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 2;
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    std::unique_ptr<QMimeData> data = DecodeClipboardData(content);
    if (!data || data->formats().isEmpty()) return 2;
    // The clipboard it keeps is the X11 one.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data.release());
    if (!clipboard->ownsClipboard()) return 1;
    const char ready = 1;
    (void)!::write(1, &ready, 1);
    ::close(1);
    QObject::connect(clipboard, &QClipboard::changed, &application, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) QCoreApplication::quit();
    });
    return QGuiApplication::exec();
}

}  // namespace forms
