#include "place_record.h"

#include <algorithm>

namespace qm {

void PlaceRecord::asked(const WindowPlace& p) {
    // Asking again for the newest place adds nothing to await.
    if (!pending_.empty() && pending_.back() == p) return;
    pending_.push_back(p);
    if (pending_.size() > kKept) pending_.pop_front();
}

bool PlaceRecord::isOwn(const WindowPlace& p) {
    // Reports come in the order the requests were made: the echo of a request means
    // every older one has been reported or overtaken, and none of them can come back.
    const auto it = std::find(pending_.rbegin(), pending_.rend(), p);
    if (it == pending_.rend()) {
        pending_.clear();
        return false;
    }
    // The newest request stays awaited until the next one: the window system may report
    // the same place more than once (a move, then its size), each an echo.
    const auto keepFrom = std::prev(it.base());
    pending_.erase(pending_.begin(), keepFrom);
    return true;
}

} // namespace qm
