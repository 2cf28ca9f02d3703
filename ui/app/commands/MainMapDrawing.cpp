#include "ui/app/commands/MainMapDrawing.h"

#include <QCheckBox>
#include <QPainter>
#include <QTimer>
#include <utility>

#include "engine/maps/display_modes.h"
#include "engine/maps/ellipsometry.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/result_window_return.h"
#include "ui/core/background_work.h"
#include "ui/core/input_hold.h"
#include "ui/core/modal_gate.h"
#include "ui/result/FormChildResult.h"

namespace {

const QString kDrawingWork = QStringLiteral("прорисовка карты");
// What waits for work writing an object's table to end: a drawing asked for, a drawing to land.
const QString kDrawingAfterTable = QStringLiteral("прорисовка карты после расчёта");
const QString kLandingAfterTable = QStringLiteral("вывод карты после расчёта");

std::size_t slot(int n) { return static_cast<std::size_t>(n - 1); }

}  // namespace

MainMapDrawing& MainMapDrawing::of(MDIForm1& main)
{
    return main.mapDrawing();
}

MainMapDrawing::MainMapDrawing(MDIForm1& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("MainMapDrawing"));
}

MainMapDrawing::~MainMapDrawing()
{
    // The renderers still running read the objects: they stop before the drawing goes. Nothing of
    // the main window is touched here, its members may have gone already.
    for (auto& f : flights_) {
        std::optional<Flight> going = std::exchange(f, std::nullopt);
        if (going && going->stage == Stage::Rendering && going->work) going->work->drop();
    }
}

void MainMapDrawing::ПрорисовкаОсновногоИзображения() { drawObject(main_.session().CurrentObject); }

int MainMapDrawing::modeFor(int n) const
{
    const sv::Session& s = main_.session();
    return sv::displayModeForObject(s.DisplayMode, s.object(n).ObjectFrameCount);
}

MainMapDrawing::Look MainMapDrawing::lookNow(int n) const
{
    const sv::Session& s = main_.session();
    const sv::ImageObject& o = s.object(n);
    Look look;
    look.mode = modeFor(n);
    look.options = s.options;
    look.options.GridOnMaps = main_.Check1 && main_.Check1->isChecked();
    look.zoom = o.ObjectZoom;
    if (sv::isEllipsometryMode(look.mode)) look.angle = o.ObjectPolarizerAngle.inForce();
    look.addition = o.ObjectBrightnessAddition;
    look.table = o.TableStamp;
    look.width = o.ObjectWidth;
    look.height = o.ObjectHeight;
    return look;
}

bool MainMapDrawing::asksFirst(int n) const
{
    // What a drawing does before it renders: the polarizer-angle question of an ellipsometric map,
    // and the object's closed window brought back. Both only for the object in front.
    const sv::Session& s = main_.session();
    const sv::ImageObject& o = s.object(n);
    if (n != s.CurrentObject || !o.computed()) return false;
    return !main_.resultWindow(n, false) || (sv::isEllipsometryMode(modeFor(n)) && !o.ObjectPolarizerAngle.isSet());
}

void MainMapDrawing::drawObject(int n)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    // A table being written on a worker (a computation's pass, a refill) is not read, not even for
    // whether there is one: the drawing is asked for again once that work has ended.
    const sv::ImageObject& o = main_.session().object(n);
    if (BackgroundWork::tableBeingWritten(&o)) {
        BackgroundWork::whenFree(this, &o, kDrawingAfterTable, [this, n] { drawObject(n); });
        return;
    }
    // The fits that have marked the window by now: a fit that ends before this drawing lands
    // keeps its mark (see setMapImage).
    const FormChildResult* shown = main_.resultWindow(n, false);
    fitMarksWhenAsked_[slot(n)] = shown ? std::optional<int>(shown->fitMarks()) : std::nullopt;
    if (InputHold::buttonHeld() && asksFirst(n)) drawAfterPress(n);
    else draw(n);
}

