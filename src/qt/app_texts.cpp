/*
 * Hands the default locale's decimal separator to the core's angle formatters, asking for it on
 * each call so that a changed default takes effect.
 */
#include "app_texts.h"

#include "number_text.h"

#include <QLocale>

namespace qm::ui {

QString decimalSeparator() {
    return QLocale().decimalPoint();
}

QString shortAngle(float kakudo) {
    return QString::fromStdString(qm::shortAngleText(kakudo, decimalSeparator().toStdString()));
}

QString longAngle(float kakudo) {
    return QString::fromStdString(qm::longAngleText(kakudo, decimalSeparator().toStdString()));
}

} // namespace qm::ui
