// The style parser on any text: it gives a set or names the unknown name; a set
// written back as text parses to itself.
#include "font_style.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::uint8_t style = qm::parseStyle(text);
        if (style > 15 || qm::parseStyle(qm::styleText(style)) != style) std::abort();
    } catch (const qm::UnknownStyleName&) {
    }
    return 0;
}
