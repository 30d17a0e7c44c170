// The program's start-up, the same in every front end: the ruler, the settings and
// the help window are made in this order, each process-wide reference set just before
// its window's creation handler runs (so the settings window does not exist while the
// ruler is created), and torn down in the reverse order.
#pragma once

#include "ruler_state.h"

#include <memory>

namespace qm {

template <class Form> void createForm(std::unique_ptr<Form>& owner, Form*& reference) {
    owner = std::make_unique<Form>();
    reference = owner.get();
    reference->FormCreate();
}

template <class F1, class F2, class F5> struct Windows {
    std::unique_ptr<F1> form1;
    std::unique_ptr<F2> form2;
    std::unique_ptr<F5> form5;
    F1*& ref1;
    F2*& ref2;
    F5*& ref5;

    Windows(F1*& r1, F2*& r2, F5*& r5) : ref1(r1), ref2(r2), ref5(r5) {}
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;
    ~Windows() {
        form5.reset();
        form2.reset();
        form1.reset();
        ref5 = nullptr;
        ref2 = nullptr;
        ref1 = nullptr;
    }

    void create(RulerState& state) {
        state = RulerState{}; // all zero at process start
        createForm(form1, ref1);
        createForm(form2, ref2);
        createForm(form5, ref5);
    }
};

} // namespace qm
