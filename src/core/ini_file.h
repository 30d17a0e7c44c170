// The settings file: an INI file read and written the way the Windows profile
// functions do it. Section and key names match without regard to (ASCII) case;
// blanks around names and values are trimmed and surrounding quotes stripped on
// read; the first of duplicate keys wins and is the one updated; every other line,
// comment and section survives a write; a new key goes to the end of its section;
// CR, LF and CR LF each end a line, and writes end every line in CR LF; a NUL ends a
// name or a value, as in C strings. A file keeps the encoding it came in. Every write
// goes to the file at once and replaces it whole; WriteAll makes several keys one
// replacement.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr std::size_t kMaxIniValueChars = 2047;
inline constexpr std::size_t kMaxIniFileBytes = 64u << 20; // beyond that it is not ours

// Where the file's bytes come from and go to; the platform layer's replaces the file
// atomically.
struct FileRead {
    enum Status { Missing, Ok, Unreadable } status = Missing;
    std::string bytes;
    bool tooLarge = false; // Unreadable because larger than kMaxIniFileBytes
};

class FileStore {
  public:
    virtual ~FileStore() = default;
    // The whole file; Unreadable also when it is larger than kMaxIniFileBytes.
    virtual FileRead read(const std::string& path) = 0;
    // Replaces the file with `bytes`; throws on failure, leaving the old file as it was.
    virtual void replace(const std::string& path, const std::string& bytes) = 0;
};

// A write that could not be done; `path` names the file.
// Why a write failed, as a user would put it.
enum class WriteFailure : int {
    Unknown,
    DiskFull,      // no room left on the disk (or over the user's quota)
    ReadOnlyPlace, // a read-only file system
    NoPermission,  // the user may not write there
    ReadOnlyFile,  // the file is marked read-only
    NoFolder,      // the folder is not there
    NotAFile,      // a folder or a device where the file should be
    LinkLoop,      // links that lead round in a circle
    Unreadable,    // the file there cannot be read, so it is not replaced
    TooLarge,      // the file there is larger than the program reads
    InUse,         // another program holds the file
};

// A failed write: the file that was to be written (a link's final target) and why.
class IniWriteError : public std::runtime_error {
  public:
    explicit IniWriteError(std::string path, WriteFailure why = WriteFailure::Unknown)
        : std::runtime_error("cannot write " + path), path_(std::move(path)), why_(why) {}
    const std::string& path() const { return path_; }
    WriteFailure why() const { return why_; }

  private:
    std::string path_;
    WriteFailure why_;
};

// How a file's text is stored. Legacy is the ANSI code page (Latin-1 elsewhere): such
// a file is written back in UTF-8 without mark.
enum class TextEncoding { Utf8, Utf8Mark, Utf16LE, Utf16BE, Legacy };

struct DecodedText {
    std::string text; // always valid UTF-8
    TextEncoding encoding = TextEncoding::Utf8;
};

// Bytes of a file in text: a UTF-8, UTF-16LE or UTF-16BE mark is honoured (bytes that
// do not decode become U+FFFD); without one, valid UTF-8 is UTF-8 and anything else
// goes through `legacy` (the ANSI code page on Windows).
using LegacyDecoder = std::function<std::string(std::string_view)>;
std::string latin1ToUtf8(std::string_view bytes);
DecodedText decodeText(std::string_view bytes, const LegacyDecoder& legacy = latin1ToUtf8);
// The bytes of `utf8` text in `encoding`, with its mark.
std::string encodeText(std::string_view utf8, TextEncoding encoding);
bool validUtf8(std::string_view s);

// The parsed lines of a file, editable without losing anything else in it.
class IniDocument {
  public:
    static IniDocument parse(std::string_view text);
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // The names of the keys in `section`, each once, in the file's order.
    std::vector<std::string> keys(std::string_view section) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    std::string text() const; // CRLF after every line

  private:
    struct Line {
        std::string text;
        enum Kind { Other, Section, Key } kind = Other;
        std::string name; // section or key name, trimmed and cut at a NUL: what matches
    };
    std::vector<Line> lines_;
    // The index of the first section line named `section`, or npos.
    std::size_t findSection(std::string_view section) const;
};

class IniFile {
  public:
    IniFile(std::string path, FileStore& store, LegacyDecoder legacy = latin1ToUtf8);
    const std::string& path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view deflt) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view ident,
                             std::int32_t deflt) const;
    std::vector<std::string> ReadKeys(std::string_view section) const;
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);

    // Several keys as one write: the file is read once and replaced once, each key
    // placed by the same rules as a write of its own, in the order given. Either all
    // of them reach the file or none does.
    struct Entry {
        std::string section, ident, value;
    };
    void WriteAll(const std::vector<Entry>& entries);

    // Reads from now on keep the file as the first of them found it: the start-up's
    // values come from one read, however large the file. A write reads it anew and
    // forgets what was kept.
    void keepFirstRead() { keep_ = true; }

  private:
    struct Loaded {
        IniDocument doc;
        TextEncoding encoding;
    };
    std::optional<Loaded> load(bool forWrite) const;
    // The file as a read sees it (null when it cannot be read).
    template <class F> auto reading(F use) const;
    bool keep_ = false;
    mutable std::optional<std::optional<Loaded>> kept_;
    std::string path_;
    FileStore& store_;
    LegacyDecoder legacy_;
};

// The integer conversion of a value: "0x" becomes "$"; leading blanks, one sign,
// decimal in the int32 range or hexadecimal ("$", "x", "0x"; up to 8 digits, wrapping
// to negative from $80000000); nothing may follow.
std::optional<std::int32_t> parseIniInteger(std::string_view text);

// The settings file beside an executable: its folder, its name without the extension,
// then ".ini". `windowsPaths` takes "\" and ":" as separators too.
std::string settingsPathFor(std::string_view exePath, bool windowsPaths);

} // namespace qm
