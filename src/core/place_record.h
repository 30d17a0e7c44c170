// Which reported places of the ruler's window are the program's own. The window system
// reports every place the window takes, late and in order: the places the program
// asked for (sometimes several in flight during a drag) and the places someone else
// gave it (a window manager's move, Alt+drag, a script). A report that matches a
// request not yet overtaken is the program's own; anything else is a move by someone
// else, which the ruler follows. No clock decides it. One kind is neither: a manager
// behind its queue (mutter beside a load) can put the window back where the program
// had asked for it before, at an older request's size; a move by someone else keeps
// the window's size, so that is the manager replaying a request the program has since
// overtaken, and the program asks for its newest place again.
#pragma once

#include <cstddef>
#include <deque>

namespace qm {

struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowPlace&) const = default;
};

enum class PlaceReport {
    Own,      // the echo of one of the program's requests
    Replayed, // an overtaken request given again by the manager: asked for anew
    Others,   // a move by someone else, which the ruler follows
};

class PlaceRecord {
  public:
    // The program asks the window system for `p`.
    void asked(const WindowPlace& p);
    // What a report of the window at `p` is. A replay counts as one a few times in a
    // row at most (kMaxReplays different places with no echo between): a manager that
    // keeps the window there is followed.
    PlaceReport report(const WindowPlace& p);
    // The window system reports the window at `p`: true when that is the echo of one of
    // the program's requests (every older one is then overtaken), false when someone
    // else put it there. Requests still in flight stay awaited past such a move (their
    // echoes may come after it); those already echoed do not, so that someone moving
    // the window back to a place the program had asked for is followed too.
    bool isOwn(const WindowPlace& p);
    static constexpr int kMaxReplays = 3;
    // The newest request, if any.
    const WindowPlace* newest() const {
        return pending_.empty() ? nullptr : &pending_.back().place;
    }
    // The last place asked for, awaited or not.
    const WindowPlace* lastAsked() const { return history_.empty() ? nullptr : &history_.back(); }
    std::size_t pending() const { return pending_.size(); }
    // Forgets every request: the window was made again or hidden and shown anew.
    void clear() {
        pending_.clear();
        history_.clear();
    }

  private:
    // Far more than can be in flight at once; the oldest are dropped past it, so a
    // request whose echo never came (a place the window already had) cannot linger.
    static constexpr std::size_t kKept = 16;
    struct Request {
        WindowPlace place;
        bool echoed = false;
    };
    std::deque<Request> pending_;
    std::deque<WindowPlace> history_; // the last kKept requests, echoed or not
    int replays_ = 0;                 // replays since the last echo
    WindowPlace lastReplay_{};
    bool replayed(const WindowPlace& p) const;
};

} // namespace qm
