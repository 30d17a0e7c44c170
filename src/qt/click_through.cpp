#include "click_through.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QTransform>
#include <QWidget>

#include <string>

#ifdef QM_HAVE_XCB_SHAPE
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstring>
#include <vector>
#endif

namespace qm {

#ifdef QM_HAVE_XCB_SHAPE
namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The atom a window manager announces itself with on the root window (EWMH).
xcb_atom_t wmCheckAtom(xcb_connection_t* c) {
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom) return XCB_ATOM_NONE;
    const xcb_atom_t a = atom->atom;
    free(atom);
    return a;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    auto* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    if (!atom) return XCB_ATOM_NONE;
    const xcb_atom_t a = atom->atom;
    free(atom);
    return a;
}

bool windowManagerRunning(xcb_connection_t* c) {
    const xcb_atom_t a = wmCheckAtom(c);
    if (a == XCB_ATOM_NONE) return false;
    const xcb_window_t root = rootOf(c);
    auto* prop =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, a, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!prop) return false;
    const bool found = xcb_get_property_value_length(prop) >= 4;
    free(prop);
    return found;
}

// Whether a window manager runs: read at the first shape, then kept current by the
// watch below.
int managedState = -1; // -1 not read yet
bool managed(xcb_connection_t* c) {
    if (managedState < 0) managedState = windowManagerRunning(c) ? 1 : 0;
    return managedState == 1;
}

// Hears the root window's announcement of a window manager change.
class WindowManagerWatch : public QAbstractNativeEventFilter {
  public:
    WindowManagerWatch(xcb_connection_t* c, std::function<void()> changed)
        : c_(c), root_(rootOf(c)), atom_(wmCheckAtom(c)), changed_(std::move(changed)) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || atom_ == XCB_ATOM_NONE) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window != root_ || p->atom != atom_) return false;
        const int now = windowManagerRunning(c_) ? 1 : 0;
        if (now != managedState) {
            managedState = now;
            if (changed_) changed_();
        }
        return false;
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t atom_;
    std::function<void()> changed_;
};

// Hears every press and the end of every press on the X server (XInput2's raw events
// on the root reach every client that asks, whichever window has the pointer, even
// during a window manager's grab).
class ButtonWatch : public QAbstractNativeEventFilter {
  public:
    ButtonWatch(xcb_connection_t* c, uint8_t opcode) : c_(c), opcode_(opcode) { select(); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_GE_GENERIC) return false;
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
        if (ge->extension != opcode_) return false;
        if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            if (pressed_) pressed_();
            return true;
        }
        if (ge->event_type != XCB_INPUT_RAW_BUTTON_RELEASE) return false;
        if (!pointerButtonsHeld()) {
            auto waiting = std::move(waiting_);
            waiting_.clear();
            for (auto& f : waiting)
                f();
        }
        return true; // selected here alone
    }
    void add(std::function<void()> f) { waiting_.push_back(std::move(f)); }
    void onPress(std::function<void()> f) {
        pressed_ = std::move(f);
        select();
    }

  private:
    void select() {
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE) |
                   (pressed_ ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0u)};
        xcb_input_xi_select_events(c_, rootOf(c_), 1, &mask.head);
        xcb_flush(c_);
    }
    xcb_connection_t* c_;
    uint8_t opcode_;
    std::vector<std::function<void()>> waiting_;
    std::function<void()> pressed_;
};

// Hears the X server's word that one window has a new place or size.
class ConfigureWatch : public QAbstractNativeEventFilter {
  public:
    ConfigureWatch(xcb_window_t w, std::function<void(int, int)> placed)
        : w_(w), placed_(std::move(placed)) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
        const auto* n = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        if (n->window == w_ && placed_) placed_(n->width, n->height);
        return false; // Qt's own handling goes on
    }

  private:
    xcb_window_t w_;
    std::function<void(int, int)> placed_;
};

