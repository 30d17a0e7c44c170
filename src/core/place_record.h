// Which reported places of the ruler's window are the program's own. The window system
// reports every place the window takes, late and in order: the places the program
// asked for (sometimes several in flight during a drag) and the places someone else
// gave it (a window manager's move, Alt+drag, a script). A report that matches a
// request not yet overtaken is the program's own; anything else is a move by someone
// else, which the ruler follows. No clock decides it.
#pragma once

#include <cstddef>
#include <deque>

namespace qm {

struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowPlace&) const = default;
};

class PlaceRecord {
  public:
    // The program asks the window system for `p`.
    void asked(const WindowPlace& p);
    // The window system reports the window at `p`: true when that is the echo of one of
    // the program's requests (every older one is then overtaken), false when someone
    // else put it there. Requests still in flight stay awaited past such a move (their
    // echoes may come after it); those already echoed do not, so that someone moving
    // the window back to a place the program had asked for is followed too.
    bool isOwn(const WindowPlace& p);
    // The newest request, if any.
    const WindowPlace* newest() const {
        return pending_.empty() ? nullptr : &pending_.back().place;
    }
    std::size_t pending() const { return pending_.size(); }
    // Forgets every request: the window was made again or hidden and shown anew.
    void clear() { pending_.clear(); }

  private:
    // Far more than can be in flight at once; the oldest are dropped past it, so a
    // request whose echo never came (a place the window already had) cannot linger.
    static constexpr std::size_t kKept = 16;
    struct Request {
        WindowPlace place;
        bool echoed = false;
    };
    std::deque<Request> pending_;
};

} // namespace qm
