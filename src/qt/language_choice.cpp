#include "language_choice.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <memory>

namespace qm::ui {

namespace {
// Qt's own translations for the toolkit's texts, from the system's package where it
// is installed; English needs none.
std::unique_ptr<QTranslator>& toolkit() {
    static std::unique_ptr<QTranslator> t;
    return t;
}
} // namespace

Language systemLanguage() {
#ifdef Q_OS_WIN
    // The user's UI language, as every Windows program follows it.
    const QStringList ui = QLocale::system().uiLanguages();
    if (!ui.isEmpty())
        return languageOfLocale(ui.front().toStdString()).value_or(Language::Japanese);
#endif
    return languageOfEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

void useLanguage(Language l) {
    texts::setLanguage(l);
    if (!QCoreApplication::instance()) return;
    if (toolkit()) {
        QCoreApplication::removeTranslator(toolkit().get());
        toolkit().reset();
    }
    if (l == Language::Japanese) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QStringLiteral("qtbase_ja"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(t.get()))
            toolkit() = std::move(t);
    }
}

QString tr(texts::Id id) {
    return QString::fromUtf8(texts::text(id));
}

} // namespace qm::ui
