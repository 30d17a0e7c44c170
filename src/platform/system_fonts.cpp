#include "system_fonts.h"

#ifdef _WIN32
#include "wide_text.h"
#endif

#include "font_names.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#endif

namespace qm {

TPlatformExtensions& PlatformExtensions() {
    static TPlatformExtensions instance;
    return instance;
}

#ifdef _WIN32

namespace {

// Whole names of the same length, equal without regard to case in the user's locale.
bool sameNameInUserLocale(std::string_view a, std::string_view b) {
    const std::wstring wa = wideText(a), wb = wideText(b);
    if (wa.size() != wb.size()) return false;
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.data(), int(wa.size()),
                          wb.data(), int(wb.size())) == CSTR_EQUAL;
}

// A key that is equal exactly when sameNameInUserLocale holds: the length, then the
// locale's sort key ignoring case (equal sort keys are what CompareString calls equal).
std::string nameKeyInUserLocale(std::string_view name) {
    const std::wstring w = wideText(name);
    std::string key = std::to_string(w.size()) + ":";
    if (w.empty()) return key;
    const int n = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, w.data(),
                               int(w.size()), nullptr, 0);
    if (n <= 0) return key + utf8Text(w); // no sort key: the name itself
    std::string sortKey(std::size_t(n), '\0');
    LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, w.data(), int(w.size()),
                 reinterpret_cast<LPWSTR>(sortKey.data()), n);
    return key + sortKey;
}

int CALLBACK fontRecord(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM list) {
    int len = 0;
    while (len < LF_FACESIZE && lf->lfFaceName[len] != 0)
        ++len;
    reinterpret_cast<FontRecordList*>(list)->add(
        utf8Text(std::wstring_view(lf->lfFaceName, std::size_t(len))));
    return 1; // go on
}

} // namespace

FontRecordList userLocaleFontRecords() {
    return FontRecordList(sameNameInUserLocale, nameKeyInUserLocale);
}

void TPlatformExtensions::GetSystemFonts(std::vector<std::string>& FontList) {
    HDC dc = GetDC(nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET; // every family in every character set
    FontRecordList records = userLocaleFontRecords();
    records.startWith(FontList);
    EnumFontFamiliesExW(dc, &lf, reinterpret_cast<FONTENUMPROCW>(fontRecord),
                        reinterpret_cast<LPARAM>(&records), 0);
    ReleaseDC(nullptr, dc);
    FontList = records.names();
}

#else

void TPlatformExtensions::GetSystemFonts(std::vector<std::string>& FontList) {
    if (!FcInit()) return;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                    FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects) return;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    if (!fonts) return;
    std::vector<std::string> records;
    records.reserve(std::size_t(fonts->nfont));
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // A pattern that carries several family names (localised ones) gives its first.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            records.emplace_back(reinterpret_cast<const char*>(family));
    }
    // fontconfig yields one record per font file in no useful order; ordered by name,
    // a family's records come back to back, as GDI gives them, and the rule folds them.
    std::sort(records.begin(), records.end());
    FontRecordList list;
    list.startWith(FontList);
    for (const auto& r : records)
        list.add(r);
    FontList = list.names();
}

std::string matchingFamily(const std::string& family) {
    if (!FcInit()) return {};
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                    FcPatternDestroy);
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY,
                                        reinterpret_cast<const FcChar8*>(family.c_str())))
        return {};
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
    FcChar8* name = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch || !name)
        return {};
    return reinterpret_cast<const char*>(name);
}

#endif

} // namespace qm
