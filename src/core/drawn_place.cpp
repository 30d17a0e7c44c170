#include "drawn_place.h"

#include <algorithm>
#include <cstdlib>

namespace qm {
namespace {
// Device sizes come from logical ones rounded: a unit either way is the same size.
bool near(DrawnPlace::Size a, DrawnPlace::Size b) {
    return std::abs(a.w - b.w) <= 1 && std::abs(a.h - b.h) <= 1;
}
} // namespace

void DrawnPlace::asked(const Viewport& next, Size size, Given how) {
    const bool same =
        next.rect.x == current_.rect.x && next.rect.y == current_.rect.y && size == currentSize_;
    // A kept place shows at once, unless a place still in flight is to come first: then
    // with it.
    if (how == Given::AtOnce || (how == Given::PlaceKept && inFlight_.empty())) {
        inFlight_.clear();
    } else if (!same) {
        if (inFlight_.empty()) {
            standing_ = current_;
            standingSize_ = currentSize_;
        }
        if (inFlight_.size() == kKept) inFlight_.erase(inFlight_.begin());
        inFlight_.push_back({next, size});
    }
    current_ = next;
    currentSize_ = size;
}

bool DrawnPlace::reported(Size size) {
    if (inFlight_.empty()) return false;
    // The newest request of that size is the one taken; those asked before it are past.
    const auto taken = std::find_if(inFlight_.rbegin(), inFlight_.rend(),
                                    [&](const Asked& a) { return near(a.size, size); });
    if (taken != inFlight_.rend()) {
        standing_ = taken->viewport;
        standingSize_ = taken->size;
        inFlight_.erase(inFlight_.begin(), taken.base());
        return true;
    }
    if (near(standingSize_, size)) return false; // still where it stood (a move)
    inFlight_.clear(); // a size the manager chose: the window is followed from here
    return true;
}

std::vector<Viewport> DrawnPlace::possible() const {
    std::vector<Viewport> out{drawn()};
    for (const Asked& a : inFlight_)
        out.push_back(a.viewport);
    return out;
}

} // namespace qm
