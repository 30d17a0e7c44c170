// The rule that collapses the font enumeration's repeated records: a record is
// skipped when its name's first match in the list is the list's last entry. Only a
// name repeating the entry just before it (and that entry's first occurrence) is
// skipped; a family that comes back after others is listed again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

using NameEqual = std::function<bool(std::string_view, std::string_view)>;

// Whole names equal without regard to letter case (simple Unicode case folding of
// the common alphabets; UTF-8).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// Applies the rule to one enumerated record.
void addFontRecord(std::vector<std::string>& list, const std::string& name,
                   const NameEqual& equal = sameNameIgnoringCase);

} // namespace qm
