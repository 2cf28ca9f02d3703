/*
 * Runs every event's handler inside a catch for failed allocations, so that running out of memory
 * ends one command and queues a message.
 */
#include "ui/core/guarded_application.h"

#include <QTimer>
#include <new>

#include "engine/core/memory_need.h"
#include "ui/core/background_work.h"

QString GuardedApplication::interruptedText()
{
    return QStringLiteral("Не хватило памяти: команда прервана. Остальные объекты и окна остались.");
}

bool GuardedApplication::deliverGuarded(QObject* receiver, QEvent* event)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return false;
    try {
        // Named with its class, because a plain notify() would be the override, which calls this
        // function again without end.
        return app->QApplication::notify(receiver, event);
    } catch (const sv::OutOfMemory& e) {
        // A refusal that knows its object says what the object needs.
        const QString text = QString::fromStdString(e.what());
        // The lambda holds its own copy of the text: `e` is gone when the timer fires.
        QTimer::singleShot(0, app, [text] { BackgroundWork::refuse(QApplication::activeWindow(), text); });
    } catch (const std::bad_alloc&) {
        QTimer::singleShot(0, app, [] { BackgroundWork::refuse(QApplication::activeWindow(), interruptedText()); });
    }
    return false;
}
