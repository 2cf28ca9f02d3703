#pragma once
// The Analysis menu of the main window: the four profiles, the selection's states on the
// Poincaré section and the compensator's mean transmission; and the result map's hand-offs to
// the graph window while an analysis is on.
class FormAnaliz;
class FormChildResult;
class MDIForm1;
class QMenu;

// Adds the seven items to `menu` and connects them.
void buildAnalysisMenu(MDIForm1& main, QMenu* menu);

// The graph window of `main` (created hidden on first use when `create`).
FormAnaliz* formAnaliz(MDIForm1& main, bool create = true);

void menu_Analiz_vertik_Click(MDIForm1& main);
void menu_Analiz_gorizon_Click(MDIForm1& main);
void menu_Analiz_orkuzhn_Click(MDIForm1& main);
void menu_Analiz_radius_Click(MDIForm1& main);
void menu_Analiz_select_Click(MDIForm1& main);
void menu_Analiz_Koeff_Propuskaniya_Click(MDIForm1& main);
// The hidden "Тест" button: the S3 check of the chosen point.
void Command7_Click(MDIForm1& main);

// Hides the profile line and circle of `object`'s result window.
void СкрытьДопФигурыВыделения(MDIForm1& main, int object);
// Before `object` is replaced, closed or made anew: its analysis switched off, its result
// window's profile line and circle forgotten, the graph window cleared and hidden when it showed
// that object, and the menu's marks set from the object in front.
void letGoOfAnalysisOf(MDIForm1& main, int object);

// The marks of the five analyses show the mode of the current object: each object keeps its own.
void markAnalysisModeOfCurrentObject(MDIForm1& main);
// Another object came to the front: the marks become its own, and the graph shows its analysis when
// it has one on (analysis_follow.cpp).
void analysisFollowsFront(MDIForm1& main);

// The profile step of the map's mouse move: redraws the graph for the pixel under the cursor
// (modes 1 to 4); the section chart of a selection (mode 5) does not follow the cursor.
void analysisMouseMove(MDIForm1& main, FormChildResult& result, int mapX, int mapY);
// Object n's selection in force changed (`selectionChanged`) or its table was made again: the
// graph follows where it shows an analysis of the object. The chart of the selection is walked
// again for the selection and the table in force (a selection the user changed on the object's map
// takes the graph for its chart, as a released rectangle always did; one without pixels to chart
// is charted empty, as the menu item charts it); a profile is drawn again through the pixel it ran
// through last.
void analysisFollowsObject(MDIForm1& main, int n, bool selectionChanged);

// The figures the object's analysis in force draws on its map (the profile line of a vertical or
// horizontal), on a result window made for it: a map that comes back after its close box shows
// them as the one closed did.
void showAnalysisFigures(MDIForm1& main, FormChildResult& result);
// A completed ellipse selection on `result`'s map while its object is in mode 5: the selection's
// states plotted into the graph.
void analysisEllipseCompleted(MDIForm1& main, FormChildResult& result);
