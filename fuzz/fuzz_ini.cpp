// The settings file's reader and writer on any bytes: nothing may crash, and what a
// write leaves must read back as written.
#include "ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
struct OneFile : qm::FileStore {
    std::string bytes;
    qm::FileRead read(const std::string&) override { return {qm::FileRead::Ok, bytes}; }
    void replace(const std::string&, const std::string& b) override { bytes = b; }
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
    return 0;
}
