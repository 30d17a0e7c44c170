/*
 * Shows failures and questions in modal boxes, or passes them to a sink when one is set, in which
 * case no box opens. An exception caught by guarded gets its text from failureMessage and is shown
 * by reportFailure. Setting an empty sink brings the boxes back.
 */
#include "failure_report.h"

#include "ruler_texts.h"

#include <QApplication>
#include <QMessageBox>

namespace qm {

namespace {
// A report or question belongs to the window the user is working in: it opens above
// that window and nothing else of the program can hide it.
QWidget* ownerInUse() {
    // A modal window comes first because it blocks input to the others. With no window in use, the
    // box opens without an owner.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (QWidget* w = QApplication::focusWidget()) return w->window();
    return nullptr;
}

FailureSink& sink() {
    static FailureSink s;
    return s;
}
} // namespace

QString reportText(const QString& message) {
    return QString::fromStdString(texts::reportText(message.toStdString()));
}

void setFailureSink(FailureSink s) {
    sink() = std::move(s);
}

void reportFailure(const QString& message) {
    const QString text = reportText(message);
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    ownerInUse());
    box.setObjectName(QStringLiteral("failureReport"));
    box.exec();
}

namespace {
QuestionSink& questionSink() {
    static QuestionSink s;
    return s;
}
} // namespace

void setQuestionSink(QuestionSink s) {
    questionSink() = std::move(s);
}

bool askYesNo(const QString& question) {
    if (questionSink()) return questionSink()(question);
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No, ownerInUse());
    box.setObjectName(QStringLiteral("question"));
    // Enter pressed in haste answers No, and closing the box counts as No too, since only Yes
    // returns true.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString failureMessage(const std::exception& e) {
    if (auto f = dynamic_cast<const Failure*>(&e)) return f->text();
    return QString::fromUtf8(e.what());
}

} // namespace qm
