/*
 * Breaks a caption into lines at its spaces and, for a button, lowers the font size until the
 * widest line fits or the size limit is reached.
 */
#include "ui/core/text_wrap.h"

#include <algorithm>

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QStringList>

QString wrapToWidth(const QString& text, const QFontMetrics& fm, int room)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // With two words of 30 pixels, a space of 3 and room for 60, 63 is too wide and the second
        // word starts a line. A single word wider than the room stays whole.
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > room) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

namespace {

int widestLine(const QString& text, const QFontMetrics& fm)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

}  // namespace

void setWrappedCaption(QAbstractButton* b, const QString& caption, int room)
{
    // A word wider than the room would be elided by the button: the type steps down until every
    // line fits, as the labels' fitter does.
    QFont font = b->font();
    QString text = wrapToWidth(caption, QFontMetrics(font), room);
    bool smaller = false;
    // From 8 points this goes down to 6 at the lowest. A font set in pixels reports -1 and is left
    // alone.
    while (font.pointSizeF() > 6.0 && widestLine(text, QFontMetrics(font)) > room) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        // Wrapped afresh from the caption, since smaller letters may let more words share a line.
        text = wrapToWidth(caption, QFontMetrics(font), room);
        smaller = true;
    }
    if (smaller) b->setFont(font);
    b->setText(text);
    b->setAccessibleName(caption);
}
