// Number texts in the user's locale.
#pragma once

#include <QString>

namespace qm::ui {

QString decimalSeparator();
QString shortAngle(float kakudo); // what the handle shows
QString longAngle(float kakudo);  // what the settings window shows

} // namespace qm::ui
