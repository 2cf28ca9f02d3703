#include "ui/app/commands/analysis_menu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <memory>

#include "engine/analysis/poincare_section.h"
#include "engine/analysis/profiles.h"
#include "engine/analysis/selection_walk.h"
#include "engine/core/number_format.h"
#include "engine/result/selection_name.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/analysis/FormAnaliz3.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/analysis_graph.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/core/screen_placement.h"
#include "ui/result/FormChildResult.h"

using namespace analysis_graph;

namespace {

const QString kSectionWalk = QStringLiteral("анализ выделенной области");
const QString kFittedStatesWalk = QStringLiteral("состояния выделенной области");

constexpr const char* kModeItems[] = {"", "menu_Analiz_vertik", "menu_Analiz_gorizon", "menu_Analiz_orkuzhn",
                                      "menu_Analiz_radius", "menu_Analiz_select"};

QAction* action(MDIForm1& main, const char* name)
{
    return main.findChild<QAction*>(QString::fromLatin1(name));
}

void setChecked(MDIForm1& main, const char* name, bool on)
{
    if (QAction* a = action(main, name)) a->setChecked(on);
}

FormChildResult* currentResult(MDIForm1& main)
{
    return main.resultWindow(main.session().CurrentObject, false);
}

void refreshFigures(FormChildResult* r)
{
    if (r && r->Picture11) r->Picture11->update();
}

// The profile line and circle off the map of a result window.
void hideProfileFigures(FormChildResult* r)
{
    if (!r) return;
    r->Line1.visible = false;
    r->Ellips2.visible = false;
    refreshFigures(r);
}

// The graph window while it shows the analysis of object n; it may show another object's.
FormAnaliz* graphOf(MDIForm1& main, int n)
{
    FormAnaliz* f = formAnaliz(main, false);
    return f && f->objectIndex() == n ? f : nullptr;
}

// The graph charts object n's selection and table in force (`states`: as the points of a fitted
// boundary's states), and its title names the region.
void noteCharted(FormAnaliz& graph, const sv::ImageObject& o, bool states)
{
    graph.chartedSelection = sv::walkedSelectionOf(o);
    graph.chartedTable = o.TableStamp;
    graph.chartedStates = states;
    graph.nameRegion(QString::fromStdString(sv::selectionName(o)));
}

// The brightness labels of the vertical axis from object n; a graph of no object has none.
void brightnessLabels(MDIForm1& main, int n, QLabel* top, QLabel* middle, QLabel* bottom)
{
    if (n < 1 || n > sv::kMaxObjects) {
        for (QLabel* l : {top, middle, bottom}) l->clear();
        return;
    }
    const sv::ImageObject& o = main.session().object(n);
    const char sep = main.session().DecimalSeparator;
    double t, m, b;
    const double a = o.ObjectBrightnessAddition;
    if (o.ObjectMaxBrightness == -1) {
        t = static_cast<float>(a + 255.0f), m = static_cast<float>(a + 128.0f), b = a;
    } else {
        t = a + o.ObjectMaxBrightness;
        m = a + o.ObjectMinBrightness + o.ObjectBrightnessRange / 2.0;
        b = a + o.ObjectMinBrightness;
    }
    top->setText(QString::fromStdString(sv::formatFixedPattern(t, 0, sep)));
    middle->setText(QString::fromStdString(sv::formatFixedPattern(m, 0, sep)));
    bottom->setText(QString::fromStdString(sv::formatFixedPattern(b, 0, sep)));
}

// The profile line of a vertical or horizontal shows while its analysis is on; the circle and
// the radius show their figures with the pointer's first move.
void setProfileLineOf(FormChildResult& r, int mode)
{
    if (mode == sv::AnalysisVertical || mode == sv::AnalysisHorizontal) {
        r.Line1.visible = true;
        r.Ellips2.visible = false;
    }
}

// One profile item: switch the current object's mode on or off.
void toggleProfile(MDIForm1& main, int code)
{
    const int n = main.session().CurrentObject;
    sv::ImageObject& o = main.session().current();
    FormChildResult* r = currentResult(main);
    if (o.ObjectAnalysisMode == code) {
        o.ObjectAnalysisMode = 0;
        if (r) {
            r->Line1.visible = false;
            if (code == sv::AnalysisCircle) r->Ellips2.visible = false;
        }
        refreshFigures(r);
        markAnalysisModeOfCurrentObject(main);
        // A graph of another object's analysis stays: that analysis goes on.
        if (FormAnaliz* g = graphOf(main, n)) g->hide();
        return;
    }
    o.ObjectAnalysisMode = static_cast<std::int16_t>(code);
    if (r) {
        if (code == sv::AnalysisVertical || code == sv::AnalysisHorizontal) {
            setProfileLineOf(*r, code);
        } else if (code == sv::AnalysisCircle) {
            r->Line1.visible = false;
        } else {
            r->Ellips2.visible = false;
        }
    }
    refreshFigures(r);
    markAnalysisModeOfCurrentObject(main);
    analysis_graph::layOutProfileOf(main, n)->show();
}

// Work that walks object n's selection. It runs on a worker under the hourglass over a copy of the
// selection taken when it starts, since the user may draw another selection meanwhile, and returns
// what lands its result in the windows. That lands only while the object's selection is still the
// one walked and `wanted` says the result is still wanted; a selection replaced meanwhile is walked
// again as it now stands, when the walk can run on it. A refusal (the object busy, memory run out)
// is told instead.
// A walk is given the progress sink whose cancel it looks at between columns: dropped with its
// object or window, it stops there, and what it made is thrown away.
using SelectionWalk = std::function<std::function<void()>(const sv::PixelParameters& table, const sv::WalkedSelection& walked,
                                                          const sv::Progress& work)>;

struct WalkTerms {
    QString what;                 // the work's name, for a command that finds the object busy
    std::function<bool()> wanted; // none: always
    // The selections the walk can run on; none: every one. A selection replaced meanwhile by one
    // it cannot run on (a point) is not walked again: the result goes, and nothing lands.
    std::function<bool(const sv::WalkedSelection&)> walkable;
};

// `again`: the walk is not the user's command but follows a selection that changed (a walk
// repeated, a rectangle released with the chart on). It is not refused while other work runs on
// the object: it runs when that work has ended, over the selection standing then.
void walkInBackground(QWidget* context, MDIForm1& main, int n, const WalkTerms& walkTerms, SelectionWalk walk, bool again = false)
{
    const sv::ImageObject& object = main.session().object(n);
    if (again) {
        const BackgroundWork* running = BackgroundWork::on(&object);
        // A walk of the same kind that started since walks the selection as it stands: it is the
        // one that lands.
        if (running && running->terms().what == walkTerms.what) return;
        if (running) {
            QPointer<QWidget> over = context;
            MDIForm1* window = &main;
            BackgroundWork::whenFree(context, &object, walkTerms.what, [over, window, n, walkTerms, walk] {
                if (!over || (walkTerms.wanted && !walkTerms.wanted())) return;
                if (walkTerms.walkable && !walkTerms.walkable(sv::walkedSelectionOf(window->session().object(n)))) return;
                walkInBackground(over, *window, n, walkTerms, walk, true);
            });
            return;
        }
    }
    if (BackgroundWork::refusedBusy(context, &object)) return;
    WorkSpec terms;
    terms.pointer = BusyKind::Hourglass;
    terms.object = &object;
    terms.need = object.memoryNeed();
    terms.what = walkTerms.what;
    if (again) {
        // A walk that follows a selection gives way to the user's next command on the object, and is
        // walked again once that command's work allows.
        terms.yields = true;
        QPointer<QWidget> over = context;
        MDIForm1* window = &main;
        terms.dropped = [over, window, n, walkTerms, walk] {
            QTimer::singleShot(0, over, [over, window, n, walkTerms, walk] {
                if (!over || (walkTerms.wanted && !walkTerms.wanted())) return;
                walkInBackground(over, *window, n, walkTerms, walk, true);
            });
        };
    }
    const sv::WalkedSelection walked = sv::walkedSelectionOf(object);
    const sv::PixelParameters* table = &object.table;
    auto landing = std::make_shared<std::function<void()>>();
    // What the end shows (the chart, the result's message, a refusal) is a completion.
    QPointer<QWidget> shownOver = context;
    MDIForm1* window = &main;
    BackgroundWork::startCompletion(
        context, terms, [walk, walked, table, landing](sv::Progress& work) { *landing = walk(*table, walked, work); },
        [shownOver, window, n, walkTerms, walk, walked, landing](const WorkOutcome& outcome) {
            if (!outcome) {
                BackgroundWork::refuse(shownOver, outcome.message);
                return;
            }
            if (walkTerms.wanted && !walkTerms.wanted()) return;
            const sv::WalkedSelection standing = sv::walkedSelectionOf(window->session().object(n));
            if (standing == walked) {
                (*landing)();
                return;
            }
            if (walkTerms.walkable && !walkTerms.walkable(standing)) return;
            if (shownOver) walkInBackground(shownOver, *window, n, walkTerms, walk, true);
        });
}

}  // namespace

