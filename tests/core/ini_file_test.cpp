/*
 * Drives the settings file code over a file store kept in memory, so a test sets exact bytes, acts
 * through IniFile, then compares the stored bytes or the value read back. A write goes from
 * IniFile to the store as one read and one replacement of the whole text, which is why tests can
 * count reads and replacements and can make either side fail. Expected texts are compared byte for
 * byte, so line ends, byte order marks and the order of keys are all part of what is checked. The
 * free functions for integers, styles, UTF-8 checks, report texts and the settings path are tested
 * directly, without a store.
 */
#include "font_desc.h"
#include "font_style.h"
#include "ini_file.h"
#include "ruler_texts.h"
#include "settings_io.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Files in memory.
struct MemoryStore : qm::FileStore {
    std::map<std::string, std::string> files;
    // Wins over the contents of the map, which stay as they are, so a test can check afterwards
    // that nothing was overwritten.
    bool unreadable = false;
    // Tested before the counter and the map are touched: a failed replacement leaves the old bytes
    // and is not counted.
    bool failWrites = false;
    int replacements = 0;
    // Counts every call, also those that end as Missing or Unreadable.
    int reads = 0;
    qm::FileRead read(const std::string& path) override {
        ++reads;
        if (unreadable) return {qm::FileRead::Unreadable, {}};
        auto it = files.find(path);
        if (it == files.end()) return {qm::FileRead::Missing, {}};
        return {qm::FileRead::Ok, it->second};
    }
    void replace(const std::string& path, const std::string& bytes) override {
        if (failWrites) throw qm::IniWriteError(path);
        ++replacements;
        files[path] = bytes;
    }
};

