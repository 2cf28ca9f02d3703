#include "ui/pixelinfo/PixelChain.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

#include "engine/model/image_object.h"
#include "ui/core/screen_placement.h"
#include "ui/pixelinfo/PixelWindow.h"

namespace {

// Moves a frameless window while the left button is held after a press on one of its handles: by
// hand, or through the window system where only it can move a window (PixelChain::systemMove). A
// press only waits: the move begins once the pointer has gone the drag distance with the button
// still held, so that a tap (press and release at once) moves nothing and leaves nothing following
// the pointer. Where the background also answers a click, a press on it released where it was is
// the click.
class DragFilter : public QObject {
public:
    explicit DragFilter(QWidget* window) : QObject(window), window_(window) {}
    std::function<void()> onBackgroundClick;

protected:
    bool eventFilter(QObject* target, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton) return false;
            // A press that a picture or button passed up to the window is not one on the background.
            if (target == window_ && window_->childAt(m->position().toPoint())) return false;
            offset_ = m->globalPosition().toPoint() - window_->pos();
            pressedAt_ = m->globalPosition().toPoint();
            pending_ = true;
            manual_ = false;
            onBackground_ = target == window_ && onBackgroundClick;
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            // A move without the button is after a release this window never saw: nothing drags.
            if (!(m->buttons() & Qt::LeftButton)) {
                pending_ = manual_ = false;
                return false;
            }
            if (pending_) {
                if ((m->globalPosition().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
                    return true;
                pending_ = false;
                // The handle stays under the pointer as it was pressed: the window catches up with
                // the drag distance, then follows.
                window_->move(m->globalPosition().toPoint() - offset_);
                startMove();
                return true;
            }
            if (!manual_) return false;
            window_->move(m->globalPosition().toPoint() - offset_);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
            if (pending_) {
                pending_ = false;
                if (onBackground_ && onBackgroundClick) onBackgroundClick();
                return true;
            }
            if (!manual_) return false;
            manual_ = false;
            return true;
        }
        default: return false;
        }
    }

private:
    void startMove()
    {
        QWindow* handle = window_->windowHandle();
        if (handle && PixelChain::systemMove && PixelChain::systemMove(handle)) return;
        manual_ = true;
    }

    QWidget* window_;
    bool manual_ = false;
    bool pending_ = false;
    bool onBackground_ = false;
    QPoint offset_, pressedAt_;
};

DragFilter* dragFilterOf(QWidget* window)
{
    // One filter per window, found among its children (the class has no meta-object of its own).
    for (QObject* c : window->children())
        if (auto* f = dynamic_cast<DragFilter*>(c)) return f;
    return new DragFilter(window);
}

struct StepInfo {
    const char* form;
    const char* title;
    const char* next;
    int buttonWidth, hideWidth;
};
const StepInfo kSteps[PixelChain::StepCount] = {
    {sv::kWindow1, "Параметры в выбранном пикселе", "Ко 2 окну параметров", 137, 105},
    {sv::kWindow2, "Форма поляризационного эллипса", "К 3 окну параметров", 137, 105},
    {sv::kWindow2B, "Эллипс состояния вне шара Пуанкаре", "К 3 окну параметров", 137, 105},
    {sv::kWindow3, "Интенсивности", "К 4 окну параметров", 145, 113},
    {sv::kWindow4, "Состояние на сфере Пуанкаре", "К 5 окну параметров", 145, 113},
    {sv::kWindow5, "Комплексная поляризационная переменная", "К 6 окну параметров", 137, 105},
    {sv::kWindow6, "Эллипсометрические углы", "К 1 окну параметров", 145, 113},
};

PixelChain::Step defaultNext(PixelChain::Step s)
{
    switch (s) {
    case PixelChain::Window1: return PixelChain::Window2;
    case PixelChain::Window2: return PixelChain::Window3;
    case PixelChain::Window2B: return PixelChain::Window3;
    case PixelChain::Window3: return PixelChain::Window4;
    case PixelChain::Window4: return PixelChain::Window5;
    case PixelChain::Window5: return PixelChain::Window6;
    default: return PixelChain::Window1;
    }
}

}  // namespace

void makeDragHandle(QWidget* handle, QWidget* window) { handle->installEventFilter(dragFilterOf(window)); }

void makeClickableBackground(QWidget* window, std::function<void()> onClick)
{
    DragFilter* filter = dragFilterOf(window);
    filter->onBackgroundClick = std::move(onClick);
    window->installEventFilter(filter);
}