// The graph laid out for the chart of object n's selection on the section of the sphere, whatever
// another object's analysis left in it: the chart is this object's, and the graph's close box and a
// switch-off of its analysis act on it.
FormAnaliz* analysis_graph::sectionLayoutOf(MDIForm1& main, int n)
{
    const sv::ImageObject& o = main.session().object(n);
    FormAnaliz* f = formAnaliz(main);
    f->Option4->setChecked(true);
    f->Option4_Click();
    f->showAxesOf(n, sv::AnalysisSection, o.ObjectWidth, o.ObjectHeight);
    // The chart lies inside the profile's picture, which the points of a fitted boundary's states
    // hide while they are walked.
    f->Picture1->show();
    // The chart of a selection has no kinds: the kinds of the profiles are not offered while it shows.
    for (QRadioButton* b : {f->Option1, f->Option2, f->Option3, f->Option5, f->Option6}) b->setEnabled(false);
    return f;
}

namespace {

// The graph taken for the chart of the selection of `result`'s object, when that object is in the
// selection's analysis.
FormAnaliz* sectionGraphFor(MDIForm1& main, FormChildResult& result)
{
    const int n = result.objectIndex();
    if (n < 1 || n > sv::kMaxObjects) return nullptr;
    const sv::ImageObject& o = main.session().object(n);
    if (o.ObjectAnalysisMode != sv::AnalysisSection) return nullptr;
    return sectionLayoutOf(main, n);
}

}  // namespace

