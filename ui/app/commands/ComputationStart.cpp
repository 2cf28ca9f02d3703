#include "ui/app/commands/ComputationStart.h"

#include "ui/app/commands/DisplayModeMenus.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "engine/compute/object_fill.h"
#include "engine/core/accepted_ranges.h"
#include "engine/result/selection.h"
#include "engine/result/selection_tool.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/result_placement.h"
#include "ui/compute/FormCorrection.h"
#include "ui/compute/FormIntensity.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/input_hold.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"
#include "ui/shift/FormDisplShift.h"

ComputationStart::ComputationStart(MDIForm1& window) : QObject(&window), w_(window)
{
    setObjectName(QStringLiteral("ComputationStart"));
}

ComputationStart::~ComputationStart()
{
    // The pass looks at its cancel between rows: asked to stop, it ends within a moment (and is
    // dropped, undelivered, as this goes).
    if (worker_) {
        worker_->progress().cancel();
        worker_->wait();
    }
    holdInput(false);
    delete dialog_;
}

ComputationStart& ComputationStart::of(MDIForm1& window)
{
    return window.computationStarter();
}

void НачальныйРасчётПоляризацииИОформление(MDIForm1& window, int n)
{
    ComputationStart::of(window).НачальныйРасчётПоляризацииИОформление(n);
}

void ComputationStart::setBusy(bool on)
{
    // The computation runs under the hourglass; the map drawing shows its progress pictures over it.
    if (on && !busy_) busy_ = std::make_unique<BusyPointer>(BusyKind::Hourglass);
    if (!on) busy_.reset();
}

void ComputationStart::holdInput(bool on)
{
    // The user's input is dropped while a pass runs on the worker: the windows repaint and move,
    // but no command changes the object being computed, and no key waits for the next dialog.
    if (on) {
        if (!inputHold_) inputHold_ = std::make_unique<InputHold>(InputHold::Acting);
        if (!inputHeld_) inputHeld_ = std::make_unique<modal::CommandWait>();
        return;
    }
    inputHold_.reset();
    inputHeld_.reset();
}

void ComputationStart::inBackground(Pass work, std::function<void()> then, TableUse table, BusyKind pointer)
{
    sv::ImageObject& o = w_.session().object(object_);
    // One task on an object at a time. The computation is not a command the user gives (those
    // refuse a busy object before they change it): it follows frames that came, or a correction
    // or an addition already in the object, and must go on. A pass on an object whose other work
    // still runs (a fit, an analysis) therefore waits its turn without holding the window thread:
    // it starts once that work has ended and its end has been delivered. The object going
    // meanwhile drops the waiting pass with the run (objectGoes), and so does the program's end.
    // A walk that only follows the selection is no such work: it gives way, to follow the table
    // this pass makes.
    if (BackgroundWork::busyAfterYielding(&o)) {
        const unsigned run = run_;
        BackgroundWork::whenFree(this, &o, QStringLiteral("расчёт параметров"),
                                 [this, run, work = std::move(work), then = std::move(then), table, pointer] {
                                     if (run != run_ || shutDown_ || !running_) return;
                                     inBackground(work, then, table, pointer);
                                 });
        return;
    }
    setBusy(true);
    holdInput(true);
    WorkSpec terms;
    terms.pointer = pointer;
    terms.object = &o;
    terms.what = QStringLiteral("расчёт параметров");
    terms.need = o.memoryNeed();
    terms.writesTable = table == TableUse::Written;
    // The object was replaced or closed, or the program ends: the run stops without its end, and
    // what was chained to that end (an analysis of the object that went) does not run either.
    // (This runner going itself, with the main window, drops the run without calling back into it.)
    terms.dropped = [this] {
        finished = nullptr;
        holdInput(false);
        setBusy(false);
        endRun();
    };
    const unsigned run = run_;
    // A pass is dropped only with its object or with the program: the table it leaves is thrown
    // away with the object, and a pass that ends on its cancel leaves none (the object reads as
    // not computed) rather than a part-written one.
    worker_ = BackgroundWork::start(this, terms, [work = std::move(work)](sv::Progress& p) { work(p); },
                                    [this, run, owner = &o, then = std::move(then)](const WorkOutcome& outcome) {
                                        holdInput(false);
                                        worker_ = nullptr;
                                        // The next step (a dialog, the result window) waits for
                                        // the user's dialog or command, as other completions do.
                                        modal::whenNoDialog(this, [this, run, outcome, then] {
                                            if (run != run_) return;
                                            if (outcome) then();
                                            else stop(outcome.message);
                                        }, owner);
                                    });
}