TEST(IniInteger, ConvertsLikeTheRuntimeLibrary) {
    struct Case {
        const char* text;
        // Empty means the text is no integer. This differs from a valid 0, which the case "0"
        // checks.
        std::optional<std::int32_t> value;
    };
    // Hexadecimal may fill all 32 bits and wraps into the negative range: 0xFF0000FF is
    // 4278190335, less 4294967296 gives -16776961. Decimal gets no such wrap, so 2147483648 is
    // refused. Blanks are accepted before the number but not after it, and a prefix or sign
    // without digits is no number.
    const Case cases[] = {{"-5374161", -5374161},
                          {"0xFF0000FF", -16776961},
                          {"$FF0000FF", -16776961},
                          {"0XFF0000FF", -16776961},
                          {"xFF", 255},
                          {"X1f", 31},
                          {"  42", 42},
                          {"+7", 7},
                          {"-0x10", -16},
                          {"-$80000000", INT32_MIN},
                          {"$7FFFFFFF", INT32_MAX},
                          {"-$1", -1},
                          {"2147483647", INT32_MAX},
                          {"-2147483648", INT32_MIN},
                          {"0", 0},
                          {"2147483648", std::nullopt},
                          {"-2147483649", std::nullopt},
                          {"99999999999999999999", std::nullopt},
                          {"$123456789", std::nullopt},
                          {"blue", std::nullopt},
                          {"42 ", std::nullopt},
                          {"4 2", std::nullopt},
                          {"", std::nullopt},
                          {" ", std::nullopt},
                          {"$", std::nullopt},
                          {"0x", std::nullopt},
                          {"+", std::nullopt},
                          {"--1", std::nullopt},
                          {"1.5", std::nullopt},
                          {"$FG", std::nullopt},
                          {"0x-1", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::parseIniInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(IniStyle, ParsesNamesWithBlanksBracketsAndAnyCase) {
    EXPECT_EQ(qm::parseStyle("[fsItalic, fsBold]"), qm::fsBold | qm::fsItalic);
    EXPECT_EQ(qm::parseStyle(""), 0);
    EXPECT_EQ(qm::parseStyle("   "), 0);
    EXPECT_EQ(qm::parseStyle("fsbold,FSUNDERLINE"), qm::fsBold | qm::fsUnderline);
    // Surplus closing brackets are dropped and do not become part of the name.
    EXPECT_EQ(qm::parseStyle("[fsStrikeOut]]"), qm::fsStrikeOut);
    EXPECT_EQ(qm::parseStyle("fsBold,fsBold"), qm::fsBold);
    // The names come out in a fixed order, whatever order the flags were combined in, so equal
    // styles give equal text.
    EXPECT_EQ(qm::styleText(qm::fsBold | qm::fsItalic), "fsBold,fsItalic");
    EXPECT_EQ(qm::styleText(qm::fsStrikeOut | qm::fsBold | qm::fsUnderline),
              "fsBold,fsUnderline,fsStrikeOut");
    EXPECT_EQ(qm::styleText(0), "");
    // Four flags give 16 combinations, 0 to 15; each must survive being written and parsed again,
    // the empty text for 0 included.
    for (std::uint8_t s = 0; s < 16; ++s)
        EXPECT_EQ(qm::parseStyle(qm::styleText(s)), s);
}

TEST(IniStyle, AnUnknownNameIsAnError) {
    // The second text is the name the error must carry. An empty item before a comma is an error
    // although a wholly blank text means no style, and a semicolon does not separate, so the whole
    // text counts as one name.
    for (const auto& [text, name] :
         std::vector<std::pair<std::string, std::string>>{{"fsBold,fsHeavy", "fsHeavy"},
                                                          {"bold", "bold"},
                                                          {",fsBold", ""},
                                                          {"fsBold;fsItalic", "fsBold;fsItalic"}}) {
        try {
            qm::parseStyle(text);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << text;
        } catch (const qm::UnknownStyleName& e) {
            EXPECT_EQ(e.name(), name);
        }
    }
}

class IniFileTest : public ::testing::Test {
  protected:
    // Declared before ini because members are initialised in this order and ini is constructed
    // with the store.
    MemoryStore store;
    qm::IniFile ini{"/x/Quillmark.ini", store};
    // Indexing the map creates an empty entry, so merely calling this turns a missing file into an
    // empty one. Tests about a missing file must not call it before their first read or write.
    std::string& file() { return store.files["/x/Quillmark.ini"]; }
};

TEST_F(IniFileTest, AMissingFileOrKeyGivesTheDefaultAndTheFirstWriteCreatesIt) {
    EXPECT_EQ(ini.ReadInteger("sasi", "color", -5374161), -5374161);
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", "MyricaM M"), "MyricaM M");
    ini.WriteInteger("sasi", "color", -5374161);
    ini.WriteInteger("moji", "color", -16777216);
    ini.WriteString("moji", "fontfamily", "MyricaM M");
    ini.WriteInteger("moji", "size", 15);
    ini.WriteString("moji", "style", "");
    // Sections and keys stand in the order of their first writes, each new key at the end of its
    // section.
    EXPECT_EQ(file(), "[sasi]\r\ncolor=-5374161\r\n[moji]\r\ncolor=-16777216\r\n"
                      "fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n");
    // A key with nothing after the equals sign is present and empty, so the default "x" is not
    // used.
    EXPECT_EQ(ini.ReadString("moji", "style", "x"), "");
    EXPECT_EQ(ini.ReadInteger("MOJI", "Size", 0), 15);
}

// The start-up takes every value from one read of the file, however many it asks
// for; a write reads the file anew, and reads that keep nothing see every change.
TEST_F(IniFileTest, KeptReadsReadTheFileOnceAndAWriteReadsItAnew) {
    file() = "[sasi]\r\ncolor=-65536\r\n[moji]\r\nfontfamily=A\r\nsize=19\r\n"
             "style=fsBold\r\n[unit]\r\nname=mm\r\nDP-1 1920x1080=4\r\n";
    qm::IniFile kept("/x/Quillmark.ini", store);
    kept.keepFirstRead();
    const qm::LoadedSettings loaded = qm::readSettings(kept);
    // The two keys are "name" and "DP-1 1920x1080": a blank inside a key does not end it.
    EXPECT_EQ(kept.ReadKeys("unit").size(), 2u);
    EXPECT_EQ(kept.ReadString("unit", "name", ""), "mm");
    EXPECT_EQ(loaded.font.family, "A");
    // -65536 plus 4294967296 is 0xFFFF0000, the same 32 bits read as unsigned.
    EXPECT_EQ(loaded.sasiIro, 0xFFFF0000u);
    EXPECT_EQ(store.reads, 1);
    file() = "[moji]\r\nfontfamily=B\r\n"; // changed by someone else: kept as first read
    EXPECT_EQ(kept.ReadString("moji", "fontfamily", ""), "A");
    kept.WriteString("moji", "size", "12");
    // The second read belongs to the write. Had the write built on the kept text, family A would
    // have replaced the B that was put there meanwhile.
    EXPECT_EQ(store.reads, 2);
    EXPECT_EQ(kept.ReadString("moji", "fontfamily", ""), "B");
    EXPECT_EQ(kept.ReadString("moji", "size", ""), "12");
    store.reads = 0;
    (void)ini.ReadString("moji", "fontfamily", "");
    (void)ini.ReadString("moji", "size", "");
    // Without keepFirstRead two reads of values cost two reads of the file.
    EXPECT_EQ(store.reads, 2);
}

// A close writes every value at once: one replacement of the file, each key placed as
// its own write would place it, and a failure leaves the old file whole.
TEST_F(IniFileTest, TheSettingsOfACloseAreOneReplacement) {
    // The size 12.5 is there to show that the file holds a whole number: it is written as 12.
    const qm::FontDesc font{"IPAゴシック", 12.5f, qm::fsBold | qm::fsUnderline};
    qm::writeSettings(ini, 0xFF0000FF, qm::kBlack, font);
    EXPECT_EQ(store.replacements, 1);
    EXPECT_EQ(file(), "[sasi]\r\ncolor=-16776961\r\n[moji]\r\ncolor=-16777216\r\n"
                      "fontfamily=IPAゴシック\r\nsize=12\r\nstyle=fsBold,fsUnderline\r\n");

    // The section and its first size key are in another letter case, size occurs twice, and a
    // blank line parts the section from the next one.
    file() = "; mine\r\n[MOJI]\r\nSize=9\r\nsize=8\r\nextra=1\r\n\r\n[tail]\r\nz=1\r\n";
    qm::writeSettings(ini, qm::kGreenYellow, qm::kBlack, {"F", 20, 0});
    EXPECT_EQ(store.replacements, 2);
    // Only the first size is updated, 9 to 20, and it keeps its spelling; size=8 stays. The
    // missing color, fontfamily and style go after extra=1 but before the blank line. The missing
    // section sasi goes to the end of the file.
    EXPECT_EQ(file(), "; mine\r\n[MOJI]\r\nSize=20\r\nsize=8\r\nextra=1\r\ncolor=-16777216\r\n"
                      "fontfamily=F\r\nstyle=\r\n\r\n[tail]\r\nz=1\r\n[sasi]\r\n"
                      "color=-5374161\r\n");

    // Has to be a copy: file() returns a reference, and comparing the stored text with itself
    // would pass whatever the write did.
    const std::string before = file();
    store.failWrites = true;
    EXPECT_THROW(qm::writeSettings(ini, qm::kBlack, qm::kBlack, {"G", 7, 0}), qm::IniWriteError);
    EXPECT_EQ(file(), before);
}

TEST_F(IniFileTest, ReadsLikeTheProfileFunctions) {
    // Mixes both line ends, blanks around section, key and value, a duplicate key, a line without
    // an equals sign and a line with an empty key.
    file() = "; a comment\n[ Sasi ]\r\n  COLOR = 0xFF0000FF "
             "\r\ncolor=1\n[moji]\nfontfamily=\"Quoted Name\"\n"
             "size = 12 \nstyle='x\nbroken line without equals\n=novalue\n";
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 0), -16776961); // first duplicate wins
    // A matching pair of double quotes is taken off; the lone single quote read from style below
    // stays part of the value.
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "Quoted Name");
    EXPECT_EQ(ini.ReadInteger("moji", "size", 0), 12);
    EXPECT_EQ(ini.ReadString("moji", "style", ""), "'x");
    EXPECT_EQ(ini.ReadString("moji", "broken line without equals", "d"), "d");
    EXPECT_EQ(ini.ReadString("nosuch", "color", "d"), "d");
}