// The selections whose chart has pixels: an ellipse, a rectangle, the whole image. A point and the
// cylinder rectangles chart nothing; the user who asks gets that empty chart, but a chart on its
// way is not walked again over one.
bool analysis_graph::chartsPixels(const sv::WalkedSelection& s)
{
    const int kind = s.ObjectSelectionKind;
    return kind == sv::SelectionEllipse || kind == sv::SelectionRectangle || kind == sv::SelectionWholeImage;
}

// The chart of object n's selection on the section of the sphere, walked off the window thread into
// the graph laid out for it; the diagram and its legend are hidden meanwhile, so that no chart of
// another selection shows. `following`: the chart follows a new selection, after the work running
// on the object (walkInBackground's `again`).
void analysis_graph::chartSelection(MDIForm1& main, FormAnaliz& graph, int n, bool following)
{
    noteCharted(graph, main.session().object(n), false);
    graph.hideSelectionChart();
    QPointer<FormAnaliz> window = &graph;
    MDIForm1* shell = &main;
    const auto wanted = [window, shell, n] {
        // Meanwhile the graph may have been closed or taken by another object, the chart switched
        // off, or the states of a boundary fitted meanwhile charted in its place.
        return window && window->objectIndex() == n && !window->chartedStates &&
               shell->session().object(n).ObjectAnalysisMode == sv::AnalysisSection;
    };
    walkInBackground(&graph, main, n, {kSectionWalk, wanted, chartsPixels},
                     [window, n](const sv::PixelParameters& table, const sv::WalkedSelection& walked,
                                 const sv::Progress& work) -> std::function<void()> {
                         auto grid = std::make_shared<sv::SectionGrid>(sv::selectionSectionChart(table, walked, &work));
                         return [window, grid, n] {
                             if (!window || window->objectIndex() != n) return;
                             window->PoincareChartHits = *grid;
                             window->plotSelectionChart();
                             window->show();
                         };
                     },
                     following);
}

void analysis_graph::plotEmptyChart(MDIForm1& main, FormAnaliz& graph, int n)
{
    noteCharted(graph, main.session().object(n), false);
    graph.PoincareChartHits.clear();
    graph.plotSelectionChart();
}