void MainMapDrawing::drawAfterPress(int n)
{
    // A question or a window brought back during a press would come between the press and its
    // release, or between the clicks of a double click, and take them: the press's drag and release
    // would go to the dialog, and a title bar would not maximise its window. Such a drawing starts
    // once the click is over: the buttons up, the release at its widget and the double-click time
    // passed. Meanwhile the map shows its last drawing and the press acts on the object's data.
    AfterPress& waiting = afterPress_[slot(n)];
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
        AfterPress& waited = afterPress_[slot(n)];
        waited.waiting = false;
        // The click closed the map's window (its close box): there is nothing to draw into now.
        if (waited.shown && (!waited.asked || waited.asked != main_.resultWindow(n, false) || frameHidden(waited.asked)))
            return;
        const sv::ImageObject& o = main_.session().object(n);
        // What the press started on the object (a sphere-boundary fit) ends first: one work on an
        // object at a time, and the question comes after it.
        if (BackgroundWork::busyAfterYielding(&o))
            BackgroundWork::whenFree(this, &o, QStringLiteral("прорисовка карты после нажатия"), [this, n] { draw(n); });
        else
            draw(n);
    });
}

void MainMapDrawing::draw(int n)
{
    sv::Session& s = main_.session();
    sv::ImageObject& o = s.object(n);
    // The window may go while the drawing waits for the angle question: the user closed it. It is
    // looked at again after the wait.
    QPointer<FormChildResult> w = main_.resultWindow(n, false);
    const bool hadWindow = !w.isNull();
    const auto windowWent = [&] { return hadWindow && (!w || w->closing()); };
    // A window the user has just closed (its deletion still to come) is not drawn into nor brought
    // back. The map of the object in front is drawn even when the user closed its window earlier:
    // the window comes back (below, once the map can be drawn). Another object's closed map waits
    // until that object is in front and its map is drawn.
    if (windowWent() || (!w && n != s.CurrentObject) || !o.computed() || preparing_ || landing_) return;
    preparing_ = true;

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
            drawn_[slot(n)].stale = true;
            preparing_ = false;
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
            drawn_[slot(n)].stale = true;
            preparing_ = false;
            return;
        }
    }

    const bool broughtBack = !w;
    if (broughtBack) w = bringBackResultWindow(main_, n);
    preparing_ = false;
    if (!w) return;
    s.options.GridOnMaps = main_.Check1 && main_.Check1->isChecked();
    startRendering(n, w);
    // The window comes back where a computation places it, in front; its map follows.
    if (broughtBack) showBroughtBackResultWindow(main_, n);
}

void MainMapDrawing::startRendering(int n, FormChildResult* window)
{
    // The window is laid out for the map asked for now (a new zoom, another object's size), not when
    // it lands; under a press it waits, as the landing does, for the press to end.
    if (!InputHold::buttonHeld()) window->sizeMapForObject();
    const Look look = lookNow(n);
    // The same view under way for the same window: it lands as it is.
    if (const std::optional<Flight>& f = flights_[slot(n)]; f && f->window == window && f->look == look) return;
    // The latest drawing asked for wins: one still rendering is stopped.
    cancelFlight(n);
    Flight flight;
    flight.ticket = ++tickets_;
    flight.window = window;
    flight.look = look;
    flight.fitMarks = fitMarksWhenAsked_[slot(n)];
    const unsigned ticket = flight.ticket;
    flights_[slot(n)] = std::move(flight);
    // A window closed meanwhile takes nothing: the renderer stops at once.
    flights_[slot(n)]->windowGone = connect(window, &QObject::destroyed, this, [this, n] { cancelFlight(n); });
    // The renderer starts from the event loop: drawings asked for one after the other (the view
    // changed again at once) make one, and work the command that asked goes on to start on the
    // object (an analysis after a refill) comes first instead of stopping a renderer just begun.
    QMetaObject::invokeMethod(this, [this, n, ticket] { launch(n, ticket); }, Qt::QueuedConnection);
}

