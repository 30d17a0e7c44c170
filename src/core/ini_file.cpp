/*
 * Turns a settings file's bytes into editable lines and back, so that one value can change while
 * the rest of the lines stay. A read goes from the store through decodeText and IniDocument::parse
 * to a lookup; a write loads the file anew, sets its keys, and hands the whole text, in the
 * encoding it was loaded with, back to the store. Both go through load, which decides what a
 * missing, unreadable or oversized file means for each. The kept copy is the only state shared
 * between calls, and each write drops it before loading.
 */
#include "ini_file.h"

#include "ascii_names.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// What the profile functions take for blanks around names and values.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

// Only the view shrinks, so the result points into the caller's text and lives no longer than it.
// A text of nothing but blanks comes back empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The code point's size picks one to four bytes: U+20AC falls below 0x10000 and becomes E2 82 AC.
// Surrogates are not checked here, so callers must replace them first.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string utf16ToUtf8(std::string_view b, bool bigEndian) {
    std::string out;
    out.reserve(b.size());
    // Reads the unit at byte offset i, not at unit index i; i + 1 must lie inside the text.
    auto unit = [&](std::size_t i) {
        const auto lo = static_cast<unsigned char>(b[i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(b[i + (bigEndian ? 0 : 1)]);
        return char16_t(lo | (hi << 8));
    };
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        const char16_t u = unit(i);
        // A high surrogate counts only with a whole low one after it, hence the check up to i + 3.
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            const char16_t v = unit(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(v) - 0xDC00));
                // Skips the low surrogate; the loop's own step skips the high one.
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner becomes U+FFFD. Just that one unit is consumed, so the
        // unit after it is still read for itself.
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : char32_t(u));
    }
    if (b.size() % 2 != 0) appendUtf8(out, 0xFFFD); // a last byte with no partner
    return out;
}

// UTF-8 with every ill-formed sequence's maximal subpart replaced by U+FFFD, as the
// Windows conversion does.
std::string utf8Lossy(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(char(b));
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
        // C0, C1 and F5 upwards match no branch: they could only begin overlong forms or values
        // past U+10FFFF. With extra left at 0 they are replaced one byte at a time, as stray
        // continuation bytes are.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            // The narrowed second byte shuts out overlong forms after E0 and F0, and values above
            // U+10FFFF after F4.
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        }
        // n counts the bytes that fit so far, the lead included, and stops at the first that does
        // not. For E2 82 41 it ends at 2: those two become one U+FFFD and the 41 is read next as a
        // letter, so a line break after a cut character survives.
        std::size_t n = 1;
        if (extra > 0) {
            for (; n <= std::size_t(extra) && i + n < s.size(); ++n) {
                const auto c = static_cast<unsigned char>(s[i + n]);
                if (n == 1 ? (c < lo || c > hi) : (c & 0xC0) != 0x80) break;
            }
        }
        if (extra > 0 && n == std::size_t(extra) + 1)
            out.append(s.substr(i, n));
        else
            appendUtf8(out, 0xFFFD);
        i += n;
    }
    return out;
}

void appendUtf16(std::string& out, char16_t u, bool bigEndian) {
    const char lo = char(u & 0xFF), hi = char(u >> 8);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
}

// The first `n` characters of a UTF-8 text.
std::string_view leading(std::string_view s, std::size_t n) {
    // Counts characters, not bytes: after each lead byte its continuation bytes are taken too, so
    // the cut never falls inside a character.
    std::size_t i = 0;
    for (std::size_t count = 0; i < s.size() && count < n; ++count) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return s.substr(0, i);
}

} // namespace

// Each Latin-1 byte is its own code point, so this cannot fail. The cast to unsigned matters: a
// plain char may be negative from 0x80 up.
std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// Strict check by which decodeText tells UTF-8 from legacy text in a file without a mark. Empty
// and plain ASCII text pass.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t c;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must exist before the loop
        // below reads it.
        if (i + std::size_t(extra) >= s.size()) return false; // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cb & 0xC0) != 0x80) return false;
            c = (c << 6) | (cb & 0x3F);
        }
        // The bit pattern alone lets through overlong forms, surrogates and values past U+10FFFF,
        // so the decoded value is checked. Two-byte forms need no check, since leads C0 and C1 are
        // already refused.
        if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