FormAnaliz* analysis_graph::layOutProfileOf(MDIForm1& main, int n)
{
    const sv::ImageObject& o = main.session().object(n);
    const int mode = o.ObjectAnalysisMode;
    FormAnaliz* f = formAnaliz(main);
    f->showAxesOf(n, mode, o.ObjectWidth, o.ObjectHeight);
    for (QRadioButton* b : {f->Option1, f->Option2, f->Option3, f->Option5, f->Option6}) b->setEnabled(true);
    f->selectGraphKind(main.session().AnalysisGraphKind, mode == sv::AnalysisHorizontal);
    return f;
}

namespace {

void message(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    modal::run(box);
}

}  // namespace

FormAnaliz* formAnaliz(MDIForm1& main, bool create)
{
    auto* f = main.findChild<FormAnaliz*>(QStringLiteral("FormAnaliz"), Qt::FindDirectChildrenOnly);
    if (f || !create) return f;
    f = new FormAnaliz(main.session().AnalysisGraphKind, &main);
    openOver(f, main.mdi());
    f->brightnessLabels = [&main](int n, QLabel* t, QLabel* m, QLabel* b) { brightnessLabels(main, n, t, m, b); };
    // The graph may show the analysis of an object that is not in front: its close box ends that
    // object's analysis, and the marks then show what the object in front has.
    f->onUnload = [&main, f] {
        const int n = f->objectIndex();
        if (n >= 1 && n <= sv::kMaxObjects) {
            main.session().object(n).ObjectAnalysisMode = sv::AnalysisNone;
            СкрытьДопФигурыВыделения(main, n);
        }
        markAnalysisModeOfCurrentObject(main);
    };
    // Another kind chosen: the profile the graph shows is drawn again in it, through the pixel it
    // ran through last.
    f->onKindChosen = [&main, f] {
        const int n = f->objectIndex();
        if (n < 1 || n > sv::kMaxObjects) return;
        const int mode = main.session().object(n).ObjectAnalysisMode;
        if (mode == f->modeShown() && mode >= sv::AnalysisVertical && mode <= sv::AnalysisRadius) drawLastProfileOf(main, n);
    };
    return f;
}

void buildAnalysisMenu(MDIForm1& main, QMenu* menu)
{
    auto add = [&](const char* name, const char* text, bool enabled, void (*fn)(MDIForm1&), bool checkable) {
        auto* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        a->setCheckable(checkable);
        if (fn) QObject::connect(a, &QAction::triggered, &main, [&main, fn, a] {
            // The check mark follows the handler, not Qt's own toggling.
            a->setChecked(!a->isChecked());
            fn(main);
        });
        return a;
    };
    add("menu_Analiz_iz_Vydeleniya", "Параметры из выделения", false, nullptr, false);
    add("menu_Analiz_vertik", "Параметры вдоль &вертикали", true, menu_Analiz_vertik_Click, true);
    add("menu_Analiz_gorizon", "Параметры вдоль &горизонтали", false, menu_Analiz_gorizon_Click, true);
    add("menu_Analiz_orkuzhn", "Параметры вдоль &окружности", false, menu_Analiz_orkuzhn_Click, true);
    add("menu_Analiz_radius", "Параметры вдоль &радиуса", false, menu_Analiz_radius_Click, true);
    add("menu_Analiz_select", "Параметры из выделения на сечении сферы &Пуанкаре", true, menu_Analiz_select_Click, true);
    add("menu_Analiz_Koeff_Propuskaniya", "Средний коэффициент пропускания компенсатора", true,
        menu_Analiz_Koeff_Propuskaniya_Click, false);
    // The graph follows the selection in force and the table of the objects whose analyses it shows.
    QObject::connect(&main, &MDIForm1::selectionInForceChanged, &main, [&main](int n) { analysisFollowsObject(main, n, true); });
    QObject::connect(&main, &MDIForm1::objectRecomputed, &main, [&main](int n) { analysisFollowsObject(main, n, false); });
    // The diagnostic "Тест" button exists hidden; nothing shows it.
    auto* test = new QPushButton(QStringLiteral("Тест"), &main);
    test->setObjectName(QStringLiteral("Command7"));
    test->hide();
    QObject::connect(test, &QPushButton::clicked, &main, [&main] { Command7_Click(main); });
}