void MainMapDrawing::launch(int n, unsigned ticket)
{
    std::optional<Flight>& f = flights_[slot(n)];
    if (!f || f->ticket != ticket || f->stage != Stage::Waiting) return;
    sv::ImageObject& o = main_.session().object(n);
    FormChildResult* w = main_.resultWindow(n, false);
    if (!w || w != f->window || w->closing()) {
        takeFlight(n);
        return;
    }
    // Work the user started on the object (a sphere-boundary fit, a computation, a refill) ends
    // first: one work on an object at a time. It is asked about before anything of the object is
    // read, since a refill writes the table, its size included. A walk that only follows the
    // selection gives way, and walks again after the drawing.
    if (BackgroundWork::busyAfterYielding(&o)) {
        BackgroundWork::whenFree(this, &o, kDrawingWork, [this, n, ticket] { launch(n, ticket); });
        return;
    }
    if (!o.computed()) {
        takeFlight(n);
        return;
    }
    // What the object and the view are now: a change meanwhile that asked for no drawing of its
    // own (data recomputed) is drawn as well.
    f->look = lookNow(n);
    f->stage = Stage::Rendering;
    f->result = std::make_shared<sv::RenderResult>();
    // The working planes of the last drawing are reused; its glyphs stay with the map shown.
    f->result->scratch = std::move(cache_[slot(n)].scratch);

    // The renderer reads the object's table and frames, which a command changes only after this
    // drawing has given way (WorkSpec::yields), and the view copied here.
    sv::RenderSettings settings;
    settings.decimalSeparator = main_.session().DecimalSeparator;
    settings.zoom = f->look.zoom;
    settings.polarizerAngle = o.ObjectPolarizerAngle;
    WorkSpec terms;
    terms.object = &o;
    terms.what = kDrawingWork;
    terms.need = o.memoryNeed();
    terms.yields = true;
    terms.dropped = [this, n, ticket] { gaveWay(n, ticket); };
    const std::shared_ptr<sv::RenderResult> result = f->result;
    const sv::DisplayOptions options = f->look.options;
    const int mode = f->look.mode;
    // The blink timer stays still while maps are rendered.
    if (rendering_++ == 0 && main_.Timer2) main_.Timer2->stop();
    const sv::ImageObject* object = &o;
    f->work = BackgroundWork::start(
        this, terms,
        [result, object, options, mode, settings](sv::Progress& progress) {
            sv::RenderSettings own = settings;
            own.progress = &progress;
            sv::renderMainMapInto(*result, *object, options, mode, own);
        },
        [this, n, ticket](const WorkOutcome& outcome) { rendered(n, ticket, outcome); });
}

void MainMapDrawing::renderingEnded()
{
    if (rendering_ > 0 && --rendering_ == 0 && main_.Timer2) main_.Timer2->start(200);
}

std::optional<MainMapDrawing::Flight> MainMapDrawing::takeFlight(int n)
{
    std::optional<Flight> f = std::exchange(flights_[slot(n)], std::nullopt);
    if (f) disconnect(f->windowGone);
    return f;
}

void MainMapDrawing::cancelFlight(int n)
{
    std::optional<Flight> going = takeFlight(n);
    if (!going || going->stage != Stage::Rendering || !going->work) return;
    // Asked to stop: every pass of the renderer, the planes it derives before its rows included,
    // looks at its cancel before each row (or block of pixels), so this is a moment.
    // Its end is not delivered, and its giving way finds no flight of its ticket.
    going->work->drop();
    renderingEnded();
}

void MainMapDrawing::rendered(int n, unsigned ticket, const WorkOutcome& outcome)
{
    std::optional<Flight>& f = flights_[slot(n)];
    if (!f || f->ticket != ticket || f->stage != Stage::Rendering) return;
    f->stage = Stage::Rendered;
    f->work = nullptr;
    renderingEnded();
    if (!outcome) {
        // Nothing of the failed drawing stays: the window keeps the map it showed.
        takeFlight(n);
        const QString why = outcome.message;
        modal::whenNoDialog(this, [this, why] { BackgroundWork::refuse(&main_, why); });
        return;
    }
    // The 16-bit stretch the drawing computed is the object's from now on (the readouts read it),
    // stored while no other work can have started on the object.
    sv::storeBrightnessStretch(main_.session().object(n), *f->result);
    land(n, ticket);
}