DecodedText decodeText(std::string_view bytes, const LegacyDecoder& legacy) {
    // The text is always valid UTF-8, so that what a write leaves reads back the same.
    DecodedText d;
    // Marks are tried before validUtf8, because the UTF-8 mark is itself valid UTF-8: tested
    // later, the file would count as unmarked and lose its mark on the next write.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        d.encoding = TextEncoding::Utf8Mark;
        d.text = utf8Lossy(bytes.substr(3));
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        d.encoding = TextEncoding::Utf16LE;
        d.text = utf16ToUtf8(bytes.substr(2), false);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        d.encoding = TextEncoding::Utf16BE;
        d.text = utf16ToUtf8(bytes.substr(2), true);
    } else if (validUtf8(bytes)) {
        d.encoding = TextEncoding::Utf8;
        d.text = bytes;
    } else {
        d.encoding = TextEncoding::Legacy;
        d.text = legacy ? legacy(bytes) : latin1ToUtf8(bytes);
    }
    // Further byte-order marks at the start are no content; a mark after the first
    // would change the file's meaning for a reader that takes it as text. Drop them.
    std::size_t marks = 0;
    // At the end of the text the compare sees an empty piece and fails, so the loop stops even
    // when the text is nothing but marks.
    while (d.text.compare(marks, 3, "\xEF\xBB\xBF") == 0)
        marks += 3;
    if (marks) d.text.erase(0, marks);
    return d;
}

std::string encodeText(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
    // Legacy text was turned into UTF-8 on loading and goes out as that; the next load then finds
    // valid UTF-8 and no longer calls the legacy decoder.
    case TextEncoding::Utf8:
    case TextEncoding::Legacy:
        return std::string(text);
    case TextEncoding::Utf8Mark:
        return "\xEF\xBB\xBF" + std::string(text);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        break;
    }
    const bool be = encoding == TextEncoding::Utf16BE;
    // A value written as bytes that are not UTF-8 would otherwise take the line's end
    // into its last character and join two lines.
    const std::string utf8 = utf8Lossy(text);
    std::string out;
    out.reserve(2 + utf8.size() * 2);
    // The mark is written in the chosen byte order, giving FF FE or FE FF, which is what
    // decodeText looks for.
    appendUtf16(out, 0xFEFF, be);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone tells the length here, because utf8Lossy has left only well-formed
        // sequences.
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        for (int k = 1; k <= extra && i + std::size_t(k) < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        i += std::size_t(extra) + 1;
        if (c >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, giving D83D
            // and DE00.
            appendUtf16(out, char16_t(0xD800 + ((c - 0x10000) >> 10)), be);
            appendUtf16(out, char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)), be);
        } else {
            appendUtf16(out, char16_t(c), be);
        }
    }
    return out;
}

// ---- the document ----

namespace {
// What a name or a value is for the profile functions: a C string.
std::string_view toNul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}
} // namespace

// Sorts each line into section, key or other, and keeps its raw text whatever the kind, so that
// text() can give back lines nobody edited. An empty text gives no lines, and a final line break
// adds no empty line after it.
IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    std::size_t start = 0;
    while (start < text.size()) {
        // CR, LF and CR LF each end a line.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;

        Line line;
        line.text = std::string(raw);
        const std::string_view t = trim(raw);
        // An opening bracket with no closing one is no section; such a line can still be a key if
        // it holds an equals sign.
        if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
            line.kind = Line::Section;
            // The name runs to the last closing bracket, and what follows that is ignored: "[main]
            // x" is named "main".
            line.name = std::string(toNul(trim(t.substr(1, t.rfind(']') - 1))));
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c".
            // Without one, or with nothing before it, the line stays Other and is only carried
            // along.
            const std::size_t eq = t.find('=');
            if (eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
                line.kind = Line::Key;
                line.name = std::string(toNul(trim(t.substr(0, eq))));
            }
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

// Since get, keys and set stop at the next section line of any name, a second section with the
// same name is neither read nor changed.
std::size_t IniDocument::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && sameAsciiName(lines_[i].name, section)) return i;
    return std::string::npos;
}

