/*
 * Talks to the X server through XCB, each caller on a short-lived connection of its own to the
 * default display. Connect opens it and picks the default screen, and the helpers intern atoms,
 * wait for events with a timeout, answer selection requests and read one 32-bit property value.
 * TClipboardManager runs Serve on a background thread that holds CLIPBOARD_MANAGER; on a
 * SAVE_TARGETS request it copies the clipboard's UTF-8 text and then serves that text as the
 * clipboard owner. The constructor blocks until Serve has set started_, and the destructor raises
 * stop_, which the 50 ms event wait lets Serve notice. The free functions each connect, query or
 * send once, and disconnect when their connection goes out of scope.
 */
#include "XDesktopTesting.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <poll.h>

namespace desktop_testing {

namespace {

// Deleter for the reply and event structures XCB hands back: they are heap blocks the caller must
// free, so TReply releases them on every return path.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFree>;

// Closes the connection when a TConnection goes out of scope, including the early returns of
// Connect itself.
struct TDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using TConnection = std::unique_ptr<xcb_connection_t, TDisconnect>;

// Opens a connection to the display named by the environment and sets `screen` to the default
// screen of that display, or leaves it null. Returns null both when the connection fails and when
// the setup lists fewer screens than the default screen number; callers test only the connection.
TConnection Connect(xcb_screen_t*& screen)
{
    int number = 0;
    TConnection c(xcb_connect(nullptr, &number));
    screen = nullptr;
    // xcb_connect returns an error object rather than null, so failure has to be asked for;
    // returning null here destroys `c` and disconnects it.
    if (xcb_connection_has_error(c.get())) return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    // Skips ahead to the default screen. With `number` 1 and two roots, one step leaves `it.data`
    // on the second.
    for (int i = 0; it.rem && i < number; ++i) xcb_screen_next(&it);
    if (!it.rem) return nullptr;
    screen = it.data;
    return c;
}

// Returns the atom for `name`, creating it on the server when it does not exist yet
// (only_if_exists is 0); XCB_ATOM_NONE when the reply fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    TReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The events of c, waiting up to `ms` for the next one; null when none came.
TReply<xcb_generic_event_t> NextEvent(xcb_connection_t* c, int ms)
{
    // Takes an event that is already queued first, because poll would not report data that XCB has
    // already read from the socket.
    if (auto* e = xcb_poll_for_event(c)) return TReply<xcb_generic_event_t>(e);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    // Zero (timeout) or an error both mean no event.
    if (poll(&fd, 1, ms) <= 0) return nullptr;
    // Can still be null when the readable data held only replies or errors rather than events.
    return TReply<xcb_generic_event_t>(xcb_poll_for_event(c));
}

// Tells the requestor how a selection request ended: `property` is where the data was written, or
// XCB_ATOM_NONE for a refusal. The event goes only to the requestor window (no propagation, empty
// mask), and the flush sends it at once, since the caller may not flush again before waiting.
void Notify(xcb_connection_t* c, const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = request.time;
    n.requestor = request.requestor;
    n.selection = request.selection;
    n.target = request.target;
    n.property = property;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c);
}

// Reads the first 32-bit item of `property` on `w` when it has type `type`, or 0 when the reply
// fails, has another format or is empty. Callers treat 0 as no window or no pid.
uint32_t CardinalProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    TReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1), nullptr));
    // Length is in bytes for format 32 here: one item needs 4.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return 0;
    return *static_cast<uint32_t*>(xcb_get_property_value(r.get()));
}

}  // namespace