void MainMapDrawing::land(int n, unsigned ticket)
{
    std::optional<Flight>& f = flights_[slot(n)];
    if (!f || f->ticket != ticket || f->stage != Stage::Rendered) return;
    // A press under way (a rubber band, a scroll bar's drag, a title bar's move) is not disturbed
    // by the window laying itself out for the new map: it lands once the press is over.
    if (InputHold::buttonHeld()) {
        InputHold::whenNoPress(this, [this, n, ticket] { land(n, ticket); });
        return;
    }
    // Another drawing is asking its question or handing its map over: this one comes after it.
    if (preparing_ || landing_) {
        QTimer::singleShot(20, this, [this, n, ticket] { land(n, ticket); });
        return;
    }
    // Work started on the object since the map was rendered may be writing its table (a refill):
    // the map lands, or is drawn again for the new table, once that work has ended.
    if (const sv::ImageObject& now = main_.session().object(n); BackgroundWork::tableBeingWritten(&now)) {
        BackgroundWork::whenFree(this, &now, kLandingAfterTable, [this, n, ticket] { land(n, ticket); });
        return;
    }
    Flight done = std::move(*takeFlight(n));
    FormChildResult* w = main_.resultWindow(n, false);
    // The window it was asked for went (closed, or made again for a replaced object): nothing
    // lands anywhere else.
    if (!w || w != done.window || w->closing()) return;
    sv::Session& s = main_.session();
    sv::ImageObject& o = s.object(n);
    if (!o.computed()) return;
    // The object's data or the view changed without a drawing being asked for them: this one is
    // of no use, and the map is drawn again as things stand now.
    if (lookNow(n) != done.look) {
        draw(n);
        return;
    }

    landing_ = true;
    sv::RenderResult& result = cache_[slot(n)];
    result = std::move(*done.result);
    const int mode = done.look.mode;
    if (result.status != sv::MapStatus::NoTable && result.status != sv::MapStatus::NoAngle) {
        w->syncPanelSizes();
        sv::applyMapPanel(result, w->scalePanel(), sv::scaleInputsOf(o, done.look.options, mode, s.DecimalSeparator));
        w->applyScalePanel();
    }
    // An empty raster (no table of the object's size) leaves the window's neutral background.
    // The window takes the pixels: the map is kept once, in the window's image, while the drawing
    // keeps the rest (the glyphs need only the raster's size).
    if (!result.raster.empty()) w->takeMapRaster(result.raster, done.fitMarks);
    drawn_[slot(n)] = {w, mode, done.look.options, false};
    w->selectToolForSelection();
    landing_ = false;
    emit drawn(n);
}

void MainMapDrawing::gaveWay(int n, unsigned ticket)
{
    // The drawing gave way to a command on its object (or the object went): it is drawn again once
    // the command's work allows, as the object and its window stand then; not for an object that
    // was replaced meanwhile, whose own drawing comes with it.
    std::optional<Flight>& f = flights_[slot(n)];
    if (!f || f->ticket != ticket || f->stage != Stage::Rendering) return;
    const QPointer<FormChildResult> window = f->window;
    const unsigned epoch = epochs_[slot(n)];
    takeFlight(n);
    renderingEnded();
    QTimer::singleShot(0, this, [this, n, window, epoch] {
        if (epoch != epochs_[slot(n)]) return;
        if (!window || window != main_.resultWindow(n, false) || window->closing()) return;
        // Asked for again whatever the window shows: what it was drawn for (new data, a view) has
        // not landed. The command it gave way to may be writing the table now (a refill): the
        // drawing is asked for all the same, and waits for that work before it reads the table.
        if (underWay(n)) return;
        const sv::ImageObject& o = main_.session().object(n);
        if (!BackgroundWork::tableBeingWritten(&o) && !o.computed()) return;
        drawObject(n);
    });
}

std::optional<int> MainMapDrawing::drawnMode(int n) const
{
    if (n < 1 || n > sv::kMaxObjects) return std::nullopt;
    const Drawn& d = drawn_[slot(n)];
    if (!d.window || d.window != main_.resultWindow(n, false)) return std::nullopt;
    return d.mode;
}

bool MainMapDrawing::showsCurrentLook(int n) const
{
    const std::optional<int> mode = drawnMode(n);
    if (!mode || *mode != modeFor(n) || drawn_[slot(n)].stale) return false;
    return drawn_[slot(n)].options == lookNow(n).options;
}

bool MainMapDrawing::underWay(int n) const
{
    return n >= 1 && n <= sv::kMaxObjects && flights_[slot(n)].has_value();
}

bool MainMapDrawing::anyUnderWay() const
{
    for (const auto& f : flights_)
        if (f) return true;
    return false;
}

void MainMapDrawing::forgetObject(int n)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    ++epochs_[slot(n)];
    cancelFlight(n);
    cache_[slot(n)] = sv::RenderResult{};
    drawn_[slot(n)] = Drawn{};
}

void MainMapDrawing::paintGlyphs(int n, QPainter& p, const QRect& pixels, int zoom) const
{
    if (n < 1 || n > sv::kMaxObjects || landing_) return;  // the drawing is handing its glyphs over
    const sv::RenderResult& r = cache_[slot(n)];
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
