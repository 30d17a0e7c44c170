#include "settings_location.h"

#include "exe_path.h"
#include "file_store.h"

namespace qm {

namespace {
std::string& overridePath() {
    static std::string p;
    return p;
}

// Owns its store, so the file can be handed around whole.
class OwnedIniFile : public IniFile {
  public:
    explicit OwnedIniFile(std::string path, std::unique_ptr<AtomicFileStore> store)
        : IniFile(std::move(path), *store, legacyToUtf8), store_(std::move(store)) {}

  private:
    std::unique_ptr<AtomicFileStore> store_;
};
} // namespace

std::string settingsPath() {
    if (!overridePath().empty()) return overridePath();
#ifdef _WIN32
    return settingsPathFor(executablePath(), true);
#else
    return settingsPathFor(executablePath(), false);
#endif
}

void setSettingsPathOverride(std::string path) {
    overridePath() = std::move(path);
}

std::unique_ptr<IniFile> openSettings() {
    auto store = std::make_unique<AtomicFileStore>();
    return std::make_unique<OwnedIniFile>(settingsPath(), std::move(store));
}

} // namespace qm
