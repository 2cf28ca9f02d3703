// The source-frame window's layout: the rows of labels and buttons, the analyzer pictograms in the
// corner squares of the tiles, and the six-frame switch's pictograms and icon.
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/core/PictureBox.h"
#include "ui/core/pixel_window_icon.h"
#include "ui/core/shapes.h"
#include "ui/pixelinfo/PixelChain.h"

using namespace svtest;

namespace {

struct SourceWindowLayout : FrameLoadFixture {
    CircleShape* circle(const char* name) { return src()->findChild<CircleShape*>(QString::fromLatin1(name)); }
    LineShape* line(int n) { return src()->findChild<LineShape*>(QStringLiteral("Line%1").arg(n)); }
    static QImage image(const QIcon& icon) { return icon.pixmap(32, 32).toImage(); }
};

void expectLine(LineShape* l, QLineF expected, const char* what)
{
    ASSERT_NE(l, nullptr) << what;
    const QLineF e = l->ends();
    EXPECT_NEAR(e.x1(), expected.x1(), 0.001) << what;
    EXPECT_NEAR(e.y1(), expected.y1(), 0.001) << what;
    EXPECT_NEAR(e.x2(), expected.x2(), 0.001) << what;
    EXPECT_NEAR(e.y2(), expected.y2(), 0.001) << what;
}

TEST_F(SourceWindowLayout, LabelsAndButtonRowStandWhereTheLoadPutsThem)
{
    FormChild* f = src();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f->Label1[i]->y(), 191) << i;
        EXPECT_EQ(f->Label14[i]->y(), 203) << i;
        EXPECT_EQ(f->Label2[i]->y(), 231) << i;
    }
    EXPECT_EQ(f->Command1->y(), 259);
    EXPECT_EQ(f->Command2->y(), 259);
    f->Command1_Click();
    EXPECT_EQ(f->Picture4[4]->y(), 259);
    EXPECT_EQ(f->Label3->y(), 259);
    EXPECT_EQ(f->Label1[4]->y(), 259 + 188 + 2);
    // The bottom row keeps the top row's gap between a caption and its file name, but below the
    // caption's second line: the file name is not printed over «…со сдвигом на четверть фазы».
    const int gap = f->Label14[1]->y() - (f->Label1[1]->y() + f->Label1[1]->height());
    EXPECT_EQ(f->Label14[4]->y(), f->Label1[4]->y() + f->Label1[4]->height() + gap);
    EXPECT_GE(f->Label1[4]->height(), 2 * QFontMetrics(f->Label1[4]->font()).height());
    EXPECT_EQ(f->Label14[5]->y(), f->Label14[4]->y());
}

// The circles sit in the squares where each tile's bars meet (left of the vertical bar + 1,
// y 171); the axes follow the analyzer angle with s = sin(0.7853981625) and the integer halves
// 8 of the 17-pixel circle. Each axis is a red line of width 1 over a white one of width 3.
TEST_F(SourceWindowLayout, AnalyzerPictogramsOfTheFourTiles)
{
    const double s = 0.70710678;  // sin(0.7853981625)
    const struct {
        const char* circle;
        int left;
        int white, red;
        QLineF axis;
    } cases[] = {
        {"Shape1", 177, 1, 2, QLineF(178, 179, 192, 179)},
        {"Shape2", 369, 5, 6, QLineF((s + 1) * 8 + 370, (1 - s) * 8 + 171, (1 - s) * 8 + 369, (s + 1) * 8 + 172)},
        {"Shape4", 561, 3, 4, QLineF(569, 172, 569, 186)},
        {"Shape5", 753, 7, 8, QLineF((1 - s) * 8 + 754, (1 - s) * 8 + 172, (s + 1) * 8 + 753, (s + 1) * 8 + 171)},
    };
    for (const auto& c : cases) {
        CircleShape* shape = circle(c.circle);
        ASSERT_NE(shape, nullptr) << c.circle;
        EXPECT_EQ(shape->geometry(), QRect(c.left, 171, 17, 17)) << c.circle;
        EXPECT_TRUE(shape->isVisible()) << c.circle;
        EXPECT_EQ(shape->borderColour(), QColor(0, 64, 64)) << c.circle;
        EXPECT_EQ(shape->fillColour(), QColor(224, 224, 224)) << c.circle;
        expectLine(line(c.white), c.axis, c.circle);
        expectLine(line(c.red), c.axis, c.circle);
        EXPECT_EQ(line(c.white)->colour(), QColor(Qt::white));
        EXPECT_EQ(line(c.white)->penWidth(), 3);
        EXPECT_EQ(line(c.red)->colour(), QColor(255, 0, 0));
        EXPECT_EQ(line(c.red)->penWidth(), 1);
        // The red axis lies over the white one.
        const QObjectList& kids = src()->children();
        EXPECT_GT(kids.indexOf(line(c.red)), kids.indexOf(line(c.white))) << c.circle;
        EXPECT_GT(kids.indexOf(line(c.white)), kids.indexOf(shape)) << c.circle;
    }
    // The 45° axis rises to the right, the 135° one falls.
    EXPECT_LT(line(5)->ends().x2(), line(5)->ends().x1());
    EXPECT_GT(line(5)->ends().y2(), line(5)->ends().y1());
    EXPECT_GT(line(7)->ends().x2(), line(7)->ends().x1());
    EXPECT_GT(line(7)->ends().y2(), line(7)->ends().y1());
    for (const char* name : {"Shape6", "Shape7"}) EXPECT_FALSE(circle(name)->isVisible()) << name;
}

TEST_F(SourceWindowLayout, SixFrameSwitchPlacesTheCompensatorPictogramsAndTakesThePixelWindowsIcon)
{
    FormChild* f = src();
    const QImage before = image(w->subWindowFor(f)->windowIcon());
    f->Command1_Click();
    // Under tiles 1 and 3, at the top of the compensator tiles' horizontal bars (429): 258 below
    // the pictograms of the top row, with the axes of 45° and 135° moved down as far.
    EXPECT_EQ(f->HScroll1[4]->y(), 429);
    const struct {
        const char* circle;
        int left;
        int white, red, from;
    } cases[] = {{"Shape6", 369, 9, 10, 5}, {"Shape7", 753, 11, 12, 7}};
    for (const auto& c : cases) {
        CircleShape* shape = circle(c.circle);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->geometry(), QRect(c.left, 429, 17, 17)) << c.circle;
        EXPECT_TRUE(shape->isVisible()) << c.circle;
        EXPECT_EQ(shape->fillColour(), QColor(192, 255, 255)) << c.circle;
        const QLineF moved = line(c.from)->ends().translated(0, 258);
        expectLine(line(c.white), moved, c.circle);
        expectLine(line(c.red), moved, c.circle);
        EXPECT_TRUE(line(c.red)->isVisible());
        EXPECT_EQ(line(c.red)->colour(), QColor(255, 0, 0));
        EXPECT_EQ(line(c.white)->penWidth(), 3);
    }
    // The window and its frame take the icon of the pixel windows.
    const QImage pixel = image(w->pixelChain().window(PixelChain::Window1)->windowIcon());
    EXPECT_EQ(image(pixelWindowIcon()), pixel);
    EXPECT_EQ(image(f->windowIcon()), pixel);
    EXPECT_EQ(image(w->subWindowFor(f)->windowIcon()), pixel);
    EXPECT_NE(before, pixel);
}

}  // namespace
