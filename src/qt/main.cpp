// The program's entry: creates the ruler, settings and help windows in this order,
// shows the ruler and runs until the ruler closes.
#include "click_through.h"
#include "language_choice.h"
#include "outside_end.h"
#include "platform_choice.h"
#include "program.h"
#include "ruler_texts.h"
#include "sample_font.h"
#include "unit1.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>

namespace {
// Ends a start that has no display to run on: the reason on stderr and, in a Wayland
// session that can show one, in a box; status 1 rather than Qt's abort.
int noDisplay(int argc, char** argv, const qm::PlatformChoice& c) {
    std::fprintf(stderr, "%s\n", c.note.c_str());
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    if (c.tellWayland && !QDir(plugins).entryList({"libqwayland*"}).isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        QApplication app(argc, argv);
        qm::onTerminationSignals(&app, [](int) {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        QMessageBox::critical(nullptr, QStringLiteral("Quillmark"),
                              qm::ui::tr(qm::texts::Id::NeedsXWayland));
    }
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    qm::catchTerminationSignals();
    // "--language ja|en" for this run only; the choice in the settings file stays.
    const qm::LanguageOption language =
        qm::languageOption(std::vector<std::string>(argv, argv + argc));
    qm::setLanguageOption(language);
    qm::ui::useLanguage(language.language.value_or(qm::ui::systemLanguage()));
#ifdef Q_OS_LINUX
    const qm::PlatformChoice choice = qm::choosePlatform(
        std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (choice.fail) return noDisplay(argc, argv, choice);
    if (!choice.note.empty()) std::fprintf(stderr, "%s\n", choice.note.c_str());
    if (choice.platform) qputenv("QT_QPA_PLATFORM", choice.platform->c_str());
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setQuitOnLastWindowClosed(false); // only the ruler's close ends the program
    // The toolkit's default family is a generic name no font carries: the installed
    // family it stands for, so the windows' first texts need no search of every font.
    if (const QFont f = qm::drawingFont(QApplication::font()); f != QApplication::font())
        QApplication::setFont(f);
    if (qm::shapeExtensionMissing()) {
        std::fprintf(stderr, "%s\n", qm::texts::kNoShapeExtension);
        return 1;
    }

    // However the program ends, the settings are written: a termination signal takes
    // the close road without questions, a lost display writes them as the process
    // goes, and a session that saves its state gets them written at once. A signal
    // while the windows are made (a start-up report open) closes the report and ends
    // the program once they stand.
    static bool started = false, endAsked = false;
    qm::onTerminationSignals(&app, [](int) {
        if (started) {
            if (Form1) Form1->endWithoutQuestion();
            return;
        }
        endAsked = true;
        if (QWidget* report = QApplication::activeModalWidget()) report->close();
    });
    auto program = qm::createWindows();
    started = true;
    if (language.bad)
        std::fprintf(stderr, "quillmark: %s\n",
                     qm::texts::format1(qm::texts::Id::BadLanguage, *language.bad).c_str());
    if (endAsked) {
        Form1->writeBeforeExit();
        return 0;
    }
    qm::onProcessExit([] {
        if (Form1) Form1->writeBeforeExit();
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager&) {
        if (Form1) Form1->iniKakuQuietly();
    });
    Form1->show();
    return QApplication::exec();
}