void ComputationStart::objectGoes(int n)
{
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), n), waiting_.end());
    if (!running_ || object_ != n) return;
    ++run_;
    finished = nullptr;
    if (worker_) worker_->drop();
    worker_ = nullptr;
    if (QDialog* d = dialog_) {
        dialog_ = nullptr;
        d->disconnect(this);
        delete d;
    }
    holdInput(false);
    setBusy(false);
    if (running_) endRun();
}

void ComputationStart::stop(const QString& why)
{
    // The object stays without a table (the fill leaves none behind); its frames, the other
    // objects and the windows stay. A frame loaded again starts the computation anew.
    setBusy(false);
    endRun();
    BackgroundWork::refuse(&w_, why);
}

void ComputationStart::showDialog(QDialog* d, std::function<void(QDialog*)> then)
{
    dialog_ = d;
    modal::nameObject(d, object_);
    d->setWindowModality(Qt::ApplicationModal);
    connect(d, &QDialog::finished, this, [this, d, then = std::move(then)](int) {
        if (dialog_ == d) dialog_ = nullptr;
        then(d);
        d->deleteLater();
    });
    // Not over a dialog the user has open: it comes when that one is closed.
    modal::whenNoDialog(d, [d] { d->show(); });
}

void ComputationStart::shutDown()
{
    // Nothing chained to a run (a refill's analysis, a waiting computation) runs any more.
    shutDown_ = true;
    finished = nullptr;
    waiting_.clear();
    if (worker_) worker_->drop();
    // A pass still waiting for the object's other work (queued, without a worker yet) ends here
    // too: the run is over, and the waiting pass finds it so if it is ever let go.
    if (running_) {
        ++run_;
        holdInput(false);
        setBusy(false);
        running_ = false;
    }
}

void ComputationStart::НачальныйРасчётПоляризацииИОформление(int n)
{
    if (shutDown_) return;
    if (running_) {
        if (n >= 1 && n <= sv::kMaxObjects && std::find(waiting_.begin(), waiting_.end(), n) == waiting_.end())
            waiting_.push_back(n);
        return;
    }
    // While the user is inside a dialog, the object is neither brought to the front nor asked
    // about: its computation starts once the dialog is closed.
    if (modal::completionsHeld()) {
        const int object = n >= 1 && n <= sv::kMaxObjects ? n : w_.session().CurrentObject;
        if (std::find(waiting_.begin(), waiting_.end(), object) == waiting_.end()) waiting_.push_back(object);
        modal::whenNoDialog(this, [this] { startWaiting(); });
        return;
    }
    running_ = true;
    ++run_;
    sv::Session& s = w_.session();
    if (n >= 1 && n <= sv::kMaxObjects) w_.bringObjectToFront(n);
    object_ = n >= 1 && n <= sv::kMaxObjects ? n : s.CurrentObject;
    // A start asked for earlier is this one.
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), object_), waiting_.end());
    sv::ImageObject& o = s.object(object_);

    if (FormChild* src = w_.sourceWindow(object_, false)) {
        src->hideCompensatorButton();
        const int b = o.ObjectSynthesisButton;
        if (b >= 1 && b <= 4) src->hideSynthesisButton(b - 1);
    }
    s.MaxBrightnessDeficit = 0.0f;
    // The pixel of an earlier computation must not stand for a deficit this one did not find.
    o.ObjectMaxDeficitX = 0;
    o.ObjectMaxDeficitY = 0;
    o.ObjectBrightnessAddition = 0.0f;
    // Objects without 16-bit frames keep their start values (max below min): their range is 1.
    const std::int32_t range = o.ObjectMaxBrightness - o.ObjectMinBrightness;
    o.ObjectBrightnessRange = range > 0 ? range : 1;

    o.ObjectFrameCount = o.loadedFrameCount();
    if (DisplayModeMenus* menus = w_.displayModeMenus()) {
        menus->captionCompositeItemForComputedObject();
        w_.updateDisplayModeMenus();
    }
    askGreyRule([this] { alignmentCheck(); });
}

