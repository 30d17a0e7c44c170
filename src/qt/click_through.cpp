#include "click_through.h"

#include <QGuiApplication>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#ifdef QM_HAVE_XCB_SHAPE
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <vector>
#endif

namespace qm {

#ifdef QM_HAVE_XCB_SHAPE
namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A window manager announces itself on the root window (EWMH).
bool windowManagerRunning(xcb_connection_t* c) {
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    auto atomCookie = xcb_intern_atom(c, 1, sizeof name - 1, name);
    auto* atom = xcb_intern_atom_reply(c, atomCookie, nullptr);
    if (!atom) return false;
    const xcb_atom_t a = atom->atom;
    free(atom);
    if (a == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* prop =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, a, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!prop) return false;
    const bool found = xcb_get_property_value_length(prop) >= 4;
    free(prop);
    return found;
}

} // namespace
#endif

bool clickThroughActive() {
#ifdef QM_HAVE_XCB_SHAPE
    return QGuiApplication::platformName() == QLatin1String("xcb");
#else
    return false;
#endif
}

void applyClickThrough(QWidget* window, const QRegion& region) {
#ifdef QM_HAVE_XCB_SHAPE
    if (!clickThroughActive()) return;
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    static const bool managed = windowManagerRunning(c);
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
    // shaped as the client's bounds are, it lets them through too.
    if (managed)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             win, 0, 0, uint32_t(rects.size()), rects.data());
    xcb_flush(c);
#else
    (void)window;
    (void)region;
#endif
}

} // namespace qm
