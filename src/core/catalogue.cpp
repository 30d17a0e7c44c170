/*
 * Looks up the program's texts in the catalogue table for the language held in one atomic, and
 * fills the marks in patterns. text() indexes the table by identifier, format1 and format2 put
 * arguments in place of the marks, and helpLines cuts the help text, fetched through text(), into
 * lines. The atomic is the state they share, and texts are Japanese until setLanguage stores
 * something else.
 */
#include "catalogue.h"

#include <atomic>

namespace qm::texts {

namespace {
// Set once at start and from the menu, read from any thread that builds a text.
std::atomic<Language> current{Language::Japanese};

// A pattern without the mark stays as it is, and a second copy of the mark is left standing.
void replaceFirst(std::string& s, std::string_view mark, std::string_view by) {
    const std::size_t at = s.find(mark);
    if (at != std::string::npos) s.replace(at, mark.size(), by);
}
} // namespace

Language language() {
    // Relaxed order is enough, because the value stands alone and publishes no other data.
    return current.load(std::memory_order_relaxed);
}

void setLanguage(Language l) {
    current.store(l, std::memory_order_relaxed);
}

const char* text(Id id, Language l) {
    // Id::None equals Count, so it ends here and not one past the table's last row.
    if (id >= Id::Count || int(id) < 0) return "";
    const Entry& e = kCatalogue[std::size_t(id)];
    return l == Language::English ? e.en : e.ja;
}

const char* text(Id id) {
    return text(id, language());
}

std::string format1(std::string_view pattern, std::string_view arg) {
    std::string out(pattern);
    replaceFirst(out, "%1", arg);
    return out;
}

std::string format2(std::string_view pattern, std::string_view a1, std::string_view a2) {
    // One pass, so that an argument holding "%1" or "%2" is never replaced in turn.
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The length test comes first, so a '%' at the pattern's end is copied as plain text.
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? a1 : a2;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::vector<std::string> helpLines(Build build) {
    const std::string_view all = text(Id::HelpText);
    const char* madeWith = text(build == Build::Qt ? Id::MadeWithQt : Id::MadeWithWin32);
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = all.find('\n', from);
        // On the last line `end` is npos; the huge count is cut to what remains.
        const std::string_view line = all.substr(from, end - from);
        lines.emplace_back(line == "%1" ? std::string_view(madeWith) : line);
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return lines;
}

} // namespace qm::texts
