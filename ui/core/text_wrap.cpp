#include "ui/core/text_wrap.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QStringList>

QString wrapToWidth(const QString& text, const QFontMetrics& fm, int room)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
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

void setWrappedCaption(QAbstractButton* b, const QString& caption, int room)
{
    b->setText(wrapToWidth(caption, QFontMetrics(b->font()), room));
    b->setAccessibleName(caption);
}
