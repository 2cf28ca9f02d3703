#pragma once
// Qt's own record of the widget the last press went to. While it is set, the widgets' window
// dispatch hands that widget every later mouse event of every top-level window, moves without a
// button included: a test of what comes after a press looks that it is clear again.
#include <QWidget>

extern Q_WIDGETS_EXPORT QWidget* qt_button_down;

namespace svtest {

inline QWidget* pressedWidgetRecord() { return qt_button_down; }

}  // namespace svtest
