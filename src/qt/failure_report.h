// One road from a failure in an event handler to the user: a message box with the
// message. No exception ever passes through Qt's event loop.
#pragma once

#include "catalogue.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

namespace qm {

// A failure with a user text (UTF-8 via QString).
class Failure : public std::runtime_error {
  public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString()), text_(message) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

// The report's text: the message, with "." appended when its last character's code
// is above that of ".".
QString reportText(const QString& message);

// Shows the report (a message box by default). Tests put their own sink here.
using FailureSink = std::function<void(const QString& text)>;
void setFailureSink(FailureSink sink);
void reportFailure(const QString& message);

QString failureMessage(const std::exception& e);

// Asks a yes/no question (a message box by default; tests answer through the sink).
using QuestionSink = std::function<bool(const QString& question)>;
void setQuestionSink(QuestionSink sink);
bool askYesNo(const QString& question);

// Runs a handler body; a failure in it is reported and the event loop goes on.
template <class F> void guarded(F&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        reportFailure(failureMessage(e));
    } catch (...) {
        reportFailure(QString::fromUtf8(texts::text(texts::Id::UnknownError)));
    }
}

// Connects a signal to a handler body whose failures are reported.
template <class Sender, class Signal, class Body>
void connectGuarded(Sender* sender, Signal signal, QObject* context, Body body) {
    QObject::connect(sender, signal, context, [body] { guarded(body); });
}

// Runs a body whose failures are discarded on purpose (the colour hooks and the
// ruler's first show).
template <class F> void swallowed(F&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

} // namespace qm
