// Differential test of the settings file against the Windows profile functions
// (GetPrivateProfileStringW / WritePrivateProfileStringW), run under wine. A generator
// with a fixed seed makes a few thousand files as editors, old versions and hostile
// hands leave them; every key the program uses is read with both readers, and the
// program's writes are applied with both writers and read back. Every difference must
// fall in a class of deliberate deviations (listed in the README); the counts are
// printed, and any other difference fails the test.
//
//   profile_diff [files] [--show N]   (default 3000 files; --show prints N differences)
#include "file_store.h"
#include "ini_file.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::wstring wide(const std::string& s) {
    if (s.empty()) return {};
    std::wstring w(
        std::size_t(MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), int(w.size()));
    return w;
}
std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    std::string s(std::size_t(WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0,
                                                  nullptr, nullptr)),
                  '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), int(s.size()), nullptr,
                        nullptr);
    return s;
}

// ---- the generator ----

struct Gen {
    std::mt19937 rng;
    explicit Gen(unsigned seed) : rng(seed) {}
    int pick(int n) { return int(rng() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T> const T& any(const std::vector<T>& v) {
        return v[std::size_t(pick(int(v.size())))];
    }

    // A place in a UTF-8 text between two characters.
    std::size_t boundary(const std::string& v) {
        std::size_t at = std::size_t(pick(int(v.size()) + 1));
        while (at < v.size() && (static_cast<unsigned char>(v[at]) & 0xC0) == 0x80)
            ++at;
        return at;
    }
    std::string blanks() {
        static const std::vector<std::string> b = {"", "", "", " ", "  ", "\t", " \t "};
        return any(b);
    }
    std::string caseOf(const std::string& name) {
        std::string out = name;
        const int how = pick(6);
        for (char& c : out)
            if (how == 1 || (how == 2 && chance(50)))
                c = char(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }
    std::string value(const std::string& key) {
        static const std::vector<std::string> ints = {
            "-5374161", "-16777216",  "0xFF0000FF", "$FF0000FF",   "0XFFFFFFFF", "x1F",  "+12",
            "-0",       "2147483647", "2147483648", "-2147483648", "12 ",        "blue", "",
            "0x",       "$-1",        " 7",         "15",          "007",        "1e3"};
        static const std::vector<std::string> names = {"MyricaM M",
                                                       "IPAゴシック",
                                                       "游ゴシック",
                                                       "ＭＳ　ゴシック",
                                                       "Ａｒｉａｌ",
                                                       "Café Sans",
                                                       "Noto Sans CJK JP",
                                                       "𝄞 Music",
                                                       "",
                                                       "a=b",
                                                       "x;y",
                                                       "[not a section]"};
        static const std::vector<std::string> styles = {
            "",       "fsBold", "fsBold,fsItalic", "[fsItalic, fsBold]", "fsUnderline,fsStrikeOut",
            "FSBOLD", "fsBogus"};
        std::string v = key == "fontfamily" ? any(names) : key == "style" ? any(styles) : any(ints);
        if (chance(8))
            v = "\"" + v + "\"";
        else if (chance(4))
            v = "'" + v + "'";
        else if (chance(3))
            v = "\"" + v;
        if (chance(3)) v = std::string(std::size_t(1500 + pick(1500)), 'w') + v;
        if (chance(2))
            v += std::string(700, 'w') + "字" + std::string(std::size_t(pick(1400)), 'z');
        if (chance(2)) v.insert(boundary(v), 1, '\0');
        if (chance(2)) v.insert(boundary(v), chance(50) ? "\r\n" : "\n");
        return v;
    }
    // The file's text as lines (UTF-8), then its bytes in some encoding with some line ends.
    std::string file(std::string& features) {
        std::vector<std::string> lines;
        static const std::vector<std::string> sections = {"sasi", "moji"};
        static const std::vector<std::string> keys = {"color", "fontfamily", "size", "style"};
        const int blocks = 1 + pick(4);
        for (int b = 0; b < blocks; ++b) {
            std::string sec = chance(85) ? any(sections) : chance(50) ? "other" : "モジ";
            if (chance(5)) lines.push_back(";" + blanks() + "a comment");
            if (chance(3)) lines.push_back("#" + sec);
            std::string header = blanks() + "[" + (chance(8) ? blanks() : "") + caseOf(sec) +
                                 (chance(8) ? blanks() : "") + "]" + (chance(5) ? " ; x" : "");
            if (chance(2)) header.insert(1 + header.find('[') + std::size_t(pick(3)), 1, '\0');
            lines.push_back(header);
            const int n = pick(6);
            for (int k = 0; k < n; ++k) {
                if (chance(8)) lines.push_back(blanks());
                if (chance(4)) lines.push_back(caseOf(any(keys)) + blanks()); // no "="
                const std::string key = any(keys);
                std::string name = caseOf(key);
                if (chance(2)) name.insert(std::size_t(pick(int(name.size()) + 1)), 1, '\0');
                lines.push_back(blanks() + name + blanks() + "=" + blanks() + value(key) +
                                blanks());
            }
        }
        static const std::vector<std::string> ends = {"\r\n", "\r\n", "\n", "\r"};
        const int endKind = pick(5); // 4: a mix
        std::string text;
        for (const auto& l : lines)
            text += l + (endKind < 4 ? ends[std::size_t(endKind)] : any(ends));
        if (chance(10)) text.pop_back(); // no line end at the very end

        const int enc = pick(10);
        std::string bytes;
        if (enc <= 3) {
            features = "utf8";
            bytes = text;
        } else if (enc == 4 || enc == 5) {
            features = "utf8-mark";
            bytes = "\xEF\xBB\xBF" + text;
            if (chance(20))
                bytes.insert(3 + std::size_t(pick(int(text.size()) + 1)),
                             chance(50) ? "\xFF" : "\xE6\xB8");
            if (chance(10)) bytes.insert(3, "\xEF\xBB\xBF");
        } else if (enc == 6 || enc == 7) {
            const bool be = enc == 7;
            features = be ? "utf16be" : "utf16le";
            bytes =
                qm::encodeText(text, be ? qm::TextEncoding::Utf16BE : qm::TextEncoding::Utf16LE);
        } else {
            // Legacy bytes: Latin-1 letters and stray high bytes.
            features = "legacy";
            bytes = text;
            for (int i = 0; i < 1 + pick(3); ++i)
                bytes.insert(std::size_t(pick(int(bytes.size()) + 1)), 1, char(0xC0 + pick(60)));
        }
        return bytes;
    }
};

// ---- both sides ----

const std::string kMissing = "\x01missing";

// ---- the deliberate deviations, each recognised in the file or the values ----

bool hasHighByte(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}
bool markless(std::string_view b) {
    return b.substr(0, 3) != "\xEF\xBB\xBF" && b.substr(0, 2) != "\xFF\xFE" &&
           b.substr(0, 2) != "\xFE\xFF";
}
std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What explains a difference, or "" when nothing does.
std::string explain(const std::string& bytes, const std::string& key, const std::string& a,
                    const std::string& b, const std::vector<std::string>& written) {
    const qm::DecodedText d = qm::decodeText(bytes);
    // Encodings only explain a difference in text that is not plain ASCII.
    const bool nonAscii = hasHighByte(a) || hasHighByte(b);
    // A file without a mark that is valid UTF-8: we read UTF-8, they the ANSI code page.
    if (nonAscii && markless(bytes) && d.encoding == qm::TextEncoding::Utf8 && hasHighByte(bytes))
        return "utf8-without-mark";
    // A file in the ANSI code page: both read it so, but we write it back in UTF-8 and
    // they in the code page (which loses what it cannot hold).
    if (nonAscii && d.encoding == qm::TextEncoding::Legacy) return "legacy-in-code-page";
    // A value written by either writer with non-ASCII text into a file without a mark:
    // ours is UTF-8, theirs the code page.
    for (const auto& v : written)
        if (nonAscii && markless(bytes) && hasHighByte(v)) return "utf8-without-mark";
    // Marks repeated at the start: we drop them, they read the second as text.
    for (std::string_view mark :
         {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xFF\xFE\xFF\xFE", "\xFE\xFF\xFE\xFF"})
        if (std::string_view(bytes).substr(0, mark.size()) == mark) return "repeated-mark";
    // A line that is only the key's name: a key for them (with no value, shadowing a
    // later one), none for us.
    std::size_t start = 0;
    const std::string& t = d.text;
    while (start <= t.size()) {
        std::size_t end = t.find_first_of("\r\n", start);
        if (end == std::string::npos) end = t.size();
        std::string line = t.substr(start, end - start);
        line = line.substr(0, line.find('\0'));
        const auto first = line.find_first_not_of(" \t"), last = line.find_last_not_of(" \t");
        if (first != std::string::npos && line.find('=') == std::string::npos &&
            lower(line.substr(first, last - first + 1)) == key)
            return "line-without-equals";
        start = end + 1;
    }
    // A section header with an empty name (or one starting with a NUL): their writer
    // drops the header, so its keys join the section before it; ours keeps the line.
    if (!written.empty()) {
        for (std::size_t at = t.find('['); at != std::string::npos; at = t.find('[', at + 1)) {
            const std::size_t close = t.find(']', at);
            if (close == std::string::npos) break;
            const std::string name = t.substr(at + 1, close - at - 1);
            const auto first = name.find_first_not_of(" \t");
            if (first == std::string::npos || name[first] == '\0') return "empty-section-name";
        }
    }
    // A written value with a line break: we drop the break, they write it and the
    // rest becomes a line of its own.
    for (const auto& v : written)
        if (v.substr(0, v.find('\0')).find_first_of("\r\n") != std::string::npos)
            return "line-break-in-value";
    // Long values: we cut at 2047 characters, they at 2047 UTF-16 units.
    if (a.size() >= 2047 || b.size() >= 2047) return "value-cut";
    return "";
}

std::string theirRead(const std::wstring& path, const std::string& section,
                      const std::string& key) {
    std::vector<wchar_t> buf(2048);
    GetPrivateProfileStringW(wide(section).c_str(), wide(key).c_str(), L"\x01missing", buf.data(),
                             DWORD(buf.size()), path.c_str());
    return utf8(buf.data());
}

bool writeBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    const bool ok =
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr) && n == bytes.size();
    CloseHandle(h);
    return ok;
}

struct Key {
    const char* section;
    const char* key;
};
const Key kKeys[] = {{"sasi", "color"},
                     {"moji", "color"},
                     {"moji", "fontfamily"},
                     {"moji", "size"},
                     {"moji", "style"}};

} // namespace

int main(int argc, char** argv) {
    int files = argc > 1 ? std::atoi(argv[1]) : 3000;
    int show = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--show") show = std::atoi(argv[i + 1]);

    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring dir = std::wstring(tmp) + L"qm-profile-diff";
    CreateDirectoryW(dir.c_str(), nullptr);

    Gen gen(20261215);
    qm::AtomicFileStore store;
    std::map<std::string, int> counts;
    long reads = 0, writes = 0, agree = 0, unexplained = 0;
    std::wstring oursOut, theirsOut; // the files the two writers leave
    auto printText = [](const char* label, const std::string& bytes) {
        std::printf("\n  %s ", label);
        // As text, for a look at what is in it.
        for (unsigned char c : qm::decodeText(bytes).text.substr(0, 400))
            std::printf(c >= 0x20 && c != 0x7F ? "%c" : "\\x%02X", c);
    };
    auto readBytes = [](const std::wstring& path) {
        std::string out;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return out;
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
            out.append(buf, n);
        CloseHandle(h);
        return out;
    };
    auto differ = [&](const std::string& what, const std::string& ours, const std::string& theirs,
                      const std::string& bytes, const std::string& key,
                      const std::vector<std::string>& written) {
        const std::string why = explain(bytes, key, ours, theirs, written);
        if (!why.empty()) {
            ++counts[why];
            return;
        }
        ++unexplained;
        if (show-- > 0) {
            std::printf("DIFF %s\n  ours   [%s]\n  theirs [%s]", what.c_str(), ours.c_str(),
                        theirs.c_str());
            printText("file  ", bytes);
            printText("ours> ", readBytes(oursOut));
            printText("their>", readBytes(theirsOut));
            std::printf("\n");
        }
    };

    for (int n = 0; n < files; ++n) {
        std::string features;
        const std::string bytes = gen.file(features);
        const std::wstring in = dir + L"\\in" + std::to_wstring(n) + L".ini";
        oursOut = dir + L"\\ours" + std::to_wstring(n) + L".ini";
        theirsOut = dir + L"\\theirs" + std::to_wstring(n) + L".ini";
        if (!writeBytes(in, bytes) || !writeBytes(oursOut, bytes) ||
            !writeBytes(theirsOut, bytes)) {
            std::printf("cannot write test files\n");
            return 2;
        }
        // Reads.
        qm::IniFile ours(utf8(in), store, qm::legacyToUtf8);
        for (const auto& k : kKeys) {
            ++reads;
            const std::string a = ours.ReadString(k.section, k.key, kMissing);
            const std::string b = theirRead(in, k.section, k.key);
            if (a == b)
                ++agree;
            else
                differ(features + " read " + k.section + "/" + k.key, a, b, bytes, k.key, {});
        }
        // The program's writes, with both writers, then read back with both readers.
        std::vector<std::pair<Key, std::string>> toWrite;
        for (const auto& k : kKeys)
            if (gen.chance(70)) toWrite.push_back({k, gen.value(k.key)});
        std::vector<std::string> written;
        for (const auto& kv : toWrite)
            written.push_back(kv.second);
        qm::IniFile oursW(utf8(oursOut), store, qm::legacyToUtf8);
        for (const auto& [k, v] : toWrite) {
            ++writes;
            oursW.WriteString(k.section, k.key, v);
            WritePrivateProfileStringW(wide(k.section).c_str(), wide(k.key).c_str(),
                                       wide(v.substr(0, v.find('\0'))).c_str(), theirsOut.c_str());
        }
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, theirsOut.c_str());
        qm::IniFile theirsW(utf8(theirsOut), store, qm::legacyToUtf8);
        for (const auto& k : kKeys) {
            ++reads;
            const std::string a = theirRead(oursOut, k.section, k.key);
            const std::string b = theirRead(theirsOut, k.section, k.key);
            if (a == b)
                ++agree;
            else
                differ(features + " written, read by them " + k.section + "/" + k.key, a, b, bytes,
                       k.key, written);
            ++reads;
            const std::string c = oursW.ReadString(k.section, k.key, kMissing);
            const std::string d = theirsW.ReadString(k.section, k.key, kMissing);
            if (c == d)
                ++agree;
            else
                differ(features + " written, read by us " + k.section + "/" + k.key, c, d, bytes,
                       k.key, written);
        }
        DeleteFileW(in.c_str());
        DeleteFileW(oursOut.c_str());
        DeleteFileW(theirsOut.c_str());
    }
    RemoveDirectoryW(dir.c_str());
    std::printf("profile differential: %d files, %ld reads, %ld writes; %ld agree", files, reads,
                writes, agree);
    for (const auto& [cls, c] : counts)
        std::printf("; %s %d", cls.c_str(), c);
    std::printf("; unexplained %ld\n", unexplained);
    return unexplained == 0 ? 0 : 1;
}
