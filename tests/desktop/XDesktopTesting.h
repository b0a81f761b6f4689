#pragma once
// What the desktop tests need of the X server beyond Qt: a clipboard manager
// of the kind a desktop runs (it takes over what a program copied when that
// program ends, through CLIPBOARD_MANAGER and SAVE_TARGETS) and a key press
// sent to the active window of another process. Each works on a connection of
// its own to the display Qt uses ($DISPLAY).

#include <atomic>
#include <string>
#include <thread>

#include <sys/types.h>

namespace desktop_testing {

// A clipboard manager that saves text: asked to save the clipboard, it reads
// the owner's UTF8_STRING, then owns the clipboard itself and serves that text
// until another program copies. It runs on a thread of its own from its
// construction (once Running() is true it owns CLIPBOARD_MANAGER) to its end.
class TClipboardManager {
public:
    TClipboardManager();
    ~TClipboardManager();
    TClipboardManager(const TClipboardManager&) = delete;
    TClipboardManager& operator=(const TClipboardManager&) = delete;

    // It owns CLIPBOARD_MANAGER (false when the display could not be reached or another manager runs).
    bool Running() const { return running_; }
    // How many programs handed the clipboard over to it.
    int Saves() const { return saves_; }

private:
    void Serve();

    std::atomic<bool> running_{false}, stop_{false};
    std::atomic<int> saves_{0};
    std::atomic<bool> started_{false};
    std::thread thread_;
};

// Waits up to `seconds` for a window of the process `pid` to be the active
// window, then sends it a press and a release of the key `keysym` (an X keysym
// such as 0xff0d, Return). False when no such window became active.
bool PressKeyInWindowOf(pid_t pid, unsigned keysym, double seconds);

// A rectangle in the X server's own pixels (the screen's pixels, whatever
// scale Qt draws at).
struct TNativeRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Inside(const TNativeRect& outer) const
    {
        return X >= outer.X && Y >= outer.Y && X + Width <= outer.X + outer.Width &&
               Y + Height <= outer.Y + outer.Height;
    }
};
// The frame the window manager put around the window `window` (the window
// itself when it has none), and the screen.
TNativeRect NativeFrame(unsigned window);
TNativeRect NativeScreen();

// Whether some client owns the selection `name` (such as "CLIPBOARD_MANAGER").
bool SelectionHasOwner(const std::string& name);

}  // namespace desktop_testing
