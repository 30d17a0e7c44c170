// A font style as text: the names of its members, comma-joined.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

// "fsBold,fsUnderline"; the empty text for no style.
std::string styleText(std::uint8_t style);

// A name that is none of the four style names.
class UnknownStyleName : public std::runtime_error {
  public:
    explicit UnknownStyleName(std::string name)
        : std::runtime_error("unknown style name: " + name), name_(std::move(name)) {}
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

// Leading blanks and "[" skipped; names end at the end, a blank, "," or "]", after
// which blanks, commas and "]" are skipped; names match without regard to case.
// Throws UnknownStyleName.
std::uint8_t parseStyle(std::string_view text);

} // namespace qm