std::function<bool(QWindow*)> PixelChain::systemMove = [](QWindow* window) {
    // Under X11 the program places its windows itself, and the pressed window keeps the pointer
    // until the release, which the program sees: moved by hand, the window stops at that release.
    // The window manager's move would take the pointer some moments after it is asked for, and a
    // drag let go meanwhile (a quick flick) would leave the window following the pointer.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return false;
    return window->startSystemMove();
};

PixelChain::PixelChain(QObject* parent) : QObject(parent) {}

PixelChain::~PixelChain()
{
    for (Entry& e : entries_) delete e.window.data();
}

void PixelChain::registerWindow(Step step, QWidget* window, std::function<void(const sv::PixelReport&)> render,
                                std::function<Step(const sv::PixelReport&)> next)
{
    delete entries_[step].window.data();  // a stand-in page gives way to the real window
    entries_[step] = Entry{window, std::move(render), std::move(next)};
    if (auto* pw = qobject_cast<PixelWindow*>(window)) connectWindow(step, pw);
}

void PixelChain::connectWindow(Step step, PixelWindow* w)
{
    connect(w, &PixelWindow::nextRequested, this, [this, step] { stepFrom(step); });
    connect(w, &PixelWindow::hideRequested, this, [w] { w->hide(); });
}

QWidget* PixelChain::window(Step step)
{
    if (!entries_[step].window) standIn(step);
    return entries_[step].window;
}

QWidget* PixelChain::standIn(Step step)
{
    const StepInfo& info = kSteps[step];
    auto* w = new PixelWindow(QString::fromLatin1(info.form), QString::fromUtf8(info.next), info.buttonWidth,
                              info.hideWidth);
    auto* title = w->addLabel("Label1", QString::fromUtf8(info.title), 24, 40, 400, 20, Qt::AlignHCenter,
                              PixelWindow::Large);
    w->addLabel("StandInNote", QStringLiteral("Содержание этого окна будет добавлено позже."), 24, 200, 400, 40,
                Qt::AlignHCenter);
    makeDragHandle(title, w);
    entries_[step] = Entry{w, {}, {}};
    connectWindow(step, w);
    return w;
}

bool PixelChain::setPixel(const sv::ImageObject& object, const sv::PixelReportOptions& options, int objectIndex)
{
    report_ = sv::pixelReport(object, options);
    objectIndex_ = report_ ? objectIndex : 0;
    if (!report_) return false;
    // Every window of the chain gets the pixel's values now, shown or not, so each one reads the
    // same pixel when the user reaches it.
    for (int s = 0; s < StepCount; ++s)
        if (entries_[s].window && entries_[s].render) entries_[s].render(*report_);
    return true;
}

void PixelChain::open(std::optional<QPoint> topLeft, bool modal)
{
    if (!report_) return;
    hideAll();
    modal_ = modal;
    QWidget* w1 = window(Window1);
    // Beside the pointer, but never with its buttons below the edge of the screen.
    if (topLeft) moveOnScreen(w1, *topLeft);
    show(Window1);
}

void PixelChain::hideAll()
{
    for (Entry& e : entries_)
        if (e.window) e.window->hide();
}

bool PixelChain::anyVisible() const
{
    for (const Entry& e : entries_)
        if (e.window && e.window->isVisible()) return true;
    return false;
}

PixelChain::Step PixelChain::visibleStep() const
{
    for (int s = 0; s < StepCount; ++s)
        if (entries_[s].window && entries_[s].window->isVisible()) return static_cast<Step>(s);
    return StepCount;
}

void PixelChain::stepFrom(Step step)
{
    QWidget* current = window(step);
    current->hide();
    const Entry& e = entries_[step];
    const Step next = (e.next && report_) ? e.next(*report_) : defaultNext(step);
    show(next);
}

void PixelChain::setBlinkColour(const QColor& c)
{
    // Window 2B keeps its own marker colour.
    for (int s = 0; s < StepCount; ++s) {
        if (s == Window2B) continue;
        if (auto* pw = qobject_cast<PixelWindow*>(window(static_cast<Step>(s)))) pw->setFrameColour(c);
    }
}

void PixelChain::show(Step step)
{
    QWidget* w = window(step);
    if (step != Window1) w->move(window(Window1)->pos());
    if (report_ && entries_[step].render) entries_[step].render(*report_);
    w->setWindowModality(modal_ ? Qt::ApplicationModal : Qt::NonModal);
    w->show();
    w->raise();
    w->activateWindow();
}