// Raises one unmanaged window again whenever a managed one (a frame) is restacked or
// mapped; unmanaged windows, another ruler's included, leave it be, so two never take
// turns without end.
class StackWatch : public QAbstractNativeEventFilter {
  public:
    StackWatch(xcb_connection_t* c, xcb_window_t w) : c_(c), root_(rootOf(c)), w_(w) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = e->response_type & 0x7f;
        bool managedMoved = false;
        if (kind == XCB_CONFIGURE_NOTIFY) {
            const auto* n = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
            managedMoved = n->event == root_ && n->window != w_ && !n->override_redirect;
        } else if (kind == XCB_MAP_NOTIFY) {
            const auto* n = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            managedMoved = n->event == root_ && n->window != w_ && !n->override_redirect;
        }
        if (managedMoved) {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c_, w_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_flush(c_);
        }
        return false;
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_window_t w_;
};

// Adds `bits` to what this connection hears on the root, keeping what the toolkit
// asked for there (the event mask is the connection's own: replacing it would deafen
// the toolkit).
void hearOnRoot(xcb_connection_t* c, uint32_t bits) {
    const xcb_window_t root = rootOf(c);
    auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    const uint32_t mask = (attrs ? attrs->your_event_mask : 0) | bits;
    free(attrs);
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

ButtonWatch* buttonWatch() {
    static ButtonWatch* watch = []() -> ButtonWatch* {
        xcb_connection_t* c = x11Connection();
        if (!c) return nullptr;
        const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
        if (!xi || !xi->present) return nullptr;
        auto* w = new ButtonWatch(c, xi->major_opcode);
        QCoreApplication::instance()->installNativeEventFilter(w);
        return w;
    }();
    return watch;
}

} // namespace
#endif

bool pointerButtonsHeld() {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return false;
    xcb_connection_t* c = x11Connection();
    if (!c) return false;
    auto* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr);
    if (!p) return false;
    constexpr uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                  XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 |
                                  XCB_KEY_BUT_MASK_BUTTON_5;
    const bool held = p->mask & kButtons;
    free(p);
    return held;
#else
    return false;
#endif
}

bool whenButtonsReleased(std::function<void()> f) {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return false;
    ButtonWatch* w = buttonWatch();
    if (!w) return false;
    w->add(std::move(f));
    return true;
#else
    (void)f;
    return false;
#endif
}

bool watchPresses(std::function<void()> pressed) {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return false;
    ButtonWatch* w = buttonWatch();
    if (!w) return false;
    w->onPress(std::move(pressed));
    return true;
#else
    (void)pressed;
    return false;
#endif
}

bool placesAreTheManagers() {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return false;
    xcb_connection_t* c = x11Connection();
    return c && managed(c);
#else
    return false;
#endif
}

void watchConfigures(QWidget* window, std::function<void(int, int)> placed) {
#ifdef QM_HAVE_XCB_SHAPE
    xcb_connection_t* c = x11Connection();
    if (!clickThroughActive() || !c) return;
    QCoreApplication::instance()->installNativeEventFilter(
        new ConfigureWatch(xcb_window_t(window->winId()), std::move(placed)));
#else
    (void)window;
    (void)placed;
#endif
}

