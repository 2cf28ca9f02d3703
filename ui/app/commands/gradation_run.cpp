#include "ui/app/commands/gradation_run.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QThread>
#include <QTimer>
#include <memory>

#include "engine/analysis/gradation_analysis.h"
#include "engine/analysis/selection_walk.h"
#include "engine/result/selection_name.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/command_object.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"

namespace {

void note(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    modal::run(box);
}

// The notes of an analysis belong to the gradation window while it is shown (its own commands
// rerun the analysis, or the button runs it again): their OK leaves the user in that window, not
// in the main window behind it.
QWidget* noteOwner(MDIForm1& main)
{
    FormAnaliz2* f = main.analiz2Window();
    return f->isVisible() && !f->isMinimized() ? static_cast<QWidget*>(f) : &main;
}

void noteAndReturn(QWidget* owner, const QString& text)
{
    QPointer<QWidget> back = owner;
    note(owner, text);
    if (back && back->isWindow() && back->isVisible() && !modal::nonBlocking()) {
        back->raise();
        back->activateWindow();
    }
}

// While a correction runs the gradation window stays with the object it corrects, so that the
// correction ends in that object: the analysis of another object, which would take the window
// over, is refused. True when it was.
bool refusedWhileCorrecting(FormAnaliz2* f, int n)
{
    if (!f->correctionRunning() || f->objectIndex() == n) return false;
    BackgroundWork::refuse(f, QStringLiteral("Идёт исправление градаций объекта № %1.\n"
                                             "Анализ градаций объекта № %2 не выполнен: дождитесь окончания исправления.")
                                  .arg(f->objectIndex())
                                  .arg(n));
    return true;
}

const QString kGradationRun = QStringLiteral("анализ градаций");

// The selections the analysis walks: an ellipse, and the rectangles and the whole image. A point
// walks nothing.
bool walksPixels(const sv::WalkedSelection& s)
{
    return s.ObjectSelectionKind >= sv::SelectionEllipse && s.ObjectSelectionKind <= sv::SelectionWholeImage;
}

// How a run goes with what the window shows.
struct RunTerms {
    // The run follows the window's region (its correction's or its addition's refill, another
    // selection made or the object's table made again) rather than a command over the selection
    // standing: it walks no selection it cannot run on (a point); while the selection in force is
    // one, it walks the region the window shows of the object (and names).
    bool following = false;
    // The run follows what the user does elsewhere: the window is not brought to the front.
    bool quiet = false;
};

// What a run of object n walks now: the selection in force, or the region the window shows of the
// object when the run follows it and the selection in force has no pixels.
sv::WalkedSelection regionToWalk(const FormAnaliz2& f, const sv::ImageObject& o, int n, const RunTerms& how)
{
    const sv::WalkedSelection standing = sv::walkedSelectionOf(o);
    if (how.following && !walksPixels(standing) && f.objectIndex() == n && f.shownRegion()) return *f.shownRegion();
    return standing;
}

// Runs the analysis of object n off the window thread and draws it; then `then`. The run walks a
// copy of the region taken at its start (regionToWalk): one the user replaced while it ran is
// analysed again as it now stands, so that the window, the samples and the categories belong to
// the region the window shows, which its title names.
void analyse(MDIForm1& main, int n, std::function<void()> then, RunTerms how = {})
{
    FormAnaliz2* f = gradationWindow(main);
    sv::Session& s = main.session();
    sv::GradationRunOptions opt;
    opt.chartWidth = f->Picture4->width();
    opt.mid = opt.chartWidth / 2;  // 44 for the 89-pixel strip
    opt.decimalSeparator = s.DecimalSeparator;
    auto result = std::make_shared<sv::GradationAnalysis>();
    // The walk's points are laid out for the charts on the worker too: drawn one by one, the
    // millions of a large ellipse held the window thread for most of a second.
    auto laid = std::make_shared<sv::GradationPointLayers>();
    const QSize chart1 = f->Picture1->size(), chart3 = f->Picture3->size();
    const float add = s.object(n).ObjectBrightnessAddition;
    sv::ImageObject* object = &s.object(n);
    MDIForm1* window = &main;
    // However the run ends, `then` follows it: what its caller set for the run (a pointer, the
    // correction's busy mark) ends with it.
    if (BackgroundWork::refusedBusy(f, object)) {
        BusyPointer::clearHourglass();
        if (then) then();
        return;
    }
    WorkSpec terms;
    terms.pointer = BusyKind::Hourglass;
    terms.object = object;
    terms.need = object->memoryNeed();
    terms.what = kGradationRun;
    if (how.quiet) {
        // A run that follows what the user did elsewhere gives way to the user's next command on
        // the object, and follows again once that command's work allows.
        terms.yields = true;
        terms.dropped = [window, n] { gradationFollowsObject(*window, n); };
    }
    // What the end shows (the run, its notes, a refusal) is a completion.
    const sv::WalkedSelection walked = regionToWalk(*f, *object, n, how);
    BackgroundWork::startCompletion(
        f, terms,
        [object, walked, opt, result, laid, chart1, chart3](sv::Progress& work) {
            // Dropped (its object or the window goes), the run stops between rows and is thrown away.
            sv::GradationRunOptions stoppable = opt;
            stoppable.stop = &work;
            *result = sv::runGradationAnalysis(*object, walked, stoppable);
            if (!work.cancelled() && !result->directPoints.empty())
                *laid = sv::layGradationPoints(result->directPoints, chart1.width(), chart1.height(), chart3.width(),
                                               chart3.height());
        },
        [f, window, n, object, walked, result, laid, add, how, then = std::move(then)](const WorkOutcome& outcome) {
            if (!outcome) {
                BusyPointer::clearHourglass();
                BackgroundWork::refuse(f, outcome.message);
                if (then) then();
                return;
            }
            const sv::WalkedSelection standing = sv::walkedSelectionOf(*object);
            const bool inForce = standing == walked;
            if (!inForce && regionToWalk(*f, *object, n, how) != walked) {
                // The selection walked is gone: the run is of nothing the user now sees. The one
                // standing is analysed instead, when it has pixels to analyse; a point has none,
                // and the window, the samples and the categories stay those of the last run.
                if (walksPixels(standing)) {
                    analyse(*window, n, then, how);
                } else {
                    BusyPointer::clearHourglass();
                    if (then) then();
                }
                return;
            }
            // A correction started in the window while the analysis ran keeps it; the run is not
            // done, and the object keeps the samples it had.
            if (refusedWhileCorrecting(f, n)) {
                BusyPointer::clearHourglass();
            } else {
                // The region shown is named: the selection in force, or the region the window went
                // on showing while the selection in force has no pixels.
                const QString name = inForce ? QString::fromStdString(sv::selectionName(*object)) : f->shownRegionName();
                sv::keepGradationRun(*object, *result);
                if (!result->corrected) object->gradation.GradationSamplesRegion = name.toStdString();
                f->drawRun(*result, add, n, !how.quiet, laid.get());
                f->nameRegion(walked, object->TableStamp, name);
            }
            if (then) then();
        });
}

// Whether the gradation window shows a region of object n.
bool showsRegionOf(MDIForm1& main, int n)
{
    const FormAnaliz2* f = main.analiz2Window();
    return f->objectIndex() == n && f->shownRegion().has_value();
}

void analysisWithNotes(MDIForm1& main, int n, std::function<void()> then, RunTerms how)
{
    const sv::ImageObject& o = main.session().object(n);
    QWidget* owner = noteOwner(main);
    // Work still running on the object (its fit, a computation, a correction) is named before
    // anything else is said: the notes and the analysis would have to wait for it. (A run or a walk
    // that only follows the selection gives way to the command.)
    if (BackgroundWork::refusedBusy(owner, &o)) {
        BusyPointer::clearHourglass();
        if (then) then();
        return;
    }
    if (!o.computed() || o.table.width != o.ObjectWidth || o.table.height != o.ObjectHeight) {
        noteAndReturn(owner, QStringLiteral("Параметры поляризации этого объекта ещё не рассчитаны: загрузите кадры и дождитесь расчёта."));
        if (then) then();
        return;
    }
    if (refusedWhileCorrecting(gradationWindow(main), n)) {
        if (then) then();
        return;
    }
    // The user's command analyses the selection it was given: one replaced while the notes were
    // open is not analysed in its place.
    const CommandObject given = takeCommandObject(main, n);
    noteAndReturn(owner, QStringLiteral("Решение этой задачи будет переделано в следующих версиях на основе степени линейной поляризации\r\n"
                               "для 4 исходных кадров или степени поляризации для 6 исходных кадров."));
    if (o.ObjectFrameCount == 6)
        noteAndReturn(owner, QStringLiteral("Решение проверено на наборе кадров без загрузки данных с компенсатором.\r\n"
                                   "Результат для расчётов на 6 кадрах может потребовать доработки."));
    if (!how.following && !commandSelectionStays(main, given)) {
        noteAndReturn(owner, commandSelectionGoneText(main, given, QStringLiteral("анализ градаций не выполнен.")));
        if (then) then();
        return;
    }
    analyse(main, n, std::move(then), how);
}

}  // namespace

