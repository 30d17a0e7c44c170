// The typed angle on any text: no crash, and an accepted number is finite.
#include "decimal_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* sep : {".", ","}) {
        const auto v = qm::parseAngleText(text, sep);
        if (v && !std::isfinite(*v)) std::abort();
    }
    return 0;
}
