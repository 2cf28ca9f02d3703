#pragma once
// Buttons, check boxes and option buttons do not wrap their captions: these break a caption into
// lines that fit a given width. The caption itself becomes the control's accessible name.
#include <QString>

class QAbstractButton;
class QFontMetrics;

// The words of `text` in lines no wider than `room` pixels (a single long word stays whole).
QString wrapToWidth(const QString& text, const QFontMetrics& fm, int room);
// Sets the wrapped caption on the control; `room` is the width available to the text.
void setWrappedCaption(QAbstractButton* b, const QString& caption, int room);
