#include "ui/app/commands/MainMapDrawing.h"

#include <QCheckBox>
#include <QPainter>
#include <QTimer>

#include "engine/maps/display_modes.h"
#include "engine/maps/ellipsometry.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/result_window_return.h"
#include "ui/core/background_work.h"
#include "ui/core/input_hold.h"
#include "ui/core/modal_gate.h"
#include "ui/result/FormChildResult.h"

MainMapDrawing& MainMapDrawing::of(MDIForm1& main)
{
    return main.mapDrawing();
}

MainMapDrawing::MainMapDrawing(MDIForm1& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("MainMapDrawing"));
}

void MainMapDrawing::ПрорисовкаОсновногоИзображения() { drawObject(main_.session().CurrentObject); }

int MainMapDrawing::modeFor(int n) const
{
    const sv::Session& s = main_.session();
    return sv::displayModeForObject(s.DisplayMode, s.object(n).ObjectFrameCount);
}

void MainMapDrawing::drawObject(int n)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    // The fits that have marked the window by now: a fit that ends before this drawing is made
    // keeps its mark (see setMapImage).
    const FormChildResult* shown = main_.resultWindow(n, false);
    fitMarksWhenAsked_[static_cast<std::size_t>(n - 1)] = shown ? std::optional<int>(shown->fitMarks()) : std::nullopt;
    if (InputHold::buttonHeld()) drawAfterPress(n);
    else draw(n);
}

void MainMapDrawing::drawAfterPress(int n)
{
    // The drawing waits for its work in a nested loop that holds the user's input. Started while a
    // button is held (the press's window activation brought the object to the front, a zoom click
    // on a tile), it would hold the press's drag and release: a scroll bar laid out afresh would
    // drop its thumb or stop its arrow's repeat, a rubber band would stop short. Started between
    // the clicks of a double click, it would swallow the second press, and a title bar would not
    // maximise its window. It runs once the click is over: the buttons up, the release at its
    // widget and the double-click time passed. Meanwhile the map shows its last drawing and the
    // press acts on the object's data, which the drawing does not change.
    AfterPress& waiting = afterPress_[static_cast<std::size_t>(n - 1)];
    // The window's frame: hidden once its close box closes it.
    const auto frameHidden = [](const QWidget* w) { return (w->parentWidget() ? w->parentWidget() : w)->isHidden(); };
    // The window to draw into, as the latest press that asked for the drawing found it shown; the
    // drawing is not made once the click closed that window.
    const QPointer<FormChildResult> asked = main_.resultWindow(n, false);
    const bool shown = asked && !frameHidden(asked);
    if (!waiting.waiting || shown) {
        waiting.asked = asked;
        waiting.shown = shown;
    }
    if (waiting.waiting) return;
    waiting.waiting = true;
    InputHold::afterClick(this, [this, n, frameHidden] {
        AfterPress& waited = afterPress_[static_cast<std::size_t>(n - 1)];
        waited.waiting = false;
        // The click closed the map's window (its close box): there is nothing to draw into now.
        if (waited.shown && (!waited.asked || waited.asked != main_.resultWindow(n, false) || frameHidden(waited.asked)))
            return;
        const sv::ImageObject& o = main_.session().object(n);
        // What the press started on the object (a sphere-boundary fit) ends first: one work on an
        // object at a time. A walk that follows the selection the press made gives way, and walks
        // again after the drawing.
        if (BackgroundWork::busyAfterYielding(&o))
            BackgroundWork::whenFree(this, &o, QStringLiteral("прорисовка карты"), [this, n] { draw(n); });
        else
            draw(n);
    });
}