namespace {

// The refill of object n with the brightness correction in force, then the analysis with its
// notes, as the main window's button runs it; then `then`. The analysis walks the selection
// standing when the refill ends. `following`: the run follows work of the window (a correction
// found, an addition), not the user's command over the selection standing. A following run, or one asked over
// a selection with pixels, whose selection has become one the analysis cannot run on (a point)
// walks nothing, and the window keeps the run it shows.
void refillAndAnalyse(MDIForm1& main, int n, bool following, std::function<void()> then)
{
    // A command given over a selection the analysis runs on is followed by it too: a point the
    // user picks while the refill runs is not analysed.
    following = following || walksPixels(sv::walkedSelectionOf(main.session().object(n)));
    ComputationStart& cs = ComputationStart::of(main);
    // Copies first: restoring a hook destroys the closure that restores it.
    const auto chain = [&cs](std::function<void()> next) {
        auto previous = cs.finished;
        cs.finished = [&cs, previous, next] {
            const auto before = previous;
            const auto after = next;
            cs.finished = before;
            if (before) before();
            after();
        };
    };
    const auto refresh = [&main, &cs, chain, n, following, then] {
        MDIForm1* window = &main;
        chain([window, n, following, then] {
            if (following && !walksPixels(sv::walkedSelectionOf(window->session().object(n))) && !showsRegionOf(*window, n)) {
                if (then) then();
                return;
            }
            analysisWithNotes(*window, n, then, {following, false});
        });
        cs.ОбновлениеЯркости(n);
    };
    // A computation in progress finishes first; the refresh follows it.
    if (cs.running()) chain(refresh);
    else refresh();
}

}  // namespace

