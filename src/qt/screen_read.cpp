#include "screen_read.h"

#include <QGuiApplication>

#ifdef QM_HAVE_XCB_SHAPE
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#endif

namespace qm::ui {

#ifdef QM_HAVE_XCB_SHAPE
namespace {
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

// Copies an image of `w` × `h` pixels of 24 or 32 bits into `out` at (x, y).
void paste(std::vector<std::uint32_t>& out, int outW, const xcb_get_image_reply_t* img, int x,
           int y, int w, int h, int depth) {
    if (!img || (depth != 24 && depth != 32)) return;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img));
    const int length = xcb_get_image_data_length(img);
    if (length < w * h * 4) return;
    const int rowPixels = h > 0 ? length / 4 / h : 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out[std::size_t(y + j) * outW + (x + i)] =
                0xFF000000u | (data[j * rowPixels + i] & 0xFFFFFF);
}
} // namespace
#endif

std::optional<std::vector<std::uint32_t>> readScreenBelow(const QRect& r,
                                                          const std::vector<WId>& ours) {
#ifdef QM_HAVE_XCB_SHAPE
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || r.isEmpty()) return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<std::uint32_t> out(std::size_t(r.width()) * r.height(), 0xFF808080u);
    // Asked together, answered in one round trip: the desktop's image, its children, and
    // the parent of each of our windows.
    const auto rootCookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(r.x()), std::int16_t(r.y()),
                      std::uint16_t(r.width()), std::uint16_t(r.height()), ~0u);
    const auto treeCookie = xcb_query_tree(c, root);
    std::vector<xcb_query_tree_cookie_t> upCookies;
    for (WId w : ours)
        upCookies.push_back(xcb_query_tree(c, xcb_window_t(w)));
    // Where XWayland refuses the desktop, nothing of the screen can be read.
    auto rootImage = reply(xcb_get_image_reply(c, rootCookie, nullptr));
    auto tree = reply(xcb_query_tree_reply(c, treeCookie, nullptr));
    std::vector<xcb_window_t> excluded;
    // Our windows as the desktop holds them: a window manager puts each in a frame of its
    // own, which stands among the desktop's children in its place.
    for (std::size_t i = 0; i < ours.size(); ++i) {
        xcb_window_t at = xcb_window_t(ours[i]);
        excluded.push_back(at);
        auto up = reply(xcb_query_tree_reply(c, upCookies[i], nullptr));
        for (int depth = 0; up && up->parent != root && up->parent != XCB_WINDOW_NONE && depth < 8;
             ++depth) {
            at = up->parent;
            excluded.push_back(at);
            up = reply(xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr));
        }
    }
    if (!rootImage) return std::nullopt;
    paste(out, r.width(), rootImage.get(), 0, 0, r.width(), r.height(), rootImage->depth);
    if (!tree) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    // Every question asked before the first answer is awaited: two round trips in all.
    std::vector<xcb_get_window_attributes_cookie_t> attributes(static_cast<std::size_t>(n));
    std::vector<xcb_get_geometry_cookie_t> geometries(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        attributes[i] = xcb_get_window_attributes(c, children[i]);
        geometries[i] = xcb_get_geometry(c, children[i]);
    }
    struct Part {
        xcb_get_image_cookie_t cookie;
        int x, y, w, h;
    };
    std::vector<Part> parts; // bottom to top, as the tree lists them
    for (int i = 0; i < n; ++i) {
        auto a = reply(xcb_get_window_attributes_reply(c, attributes[i], nullptr));
        auto g = reply(xcb_get_geometry_reply(c, geometries[i], nullptr));
        if (!a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE ||
            a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        if (std::find(excluded.begin(), excluded.end(), children[i]) != excluded.end()) continue;
        const QRect place(g->x + g->border_width, g->y + g->border_width, g->width, g->height);
        const QRect both = place & r;
        if (both.isEmpty()) continue;
        parts.push_back(
            {xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, children[i],
                           std::int16_t(both.x() - place.x()), std::int16_t(both.y() - place.y()),
                           std::uint16_t(both.width()), std::uint16_t(both.height()), ~0u),
             both.x() - r.x(), both.y() - r.y(), both.width(), both.height()});
    }
    for (const Part& p : parts) {
        auto img = reply(xcb_get_image_reply(c, p.cookie, nullptr));
        if (img) paste(out, r.width(), img.get(), p.x, p.y, p.w, p.h, img->depth);
    }
    return out;
#else
    (void)r;
    (void)ours;
    return std::nullopt;
#endif
}

} // namespace qm::ui