TEST_F(IniFileTest, AnUpdateKeepsEverythingElseInPlace) {
    // The last line has no line end. The write must add one after z=9 before it appends [sasi], or
    // the section header would become part of that value.
    file() = "; keep me\r\n[other]\r\nkey=1\r\n\r\n[moji]\r\n# "
             "note\r\nColor=5\r\ncolor=6\r\n\r\n[tail]\r\nz=9";
    ini.WriteInteger("moji", "color", 7);
    ini.WriteString("moji", "size", "12");
    ini.WriteString("sasi", "color", "3");
    EXPECT_EQ(file(),
              "; keep me\r\n[other]\r\nkey=1\r\n\r\n[moji]\r\n# note\r\nColor=7\r\ncolor=6\r\n"
              "size=12\r\n\r\n[tail]\r\nz=9\r\n[sasi]\r\ncolor=3\r\n");
}

TEST_F(IniFileTest, AValueWithALineBreakNeverBecomesASecondKey) {
    ini.WriteString("moji", "fontfamily", "Evil\r\nsize=99\nstyle=fsBold");
    // Both line break characters are removed and the rest is joined, so "size=99" ends up inside
    // the family name and the read of size still finds no key.
    EXPECT_EQ(file(), "[moji]\r\nfontfamily=Evilsize=99style=fsBold\r\n");
    EXPECT_EQ(ini.ReadString("moji", "size", "none"), "none");
}

