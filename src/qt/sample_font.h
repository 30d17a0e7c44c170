// Between the core's font description and QFont. Sizes are logical units (pixels at
// 96 DPI), as the settings file stores them; Qt wants points.
#pragma once

#include "font_desc.h"

#include <QFont>

namespace qm {

FontDesc fromQFont(const QFont& f);
float fontSize(const QFont& f);
void setFontSize(QFont& f, float size);
// The font to draw `f` with: `f` itself when its family is installed, else `f` with the
// family the system would fall back to. Qt finds a family that is not installed by
// checking every fallback the system offers against every installed family, which
// takes a noticeable part of a second on a machine with thousands of fonts; the
// system's own match is one cache look-up and gives the same family.
QFont drawingFont(const QFont& f);
// Copies family, size and style, leaving everything else of `to` as it is.
void copyFamilySizeStyle(const QFont& from, QFont& to);

} // namespace qm
