#pragma once
// The result window of an object that the user closed with its close box comes back: the main
// drawing of the object in front makes it again, and the window menu offers it. It comes back as
// the object's own window: its caption, its selection framed and named, the figures of its
// analysis, its map and its layout, nothing of what the window showed before.
#include <QList>

class FormChildResult;
class MDIForm1;
class QAction;

// The result window of computed object n (1..10), made again and shown when the user closed it;
// nullptr when the object is not computed. The caller draws the map into it, then finishes with
// `showBroughtBackResultWindow`.
FormChildResult* bringBackResultWindow(MDIForm1& main, int n);

// A window brought back and drawn: laid out as a computation lays it out, in front, and the panel
// reads out the object's chosen point again.
void showBroughtBackResultWindow(MDIForm1& main, int n);

// A command that writes what the map of object n shows (its map, its selection's table) brings
// the map back first when the user closed it and the object is in front: the user sees what is
// written, and the angle question of the drawing is asked before the command's own questions.
void bringBackMapBeforeSave(MDIForm1& main, int n);

// The window menu's entries of the computed objects whose maps are closed, numbered on from
// `number`: choosing one brings the object to the front with its map drawn again.
void appendClosedMapsToWindowList(MDIForm1& main, QList<QAction*>& entries, int number);