void ComputationStart::endRun()
{
    running_ = false;
    // A computation asked for meanwhile starts once this one has wholly returned.
    if (!waiting_.empty()) QTimer::singleShot(0, this, [this] { startWaiting(); });
}

void ComputationStart::startWaiting()
{
    while (!waiting_.empty() && !running_) {
        // The user is inside a dialog (one the run before opened as it ended): the waiting
        // computations start once it is closed.
        if (modal::completionsHeld()) {
            modal::whenNoDialog(this, [this] { startWaiting(); });
            return;
        }
        const int n = waiting_.front();
        waiting_.erase(waiting_.begin());
        // An object closed or replaced meanwhile has left the queue with its number; one computed
        // before is computed again, its frames having changed since (a reload, a frame to
        // subtract, a synthesis).
        const sv::ImageObject& o = w_.session().object(n);
        if (o.framesOneToFourLoaded() && (o.loadedFrameCount() == 6 || o.ObjectFrameCount != 6))
            НачальныйРасчётПоляризацииИОформление(n);
    }
}

void ComputationStart::askGreyRule(std::function<void()> then)
{
    auto pixel = std::make_shared<std::optional<sv::ColourPixel>>();
    sv::ImageObject& o = w_.session().object(object_);
    inBackground([&o, pixel](const sv::Progress& p) { *pixel = sv::greyRulePromptPixel(o, &p); },
                 [this, pixel, then = std::move(then)] {
                     if (!*pixel) {
                         then();
                         return;
                     }
                     setBusy(false);
                     auto* d = new FormIntensity(w_.session().object(object_), w_.session().DecimalSeparator, nullptr);
                     showDialog(d, [this, then](QDialog*) {
                         setBusy(true);
                         then();
                     });
                 },
                 TableUse::Untouched);
}

void ComputationStart::alignmentCheck()
{
    sv::ImageObject& o = w_.session().object(object_);
    if (o.ObjectShiftChecked) {
        firstPass();
        return;
    }
    auto check = std::make_shared<sv::AlignmentCheck>();
    inBackground([&o, check](const sv::Progress& p) { *check = sv::checkAlignment(o, &p); },
                 [this, check] {
                     setBusy(false);
                     showDialog(newShiftTool(w_.session().object(object_), *check), [this](QDialog*) { firstPass(); });
                 },
                 TableUse::Untouched, BusyKind::Progress);
}

FormDisplShift* ComputationStart::newShiftTool(sv::ImageObject& object, const sv::AlignmentCheck& check)
{
    auto* d = new FormDisplShift(object, check, w_.session().shiftTool, &w_);
    d->setWindowFlag(Qt::Dialog);
    d->keepPhasesIn(shiftPhases_);
    d->prepare();
    return d;
}

void ComputationStart::firstPass()
{
    sv::Session& s = w_.session();
    sv::ImageObject& o = s.object(object_);
    // The largest deficit is the session's: the worker raises a copy, taken back at the pass's end.
    auto deficit = std::make_shared<float>(s.MaxBrightnessDeficit);
    inBackground([&o, deficit](const sv::Progress& p) { sv::fillObjectTable(o, *deficit, &p); },
                 [this, deficit] {
                     w_.session().MaxBrightnessDeficit = *deficit;
                     ++passCount;
                     offer();
                 },
                 TableUse::Written);
}