TEST_F(IniFileTest, JapaneseAndUnknownFamiliesRoundTrip) {
    for (const std::string family :
         {"游ゴシック", "MS Ｐゴシック", "No Such Family 123", "Ä-Font"}) {
        ini.WriteString("moji", "fontfamily", family);
        EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), family);
    }
}

TEST_F(IniFileTest, ReadsUtf16AndBomAndLegacyBytes) {
    file() = "\xEF\xBB\xBF[moji]\r\nfontfamily=\xE6\xB8\xB8\r\n";
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "游");
    // UTF-16LE with BOM: "[moji]\r\nfontfamily=游\r\n"
    std::string u16 = "\xFF\xFE";
    // Low byte first: U+6E38 becomes the bytes 38 6E.
    for (char16_t c : std::u16string(u"[moji]\r\nfontfamily=\u6E38\r\n")) {
        u16.push_back(char(c & 0xFF));
        u16.push_back(char(c >> 8));
    }
    file() = u16;
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "游");
    // Not UTF-8: through the legacy decoder (Latin-1 here).
    file() = "[moji]\r\nfontfamily=Caf\xE9\r\n";
    // The single byte E9 is U+00E9, which is C3 A9 in UTF-8.
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "Caf\xC3\xA9");
    // A write keeps the contents and makes the legacy file UTF-8 without BOM.
    ini.WriteInteger("moji", "size", 9);
    EXPECT_EQ(file(), "[moji]\r\nfontfamily=Caf\xC3\xA9\r\nsize=9\r\n");
}

TEST_F(IniFileTest, RepeatedByteOrderMarksDoNotHideTheFirstSection) {
    // Found by fuzzing: a second mark would have become the first after a write.
    file() = "\xEF\xBB\xBF\xEF\xBB\xBF[sasi]\r\ncolor=7\r\n";
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 0), 7);
    ini.WriteInteger("sasi", "color", 8);
    // Both marks are skipped on reading, and the write puts back exactly one.
    EXPECT_EQ(file(), "\xEF\xBB\xBF[sasi]\r\ncolor=8\r\n");
}