void MainMapDrawing::draw(int n)
{
    sv::Session& s = main_.session();
    sv::ImageObject& o = s.object(n);
    // The window may go while the drawing waits (for the angle question, for the renderer): the
    // user closed it. It is looked at again after each wait.
    QPointer<FormChildResult> w = main_.resultWindow(n, false);
    const bool hadWindow = !w.isNull();
    const auto windowWent = [&] { return hadWindow && (!w || w->closing()); };
    // A window the user has just closed (its deletion still to come) is not drawn into nor brought
    // back. The map of the object in front is drawn even when the user closed its window earlier:
    // the window comes back (below, once the map can be drawn). Another object's closed map waits
    // until that object is in front and its map is drawn.
    if (windowWent() || (!w && n != s.CurrentObject) || !o.computed() || drawing_) return;
    drawing_ = true;

    // The object's own map of the session's mode: a four-frame object shows the composite map in
    // place of a map of the compensator frames, whether it is in front or not.
    const int mode = modeFor(n);
    // The ellipsometric maps need the object's polarizer angle. An unset one is asked for here, on
    // the UI thread, before the drawing starts; the question is put for the object in front only.
    // Without an angle the map is not drawn: the window keeps the map it showed, marked out of date,
    // and the object's coming to the front asks and draws it.
    if (sv::isEllipsometryMode(mode) && !o.ObjectPolarizerAngle.isSet()) {
        if (n == s.CurrentObject && modal::completionsHeld()) {
            // Not over a dialog the user has open nor inside a command waiting for its work: the
            // question and the drawing come once it is closed, if the object is still in front then.
            drawn_[static_cast<std::size_t>(n - 1)].stale = true;
            drawing_ = false;
            modal::whenNoDialog(this, [this, n] {
                if (n == main_.session().CurrentObject) drawObject(n);
            });
            return;
        }
        if (n == s.CurrentObject)
            if (DisplayModeMenus* menus = main_.displayModeMenus()) menus->polarizerAngleInForce(n);
        // Closed without «ОК», the window leaves the angle it stored as it opened: the map is drawn for
        // it. A map window closed while the question was up is not drawn.
        if (!o.ObjectPolarizerAngle.isSet() || windowWent()) {
            drawn_[static_cast<std::size_t>(n - 1)].stale = true;
            drawing_ = false;
            return;
        }
    }

    const bool broughtBack = !w;
    if (broughtBack) w = bringBackResultWindow(main_, n);
    if (!w) {
        drawing_ = false;
        return;
    }

    // The blink timer stays still while a map is drawn.
    const bool blinking = main_.Timer2 && main_.Timer2->isActive();
    if (blinking) main_.Timer2->stop();

    s.options.GridOnMaps = main_.Check1 && main_.Check1->isChecked();
    sv::RenderSettings settings;
    settings.decimalSeparator = s.DecimalSeparator;
    sv::RenderResult& result = cache_[static_cast<std::size_t>(n - 1)];
    // The renderer runs off the UI thread under the progress pointer; the windows paint meanwhile
    // (the result window keeps its last map until the new one is in) and the user's input waits.
    WorkSpec terms;
    terms.object = &o;
    terms.what = QStringLiteral("прорисовка карты");
    terms.need = o.memoryNeed();
    const sv::DisplayOptions options = s.options;
    const WorkOutcome drawn = BackgroundWork::run(terms, [&](sv::Progress& progress) {
        settings.progress = &progress;
        sv::renderMainMapInto(result, o, options, mode, settings);
    });
    if (!drawn || !w || w->closing()) {
        // Nothing of the failed drawing stays: the window keeps the map it showed. A window closed
        // during the drawing takes nothing either (one brought back goes again with it).
        result = sv::RenderResult{};
        if (main_.Timer2) main_.Timer2->start(200);
        drawing_ = false;
        if (!drawn) BackgroundWork::refuse(&main_, drawn.message);
        return;
    }
    sv::storeBrightnessStretch(o, result);

    if (result.status != sv::MapStatus::NoTable && result.status != sv::MapStatus::NoAngle) {
        w->syncPanelSizes();
        sv::applyMapPanel(result, w->scalePanel(), sv::scaleInputsOf(o, options, mode, s.DecimalSeparator));
        w->applyScalePanel();
    }
    // An empty raster (no table of the object's size) leaves the window's neutral background.
    // The window takes the pixels: the map is kept once, in the window's image, while the drawing
    // keeps the rest (the glyphs need only the raster's size).
    if (!result.raster.empty()) w->takeMapRaster(result.raster, fitMarksWhenAsked_[static_cast<std::size_t>(n - 1)]);
    drawn_[static_cast<std::size_t>(n - 1)] = {w, mode, options, false};
    w->selectToolForSelection();

    if (main_.Timer2) main_.Timer2->start(200);
    drawing_ = false;
    if (broughtBack) showBroughtBackResultWindow(main_, n);
}

std::optional<int> MainMapDrawing::drawnMode(int n) const
{
    if (n < 1 || n > sv::kMaxObjects) return std::nullopt;
    const Drawn& d = drawn_[static_cast<std::size_t>(n - 1)];
    if (!d.window || d.window != main_.resultWindow(n, false)) return std::nullopt;
    return d.mode;
}

bool MainMapDrawing::showsCurrentLook(int n) const
{
    const std::optional<int> mode = drawnMode(n);
    if (!mode || *mode != modeFor(n) || drawn_[static_cast<std::size_t>(n - 1)].stale) return false;
    const sv::Session& s = main_.session();
    sv::DisplayOptions now = s.options;
    now.GridOnMaps = main_.Check1 && main_.Check1->isChecked();
    return drawn_[static_cast<std::size_t>(n - 1)].options == now;
}

void MainMapDrawing::forgetObject(int n)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    cache_[static_cast<std::size_t>(n - 1)] = sv::RenderResult{};
    drawn_[static_cast<std::size_t>(n - 1)] = Drawn{};
}

void MainMapDrawing::paintGlyphs(int n, QPainter& p, const QRect& pixels, int zoom) const
{
    if (n < 1 || n > sv::kMaxObjects || drawing_) return;  // the drawing is still writing them
    const sv::RenderResult& r = cache_[static_cast<std::size_t>(n - 1)];
    // Glyphs belong to the zoom they were computed for; after a zoom change the next drawing
    // brings them. They go with the map the window holds, in whatever mode the session has been
    // switched to since for another object.
    if (!r.glyphs || r.zoom != zoom || drawnMode(n) != std::optional<int>(r.mode)) return;
    const sv::ImageObject& o = main_.session().object(n);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y = pixels.top() + 1; y <= pixels.bottom() + 1; ++y) {
        for (int x = pixels.left() + 1; x <= pixels.right() + 1; ++x) {
            const sv::CompositeGlyph g = sv::compositeGlyph(o, r, x, y);
            if (g.kind == sv::GlyphKind::None || g.points.empty()) continue;
            p.setPen(QColor::fromRgb(g.colour & 0xFFFFFFu));
            if (g.kind == sv::GlyphKind::Segment && g.points.size() >= 2) {
                p.drawPoint(QPointF(g.points[0].x, g.points[0].y));
                p.drawPoint(QPointF(g.points[1].x, g.points[1].y));
                p.drawLine(QPointF(g.points[0].x, g.points[0].y), QPointF(g.points[1].x, g.points[1].y));
            } else {
                for (std::size_t i = 1; i < g.points.size(); ++i)
                    p.drawLine(QPointF(g.points[i - 1].x, g.points[i - 1].y), QPointF(g.points[i].x, g.points[i].y));
            }
        }
    }
}