void ComputationStart::offer()
{
    sv::Session& s = w_.session();
    sv::ImageObject& o = s.object(object_);
    // A deficit below 1 is not offered, nor one the object could not take as its addition (the
    // additions' range holds every deficit accepted weights give; the offer is judged all the same).
    if (s.MaxBrightnessDeficit < 1.0f || !sv::additionAccepted(s.MaxBrightnessDeficit)) {
        finish();
        return;
    }
    setBusy(false);
    auto* d = new FormCorrection(o.ObjectDopAboveOneCount, o.ObjectWidth, o.ObjectHeight, s.MaxBrightnessDeficit,
                                 o.ObjectFrameCount, s.DecimalSeparator, nullptr);
    showDialog(d, [this](QDialog* dialog) {
        sv::Session& s = w_.session();
        sv::ImageObject& o = s.object(object_);
        if (static_cast<FormCorrection*>(dialog)->DialogAnswer() == FormCorrection::kAccept) {
            o.ObjectBrightnessAddition = s.MaxBrightnessDeficit;
            auto deficit = std::make_shared<float>(s.MaxBrightnessDeficit);
            inBackground([&o, deficit](const sv::Progress& p) { sv::fillObjectTable(o, *deficit, &p); },
                         [this, deficit] {
                             w_.session().MaxBrightnessDeficit = *deficit;
                             ++passCount;
                             finish();
                         },
                         TableUse::Written);
        } else {
            o.ObjectBrightnessAddition = 0.0f;
            finish();
        }
    });
}

void ComputationStart::finish()
{
    sv::Session& s = w_.session();
    sv::ImageObject& o = s.object(object_);
    setBusy(true);
    // The selection the user or a project gave the object stays through a computation over frames
    // of the same size (a frame loaded into a slot, a synthesis, a project's missing frame); the
    // object's first computation places the worst pixel or the whole image. Either way it is in
    // place before the map is drawn: the drawing presses its tool, frames and names it.
    sv::selectionAfterComputation(o, s.MaxBrightnessDeficit);
    // The drawing waits (for its angle question, for the renderer): the window may be closed meanwhile.
    const QPointer<FormChildResult> res = w_.resultWindow(object_);
    QMdiSubWindow* sub = w_.subWindowFor(res);
    if (sub) sub->show();
    res->show();
    res->HScroll5->setMinimum(0);
    res->VScroll5->setMinimum(0);
    // The window stands as it will show the map, its selection framed and named and its tool
    // pressed, before the drawing starts: the drawing may first ask the polarizer angle, and the
    // window under that question, or under a drawing put off, is already the object's.
    res->selectToolForSelection();
    res->frameSelection();
    // The result window inside the main window: as wide as its read-outs, taller and wider when
    // the map needs it and the main window has room, at the bottom of the window area.
    if (sub) placeResultWindow(w_, object_, ResultWidth::FromScales);
    ++w_.redrawCount;
    if (w_.redrawMainMap) w_.redrawMainMap();
    setBusy(false);

    // The frame above named the selection in force in the coordinates box too; the panel shows the
    // chosen point's values instead of an earlier pixel's.
    w_.showChosenPointReadout();
    w_.Timer2->setInterval(200);
    w_.Timer2->start();
    // The bar offers what it offers for the selection framed whenever the object comes to the
    // front, by the same rule.
    w_.showComputedObjectCommands();
    w_.ЗаписьОбщихНастроек();
    endRun();
    const int n = object_;
    const QPointer<ComputationStart> self = this;  // what is chained may wait in dialogs
    if (finished) finished();
    // After what was chained to the end (a refill and its analysis, which take what follows the
    // table): the windows that show the object's table and selection follow both.
    if (self) w_.announceRecomputation(n);
}

void ComputationStart::ОбновлениеЯркости(int n)
{
    if (running_ || shutDown_) return;
    running_ = true;
    ++run_;
    object_ = n >= 1 && n <= sv::kMaxObjects ? n : w_.session().CurrentObject;
    askGreyRule([this] {
        sv::Session& s = w_.session();
        sv::ImageObject& o = s.object(object_);
        inBackground([&o](const sv::Progress& p) { sv::refillObjectTable(o, o.gradation.GradationCorrection, &p); },
                     [this] {
                         ++passCount;
                         ++w_.redrawCount;
                         if (object_ == w_.session().CurrentObject) {
                             if (w_.redrawMainMap) w_.redrawMainMap();
                         } else {
                             MainMapDrawing::of(w_).drawObject(object_);
                         }
                         if (FormChildResult* r = w_.resultWindow(object_, false)) r->update();
                         setBusy(false);
                         // The panel's values of the chosen point were those before the refill.
                         w_.showChosenPointReadout();
                         endRun();
                         const int n = object_;
                         const QPointer<ComputationStart> self = this;
                         if (finished) finished();
                         if (self) w_.announceRecomputation(n);
                     },
                     TableUse::Written);
    });
}