// Starts Serve and waits, polling every 5 ms, until it has either taken CLIPBOARD_MANAGER or given
// up, so Running() is settled once construction returns.
TClipboardManager::TClipboardManager()
{
    thread_ = std::thread([this] { Serve(); });
    // Until it owns CLIPBOARD_MANAGER or has given up.
    while (!started_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// stop_ ends the loop in Serve within about one 50 ms wait; join then waits for the window to be
// destroyed.
TClipboardManager::~TClipboardManager()
{
    stop_ = true;
    thread_.join();
}

// Thread body: connects, creates a hidden 1 x 1 window, claims CLIPBOARD_MANAGER and then answers
// selection events until stop_. `owning` records whether it still owns CLIPBOARD, so it stops
// serving text once a SelectionClear says another program copied.
void TClipboardManager::Serve()
{
    xcb_screen_t* screen = nullptr;
    TConnection connection = Connect(screen);
    xcb_connection_t* c = connection.get();
    // Without a display there is nothing to run; started_ must still be set, or the constructor
    // would wait forever.
    if (!c) {
        started_ = true;
        return;
    }
    const xcb_atom_t manager = Atom(c, "CLIPBOARD_MANAGER"), saveTargets = Atom(c, "SAVE_TARGETS"),
                     clipboard = Atom(c, "CLIPBOARD"), targets = Atom(c, "TARGETS"), utf8 = Atom(c, "UTF8_STRING"),
                     saved = Atom(c, "PLATEWRIGHT_TEST_SAVED");
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window owns the selections and receives the converted clipboard text in a property of
    // its own; the event mask listens for property changes on it.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    // Ownership is confirmed by asking for the owner: the set request itself gives no reply, and
    // another manager may keep the selection.
    xcb_set_selection_owner(c, window, manager, XCB_CURRENT_TIME);
    {
        TReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr));
        running_ = owner && owner->owner == window;
    }
    // Set after running_, so the constructor never sees started_ with running_ not yet decided.
    started_ = true;
    if (!running_) return;

    std::string text;
    bool owning = false;
    while (!stop_) {
        // The 50 ms timeout is what lets the loop test stop_ regularly.
        auto event = NextEvent(c, 50);
        if (!event) continue;
        // Clears the high bit, which marks events another client sent with SendEvent, so sent and
        // server events are handled alike.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            if (reinterpret_cast<xcb_selection_clear_event_t*>(event.get())->selection == clipboard) owning = false;
            continue;
        }
        if (type != XCB_SELECTION_REQUEST) continue;
        const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
        // A requestor that names no property expects the reply in a property named after the
        // target.
        const xcb_atom_t property = request.property ? request.property : request.target;
        if (request.selection == manager && request.target == saveTargets) {
            // Read the text of the program that hands over, then serve it in its place.
            xcb_convert_selection(c, window, clipboard, utf8, saved, request.time);
            xcb_flush(c);
            bool got = false;
            // Waits at most 5 s for the SelectionNotify that answers the conversion; other events
            // arriving in that time are taken off the queue and not handled.
            for (auto start = std::chrono::steady_clock::now();
                 !got && std::chrono::steady_clock::now() - start < std::chrono::seconds(5);) {
                auto reply = NextEvent(c, 50);
                if (!reply || (reply->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
                const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(reply.get());
                got = true;
                // The owner refused the conversion: nothing is taken over.
                if (n->property == XCB_ATOM_NONE) break;
                TReply<xcb_get_property_reply_t> value(xcb_get_property_reply(
                    c, xcb_get_property(c, 1, window, saved, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
                if (value && value->type == utf8) {
                    text.assign(static_cast<const char*>(xcb_get_property_value(value.get())),
                                static_cast<std::size_t>(xcb_get_property_value_length(value.get())));
                    // Takes over the clipboard so that the text stays available after the program
                    // that copied it ends; saves_ counts each such takeover.
                    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
                    owning = true;
                    ++saves_;
                }
            }
            // Answers the save request with success while the manager owns the clipboard,
            // otherwise with XCB_ATOM_NONE.
            Notify(c, request, owning ? property : xcb_atom_t(XCB_ATOM_NONE));
        } else if (request.selection == clipboard && owning && request.target == targets) {
            // Lists the two targets it can serve, written as two 32-bit atoms in the requestor's
            // property.
            const xcb_atom_t offered[] = {targets, utf8};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
            Notify(c, request, property);
        } else if (request.selection == clipboard && owning && request.target == utf8) {
            // Writes the whole saved text in one property with format 8, one unit per byte.
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8,
                                static_cast<uint32_t>(text.size()), text.data());
            Notify(c, request, property);
        } else {
            // Refuses everything else, including clipboard requests once another program owns it
            // again.
            Notify(c, request, XCB_ATOM_NONE);
        }
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
}

// Walks up from `window` to the ancestor whose parent is the root and returns that window's
// rectangle with its border on each side. Its position is relative to the root; a width of 800
// with a border of 2 gives 804. An empty rectangle when no display or geometry is available.
TNativeRect NativeFrame(unsigned window)
{
    xcb_screen_t* screen = nullptr;
    TConnection connection = Connect(screen);
    xcb_connection_t* c = connection.get();
    if (!c) return {};
    // The ancestor that is a child of the root window: the frame.
    xcb_window_t w = window;
    for (;;) {
        TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        // Also stops when the window itself is a direct child of the root, or when the tree query
        // fails, keeping the last window reached.
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
        w = tree->parent;
    }
    TReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!g) return {};
    return {g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
}

// The size of the default screen in the server's pixels, at the origin; empty when the display
// cannot be reached.
TNativeRect NativeScreen()
{
    xcb_screen_t* screen = nullptr;
    TConnection connection = Connect(screen);
    if (!connection) return {};
    return {0, 0, screen->width_in_pixels, screen->height_in_pixels};
}

// Asks the server for the owner of the selection whose atom `name` interns to; false without a
// display.
bool SelectionHasOwner(const std::string& name)
{
    xcb_screen_t* screen = nullptr;
    TConnection connection = Connect(screen);
    xcb_connection_t* c = connection.get();
    if (!c) return false;
    TReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, name.c_str())), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// Polls the root window's _NET_ACTIVE_WINDOW every 50 ms until the active window's _NET_WM_PID
// equals `pid` or `seconds` pass, then sends that window a synthetic press and release.
bool PressKeyInWindowOf(pid_t pid, unsigned keysym, double seconds)
{
    xcb_screen_t* screen = nullptr;
    TConnection connection = Connect(screen);
    xcb_connection_t* c = connection.get();
    if (!c) return false;
    const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW"), wmPid = Atom(c, "_NET_WM_PID");
    xcb_window_t target = XCB_WINDOW_NONE;
    const auto start = std::chrono::steady_clock::now();
    while (target == XCB_WINDOW_NONE &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        // A failed read yields 0, which is XCB_WINDOW_NONE, so a missing property counts as no
        // active window yet.
        const xcb_window_t w = CardinalProperty(c, screen->root, active, XCB_ATOM_WINDOW);
        if (w != XCB_WINDOW_NONE && CardinalProperty(c, w, wmPid, XCB_ATOM_CARDINAL) == static_cast<uint32_t>(pid))
            target = w;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (target == XCB_WINDOW_NONE) return false;
    // The key code of the keysym in the server's key map.
    const xcb_setup_t* setup = xcb_get_setup(c);
    // The number of key codes in the server's range; with keycodes 8 to 255 that is 248, which
    // still fits the uint8_t count of the request.
    const int codes = setup->max_keycode - setup->min_keycode + 1;
    TReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(codes)), nullptr));
    if (!map) return false;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    xcb_keycode_t code = 0;
    // The reply is a table of keysyms_per_keycode entries per key code, so index i belongs to key
    // code min + i / per. With min 8 and 7 per code, i = 30 gives 8 + 4 = 12. The first match in
    // any column wins.
    for (int i = 0; i < codes * map->keysyms_per_keycode && !code; ++i)
        if (syms[i] == keysym) code = static_cast<xcb_keycode_t>(setup->min_keycode + i / map->keysyms_per_keycode);
    // Key code 0 is outside the server's range, so it marks a keysym that no key produces.
    if (!code) return false;
    for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t key{};
        key.response_type = type;
        key.detail = code;
        key.time = XCB_CURRENT_TIME;
        key.root = screen->root;
        key.event = target;
        key.child = XCB_WINDOW_NONE;
        key.same_screen = 1;
        // propagate = 1 lets the event go up to an ancestor that selects key events when the
        // target itself does not; the mask matches the event's type.
        xcb_send_event(c, 1, target, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&key));
    }
    xcb_flush(c);
    return true;
}

}  // namespace desktop_testing
