// Between the core's font description and QFont. Sizes are logical units (pixels at
// 96 DPI), as the settings file stores them; Qt wants points.
#pragma once

#include "font_desc.h"

#include <QFont>

namespace qm {

FontDesc fromQFont(const QFont& f);
float fontSize(const QFont& f);
void setFontSize(QFont& f, float size);
// Copies family, size and style, leaving everything else of `to` as it is.
void copyFamilySizeStyle(const QFont& from, QFont& to);

} // namespace qm
