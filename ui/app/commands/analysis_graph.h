#pragma once
// The graph window laid out and drawn for one object's analysis: shared by the Analysis menu and
// by the graph's following of the object in front.
#include "engine/analysis/selection_walk.h"

class FormAnaliz;
class FormChildResult;
class MDIForm1;

namespace analysis_graph {

// The graph laid out for the chart of object n's selection on the section of the sphere, whatever
// another object's analysis left in it; nothing of a chart shows until one is plotted.
FormAnaliz* sectionLayoutOf(MDIForm1& main, int n);
// The selections whose section chart has pixels: an ellipse, a rectangle, the whole image.
bool chartsPixels(const sv::WalkedSelection& s);
// The chart of object n's selection in force walked off the window thread into `graph`, laid out for
// it; `following`: after the work running on the object, not refused by it.
void chartSelection(MDIForm1& main, FormAnaliz& graph, int n, bool following = false);
// The chart of object n's selection when it has no pixels to chart (a point, a cylinder): empty,
// with its legend of none, as a walk of it plots it.
void plotEmptyChart(MDIForm1& main, FormAnaliz& graph, int n);
// The graph laid out for object n's profile (its analysis mode 1 to 4): the object's axis, the
// graph kind in force; the curve comes with the pointer, or with drawProfileOf.
FormAnaliz* layOutProfileOf(MDIForm1& main, int n);
// The profile of object n's analysis in force (modes 1 to 4) through map pixel (x, y): the graph
// drawn for it and, on the object's map `result` when it has one, the line and circle placed. False
// where the profile draws nothing there.
bool drawProfileOf(MDIForm1& main, int n, FormChildResult* result, int mapX, int mapY);
// Object n's profile drawn again through the pixel it ran through last, when it has run through one
// and its table is not being written on a worker (whose end draws it again).
void drawLastProfileOf(MDIForm1& main, int n);

}  // namespace analysis_graph
