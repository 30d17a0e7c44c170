// The rule that collapses the font enumeration's repeated records: a record is
// skipped when its name's first match in the list is the list's last entry. Only a
// name repeating the entry just before it (and that entry's first occurrence) is
// skipped; a family that comes back after others is listed again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qm {

using NameEqual = std::function<bool(std::string_view, std::string_view)>;

// Whole names equal without regard to letter case (simple Unicode case folding of
// the common alphabets; UTF-8).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// A key for sameNameIgnoringCase: two names have the same key exactly when they are
// equal under it.
std::string foldedNameKey(std::string_view name);

// The rule as it reads, for one enumerated record: the first match is searched from
// the list's start, so a whole list costs the square of its records. The reference
// the linear list below is held to.
void addFontRecord(std::vector<std::string>& list, const std::string& name,
                   const NameEqual& equal = sameNameIgnoringCase);

// The same rule in time linear in the records. A record can only be skipped when it
// equals the last entry, and then its first match is that entry's first occurrence:
// so it is enough to know whether the last entry was the first of its name, which an
// index of the names seen (by a key that is equal exactly when `equal` holds) tells.
class FontRecordList {
  public:
    using NameKey = std::function<std::string(std::string_view)>;
    FontRecordList(NameEqual equal = sameNameIgnoringCase, NameKey key = foldedNameKey);

    // Entries already in the caller's list, taken as they are, before any record.
    void startWith(const std::vector<std::string>& entries);
    void add(const std::string& name);
    const std::vector<std::string>& names() const { return list_; }

  private:
    NameEqual equal_;
    NameKey key_;
    std::vector<std::string> list_;
    std::unordered_set<std::string> seen_;
    bool lastIsFirst_ = false; // the last entry is the first occurrence of its name
};

} // namespace qm