FormAnaliz2* gradationWindow(MDIForm1& main)
{
    FormAnaliz2* f = main.analiz2Window();
    if (f->session) return f;
    f->session = [&main]() -> sv::Session& { return main.session(); };
    f->gradationFolder = [&main] { return QFileInfo(main.settingsPath()).absolutePath().toStdString(); };
    f->refillAndAnalyse = [&main](int n, bool following, std::function<void()> then) {
        refillAndAnalyse(main, n, following, std::move(then));
    };
    return f;
}

void gradationCommand5(MDIForm1& main, std::function<void()> then)
{
    gradationCommand5(main, main.session().CurrentObject, std::move(then));
}

void gradationCommand5(MDIForm1& main, int n, std::function<void()> then) { analysisWithNotes(main, n, std::move(then), {}); }

namespace {

// The window's run of object n again where it shows another region or table than the one it would
// walk now (regionToWalk), once the work running on the object has ended.
void followWhenFree(MDIForm1& main, const QPointer<FormAnaliz2>& shown, int n)
{
    MDIForm1* window = &main;
    BackgroundWork::whenFree(shown, &main.session().object(n), QStringLiteral("анализ градаций вслед за объектом"), [window, shown, n] {
        if (!shown || !shown->isVisible() || shown->objectIndex() != n || shown->correctionRunning()) return;
        const sv::ImageObject& o = window->session().object(n);
        // Other work was started on the object by a completion that came first: after it, then.
        if (BackgroundWork::busy(&o)) {
            followWhenFree(*window, shown, n);
            return;
        }
        if (!o.computed() || o.table.width != o.ObjectWidth || o.table.height != o.ObjectHeight) return;
        const RunTerms how{true, true};
        const sv::WalkedSelection region = regionToWalk(*shown, o, n, how);
        // A point with no region shown: nothing to walk.
        if (!walksPixels(region)) return;
        if (shown->shownRegion() && *shown->shownRegion() == region && shown->shownTable() == o.TableStamp) return;
        analyse(*window, n, nullptr, how);
    });
}

}  // namespace

void gradationFollowsObject(MDIForm1& main, int n)
{
    FormAnaliz2* f = main.analiz2Window();
    // A window closed or hidden shows nothing to follow: the next analysis starts afresh. A
    // correction running ends in a run of its own, over what stands then.
    if (!f->isVisible() || f->objectIndex() != n || f->correctionRunning()) return;
    // From the event loop: a command whose step announced the change (a refill that redraws the map
    // before its own analysis) starts its run first, and the window shows that one.
    MDIForm1* window = &main;
    const QPointer<FormAnaliz2> shown = f;
    QTimer::singleShot(0, f, [window, shown, n] {
        if (shown) followWhenFree(*window, shown, n);
    });
}
