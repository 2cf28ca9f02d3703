// The graph window follows the object in front. An object brought to the front with an analysis of
// its own on takes the graph for that analysis, drawn from its own selection, table and last profile
// pixel, whatever the graph showed before; an object without one leaves the graph to the analysis it
// shows, whose object and region its title names. The Analysis menu's marks are the front object's
// and so match the chart whenever that object has one.
#include <QString>

#include "engine/analysis/profiles.h"
#include "engine/analysis/selection_walk.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/analysis_graph.h"
#include "ui/app/commands/analysis_menu.h"

namespace {

// Object n's section chart: kept where the graph shows (or walks) the chart of the selection and
// table in force; otherwise laid out and charted again, so that what shows after the switch is the
// object's own, never another object's axis, counts or blank. A selection without pixels is charted
// empty at once, whatever the graph held before.
void takeSectionChart(MDIForm1& main, int n)
{
    using namespace analysis_graph;
    const sv::ImageObject& o = main.session().object(n);
    const sv::WalkedSelection standing = sv::walkedSelectionOf(o);
    if (FormAnaliz* f = formAnaliz(main, false); f && f->objectIndex() == n && f->modeShown() == sv::AnalysisSection &&
                                                 chartsPixels(standing) && f->chartedSelection &&
                                                 *f->chartedSelection == standing && f->chartedTable == o.TableStamp)
        return;
    FormAnaliz* f = sectionLayoutOf(main, n);
    if (!chartsPixels(standing)) {
        plotEmptyChart(main, *f, n);
        f->show();
        return;
    }
    // The window shows when the chart lands; meanwhile nothing of a chart stands in it.
    chartSelection(main, *f, n, true);
}

// Object n's profile: the graph laid out for it, with the curve through the pixel the profile ran
// through last (none yet: the pointer draws it).
void takeProfile(MDIForm1& main, int n)
{
    const sv::ImageObject& o = main.session().object(n);
    if (FormAnaliz* f = formAnaliz(main, false);
        f && f->isVisible() && f->objectIndex() == n && f->modeShown() == o.ObjectAnalysisMode)
        return;
    FormAnaliz* f = analysis_graph::layOutProfileOf(main, n);
    analysis_graph::drawLastProfileOf(main, n);
    f->show();
}

}  // namespace

void analysisFollowsFront(MDIForm1& main)
{
    markAnalysisModeOfCurrentObject(main);
    const int n = main.session().CurrentObject;
    if (n < 1 || n > sv::kMaxObjects) return;
    const int mode = main.session().object(n).ObjectAnalysisMode;
    if (mode == sv::AnalysisSection) takeSectionChart(main, n);
    else if (mode >= sv::AnalysisVertical && mode <= sv::AnalysisRadius) takeProfile(main, n);
}
