#pragma once
// In the widget tests an exception that a handler lets out to the guard over
// every event fails the running test, with the exception's text. A test that
// means a handler to throw says so with one of these: for its life, such
// exceptions are recorded instead, and it fails the test when none came.
#include <QString>
#include <QStringList>

class ExpectHandlerException {
public:
    ExpectHandlerException();
    ~ExpectHandlerException();
    ExpectHandlerException(const ExpectHandlerException &) = delete;
    ExpectHandlerException &operator=(const ExpectHandlerException &) = delete;

    // What reached the guard so far, as the error box reads.
    const QStringList &texts() const { return texts_; }

private:
    friend void noteHandlerException(const QString &);
    ExpectHandlerException *outer_;
    QStringList texts_;
};

// Called by the widget tests' application for each exception its guard caught.
void noteHandlerException(const QString &boxText);