// Each file as an old or hostile editor may leave it, and what the profile functions
// make of it: line ends of every kind, marks of every encoding, NULs.
TEST_F(IniFileTest, CarriageReturnsAloneEndLines) {
    file() = "[sasi]\rcolor=7\r[moji]\rsize=9\rstyle=fsBold\r";
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 0), 7);
    EXPECT_EQ(ini.ReadInteger("moji", "size", 0), 9);
    EXPECT_EQ(ini.ReadString("moji", "style", ""), "fsBold");
    // Mixed: a value ends at its CR, and what follows is a line of its own.
    file() = "[moji]\r\nfontfamily=A\rsize=3\nstyle=x\r\n";
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "A");
    EXPECT_EQ(ini.ReadInteger("moji", "size", 0), 3);
    ini.WriteInteger("moji", "size", 4);
    // Writing one key gives the other lines \r\n too: the lone CR after A and the lone LF after
    // the size are both replaced.
    EXPECT_EQ(file(), "[moji]\r\nfontfamily=A\r\nsize=4\r\nstyle=x\r\n");
}

TEST_F(IniFileTest, AUtf8MarkIsHonouredEvenBeforeBytesThatAreNoUtf8) {
    // The invalid byte becomes U+FFFD; the Japanese name stays Japanese.
    file() = "\xEF\xBB\xBF[moji]\r\nfontfamily=\xE6\xB8\xB8\xFF\r\n";
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "\xE6\xB8\xB8\xEF\xBF\xBD");
    // A truncated sequence is one replacement, a lone continuation byte another.
    file() = "\xEF\xBB\xBF[moji]\r\nfontfamily=a\xE6\xB8"
             "b\x80"
             "c\r\n";
    // The literals are split because b and c are hexadecimal digits: written in one piece, they
    // would be taken into the \x escape before them.
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "a\xEF\xBF\xBD"
                                                        "b\xEF\xBF\xBD"
                                                        "c");
    // The write keeps the mark.
    ini.WriteInteger("moji", "size", 9);
    // The replacement characters are now in the file itself, so the write does not preserve the
    // invalid bytes.
    EXPECT_EQ(file(), "\xEF\xBB\xBF[moji]\r\nfontfamily=a\xEF\xBF\xBD"
                      "b\xEF\xBF\xBD"
                      "c\r\nsize=9\r\n");
}

std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string out;
    // The mark goes through the same loop as the text, so it comes out as FF FE or FE FF to match
    // the byte order. Only the bytes within a unit are swapped; the two halves of a surrogate pair
    // keep their order.
    for (char16_t c : u"\uFEFF" + text) {
        const char lo = char(c & 0xFF), hi = char(c >> 8);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

TEST_F(IniFileTest, Utf16FilesOfEitherByteOrderAreReadAndKeepTheirEncoding) {
    for (bool be : {false, true}) {
        SCOPED_TRACE(be ? "UTF-16BE" : "UTF-16LE");
        // U+1D11E lies beyond 16 bits and is stored as the pair D834 DD1E, so this also checks
        // that pairs are joined on reading and split again on writing.
        file() = utf16(u"[moji]\r\nfontfamily=\u6E38\U0001D11E\r\n", be);
        EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "游𝄞");
        ini.WriteString("moji", "style", "fsBold");
        EXPECT_EQ(file(), utf16(u"[moji]\r\nfontfamily=\u6E38\U0001D11E\r\nstyle=fsBold\r\n", be));
        EXPECT_EQ(ini.ReadString("moji", "style", ""), "fsBold");
        // Bytes that are no UTF-8 become U+FFFD and never take the line's end with them.
        ini.WriteAll({{"moji", "fontfamily", "\xFF\xE3\x81"}, {"moji", "size", "16"}});
        // FF gives one replacement character and the cut-off sequence E3 81 gives one more, hence
        // two.
        EXPECT_EQ(file(), utf16(u"[moji]\r\nfontfamily=\uFFFD\uFFFD\r\nstyle=fsBold\r\n"
                                u"size=16\r\n",
                                be));
    }
}

