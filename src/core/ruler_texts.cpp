#include "ruler_texts.h"

#include "ini_file.h"

#include <iterator>

namespace qm::texts {

namespace {
// Why a write failed, by WriteFailure's value; None for a reason not known.
constexpr Id kWriteFailureReasons[] = {
    Id::None,
    Id::WhyDiskFull,
    Id::WhyReadOnlyPlace,
    Id::WhyNoPermission,
    Id::WhyReadOnlyFile,
    Id::WhyNoFolder,
    Id::WhyNotAFile,
    Id::WhyLinkLoop,
    Id::WhyUnreadable,
    Id::WhyTooLarge,
    Id::WhyInUse,
};
} // namespace

std::string cannotWrite(std::string_view shownPath, WriteFailure why) {
    std::string out = format1(Id::CannotWrite, shownPath);
    const auto i = std::size_t(why);
    if (i < std::size(kWriteFailureReasons) && kWriteFailureReasons[i] != Id::None)
        out += format1(Id::WithReason, text(kWriteFailureReasons[i]));
    return out;
}

std::string reportText(std::string_view message) {
    // A last byte of 0x80 or more belongs to a character beyond ASCII, above ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return std::string(message) + ".";
    return std::string(message);
}

} // namespace qm::texts