void setWindowTypes(QWidget* window, const std::vector<const char*>& types) {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return;
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    std::vector<xcb_atom_t> atoms;
    for (const char* t : types)
        atoms.push_back(atomNamed(c, t));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        atomNamed(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    xcb_flush(c);
#else
    (void)window;
    (void)types;
#endif
}

void syncWithServer() {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return;
    if (xcb_connection_t* c = x11Connection())
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
#endif
}

unsigned xServerRelease() {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return 0;
    xcb_connection_t* c = x11Connection();
    const xcb_setup_t* setup = c ? xcb_get_setup(c) : nullptr;
    return setup ? unsigned(setup->release_number) : 0;
#else
    return 0;
#endif
}

bool shapeExtensionMissing() {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return false;
    xcb_connection_t* c = x11Connection();
    if (!c) return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return !shape || !shape->present;
#else
    return false;
#endif
}

void keepAboveManagedWindows(QWidget* window) {
#ifdef QM_HAVE_XCB_SHAPE
    xcb_connection_t* c = x11Connection();
    if (!clickThroughActive() || !c) return;
    hearOnRoot(c, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(
        new StackWatch(c, xcb_window_t(window->winId())));
#else
    (void)window;
#endif
}

void watchWindowManager(std::function<void()> changed) {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return;
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    hearOnRoot(c, XCB_EVENT_MASK_PROPERTY_CHANGE);
    static WindowManagerWatch* watch = nullptr;
    if (watch) {
        QCoreApplication::instance()->removeNativeEventFilter(watch);
        delete watch;
    }
    watch = new WindowManagerWatch(c, std::move(changed));
    QCoreApplication::instance()->installNativeEventFilter(watch);
#else
    (void)changed;
#endif
}

bool onXWayland() {
    if (!clickThroughActive()) return false;
    // From 23.1 XWayland has an extension of its own, and names its outputs after the
    // compositor's; before, it named them so.
    static const bool extension = [] {
#ifdef QM_HAVE_XCB_SHAPE
        if (xcb_connection_t* c = x11Connection()) {
            static constexpr char kName[] = "XWAYLAND";
            auto* r = xcb_query_extension_reply(
                c, xcb_query_extension(c, uint16_t(sizeof kName - 1), kName), nullptr);
            const bool present = r && r->present;
            free(r);
            return present;
        }
#endif
        return false;
    }();
    if (extension) return true;
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [](const QScreen* s) {
        return s->name().startsWith(QLatin1String("XWAYLAND"));
    });
}

std::string windowManagerName() {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return {};
    xcb_connection_t* c = x11Connection();
    if (!c) return {};
    const xcb_atom_t check = wmCheckAtom(c);
    if (check == XCB_ATOM_NONE) return {};
    auto* prop = xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootOf(c), check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!prop) return {};
    xcb_window_t wm = XCB_WINDOW_NONE;
    if (xcb_get_property_value_length(prop) >= 4)
        wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(prop));
    free(prop);
    if (wm == XCB_WINDOW_NONE) return {};
    const xcb_atom_t name = atomNamed(c, "_NET_WM_NAME"), utf8 = atomNamed(c, "UTF8_STRING");
    prop = xcb_get_property_reply(c, xcb_get_property(c, 0, wm, name, utf8, 0, 64), nullptr);
    if (!prop) return {};
    std::string out(static_cast<const char*>(xcb_get_property_value(prop)),
                    std::size_t(std::max(0, xcb_get_property_value_length(prop))));
    free(prop);
    return out;
#else
    return {};
#endif
}

bool clickThroughActive() {
#ifdef QM_HAVE_XCB_SHAPE
    return QGuiApplication::platformName() == QLatin1String("xcb");
#else
    return false;
#endif
}

void keepPixelsOnScreen(QWidget* window) {
#ifdef QM_HAVE_XCB_SHAPE
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    const uint32_t gravity = XCB_GRAVITY_STATIC;
    xcb_change_window_attributes(c, xcb_window_t(window->winId()), XCB_CW_BIT_GRAVITY, &gravity);
    xcb_flush(c);
#else
    (void)window;
#endif
}

void applyClickThrough(QWidget* window, const QRegion& region) {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return;
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    // In device pixels, at the window's own scale: Qt's own mask is wrong once the
    // window is on a screen of another scale factor, and hides the whole ruler.
    const qreal dpr = window->devicePixelRatioF();
    const QRegion device = dpr == 1.0 ? region : QTransform::fromScale(dpr, dpr).map(region);
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(std::size_t(device.rectCount()));
    for (const QRect& r : device)
        rects.push_back(
            {int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    const auto win = xcb_window_t(window->winId());
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, win,
                         0, 0, uint32_t(rects.size()), rects.data());
    // A window manager's frame takes the clicks its client's input shape lets through;
    // shaped as the client's bounds are, it lets them through too. A window that places
    // itself has no frame, and its bounds stay whole: painting is clipped to a bounding
    // shape, so pixels left outside it keep an old frame, which a compositor that does
    // not cut to the shape (weston) shows as trails of the bar where it was.
    // With no manager (it may have ended since), the window's whole bounds again.
    if (managed(c) && !(window->windowFlags() & Qt::BypassWindowManagerHint))
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             win, 0, 0, uint32_t(rects.size()), rects.data());
    else
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, win, 0, 0, XCB_NONE);
    xcb_flush(c);
#else
    (void)window;
    (void)region;
#endif
}

} // namespace qm