TEST_F(IniFileTest, AnOddLastByteOfAUtf16FileIsKeptAsAReplacementCharacter) {
    for (bool be : {false, true}) {
        SCOPED_TRACE(be ? "UTF-16BE" : "UTF-16LE");
        // The added byte is half a unit, and the text before it has no line end. The read must not
        // drop the byte, and the write must end the line before it adds style.
        file() = utf16(u"[moji]\r\nfontfamily=A", be) + "\x41";
        EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "A\uFFFD");
        ini.WriteString("moji", "style", "fsBold");
        EXPECT_EQ(file(), utf16(u"[moji]\r\nfontfamily=A\uFFFD\r\nstyle=fsBold\r\n", be));
    }
}

TEST_F(IniFileTest, ANulEndsANameOrAValue) {
    using namespace std::string_literals;
    // The s suffix keeps the whole literal; without it the string would stop at its first NUL.
    file() = "[sasi]\r\ncolor\0junk=12\r\n[moji]\r\nfontfamily=Ab\0cd\r\nsize= \"8\0\"\r\n"s;
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 0), 12);
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "Ab");
    EXPECT_EQ(ini.ReadString("moji", "size", ""), "\"8"); // no closing quote before the NUL
    // A write keeps the other lines' bytes, NULs included; the key it updates is
    // written by its name, which ends at the NUL.
    ini.WriteInteger("sasi", "color", 13);
    // The fontfamily line keeps the bytes "cd" after its NUL although a read returns only "Ab",
    // while "junk" is gone because its line was rewritten.
    EXPECT_EQ(file(), "[sasi]\r\ncolor=13\r\n[moji]\r\nfontfamily=Ab\0cd\r\nsize= \"8\0\"\r\n"s);
    // A value written with a NUL ends there.
    ini.WriteString("moji", "style", "fsBold\0fsItalic"s);
    EXPECT_EQ(ini.ReadString("moji", "style", ""), "fsBold");
}

TEST_F(IniFileTest, LongValuesAreReadAsTheirFirst2047Characters) {
    ini.WriteString("moji", "fontfamily", std::string(5000, 'a'));
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", "").size(), 2047u);
    std::string japanese;
    for (int i = 0; i < 3000; ++i)
        japanese += "字";
    ini.WriteString("moji", "fontfamily", japanese);
    // The limit counts characters, not bytes: each of these takes three bytes in UTF-8, so 6141
    // bytes come back. A cut after 2047 bytes would fall inside a character, as 2047 is not a
    // multiple of three.
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", "").size(), 2047u * 3);
}

// The loop at the end compares lengths: a reason with words of its own must give a longer text
// than Unknown, which has none. It runs up to InUse, so a reason numbered after that one needs the
// bound moved.
TEST(WriteReport, NamesTheFileAndTheReasonInPlainWords) {
    EXPECT_EQ(qm::texts::cannotWrite("/h/q.ini", qm::WriteFailure::DiskFull),
              "/h/q.ini に書き込めません（ディスクに空きがありません）");
    EXPECT_EQ(qm::texts::cannotWrite("/h/q.ini", qm::WriteFailure::TooLarge),
              "/h/q.ini に書き込めません（ファイルが 64 MiB を超えています）");
    EXPECT_EQ(qm::texts::cannotWrite("/h/q.ini", qm::WriteFailure::Unknown),
              "/h/q.ini に書き込めません");
    // Every reason has its words.
    for (int i = 1; i <= int(qm::WriteFailure::InUse); ++i)
        EXPECT_GT(qm::texts::cannotWrite("f", qm::WriteFailure(i)).size(),
                  qm::texts::cannotWrite("f", qm::WriteFailure::Unknown).size())
            << i;
}

