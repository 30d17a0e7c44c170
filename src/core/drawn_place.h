// Which viewport the ruler's window is drawn and shaped for. Under a window manager a
// place asked for is the manager's to make, a moment later: until the window system
// reports the window at a size asked for, the window still stands where it was, and the
// ruler drawn for the place asked for would show shifted for a frame, or cut away by its
// own shape, whenever the window grows during a drag. No clock decides it: the window
// system's report does.
#pragma once

#include "viewport.h"

#include <cstddef>
#include <vector>

namespace qm {

class DrawnPlace {
  public:
    struct Size {
        int w = 0, h = 0;
        bool operator==(const Size&) const = default;
    };
    enum class Given {
        AtOnce,    // no window manager, or a hidden window
        ByManager, // the place asked of a window manager, taken later
        PlaceKept, // the window's place does not change (the form moved under it)
    };
    // The window is to show `next`, `size` in device pixels.
    void asked(const Viewport& next, Size size, Given how);
    // The window system reports the window at `size` (device pixels): true when what
    // is drawn or shaped changed.
    bool reported(Size size);
    // The viewport the window stands at now.
    const Viewport& drawn() const { return inFlight_.empty() ? current_ : standing_; }
    // Every viewport the window may stand at before the next report, the drawn one
    // first: a manager's frame may be shaped as the window was or as it will be, so
    // the shape holds the ruler in each.
    std::vector<Viewport> possible() const;
    std::size_t inFlight() const { return inFlight_.size(); }

  private:
    // Far more than are ever in flight; the oldest go past it (a manager that never
    // answers a request leaves the window where it stood, which is what is drawn).
    static constexpr std::size_t kKept = 16;
    struct Asked {
        Viewport viewport;
        Size size;
    };
    Viewport current_{}; // the newest asked for
    Size currentSize_{};
    Viewport standing_{};
    Size standingSize_{};
    std::vector<Asked> inFlight_;
};

} // namespace qm
