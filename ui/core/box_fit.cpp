#include "ui/core/box_fit.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include "ui/core/label_fit.h"

namespace {

// What a box keeps free on either side of its text inside its contents, and the cursor's width.
constexpr int kBoxTextMargin = 2;
constexpr int kCursorWidth = 1;

}  // namespace

int boxTextRoom(const QLineEdit* box, int width)
{
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.rect = QRect(0, 0, width, box->height());
    frame.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
    const QMargins text = box->textMargins();
    return contents.width() - text.left() - text.right() - 2 * kBoxTextMargin - kCursorWidth;
}

bool fitBoxToText(QLineEdit* box, const QString& text, int leftmost, int rightEnd)
{
    const int left = box->x(), right = box->x() + box->width();
    const int widestBox = std::max(box->width(), std::max(right, rightEnd) - std::min(left, leftmost));
    // The largest size of the font at which the text fits the room, in the narrowest box that takes
    // it; the smallest size in the widest box when none fits.
    const QList<QFont> fonts = fontSteps(box->font());
    for (int i = 0; i < fonts.size(); ++i) {
        const int advance = QFontMetrics(fonts[i]).horizontalAdvance(text);
        if (advance > boxTextRoom(box, widestBox) && i + 1 < fonts.size()) continue;
        int width = box->width();
        while (width < widestBox && advance > boxTextRoom(box, width)) ++width;
        // To the right first, as far as the room goes there; the rest to the left.
        const int end = std::min(std::max(right, rightEnd), left + width);
        if (i > 0) box->setFont(fonts[i]);
        box->setGeometry(end - width, box->y(), width, box->height());
        return advance <= boxTextRoom(box, width);
    }
    return false;
}