// An absent key gives nullopt, but a key with nothing after the equals sign gives an empty string;
// callers use their default only for the first.
std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const std::size_t s = findSection(section);
    if (s == std::string::npos) return std::nullopt;
    for (std::size_t i = s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i) {
        if (lines_[i].kind != Line::Key || !sameAsciiName(lines_[i].name, key)) continue;
        const std::string& t = lines_[i].text;
        // The value is taken afresh from the raw line; every Key line has an equals sign, so the
        // find succeeds.
        std::string_view v = toNul(trim(std::string_view(t).substr(t.find('=') + 1)));
        // Strips one matching pair only. The size test keeps a lone quote from counting as both
        // ends.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return std::string(leading(v, kMaxIniValueChars));
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> out;
    const std::size_t s = findSection(section);
    if (s == std::string::npos) return out;
    for (std::size_t i = s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i) {
        if (lines_[i].kind != Line::Key) continue;
        const std::string& n = lines_[i].name;
        // Names differing only in case are one key, listed in its first spelling. Each name is
        // compared with all those listed, so the cost grows with the square of the distinct keys.
        if (std::none_of(out.begin(), out.end(),
                         [&](const std::string& o) { return sameAsciiName(o, n); }))
            out.push_back(n);
    }
    return out;
}

// Replaces the key's first line in the section, adds a line if there is none, or appends the
// section too if that is absent.
void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // A line break in a value would make the rest of it a line of its own; a NUL
    // would end it for every reader.
    std::string clean;
    clean.reserve(value.size());
    for (char c : toNul(value))
        if (c != '\r' && c != '\n') clean.push_back(c);

    auto keyLine = [&](std::string_view name) {
        std::string l;
        l.reserve(name.size() + 1 + clean.size());
        l.append(name).append(1, '=').append(clean);
        return l;
    };
    const std::size_t s = findSection(section);
    if (s == std::string::npos) {
        std::string header;
        header.append(1, '[').append(section).append(1, ']');
        // The new lines carry kind and name as parsed ones do, so a later set on the same document
        // finds them.
        lines_.push_back({std::move(header), Line::Section, std::string(section)});
        lines_.push_back({keyLine(key), Line::Key, std::string(key)});
        return;
    }
    // Remembers the last line that is not blank, comments included. With a header at 0, a key at
    // 1, a blank at 2 and the next section at 3, a new key goes in at 2 and the blank still
    // separates the sections.
    std::size_t lastFilled = s;
    std::size_t i = s + 1;
    for (; i < lines_.size() && lines_[i].kind != Line::Section; ++i) {
        if (lines_[i].kind == Line::Key && sameAsciiName(lines_[i].name, key)) {
            // Keeps the name as the file spells it, but blanks around the equals sign and any
            // quotes in the old line go.
            lines_[i].text = keyLine(lines_[i].name); // the first of duplicates
            return;
        }
        if (!trim(lines_[i].text).empty()) lastFilled = i;
    }
    lines_.insert(lines_.begin() + std::ptrdiff_t(lastFilled + 1),
                  Line{keyLine(key), Line::Key, std::string(key)});
}

std::string IniDocument::text() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l.text;
        out += "\r\n";
    }
    return out;
}

// ---- the file ----

IniFile::IniFile(std::string path, FileStore& store, LegacyDecoder legacy)
    : path_(std::move(path)), store_(store), legacy_(std::move(legacy)) {}

// With forWrite set this returns a value or throws, never nullopt; WriteAll relies on that.
std::optional<IniFile::Loaded> IniFile::load(bool forWrite) const {
    FileRead r = store_.read(path_);
    // The limit is applied here as well, whatever the store reported, and before any decoding is
    // done.
    if (r.status == FileRead::Ok && r.bytes.size() > kMaxIniFileBytes) {
        r.status = FileRead::Unreadable;
        r.tooLarge = true;
    }
    switch (r.status) {
    case FileRead::Missing:
        return Loaded{IniDocument{}, TextEncoding::Utf8}; // a new file: UTF-8 without mark
    case FileRead::Unreadable:
        // Reads fall back to defaults; a write must not replace what it could not read.
        if (forWrite)
            throw IniWriteError(path_,
                                r.tooLarge ? WriteFailure::TooLarge : WriteFailure::Unreadable);
        return std::nullopt;
    case FileRead::Ok:
        break;
    }
    DecodedText d = decodeText(r.bytes, legacy_);
    return Loaded{IniDocument::parse(d.text), d.encoding};
}

