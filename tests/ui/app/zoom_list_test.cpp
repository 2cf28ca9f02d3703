// The zoom list shows every entry whole, the four-digit ones ("2100%") too, without reaching the grid
// box beside it.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"

namespace {

struct ZoomList : sv::testing::QuietMainWindowTest {};

// The room the style leaves for the shown entry beside the arrow.
int textRoom(const QComboBox* c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
}

TEST_F(ZoomList, EveryEntryShowsWhole)
{
    sv::ImageObject& o = w->session().current();
    for (const int side : {100, 1000, 3000}) {
        SCOPED_TRACE(side);
        o.ObjectWidth = side;
        o.ObjectHeight = side / 2;
        w->rebuildZoomList();
        QComboBox* c = w->Combo1;
        ASSERT_EQ(c->itemText(c->count() - 1), QStringLiteral("%1%").arg(100 * c->count()));
        for (int i = 0; i < c->count(); ++i) {
            c->setCurrentIndex(i);
            EXPECT_LE(QFontMetrics(c->font()).horizontalAdvance(c->currentText()), textRoom(c) - 4)
                << c->currentText().toStdString();
        }
        EXPECT_EQ(c->x(), 64);  // the left edge stays where the window put it
        EXPECT_LT(c->geometry().right(), w->Check1->x());
        EXPECT_EQ(c->font().pointSizeF(), c->parentWidget()->font().pointSizeF());  // the room sufficed, no smaller type
        if (c->count() == 3) EXPECT_EQ(c->width(), 57);
    }
}

}  // namespace
