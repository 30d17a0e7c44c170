// Reading the screen's pixels without the program's own windows in them: what the
// windows below show, for the loupe and the edges along the bar.
#pragma once

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace qm::ui {

// The device pixels of `deviceRect` (X screen coordinates), 0xAARRGGBB row by row, as
// the other programs' windows and the desktop show them: each top-level window that
// is not one of `ours` is read from its own contents (which a compositing manager
// keeps whole under the ruler), bottom to top, over the desktop. Nothing where the
// screen cannot be read (XWayland refuses the desktop; no X11 at all).
std::optional<std::vector<std::uint32_t>> readScreenBelow(const QRect& deviceRect,
                                                          const std::vector<WId>& ours);

} // namespace qm::ui
