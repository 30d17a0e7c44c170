#include "sample_font.h"

#include "system_fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace qm {

namespace {
constexpr double kPointsPerUnit = 72.0 / 96.0;
} // namespace

float fontSize(const QFont& f) {
    return static_cast<float>(f.pointSizeF() / kPointsPerUnit);
}

// Zero, negative and NaN sizes, and those from a million up, all become 1 point.
void setFontSize(QFont& f, float size) {
    // Qt refuses sizes of 0 or less; keep the smallest it takes rather than fail.
    f.setPointSizeF(size > 0 && size < 1e6f ? double(size) * kPointsPerUnit : 1.0);
}

FontDesc fromQFont(const QFont& f) {
    FontDesc d;
    d.family = f.family().toStdString();
    d.size = fontSize(f);
    d.style = std::uint8_t((f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) |
                           (f.underline() ? fsUnderline : 0) | (f.strikeOut() ? fsStrikeOut : 0));
    return d;
}

QFont drawingFont(const QFont& f) {
    // Asked at every repaint and every move of a drag, for the sample and the handle's
    // label: the fonts last asked for are answered without a look-up or a new font.
    struct Drawn {
        bool kept = false;
        QFont asked, given;
    };
    static Drawn last[2];
    static int older = 0;
    for (const Drawn& d : last)
        if (d.kept && d.asked == f) return d.given;
    static QHash<QString, QString> drawn; // family asked for -> family drawn
    const QString family = f.family();
    auto it = drawn.constFind(family);
    if (it == drawn.constEnd()) {
        QString use = family;
        if (!QFontDatabase::hasFamily(family)) {
            const std::string match = matchingFamily(family.toStdString());
            if (!match.empty()) use = QString::fromStdString(match);
        }
        it = drawn.insert(family, use);
    }
    QFont given = f;
    if (*it != family) given.setFamily(*it);
    last[older] = {true, f, given};
    older = 1 - older;
    return given;
}

void copyFamilySizeStyle(const QFont& from, QFont& to) {
    to.setFamily(from.family());
    to.setPointSizeF(from.pointSizeF());
    to.setBold(from.bold());
    to.setItalic(from.italic());
    to.setUnderline(from.underline());
    to.setStrikeOut(from.strikeOut());
}

} // namespace qm
