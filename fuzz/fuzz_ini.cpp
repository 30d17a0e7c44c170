// The settings file's reader and writer on any bytes: nothing may crash, what a write
// leaves must read back as written, and a close's settings are one replacement.
#include "ini_file.h"
#include "settings_io.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
struct OneFile : qm::FileStore {
    std::string bytes;
    int replacements = 0;
    qm::FileRead read(const std::string&) override { return {qm::FileRead::Ok, bytes}; }
    void replace(const std::string&, const std::string& b) override {
        bytes = b;
        ++replacements;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OneFile store;
    store.bytes.assign(reinterpret_cast<const char*>(data), size);
    qm::IniFile ini("Quillmark.ini", store);
    for (const char* key : {"color", "fontfamily", "size", "style"}) {
        (void)ini.ReadString("moji", key, "d");
        (void)ini.ReadInteger("sasi", key, 0);
    }
    ini.WriteInteger("sasi", "color", -5374161);
    ini.WriteString("moji", "fontfamily", "Family\r\nsize=1");
    if (ini.ReadInteger("sasi", "color", 0) != -5374161) std::abort();
    if (ini.ReadString("moji", "fontfamily", "") != "Familysize=1") std::abort();

    // The close's write over the same bytes, with a family taken from the input.
    store.bytes.assign(reinterpret_cast<const char*>(data), size);
    store.replacements = 0;
    qm::FontDesc font;
    font.family.assign(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 12));
    font.size = 16;
    font.style = qm::fsBold;
    qm::writeSettings(ini, 0xFF0000FFu, 0xFFFF0000u, font);
    if (store.replacements != 1) std::abort();
    const qm::LoadedSettings back = qm::readSettings(ini);
    if (back.sasiIro != 0xFF0000FFu || back.mojIro != 0xFFFF0000u || back.font.size != 16 ||
        back.font.style != qm::fsBold)
        std::abort();
    return 0;
}
