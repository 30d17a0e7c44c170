// The font list from 3,000 families of 3 records each (one in another letter case),
// through the Windows program's comparison (the user's locale, without regard to
// case): by the linear list, and by the rule as it reads. Medians of 5, in ms.
#include "font_names.h"
#include "font_records.h"
#include "system_fonts.h"
#include "wide_text.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

template <class F> double medianMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main() {
    const auto records = qmtest::threeRecordsEach(3000);
    std::size_t kept = 0;
    const double linear = medianMs(5, [&] {
        qm::FontRecordList list = qm::userLocaleFontRecords();
        for (const auto& r : records)
            list.add(r);
        kept = list.names().size();
    });
    const auto same = [](std::string_view a, std::string_view b) {
        const std::wstring wa = qm::wideText(a), wb = qm::wideText(b);
        return wa.size() == wb.size() &&
               CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.data(), int(wa.size()),
                              wb.data(), int(wb.size())) == CSTR_EQUAL;
    };
    const double asItReads = medianMs(1, [&] {
        std::vector<std::string> list;
        for (const auto& r : records)
            qm::addFontRecord(list, r, same);
    });
    std::printf("font list, 3000 families x 3 records: linear %.1f ms (%zu entries), "
                "as the rule reads %.0f ms\n",
                linear, kept, asItReads);
    // And the whole enumeration of this system's fonts, as the settings window does it.
    std::vector<std::string> system;
    const double enumeration =
        medianMs(5, [&] { system.clear(), qm::PlatformExtensions().GetSystemFonts(system); });
    std::printf("this system's fonts: %zu families listed in %.1f ms\n", system.size(),
                enumeration);
}
