// The settings file's [unit] section and the typed lengths of a calibration on any
// bytes: nothing may crash, and whatever a close writes must read back as it was
// (the unit, a name the program does not know, every calibration, whatever the
// monitor's name).
#include "ini_file.h"
#include "units.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
struct OneFile : qm::FileStore {
    std::string bytes;
    qm::FileRead read(const std::string&) override { return {qm::FileRead::Ok, bytes}; }
    void replace(const std::string&, const std::string& b) override { bytes = b; }
};

qm::UnitSettings readBack(OneFile& store) {
    qm::IniFile ini("Quillmark.ini", store);
    qm::UnitSettings u;
    u.read(ini);
    return u;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    OneFile store;
    store.bytes = input;
    qm::UnitChoice choice;
    choice.settings = readBack(store);

    // A monitor named by the input's first bytes, calibrated with the text after them.
    const std::size_t cut = input.empty() ? 0 : std::size_t(data[0]) % (input.size() + 1);
    // The system hands monitor names over as text: bytes that are no UTF-8 are none.
    std::string name = input.substr(0, cut);
    if (!qm::validUtf8(name)) name = qm::latin1ToUtf8(name);
    qm::MonitorInfo m{name, "", 1920, 1080, 1, 0};
    choice.setMonitor(m);
    (void)choice.status();
    const bool calibrated = choice.calibrateWith(300.96f, input.substr(cut), ",");
    const auto before = choice.settings.calibrationOf(m);
    if (calibrated != choice.calibrated() && calibrated) std::abort();

    store.bytes = input;
    {
        qm::IniFile ini("Quillmark.ini", store);
        ini.WriteAll(choice.settings.entries());
    }
    const qm::UnitSettings back = readBack(store);
    if (choice.settings.chosen && back.unit != choice.settings.unit) std::abort();
    if (calibrated && back.calibrationOf(m) != before) std::abort();
    // A name the program does not know stays what it reads as, close after close.
    {
        qm::IniFile ini("Quillmark.ini", store);
        ini.WriteAll(back.entries());
    }
    if (readBack(store).unreadName != back.unreadName) std::abort();
    return 0;
}
