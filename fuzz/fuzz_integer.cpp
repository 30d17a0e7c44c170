// The integer conversion on any text: no crash, and a decimal result prints back to
// the same number.
#include "ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto v = qm::parseIniInteger(text);
    if (v && qm::parseIniInteger(std::to_string(*v)) != v) std::abort();
    return 0;
}