void Command7_Click(MDIForm1& main)
{
    if (auto* f = main.findChild<FormAnaliz3*>(QStringLiteral("FormAnaliz3"))) {
        f->raise();
        f->activateWindow();
        return;
    }
    const sv::ImageObject& o = main.session().current();
    sv::S3Input in;
    const int x = o.ObjectPointX, y = o.ObjectPointY;
    if (!o.table.empty() && x >= 1 && y >= 1 && x <= o.table.width && y <= o.table.height) {
        in.a0 = o.table.at(x, y, sv::PlaneMeanIntensity);
        in.a2 = o.table.at(x, y, sv::PlaneA2);
        in.b2 = o.table.at(x, y, sv::PlaneB2);
        in.ellipticityAngle = o.table.at(x, y, sv::PlaneEllipticityAngle);
        in.status = static_cast<int>(o.table.at(x, y, sv::PlaneStatus));
    }
    auto* f = new FormAnaliz3(in, main.session().DecimalSeparator, &main);
    openOver(f, main.mdi());
    f->show();
}

void menu_Analiz_vertik_Click(MDIForm1& main) { toggleProfile(main, sv::AnalysisVertical); }
void menu_Analiz_gorizon_Click(MDIForm1& main) { toggleProfile(main, sv::AnalysisHorizontal); }
void menu_Analiz_orkuzhn_Click(MDIForm1& main) { toggleProfile(main, sv::AnalysisCircle); }
void menu_Analiz_radius_Click(MDIForm1& main) { toggleProfile(main, sv::AnalysisRadius); }

void menu_Analiz_select_Click(MDIForm1& main)
{
    const int n = main.session().CurrentObject;
    sv::ImageObject& o = main.session().current();
    if (o.ObjectAnalysisMode == sv::AnalysisSection) {
        o.ObjectAnalysisMode = 0;
        markAnalysisModeOfCurrentObject(main);
        if (FormAnaliz* g = graphOf(main, n)) g->hide();
        return;
    }
    // The chart is walked now or not at all: while other work runs on the object (a fit, an
    // analysis, a correction) the command is refused, and leaves the mode, its check mark and the
    // graph as they were.
    if (BackgroundWork::refusedBusy(&main, &o)) return;
    o.ObjectAnalysisMode = sv::AnalysisSection;
    markAnalysisModeOfCurrentObject(main);
    FormAnaliz* f = sectionLayoutOf(main, n);
    chartSelection(main, *f, n);
}

void menu_Analiz_Koeff_Propuskaniya_Click(MDIForm1& main)
{
    const char sep = main.session().DecimalSeparator;
    MDIForm1* window = &main;
    walkInBackground(&main, main, main.session().CurrentObject, {QStringLiteral("средний коэффициент пропускания"), nullptr, nullptr},
                     [sep, window](const sv::PixelParameters& table, const sv::WalkedSelection& walked,
                                   const sv::Progress& work) -> std::function<void()> {
                         const sv::TransmissionReport report = sv::compensatorTransmission(table, walked, sep, &work);
                         return [window, report] {
                             if (report.shown) message(window, QString::fromStdString(report.text));
                         };
                     });
}

void СкрытьДопФигурыВыделения(MDIForm1& main, int object) { hideProfileFigures(main.resultWindow(object, false)); }

void letGoOfAnalysisOf(MDIForm1& main, int object)
{
    sv::ImageObject& o = main.session().object(object);
    o.ObjectAnalysisMode = sv::AnalysisNone;
    o.ObjectProfileX = o.ObjectProfileY = 0;
    // The result window may be kept for the object that takes the number: the line and circle are
    // forgotten, not only hidden, so that its first profile shows nothing of this one.
    if (FormChildResult* r = main.resultWindow(object, false)) r->forgetProfileFigures();
    if (FormAnaliz* g = graphOf(main, object)) {
        g->letGoOfObject();
        g->hide();
    }
    markAnalysisModeOfCurrentObject(main);
}

void markAnalysisModeOfCurrentObject(MDIForm1& main)
{
    const int mode = main.session().current().ObjectAnalysisMode;
    for (int m = 1; m <= 5; ++m) setChecked(main, kModeItems[m], m == mode);
}

namespace {

// The line (and the circle) of a profile drawn through a pixel, on the map of `result`.
void placeProfileFigures(FormChildResult& result, const sv::ProfileDrawing& d, int mode)
{
    if (d.lineSet) result.Line1.line = QLineF(d.lineX1, d.lineY1, d.lineX2, d.lineY2);
    if (d.ellipseSet) {
        result.Ellips2.rect = QRectF(d.ellipseLeft, d.ellipseTop, d.ellipseWidth, d.ellipseHeight);
        result.Ellips2.visible = true;
        result.Line1.visible = true;
    }
    if (mode == sv::AnalysisRadius) result.Line1.visible = true;
}

}  // namespace

