#include "ruler_texts.h"

#include "ini_file.h"

#include <iterator>

namespace qm::texts {

std::string format1(std::string_view pattern, std::string_view arg) {
    std::string out(pattern);
    const std::size_t at = out.find("%1");
    if (at != std::string::npos) out.replace(at, 2, arg);
    return out;
}

std::string cannotWrite(std::string_view shownPath, WriteFailure why) {
    std::string out = format1(kCannotWrite, shownPath);
    const auto i = std::size_t(why);
    if (i < std::size(kWriteFailureReasons) && *kWriteFailureReasons[i])
        out += std::string("（") + kWriteFailureReasons[i] + "）";
    return out;
}

std::string reportText(std::string_view message) {
    // A last byte of 0x80 or more belongs to a character beyond ASCII, above ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return std::string(message) + ".";
    return std::string(message);
}

} // namespace qm::texts
