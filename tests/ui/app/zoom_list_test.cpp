// The zoom list shows every entry whole, the four-digit ones ("2100%") too, without reaching the grid
// box beside it; a new object's list shows the zoom it took over.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include "tests/ui/app/computed_object.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"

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
        if (c->count() == 3) { EXPECT_EQ(c->width(), 57); }
    }
}

QStringList entries(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

QStringList zoomEntries(int largest)
{
    QStringList out;
    for (int z = 1; z <= largest; ++z) out << QStringLiteral("%1%").arg(100 * z);
    return out;
}

// A new object takes the zoom of the object in front, and has no size until its first frame: the
// list shows that zoom, then the first frame (the sample sphere, 160 x 120) lists what its size
// allows, the zoom lowered where it exceeds it.
TEST_F(ZoomList, ANewObjectShowsTheZoomItTookOverUntilItsFirstFrame)
{
    svtest::computeCurrentObject(*w, 4);
    w->rebuildZoomList();  // as a first frame's load does: 12 x 9 lists every zoom up to 2300 %
    ASSERT_EQ(w->Combo1->count(), 23);
    const QString sphere = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8/sphere_0_pol.bmp");
    const struct {
        bool button;  // the command bar's «+», or the File menu's item
        int zoom;     // chosen for object 1
        int zoomAfterFrame, largestAfterFrame;
    } cases[] = {
        {true, 5, 5, 21},
        {false, 5, 5, 21},
        {true, 22, 21, 21},  // 22 × 160 > 3400
        {false, 4, 4, 21},
        {true, 2, 2, 21},    // the three basic entries stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button ? "button" : "menu") + " after zoom " + std::to_string(c.zoom));
        w->setCurrentObject(1);
        ASSERT_EQ(w->session().CurrentObject, 1);
        w->Combo1->setCurrentIndex(c.zoom - 1);
        emit w->Combo1->activated(c.zoom - 1);
        ASSERT_EQ(w->session().object(1).ObjectZoom, c.zoom);

        if (c.button) QTest::mouseClick(w->Command4, Qt::LeftButton);
        else w->menuitem_New->trigger();
        const int n = w->session().CurrentObject;
        ASSERT_NE(n, 1);
        EXPECT_EQ(w->session().object(n).ObjectZoom, c.zoom);
        EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("%1%").arg(100 * c.zoom));
        EXPECT_EQ(entries(w->Combo1), zoomEntries(std::max(3, c.zoom)));

        FrameLoadCommand::of(*w).loadChosenFile(sphere);
        sv::testing::closeDialogs(*w);
        ASSERT_EQ(w->session().object(n).ObjectWidth, 160);
        EXPECT_EQ(w->session().object(n).ObjectZoom, c.zoomAfterFrame);
        EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("%1%").arg(100 * c.zoomAfterFrame));
        EXPECT_EQ(entries(w->Combo1), zoomEntries(c.largestAfterFrame));
    }
}

}  // namespace