// Hands `use` a pointer that holds only during the call, or null if the file cannot be read. The
// outer optional of kept_ says whether a read was made, the inner whether it succeeded, so a
// failed read is kept too and not tried again until a write.
template <class F> auto IniFile::reading(F use) const {
    if (keep_) {
        if (!kept_) kept_ = load(false);
        return use(*kept_ ? &**kept_ : nullptr);
    }
    const auto doc = load(false);
    return use(doc ? &*doc : nullptr);
}

std::string IniFile::ReadString(std::string_view section, std::string_view ident,
                                std::string_view deflt) const {
    return reading([&](const Loaded* doc) {
        if (!doc) return std::string(deflt);
        auto v = doc->doc.get(section, ident);
        return v ? *v : std::string(deflt);
    });
}

std::vector<std::string> IniFile::ReadKeys(std::string_view section) const {
    return reading([&](const Loaded* doc) {
        return doc ? doc->doc.keys(section) : std::vector<std::string>{};
    });
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view ident,
                                  std::int32_t deflt) const {
    return reading([&](const Loaded* doc) {
        const auto v = doc ? doc->doc.get(section, ident) : std::nullopt;
        // A value that is present but no integer, an empty one included, gives the default just as
        // a missing key does.
        return v ? parseIniInteger(*v).value_or(deflt) : deflt;
    });
}

void IniFile::WriteString(std::string_view section, std::string_view ident,
                          std::string_view value) {
    WriteAll({{std::string(section), std::string(ident), std::string(value)}});
}

void IniFile::WriteAll(const std::vector<Entry>& entries) {
    // Dropped before anything can throw, so even after a failed write the next read goes back to
    // the file.
    kept_.reset();
    auto loaded = load(true);
    // All changes are made in memory first; an exception before replace leaves the file untouched.
    // When an entry repeats a key, the later value stands.
    for (const auto& e : entries)
        loaded->doc.set(e.section, e.ident, e.value);
    store_.replace(path_, encodeText(loaded->doc.text(), loaded->encoding));
}

// Each call reads and replaces the whole file, as WriteString does.
void IniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
    WriteString(section, ident, std::to_string(value));
}

// ---- values ----

std::optional<std::int32_t> parseIniInteger(std::string_view text) {
    std::string t(text);
    // Only an unsigned prefix at the very start is rewritten; after blanks or a sign the prefix is
    // recognised further down. A bare "0x" is left alone and fails later for want of digits.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.replace(0, 2, "$");
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i >= t.size()) return std::nullopt;

    bool hex = false;
    if (t[i] == '$' || t[i] == 'x' || t[i] == 'X') {
        hex = true;
        ++i;
    } else if (t[i] == '0' && i + 1 < t.size() && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    const std::size_t first = i;
    if (hex) {
        std::uint32_t v = 0;
        for (; i < t.size(); ++i) {
            const char c = t[i];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            // A ninth digit is refused even if the first ones are zeros, so the shift below never
            // loses bits.
            if (d < 0 || i - first >= 8) return std::nullopt;
            v = (v << 4) | std::uint32_t(d);
        }
        if (i == first) return std::nullopt;
        // "$FFFFFFFF" gives -1, and so does "-$1".
        const std::uint32_t r = negative ? 0u - v : v; // wraps, as the 32-bit value does
        std::int32_t out;
        std::memcpy(&out, &r, sizeof out);
        return out;
    }
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
        // Checked after every digit, so v cannot overflow however long the text is. The limit is
        // one above the int32 maximum to let "-2147483648" through; without its sign that number
        // is refused below.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (i == first) return std::nullopt;
    if (negative) v = -v;
    if (v > 2147483647LL) return std::nullopt;
    return std::int32_t(v);
}

std::string settingsPathFor(std::string_view exe, bool windowsPaths) {
    std::size_t sep = std::string_view::npos;
    for (std::size_t i = 0; i < exe.size(); ++i)
        if (exe[i] == '/' || (windowsPaths && (exe[i] == '\\' || exe[i] == ':'))) sep = i;
    const std::size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
    // A dot counts only inside the file name: "/opt/a.b/tool" keeps its folder and becomes
    // "/opt/a.b/tool.ini", while "/opt/tool.exe" becomes "/opt/tool.ini".
    const std::size_t dot = exe.rfind('.');
    const std::size_t nameEnd =
        (dot != std::string_view::npos && dot >= nameStart) ? dot : exe.size();
    return std::string(exe.substr(0, nameEnd)) + ".ini";
}

} // namespace qm