bool analysis_graph::drawProfileOf(MDIForm1& main, int n, FormChildResult* result, int mapX, int mapY)
{
    sv::ImageObject& o = main.session().object(n);
    const int mode = o.ObjectAnalysisMode;
    FormAnaliz* f = formAnaliz(main);
    const int kind = main.session().AnalysisGraphKind;
    const sv::ProfileDrawing d = sv::profileAt(o, mode, kind, mapX, mapY);
    if (!d.drawn) return false;
    o.ObjectProfileX = mapX;
    o.ObjectProfileY = mapY;
    // The axis is the drawn object's, whichever object's profile the graph showed before.
    f->showAxesOf(n, mode, o.ObjectWidth, o.ObjectHeight);
    if (d.section) {
        f->PoincareChartHits.clear();
        for (const sv::Cell& c : d.cells)
            if (c.k >= 0 && c.k < sv::kSectionColumns && c.l >= 0 && c.l < sv::kSectionRows) ++f->PoincareChartHits.at(c.k, c.l);
        f->plotProfileChart();
    } else {
        // A click on the chart area steps the kind from the section diagram to a curve without
        // laying the graph out again: the diagram would stay over the middle of the curve.
        f->setSectionVisible(false);
        f->Picture1->clear();
        QPainter p(&f->Picture1->surface());
        QPoint pen;
        for (const sv::ProfileStep& s : d.steps) {
            const QColor c(s.colour.r, s.colour.g, s.colour.b);
            if (s.join) {
                p.setPen(c);
                p.drawLine(pen, QPoint(s.x, s.y));
            } else {
                p.setPen(c);
                p.drawPoint(s.x, s.y);
            }
            pen = QPoint(s.x, s.y);
        }
        p.end();
        f->Picture1->update();
    }
    if (result) {
        placeProfileFigures(*result, d, mode);
        refreshFigures(result);
    }
    return true;
}

void analysis_graph::drawLastProfileOf(MDIForm1& main, int n)
{
    const sv::ImageObject& o = main.session().object(n);
    if (o.ObjectProfileX > 0 && o.ObjectProfileY > 0 && !BackgroundWork::tableBeingWritten(&o))
        drawProfileOf(main, n, main.resultWindow(n, false), o.ObjectProfileX, o.ObjectProfileY);
}

namespace {

// The chart of object n's selection, while the object is in the chart's mode, follows the selection
// and the table in force: walked again for them unless the graph shows (or walks) that very chart.
// A selection without pixels to chart (a point, a cylinder) is charted empty at once, as every
// route charts it. `taken`: the user's selection changed on the object's map, which takes the graph
// for that object's chart when it has one to show, as a released rectangle always did; a
// recomputation charts only in a graph that shows the object.
void followSectionChart(MDIForm1& main, int n, bool taken)
{
    const sv::ImageObject& o = main.session().object(n);
    FormAnaliz* f = formAnaliz(main, false);
    const sv::WalkedSelection standing = sv::walkedSelectionOf(o);
    if (!f || (f->objectIndex() != n && !(taken && chartsPixels(standing)))) return;
    if (f->objectIndex() == n && f->chartedSelection && *f->chartedSelection == standing && f->chartedTable == o.TableStamp)
        return;
    f = sectionLayoutOf(main, n);
    f->show();
    if (!chartsPixels(standing)) {
        plotEmptyChart(main, *f, n);
        return;
    }
    // The diagram shows the new selection's chart, not the one before; it stays hidden until that
    // chart is plotted. While other work runs on the object nothing is refused: when that work is
    // the walk of an earlier selection, its end walks this one, since the selection it walked is
    // gone; other work (the gradation analysis, its correction, a fit, a computation) is followed
    // by the walk.
    chartSelection(main, *f, n, true);
}

}  // namespace

