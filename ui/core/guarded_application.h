#pragma once
// The program's application object: a command on the UI thread that runs out of memory ends with
// a message instead of ending the program. The long commands run through the work runner and are
// refused there with what their object needs; this is the last line for anything else that
// allocates on the UI thread, so that the other objects and windows go on.
#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override { return deliverGuarded(receiver, event); }

    // Delivers the event as QApplication does; a std::bad_alloc out of its handler is told to
    // the user (after the handler has unwound) and the event counts as not handled.
    static bool deliverGuarded(QObject* receiver, QEvent* event);
    // What the user reads then.
    static QString interruptedText();
};
