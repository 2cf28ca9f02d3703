#include "ui/core/modal_gate.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <deque>

#include "ui/core/modal.h"

namespace modal {

namespace {

int g_scopes = 0;
int g_commandWaits = 0;

struct Waiting {
    QPointer<QObject> context;
    bool hadContext = false;
    const void* owner = nullptr;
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
    while (!g.queue.empty() && !completionsHeld()) {
        Waiting w = std::move(g.queue.front());
        g.queue.pop_front();
        if (w.hadContext && !w.context) continue;
        if (w.go) w.go();
    }
    if (g.queue.empty() && g.timer) g.timer->stop();
}

// What waited goes on from the event loop, once the dialog's caller or the waiting command has
// returned: a command that goes on with other work of its own holds it back again meanwhile.
void resume()
{
    if (gate().timer && !gate().queue.empty()) gate().timer->start();
}

}  // namespace

Scope::Scope() { ++g_scopes; }

Scope::~Scope()
{
    --g_scopes;
    if (g_scopes == 0) resume();
}

CommandWait::CommandWait() { ++g_commandWaits; }

CommandWait::~CommandWait()
{
    --g_commandWaits;
    if (g_commandWaits == 0) resume();
}

bool dialogOpen()
{
    if (g_scopes > 0) return true;
    if (nonBlocking()) return false;
    QWidget* m = QApplication::activeModalWidget();
    return m && m->isVisible();
}

bool completionsHeld() { return g_commandWaits > 0 || dialogOpen(); }

void whenNoDialog(QObject* context, std::function<void()> go, const void* owner)
{
    Gate& g = gate();
    if (g.queue.empty() && !completionsHeld()) {
        if (go) go();
        return;
    }
    g.queue.push_back({context, context != nullptr, owner, std::move(go)});
    if (!g.timer) {
        g.timer = new QTimer(qApp);
        g.timer->setInterval(50);
        QObject::connect(g.timer, &QTimer::timeout, [] { release(); });
    }
    g.timer->start();
}

void dropOwnedBy(const void* owner)
{
    if (!owner) return;
    auto& q = gate().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [owner](const Waiting& w) { return w.owner == owner; }), q.end());
}

int waitingCount() { return static_cast<int>(gate().queue.size()); }

}  // namespace modal