TEST_F(IniFileTest, AFileTooLargeToReadIsNotReplacedAndSaysSo) {
    // The two real lines put the file 16 bytes over the limit. The store in memory has no limit
    // and returns everything, so the refusal comes from IniFile.
    file() = "[moji]\r\nsize=1\r\n" + std::string(qm::kMaxIniFileBytes, 'x');
    try {
        ini.WriteString("moji", "size", "2");
        FAIL() << "written";
    } catch (const qm::IniWriteError& e) {
        EXPECT_EQ(e.why(), qm::WriteFailure::TooLarge);
    }
    // The file is still too large, but its bytes are no longer handed over, so the reason changes
    // to Unreadable.
    store.unreadable = true;
    try {
        ini.WriteString("moji", "size", "2");
        FAIL() << "written";
    } catch (const qm::IniWriteError& e) {
        EXPECT_EQ(e.why(), qm::WriteFailure::Unreadable);
    }
}

TEST_F(IniFileTest, AnUnreadableFileGivesDefaultsAndIsNeverOverwritten) {
    file() = "[sasi]\r\ncolor=1\r\n";
    store.unreadable = true;
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 5), 5);
    EXPECT_THROW(ini.WriteInteger("sasi", "color", 2), qm::IniWriteError);
    store.unreadable = false;
    EXPECT_EQ(file(), "[sasi]\r\ncolor=1\r\n");
    // The read works again and only the replacement fails, so the path checked below is the one
    // the store put into its error.
    store.failWrites = true;
    try {
        ini.WriteInteger("sasi", "color", 2);
        FAIL();
    } catch (const qm::IniWriteError& e) {
        EXPECT_EQ(e.path(), "/x/Quillmark.ini");
    }
}

TEST(IniText, Utf8Validation) {
    EXPECT_TRUE(qm::validUtf8("plain ascii"));
    EXPECT_TRUE(qm::validUtf8("游ゴシック 𝄞"));
    // E9 announces a sequence of three bytes, but the t after it is no continuation byte.
    EXPECT_FALSE(qm::validUtf8("\xE9t\xE9"));
    // These two bytes would decode to U+002F, which has a form of one byte.
    EXPECT_FALSE(qm::validUtf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(qm::validUtf8("\xED\xA0\x80"));     // a surrogate
    EXPECT_FALSE(qm::validUtf8("\xE6\xB8"));         // cut short
    // These bytes would decode to U+110000, one past the last code point.
    EXPECT_FALSE(qm::validUtf8("\xF4\x90\x80\x80")); // beyond U+10FFFF
}

TEST(SettingsPath, TheExecutablesFolderAndNameWithIni) {
    struct Case {
        const char* exe;
        // Chooses the path rules. With true a backslash or a drive's colon ends the folder part;
        // with false a colon is an ordinary character, as in "/opt/a:b".
        bool windows;
        const char* ini;
    };
    // Only the last dot of the file name starts the extension: "my.ruler.exe" becomes
    // "my.ruler.ini". A dot in a folder's name does not count, so "C:\my.tools\Quillmark" just
    // gets ".ini" added.
    const Case cases[] = {{"C:\\Tools\\Quillmark.exe", true, "C:\\Tools\\Quillmark.ini"},
                          {"C:Quillmark.exe", true, "C:Quillmark.ini"},
                          {"C:\\my.tools\\Quillmark", true, "C:\\my.tools\\Quillmark.ini"},
                          {"C:\\Tools\\my.ruler.exe", true, "C:\\Tools\\my.ruler.ini"},
                          {"/opt/quill/Quillmark", false, "/opt/quill/Quillmark.ini"},
                          {"/opt/quill.d/Quillmark", false, "/opt/quill.d/Quillmark.ini"},
                          {"/opt/a:b/Quillmark", false, "/opt/a:b/Quillmark.ini"}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::settingsPathFor(c.exe, c.windows), c.ini) << c.exe;
    // A path longer than any fixed buffer keeps its whole folder.
    const std::string deep = "/" + std::string(300, 'd') + "/Quillmark";
    EXPECT_EQ(qm::settingsPathFor(deep, false), deep + ".ini");
}

} // namespace
