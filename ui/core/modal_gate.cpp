#include "ui/core/modal_gate.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "ui/core/modal.h"

namespace modal {

namespace {

int g_scopes = 0;

struct Waiting {
    QPointer<QObject> context;
    bool hadContext = false;
    std::function<void()> go;
};

// The completions held back, oldest first, and the timer that looks for the dialogs' end.
struct Gate {
    std::deque<Waiting> queue;
    QTimer* timer = nullptr;
};

Gate& gate()
{
    static Gate g;
    return g;
}

void release()
{
    Gate& g = gate();
    // Each completion may open a dialog in turn: the next one then waits for that one as well.
    while (!g.queue.empty() && !dialogOpen()) {
        Waiting w = std::move(g.queue.front());
        g.queue.pop_front();
        if (w.hadContext && !w.context) continue;
        if (w.go) w.go();
    }
    if (g.queue.empty() && g.timer) g.timer->stop();
}

}  // namespace

Scope::Scope() { ++g_scopes; }

Scope::~Scope()
{
    --g_scopes;
    // What waited for this dialog goes on from the event loop, once the dialog's caller has
    // returned.
    if (g_scopes == 0 && gate().timer && !gate().queue.empty()) gate().timer->start();
}

bool dialogOpen()
{
    if (g_scopes > 0) return true;
    if (nonBlocking()) return false;
    QWidget* m = QApplication::activeModalWidget();
    return m && m->isVisible();
}

void whenNoDialog(QObject* context, std::function<void()> go)
{
    Gate& g = gate();
    if (g.queue.empty() && !dialogOpen()) {
        if (go) go();
        return;
    }
    g.queue.push_back({context, context != nullptr, std::move(go)});
    if (!g.timer) {
        g.timer = new QTimer(qApp);
        g.timer->setInterval(50);
        QObject::connect(g.timer, &QTimer::timeout, [] { release(); });
    }
    g.timer->start();
}

int waitingCount() { return static_cast<int>(gate().queue.size()); }

}  // namespace modal
