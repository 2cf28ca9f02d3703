#pragma once
// The chain of pixel windows: 1 → 2 → (2B when the ellipse is imaginary) → 3 → 4 → 5 → 6 → 1.
// One window of the chain is visible at a time; a step hides the current window and shows the
// next one application-modal at window 1's place, without nesting event loops, so hiding any
// window simply ends the chain and going round adds no depth.
//
// Windows register themselves with a function that renders the current report into them and a
// function that names the next step (window 2 branches). The report is computed once when
// window 1 is opened for a pixel, never when a window merely gets the focus back.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "engine/pixelinfo/pixel_report.h"

namespace sv { struct ImageObject; }
class QWindow;
class PixelWindow;

class PixelChain : public QObject {
    Q_OBJECT
public:
    enum Step { Window1, Window2, Window2B, Window3, Window4, Window5, Window6, StepCount };

    struct Entry {
        QPointer<QWidget> window;
        std::function<void(const sv::PixelReport&)> render;  // fills the window from the report
        std::function<Step(const sv::PixelReport&)> next;    // the step its "next" control leads to
    };

    explicit PixelChain(QObject* parent = nullptr);
    ~PixelChain() override;

    // Asks the window system to move a window with the pointer, as a drag by a label begins: true
    // when it takes the move; false where the program moves the window by hand (under X11, and
    // where the window system offers no move). Tests may put a stand-in window manager in its place.
    static std::function<bool(QWindow*)> systemMove;

    // The registered window of a step. Unregistered steps show a stand-in page.
    void registerWindow(Step step, QWidget* window, std::function<void(const sv::PixelReport&)> render,
                        std::function<Step(const sv::PixelReport&)> next);
    QWidget* window(Step step);

    // Recomputes the report for the object's chosen point; false (and nothing opened) when the
    // object has no table or the point lies outside it. `objectIndex` (1..10) names the object in
    // the session: the windows that read or change its settings (window 6's angle) act on that
    // one, whichever object is brought to the front meanwhile; 0 for an object of no session.
    bool setPixel(const sv::ImageObject& object, const sv::PixelReportOptions& options, int objectIndex = 0);
    const std::optional<sv::PixelReport>& report() const { return report_; }
    // The object of the report's pixel, as setPixel named it.
    int objectIndex() const { return objectIndex_; }

    // Shows window 1 for the current report, at `topLeft` when given (moved up or left as far as
    // it must to lie on the screen): application-modal from the main window's button and the map,
    // modeless while a button is held on the result window.
    void open(std::optional<QPoint> topLeft = std::nullopt, bool modal = true);
    // Hides whichever window of the chain is shown.
    void hideAll();
    bool anyVisible() const;
    Step visibleStep() const;  // StepCount when none is shown
    // The main window's blink colour on the marker of windows 1 to 6.
    void setBlinkColour(const QColor& c);
    // The step of a window: hides it and shows the next one at window 1's place.
    void stepFrom(Step step);

private:
    void show(Step step);
    QWidget* standIn(Step step);
    void connectWindow(Step step, PixelWindow* w);

    std::array<Entry, StepCount> entries_;
    std::optional<sv::PixelReport> report_;
    int objectIndex_ = 0;
    bool modal_ = true;
};

// Lets a frameless window be dragged by a left press on `w` (its background or a label): moved by
// hand, or by the window system where only it can move a window. The move begins once the pointer
// has gone the drag distance with the button held, and ends at the release; a tap moves nothing.
void makeDragHandle(QWidget* handle, QWidget* window);
// Lets a left click on the window's background (a press released without moving) run `onClick`,
// while a press that moves still drags the window.
void makeClickableBackground(QWidget* window, std::function<void()> onClick);
