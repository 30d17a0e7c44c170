/*
 * Converts a UTF-8 settings path to a QString with the platform's separators.
 */
#include "settings_file.h"

#include <QDir>

namespace qm {

QString displayPath(const std::string& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

} // namespace qm
