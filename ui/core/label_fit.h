#pragma once
// The windows are laid out in pixels for a narrow dialog font; with the fonts a system actually has, a
// label's text can come out wider than its box and lose its end. Label fitting keeps every label's
// position and, where its text does not fit, lets the box grow into free room: to the right (to the left
// for right-aligned text), or onto a second line where nothing lies below; where neither room suffices,
// the text drops to the smaller dialog font; a single line set to the left that fits nowhere keeps its
// right end and starts further left, over what lies free beside its letters. A box never grows over a
// sibling control, and a text whose box a control covers in part (a picture over a caption's lower half,
// a picture over a box's right end) is fitted into the part that shows. Symbols and subscripts of one or
// two characters are left as set; a longer label's letters keep clear of them, and of the figures an
// overlay sheet paints over it, by the same steps (a smaller font moves a centred line's blanks).
//
// Installed once for the application, it follows every label in every window without their code taking
// part: a label is fitted when it is shown, when its font changes and when its text changes (a changed
// text asks its parent for a new layout, which the fitter watches), and its neighbours are fitted again
// when a sibling control moves, resizes, shows or hides. Labels managed by a layout are left alone.
//
// Check boxes, option buttons and push buttons are fitted by the same rules, their captions measured in
// the room their style leaves beside the indicator or inside the bevel. A button keeps its top-left
// corner: its box only grows to the right or downwards. A button laid out taller than one line and a
// half was meant for a caption on two lines, and its caption wraps as a label's does.
#include <QFont>
#include <QList>
#include <QRect>

class QApplication;
class QLabel;
class QWidget;

// Installs label fitting for the whole application (once; further calls do nothing).
void installLabelFitting();
// Fits one label now; returns whether its whole text shows afterwards.
bool fitLabel(QLabel* label);
// Fits every label and button under `root` now.
void fitLabelsIn(QWidget* root);
// Fits one label, check box, option button or push button now; returns whether its whole caption shows.
bool fitCaption(QWidget* control);
// Whether the fitter changed the label's box, font or wrapping from what its window set.
bool labelFitted(const QLabel* label);
bool captionFitted(const QWidget* control);
// Whether the label's text, in its font, is wider (or, when it wraps, taller) than its box.
bool labelCutsText(const QLabel* label);
// Whether a label's or a button's caption is cut by its box (false for controls the fitter leaves alone).
bool captionCut(const QWidget* control);
// The rectangle, in the label's parent, that its text occupies as drawn.
QRect labelTextRect(const QLabel* label);
// Whether a letter of the label, as it draws its text now, covers a pixel of `area` (in its parent).
bool lettersMeet(const QLabel* label, const QRect& area);
// A transparent sheet laid over a whole window (figures painted above the labels) hides no text and
// takes no room: marked so, the fitter looks through it.
void markAsOverlaySheet(QWidget* sheet);
bool isOverlaySheet(const QWidget* widget);
// The rectangles (in the sheet's coordinates) where an overlay sheet paints: the letters of the labels
// under it keep clear of them. Fit the labels concerned again after a change.
void setOverlayInk(QWidget* sheet, const QList<QRect>& rects);
// The font and its smaller sizes, half a point (or a pixel) at a time, down to the smallest the
// dialogs use for a text that would not fit otherwise.
QList<QFont> fontSteps(const QFont& base);