void analysisMouseMove(MDIForm1& main, FormChildResult& result, int mapX, int mapY)
{
    if (result.objectIndex() != main.session().CurrentObject) return;
    const int n = result.objectIndex();
    const int mode = main.session().object(n).ObjectAnalysisMode;
    // The chart of a selection is built from the selection alone: the pointer adds nothing to it.
    if (mode == sv::AnalysisNone || mode == sv::AnalysisSection) return;
    // A table being written on a worker (a refill) is not read: its end draws the profile again.
    if (BackgroundWork::tableBeingWritten(&main.session().object(n))) return;
    if (!drawProfileOf(main, n, &result, mapX, mapY)) return;
    FormAnaliz* f = formAnaliz(main);
    if (mode == sv::AnalysisRadius && !f->isVisible()) f->show();
}

void analysisFollowsObject(MDIForm1& main, int n, bool selectionChanged)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    const sv::ImageObject& o = main.session().object(n);
    const int mode = o.ObjectAnalysisMode;
    if (mode == sv::AnalysisSection) {
        followSectionChart(main, n, selectionChanged);
        return;
    }
    // A profile shows values of the table along its line (the circle and the radius about the
    // fitted boundary): drawn again through the pixel it ran through last, in a graph that shows it;
    // not from a table being written on a worker, whose end announces the object again.
    if (mode >= sv::AnalysisVertical && mode <= sv::AnalysisRadius && graphOf(main, n)) drawLastProfileOf(main, n);
}

void showAnalysisFigures(MDIForm1& main, FormChildResult& result)
{
    const int n = result.objectIndex();
    if (n < 1 || n > sv::kMaxObjects) return;
    const sv::ImageObject& o = main.session().object(n);
    const int mode = o.ObjectAnalysisMode;
    setProfileLineOf(result, mode);
    // A map made again after its close box: the figures of the last profile, where it ran, before
    // the pointer comes back over the map.
    if (mode >= sv::AnalysisVertical && mode <= sv::AnalysisRadius && o.ObjectProfileX > 0 && o.ObjectProfileY > 0) {
        const sv::ProfileDrawing d = sv::profileAt(o, mode, main.session().AnalysisGraphKind, o.ObjectProfileX, o.ObjectProfileY);
        if (d.drawn) placeProfileFigures(result, d, mode);
    }
    refreshFigures(&result);
}

void analysisEllipseCompleted(MDIForm1& main, FormChildResult& result)
{
    // The fit ends after a while: another object may be in front by then.
    FormAnaliz* f = sectionGraphFor(main, result);
    if (!f) return;
    const int n = result.objectIndex();
    // The selection's states as points of the azimuthal plane in the profile chart, centred where
    // the section's disc is. The section chart drawn by the menu item lies over that place inside
    // the chart area: it goes, or it would hide every point. The legend counted an earlier
    // selection's chart: it goes with that chart. Nothing shows there until the points are walked.
    f->Picture1->hide();
    f->hideSelectionChart();
    noteCharted(*f, main.session().object(n), true);
    const int width = f->Picture1->surface().width();
    const int height = f->Picture1->surface().height();
    QPointer<FormAnaliz> window = f;
    MDIForm1* shell = &main;
    const auto wanted = [window, shell, n] {
        return window && window->objectIndex() == n && window->chartedStates &&
               shell->session().object(n).ObjectAnalysisMode == sv::AnalysisSection;
    };
    // The points belong to the fitted selection alone: one replaced meanwhile charts its own.
    const auto refitted = [](const sv::WalkedSelection&) { return false; };
    // Walked off the window thread (a large image takes a while); after the work still running on
    // the object, if any.
    walkInBackground(f, main, n, {kFittedStatesWalk, wanted, refitted},
                     [window, n, width, height](const sv::PixelParameters& table, const sv::WalkedSelection& walked,
                                                const sv::Progress& work) -> std::function<void()> {
                         auto mask = std::make_shared<sv::StatesMask>(sv::selectionStatesMask(table, walked, width, height, &work));
                         return [window, mask, n] {
                             if (!window || window->objectIndex() != n) return;
                             window->Picture1->hide();
                             window->hideSelectionChart();
                             window->Picture1->clear();
                             QImage& img = window->Picture1->surface();
                             for (int y = 0; y < mask->height; ++y)
                                 for (int x = 0; x < mask->width; ++x)
                                     if (mask->at(x, y) && x < img.width() && y < img.height()) img.setPixelColor(x, y, QColor(0, 64, 0));
                             window->Picture1->update();
                             window->Picture1->show();
                             window->show();
                         };
                     },
                     true);
}
