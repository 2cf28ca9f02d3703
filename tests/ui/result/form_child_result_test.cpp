#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/result/FormChildResult.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <vector>

#include "engine/export/value_table.h"
#include "engine/model/pixel_parameters.h"
#include "engine/network/network_settings.h"
#include "engine/network/project_writer.h"
#include "engine/maps/raster.h"
#include "engine/result/ellipse_fit.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/core/images.h"
#include "ui/core/modal.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/network/FormNeuro.h"
#include "ui/result/FormSelection.h"

namespace {

// Object n gets a computed table whose mean intensity tells the object and the pixel apart:
// a0 = 1000 * n + 10 * x + y / 10.
void fillObject(sv::ImageObject& o, int n, int w, int h, int frames, int zoom)
{
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.ObjectZoom = zoom;
    o.table.reset(w, h);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            o.table.at(x, y, sv::PlaneMeanIntensity) = static_cast<float>(1000 * n + 10 * x) + static_cast<float>(y) / 10.0f;
            o.table.at(x, y, sv::PlaneDolp) = 0.5f;
            o.table.at(x, y, sv::PlaneDop) = frames == 6 ? 0.25f : 0.0f;
            o.table.at(x, y, sv::PlaneAzimuth) = 0.3f;
            o.table.at(x, y, sv::PlaneA2) = 5.0f;
            for (int k = sv::PlaneI0; k <= sv::PlaneI135; ++k) o.table.at(x, y, k) = 100.0f;
        }
}

struct ResultWindows : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    FormChildResult* r1 = nullptr;
    FormChildResult* r2 = nullptr;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1200, 900);
        sv::Session& s = w->session();
        s.setDecimalSeparator('.');
        fillObject(s.object(1), 1, 20, 15, 4, 3);
        fillObject(s.object(2), 2, 30, 25, 6, 2);
        s.ObjectCount = 2;
        r1 = open(1);
        r2 = open(2);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), svtest::kPatienceMs));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }

    FormChildResult* open(int n)
    {
        FormChildResult* r = w->resultWindow(n);
        QMdiSubWindow* sub = w->subWindowFor(r);
        sub->setWindowTitle(QStringLiteral("Объект № %1").arg(n));
        sub->resize(700, 500);
        sub->show();
        r->refreshMap();
        return r;
    }
    void activate(FormChildResult* r) { w->mdi()->setActiveSubWindow(w->subWindowFor(r)); }
    // Centre of map pixel (x, y) in the map picture.
    static QPoint pixel(const FormChildResult* r, int x, int y)
    {
        const int z = r->zoom();
        return QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2);
    }
};

TEST_F(ResultWindows, MovingOverTheMapReadsOutThePixelUnderTheCursor)
{
    activate(r1);
    QTest::mouseMove(r1->Picture11, pixel(r1, 7, 4));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  7"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("Y:  4"));
    // 2 * (1000 + 70 + 0.4) = 2140.8
    EXPECT_EQ(w->Label16->text(), QStringLiteral("Интенсивность = 2140.8"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Степень линейной поляризации 0.500"));
    EXPECT_FALSE(r1->chosenPointShown());
    // Beyond the map: the last pixel of the object's own size.
    QTest::mouseMove(r1->Picture11, QPoint(r1->Picture11->width() - 1, r1->Picture11->height() - 1));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  20"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("Y:  15"));
    // The chosen point (1, 1) under the pointer, then read out as the chosen point when the pointer
    // leaves the map over a scale strip (once): the same intensity, each in its own format.
    QTest::mouseMove(r1->Picture11, pixel(r1, 1, 1));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("Интенсивность = 2020.2"));
    QTest::mouseMove(r1->Picture1, QPoint(5, 5));
    EXPECT_TRUE(r1->chosenPointShown());
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  1"));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("Интенсивность = 2020.20"));
    EXPECT_TRUE(r1->Shape1().visible);  // the marker square runs
    // Moving on over another control redraws nothing more until the map has been entered again.
    w->Label10->setText(QStringLiteral("marker"));
    QTest::mouseMove(r1->Label2, QPoint(5, 5));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("marker"));
    QTest::mouseMove(r1->Picture11, pixel(r1, 3, 3));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  3"));
    QTest::mouseMove(r1->Option1, QPoint(5, 5));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  1"));
}

TEST_F(ResultWindows, PressDragAndReleaseDrawARectangle)
{
    activate(r1);
    QTest::mouseClick(r1->Option3, Qt::LeftButton);
    sv::ImageObject& o = w->session().object(1);
    EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionRectangle);
    QTest::mousePress(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 10, 10));
    EXPECT_TRUE(r1->selectionDragging());
    EXPECT_EQ(r1->Text1->text(), QStringLiteral("10 ; 10"));
    EXPECT_FALSE(w->Command5->isHidden());
    QTest::mouseMove(r1->Picture11, pixel(r1, 4, 7));
    EXPECT_EQ(o.ObjectPointX, 4);
    EXPECT_EQ(o.ObjectPointY, 7);
    EXPECT_EQ(o.ObjectCornerX, 10);
    EXPECT_EQ(o.ObjectCornerY, 10);
    EXPECT_EQ(r1->Text1->text(), QStringLiteral("4 ; 7  —  10 ; 10"));
    EXPECT_EQ(r1->Shape()[0].rect, (sv::MapRect{9, 18, 21, 12}));
    QTest::mouseMove(r1->Picture11, pixel(r1, 12, 9));
    EXPECT_EQ(r1->Text1->text(), QStringLiteral("10 ; 9  —  12 ; 10"));
    QTest::mouseRelease(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 12, 9));
    EXPECT_FALSE(r1->selectionDragging());
    // The first plane rectangle larger than one pixel asks for the object's shape; the question
    // counts as answered once the user closes it.
    QPointer<FormSelection> asked = w->findChild<FormSelection*>();
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->isVisible());
    EXPECT_TRUE(o.ObjectAskShape);
    EXPECT_TRUE(w->session().SelectionExists);

    // Moving afterwards, with no button held, leaves the rectangle alone.
    QTest::mouseMove(r1->Picture11, pixel(r1, 2, 2));
    EXPECT_EQ(o.ObjectPointX, 10);
    EXPECT_EQ(o.ObjectCornerX, 12);
    // A release that ends no drag starts one, but no rectangle follows a pointer whose button is
    // up: only a move with the left button held stretches it from the last anchor.
    r1->Picture11_MouseUp(Qt::LeftButton, 0, 0);
    EXPECT_TRUE(r1->selectionDragging());
    EXPECT_EQ(o.ObjectPointX, 10);
    r1->Picture11_MouseMove(Qt::NoButton, pixel(r1, 3, 4).x(), pixel(r1, 3, 4).y());
    EXPECT_EQ(o.ObjectPointX, 10);
    EXPECT_EQ(o.ObjectCornerX, 12);
    EXPECT_EQ(r1->Text1->text(), QStringLiteral("10 ; 9  —  12 ; 10"));
    r1->Picture11_MouseMove(Qt::LeftButton, pixel(r1, 3, 5).x(), pixel(r1, 3, 5).y());
    r1->Picture11_MouseMove(Qt::LeftButton, pixel(r1, 3, 4).x(), pixel(r1, 3, 4).y());
    EXPECT_EQ(o.ObjectPointX, 3);
    EXPECT_EQ(o.ObjectPointY, 4);
    EXPECT_EQ(o.ObjectCornerX, 10);
    EXPECT_EQ(o.ObjectCornerY, 10);
    EXPECT_EQ(r1->Text1->text(), QStringLiteral("3 ; 4  —  10 ; 10"));
    QTest::mousePress(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 6, 6));
    QTest::mouseRelease(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 6, 6));
    EXPECT_FALSE(r1->selectionDragging());
}

// The shape question belongs to the object whose rectangle asked it: it steps aside while another
// object is in front or its map is closed and comes back with its object and its map, and it is
// asked until the user answers it, so that every object whose selection asks it can be answered.
TEST_F(ResultWindows, TheShapeQuestionCanBeAnsweredForEveryObjectThatAsksIt)
{
    sv::Session& s = w->session();
    const auto drawRectangle = [&](FormChildResult* r) {
        activate(r);
        QTest::mouseClick(r->Option3, Qt::LeftButton);
        QTest::mousePress(r->Picture11, Qt::LeftButton, {}, pixel(r, 3, 3));
        QTest::mouseMove(r->Picture11, pixel(r, 8, 7));
        QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, pixel(r, 8, 7));
    };
    const auto questionOf = [&](int n) -> FormSelection* {
        for (FormSelection* f : w->findChildren<FormSelection*>())
            if (f->objectIndex() == n) return f;
        return nullptr;
    };
    drawRectangle(r1);
    QPointer<FormSelection> one = questionOf(1);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->isVisible());
    drawRectangle(r2);
    ASSERT_EQ(s.CurrentObject, 2);
    EXPECT_FALSE(one.isNull()) << "object 1's question waits for its object";
    EXPECT_FALSE(one->isVisible());
    QPointer<FormSelection> two = questionOf(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isVisible());
    // Another rectangle of object 2 takes the place of the first: its question replaces the first
    // one's, and the object still has one question.
    drawRectangle(r2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(two.isNull());
    EXPECT_EQ(w->findChildren<FormSelection*>().size(), 2);
    two = questionOf(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isVisible());

    // Object 1 back in front: its question with it, answered there.
    activate(r1);
    ASSERT_EQ(s.CurrentObject, 1);
    EXPECT_TRUE(one->isVisible());
    EXPECT_FALSE(two->isVisible());
    QTest::mouseClick(one->Option1, Qt::LeftButton);
    QTest::mouseClick(one->Command1, Qt::LeftButton);
    EXPECT_EQ(s.object(1).ObjectSelectionKind, sv::SelectionVerticalCylinder);
    EXPECT_FALSE(s.object(1).ObjectAskShape);

    // Object 2's question steps aside with its map window, unanswered, for the rectangle stands:
    // the window back, the question is back with it, and its close box answers it.
    QMdiSubWindow* sub2 = w->subWindowFor(r2);
    QPointer<FormChildResult> gone = r2;
    sub2->close();
    ASSERT_TRUE(svtest::eventually([&] { return gone.isNull(); }));
    ASSERT_FALSE(two.isNull()) << "the question waits for its map";
    EXPECT_FALSE(two->isVisible());
    EXPECT_TRUE(s.object(2).ObjectAskShape);
    r2 = open(2);
    activate(r2);
    ASSERT_EQ(s.CurrentObject, 2);
    EXPECT_TRUE(two->isVisible()) << "back with the map";
    EXPECT_EQ(questionOf(2), two.data());
    two->close();
    EXPECT_FALSE(s.object(2).ObjectAskShape);
    drawRectangle(r2);
    EXPECT_TRUE(svtest::eventually([&] { return questionOf(2) == nullptr; })) << "answered: not asked again";
}

// A shape question answers for the rectangle it asks about only. Left open while the user replaces
// that rectangle, it goes unanswered with it: the answer a user then gives it reaches nothing, the
// object keeps the selection its map shows, and the project and the table saved next are that
// selection's. The next rectangle asks its own question, with its own size.
TEST_F(ResultWindows, AShapeQuestionLeftOpenAnswersOnlyForTheRectangleItAsksAbout)
{
    sv::Session& s = w->session();
    sv::ImageObject& o = s.object(2);
    activate(r2);
    const auto drag = [&](int x1, int y1, int x2, int y2) {
        QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x1, y1));
        QTest::mouseMove(r2->Picture11, pixel(r2, x2, y2));
        QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x2, y2));
    };
    const auto click = [&](int x, int y) {
        QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y));
        QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y));
    };
    const auto openQuestion = [&]() -> FormSelection* {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FormSelection* shown = nullptr;
        for (FormSelection* f : w->findChildren<FormSelection*>())
            if (f->isVisible()) shown = f;
        return shown;
    };
    // What the File menu's project save writes of the object, and the cells its table save writes.
    const auto projectOf = [&] {
        sv::NetworkSettings project;
        const sv::ImageObject* objects[] = {&o};
        sv::referenceObjectsFromImageObjects(objects, project);
        return QString::fromStdString(sv::writeProjectText(project, o.ObjectPolarizerAngle, '.'));
    };
    const auto tableCells = [&] {
        const sv::TableRect t = sv::valueTableRect(o);
        return QRect(QPoint(t.x1, t.y1), QPoint(t.x2, t.y2));
    };
    const struct {
        const char* name;
        std::function<void()> replace;
        int kind;
        const char* kindLine;  // the project's shape line, none for a selection the project does not keep
        QRect cells;
    } cases[] = {
        {"a sphere fitted",
         [&] {
             QTest::mouseClick(r2->Option2, Qt::LeftButton);
             o.EllipseClickPoints = {};
             QSignalSpy fitted(r2, &FormChildResult::ellipseFitFinished);
             for (auto [x, y] : {std::pair{15, 5}, {25, 13}, {15, 21}, {5, 13}}) click(x, y);
             ASSERT_TRUE(fitted.count() > 0 || fitted.wait(svtest::kPatienceMs));
             ASSERT_TRUE(o.ObjectSphereFitted);
         },
         sv::SelectionEllipse, "Тип объекта = 1 - шар", QRect(QPoint(4, 4), QPoint(25, 21))},
        {"a point chosen", [&] { QTest::mouseClick(r2->Option1, Qt::LeftButton); click(11, 9); }, sv::SelectionPoint, nullptr,
         QRect(QPoint(11, 9), QPoint(11, 9))},
        // «Выделить всё» alone keeps the rectangle for the rectangle tool, and the question with it
        // (shape_question_test); a press on the whole image starts another rectangle.
        {"a press on the whole image",
         [&] {
             QTest::mouseClick(r2->Option4, Qt::LeftButton);
             click(11, 9);
         },
         sv::SelectionRectangle, "Тип объекта = 2 - плоскость", QRect(QPoint(11, 9), QPoint(11, 9))},
        {"another rectangle", [&] { drag(12, 4, 20, 9); }, sv::SelectionRectangle, "Тип объекта = 2 - плоскость",
         QRect(QPoint(12, 4), QPoint(20, 9))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        o.ObjectAskShape = true;
        QTest::mouseClick(r2->Option3, Qt::LeftButton);
        drag(3, 3, 8, 7);
        QPointer<FormSelection> asked = openQuestion();
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->Label7->text(), QStringLiteral("Размеры выделения 6x5"));
        c.replace();
        // The user goes back to the question and answers «вертикально расположенного цилиндра».
        if (asked) {
            asked->Option1->click();
            asked->Command1->click();
        }
        EXPECT_EQ(o.ObjectSelectionKind, c.kind);
        EXPECT_EQ(tableCells(), c.cells);
        const QString project = projectOf();
        EXPECT_FALSE(project.contains(QStringLiteral("Тип объекта = 3"))) << project.toStdString();
        if (c.kindLine) EXPECT_TRUE(project.contains(QString::fromUtf8(c.kindLine))) << project.toStdString();
        else EXPECT_FALSE(project.contains(QStringLiteral("Тип объекта"))) << project.toStdString();
        // Unanswered: the next plane rectangle asks again.
        EXPECT_TRUE(o.ObjectAskShape);
        FormSelection* now = openQuestion();
        EXPECT_TRUE(asked.isNull()) << "the question of the rectangle replaced is gone";
        if (c.kind == sv::SelectionRectangle && c.cells.width() > 1) {
            // The new rectangle's own question, and its answer is the new rectangle's.
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->Label7->text(), QStringLiteral("Размеры выделения 9x6"));
            now->Option1->click();
            now->Command1->click();
            EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionVerticalCylinder);
            EXPECT_FALSE(o.ObjectAskShape);
            const QString answered = projectOf();
            EXPECT_TRUE(answered.contains(QStringLiteral("Тип объекта = 3 - вертикальный цилиндр\r\nНачало по X = 12\r\n"
                                                         "Начало по Y = 4\r\nКонец по X = 20\r\nКонец по Y = 9")))
                << answered.toStdString();
        } else {
            EXPECT_EQ(now, nullptr);
        }
    }
}

TEST_F(ResultWindows, ToolsPointWholeImageAndRightPress)
{
    activate(r1);
    sv::ImageObject& o = w->session().object(1);
    o.ObjectPointX = o.ObjectCornerX = 4;
    o.ObjectPointY = o.ObjectCornerY = 3;
    QTest::mouseClick(r1->Option4, Qt::LeftButton);
    EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionWholeImage);
    EXPECT_EQ(r1->Text1->text(), QStringLiteral("1 ; 1  —  20 ; 15"));
    EXPECT_EQ(r1->Shape()[0].rect, (sv::MapRect{0, 0, 60, 45}));
    EXPECT_EQ(o.ObjectCornerX, 4) << "the point and the corner stay for the other tools";
    // A press with the whole-image tool switches to the rectangle and starts a drag.
    QTest::mousePress(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 5, 5));
    EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionRectangle);
    EXPECT_TRUE(r1->Option3->isChecked());
    QTest::mouseRelease(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 5, 5));
    // The point tool narrows the frame to one zoom step.
    QTest::mouseClick(r1->Option1, Qt::LeftButton);
    EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionPoint);
    EXPECT_EQ(r1->Shape()[0].rect.width, 3);
    EXPECT_TRUE(w->Command5->isHidden());
    QTest::mousePress(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 6, 8));
    QTest::mouseRelease(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 6, 8));
    EXPECT_EQ(r1->Text1->text(), QStringLiteral("6 ; 8"));
    EXPECT_EQ(o.ObjectPointX, 6);
    EXPECT_FALSE(w->Command3->isHidden());
    // A right press starts the marker square around the chosen point, not the pointer.
    QTest::mousePress(r1->Picture11, Qt::RightButton, {}, pixel(r1, 2, 2));
    EXPECT_TRUE(r1->Shape1().visible);
    EXPECT_EQ(r1->Shape1().centreX, 6 * 3 - 2);
    EXPECT_EQ(o.ObjectPointX, 6);
    QTest::mouseRelease(r1->Picture11, Qt::RightButton, {}, pixel(r1, 2, 2));
}

TEST_F(ResultWindows, TwoObjectsCurrentInTurnShowOnlyTheirOwnData)
{
    activate(r2);
    EXPECT_EQ(w->session().CurrentObject, 2);
    QTest::mouseMove(r2->Picture11, pixel(r2, 29, 24));  // beyond object 1's size
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  29"));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("Интенсивность = 4584.8"));  // 2 * (2000 + 290 + 2.4)
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Степень поляризации 0.250"));
    activate(r1);
    EXPECT_EQ(w->session().CurrentObject, 1);
    r1->Picture11_MouseMove({}, pixel(r2, 29, 24).x(), pixel(r2, 29, 24).y());
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  20"));  // clamped to object 1
    EXPECT_EQ(w->Label11->text(), QStringLiteral("Y:  15"));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("Интенсивность = 2403"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Степень линейной поляризации 0.500"));
    // Same pixel on the other map is read out again: each map remembers its own last pixel.
    activate(r2);
    QTest::mouseMove(r2->Picture11, pixel(r2, 20, 15));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("Интенсивность = 4403"));
    // Selections stay per object.
    QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, 25, 20));
    QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, 25, 20));
    EXPECT_EQ(w->session().object(2).ObjectPointX, 25);
    EXPECT_EQ(w->session().object(1).ObjectPointX, 1);
    r1->ОтрисовкаИндикаторов();
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  1"));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("Интенсивность = 2020.20"));
    r2->ОтрисовкаИндикаторов();
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  25"));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("Интенсивность = 4504.00"));
}

TEST_F(ResultWindows, ActivationAdaptsToTheFrameCount)
{
    w->session().DisplayMode = 12;  // degree of polarization: six frames only
    activate(r2);
    EXPECT_EQ(w->session().DisplayMode, 12);
    EXPECT_EQ(w->Picture1->toolTip(), QStringLiteral("Степень поляризации"));
    activate(r1);
    EXPECT_EQ(w->session().DisplayMode, 0);
    EXPECT_TRUE(w->displayModeMenus()->menuitem_view_polarization->isChecked());
    EXPECT_FALSE(w->displayModeMenus()->menuitem_view_DOP->isVisible());
    EXPECT_EQ(w->Picture1->toolTip(), QStringLiteral("Степень линейной поляризации"));
}

TEST_F(ResultWindows, ScrolledMapReadsThePixelUnderThePointer)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectZoom = 40;  // 800 x 600 in a 700 x 500 window
    r1->refreshMap();
    activate(r1);
    ASSERT_FALSE(r1->HScroll5->isHidden());
    ASSERT_FALSE(r1->VScroll5->isHidden());
    // A map wider than the window: the viewport from the left edge, room for the vertical bar.
    EXPECT_EQ(r1->Picture10->x(), 1);
    // The window is measured by its outer width, frame included.
    const int outerWidth = w->subWindowFor(r1)->width();
    EXPECT_EQ(r1->Picture10->width(), outerWidth - 34);
    EXPECT_EQ(r1->HScroll5->maximum(), 800 - r1->Picture10->width());
    EXPECT_EQ(r1->Option1->y(), r1->HScroll5->y() + 20);
    r1->HScroll5->setValue(100);
    r1->VScroll5->setValue(40);
    EXPECT_EQ(r1->Picture11->x(), -100);
    EXPECT_EQ(r1->Picture11->y(), -40);
    // Viewport point (150, 10) is map point (250, 50): pixel (7, 2).
    QTest::mouseMove(r1->Picture10, QPoint(150, 10));
    QTest::mouseMove(r1->Picture11, r1->Picture11->mapFrom(r1->Picture10, QPoint(150, 10)));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  7"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("Y:  2"));
    // A map that fits again hides the bars and puts the map back.
    o.ObjectZoom = 2;
    r1->refreshMap();
    EXPECT_TRUE(r1->HScroll5->isHidden());
    EXPECT_EQ(r1->Picture11->x(), 0);
    // ... and is centred in a window wide enough for it.
    EXPECT_EQ(r1->Picture10->width(), 40);
    EXPECT_EQ(r1->Picture10->x(), (outerWidth - 34 - 40) / 2);
}

TEST_F(ResultWindows, FourRimClicksFitTheSphereBoundaryOffTheWindowThread)
{
    sv::ImageObject& o = w->session().object(2);
    activate(r2);
    QTest::mouseClick(r2->Option2, Qt::LeftButton);
    EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionEllipse);
    QSignalSpy spy(r2, &FormChildResult::ellipseFitFinished);
    for (auto [x, y] : {std::pair{15, 5}, {25, 13}, {15, 21}, {5, 13}}) {
        QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y));
        QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y));
    }
    EXPECT_EQ(o.ObjectMarkerShapeCount, 4);
    ASSERT_TRUE(spy.count() > 0 || spy.wait(svtest::kPatienceMs));
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(o.ObjectSphereFitted);
    // Semi-axes 10 and 8: foci (9, 13) and (21, 13).
    EXPECT_FLOAT_EQ(o.ObjectEllipseRadius, 10.0f);
    EXPECT_FALSE(o.ObjectEllipseVertical);
    EXPECT_EQ(o.ObjectEllipseFocusX, 9.0f);
    EXPECT_EQ(o.ObjectEllipseRightFocusX, 21.0f);
    EXPECT_EQ(r2->Text1->text(), QStringLiteral("4 ; 4  —  25 ; 21"));
    EXPECT_FALSE(o.EllipseShapeLeft.empty());
    EXPECT_FALSE(w->session().object(1).ObjectSphereFitted);
    EXPECT_TRUE(w->session().SelectionExists);

    // A click on the sphere tool while it is pressed changes nothing. Choosing the tool again
    // after another counts the markers from the first, but keeps the rim points and their
    // markers: a click now replaces the nearest point, (5, 13) by (7, 12).
    const sv::RimPoints rim = o.EllipseClickPoints;
    QTest::mouseClick(r2->Option2, Qt::LeftButton);
    EXPECT_EQ(o.ObjectMarkerShapeCount, 4);
    QTest::mouseClick(r2->Option1, Qt::LeftButton);
    QTest::mouseClick(r2->Option2, Qt::LeftButton);
    EXPECT_EQ(o.ObjectMarkerShapeCount, 0);
    EXPECT_EQ(o.EllipseClickPoints, rim);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(r2->Shape()[static_cast<std::size_t>(i)].visible) << i;
    QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, 7, 12));
    QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, 7, 12));
    EXPECT_EQ(o.ObjectMarkerShapeCount, 1);
    int replaced = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (o.EllipseClickPoints[i] == rim[i]) continue;
        ++replaced;
        EXPECT_EQ(rim[i], (std::array<std::int32_t, 2>{5, 13}));
        EXPECT_EQ(o.EllipseClickPoints[i], (std::array<std::int32_t, 2>{7, 12}));
    }
    EXPECT_EQ(replaced, 1);

    // Four clicks on one pixel of fresh rim points: refused, the previous ellipse stays.
    QTest::mouseClick(r2->Option1, Qt::LeftButton);
    QTest::mouseClick(r2->Option2, Qt::LeftButton);
    o.EllipseClickPoints = {};
    QSignalSpy spy2(r2, &FormChildResult::ellipseFitFinished);
    for (int i = 0; i < 4; ++i) {
        QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, 10, 10));
        QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, 10, 10));
    }
    ASSERT_TRUE(spy2.count() > 0 || spy2.wait(svtest::kPatienceMs));
    EXPECT_FALSE(spy2.at(0).at(0).toBool());
    EXPECT_TRUE(o.ObjectSphereFitted);
    EXPECT_FLOAT_EQ(o.ObjectEllipseRadius, 10.0f);
    EXPECT_NE(r2->findChild<QWidget*>(QStringLiteral("EllipseFitMessage")), nullptr);
}

TEST_F(ResultWindows, MapIsZoomedAtPaintTimeWithTheGridAboveZoomTwo)
{
    QImage map(2, 2, QImage::Format_RGB32);
    map.setPixel(0, 0, qRgb(255, 0, 0));
    map.setPixel(1, 0, qRgb(0, 255, 0));
    map.setPixel(0, 1, qRgb(0, 0, 255));
    map.setPixel(1, 1, qRgb(255, 255, 0));
    sv::ImageObject& o = w->session().object(1);
    o.ObjectZoom = 3;
    o.ObjectPointX = o.ObjectPointY = o.ObjectCornerX = o.ObjectCornerY = 2;  // the frame away from the pixels looked at
    r1->setMapImage(map);
    EXPECT_EQ(r1->Picture11->size(), QSize(6, 6));
    w->Check1->setChecked(false);
    QImage shot = r1->Picture11->grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(3, 1), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(4, 4), qRgb(255, 255, 0));
    w->Check1->setChecked(true);
    shot = r1->Picture11->grab().toImage();
    EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(2, 1), qRgb(240, 240, 240));  // the grid line between the boxes
    EXPECT_EQ(shot.pixel(3, 1), qRgb(0, 255, 0));
    // The renderer's raster shows the same way.
    sv::Raster raster(2, 2, sv::rgb(0, 0, 255));
    raster.at(2, 1) = sv::rgb(0, 255, 0);
    w->Check1->setChecked(false);
    r1->setMapRaster(raster);
    shot = r1->Picture11->grab().toImage();
    EXPECT_EQ(shot.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(4, 1), qRgb(0, 255, 0));
    // Taken rather than copied: the window keeps the only pixels, the raster its size.
    const sv::Raster copy = raster;
    r1->takeMapRaster(raster);
    EXPECT_TRUE(raster.pixels.empty());
    EXPECT_EQ(raster.width, 2);
    EXPECT_EQ(r1->mapImage(), toQImage(copy));
    shot = r1->Picture11->grab().toImage();
    EXPECT_EQ(shot.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(4, 1), qRgb(0, 255, 0));
    // A window much taller than its map shrinks to it: its outer height, title bar and frame
    // included, becomes 1 + map height + 115 (a map of at most 20 pixels leaves it as it is).
    QApplication::processEvents();
    QMdiSubWindow* sub = w->subWindowFor(r1);
    EXPECT_EQ(sub->height(), 1 + 45 + 115);
    o.ObjectZoom = 12;
    r1->refreshMap();
    QApplication::processEvents();
    EXPECT_EQ(sub->height(), 1 + 24 + 115);
}

// The README's first map, the 160 x 120 sphere, at zoom 1 and 2 in a window of the main window's
// area: the whole map shows, without scroll bars, and the tools and scales end above the window's
// bottom.
TEST_F(ResultWindows, MapThatFitsShowsWholeWithItsToolsBelow)
{
    sv::ImageObject& o = w->session().object(1);
    fillObject(o, 1, 160, 120, 4, 1);
    QMdiSubWindow* sub = w->subWindowFor(r1);
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        o.ObjectZoom = zoom;
        MainMapDrawing::of(*w).drawObject(1);
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        sub->resize(700, 600);
        QApplication::processEvents();
        QApplication::processEvents();
        const int mapH = 120 * zoom;
        EXPECT_EQ(r1->Picture11->height(), mapH);
        EXPECT_EQ(sub->height(), 1 + mapH + 115);
        EXPECT_TRUE(r1->VScroll5->isHidden());
        EXPECT_TRUE(r1->HScroll5->isHidden());
        EXPECT_EQ(r1->Picture10->height(), mapH);
        const QRect inside = r1->rect();
        for (QWidget* c : {static_cast<QWidget*>(r1->Option4), static_cast<QWidget*>(r1->Picture1),
                           static_cast<QWidget*>(r1->Picture3), static_cast<QWidget*>(r1->Text1)})
            EXPECT_LE(c->geometry().bottom(), inside.bottom()) << c->objectName().toStdString();
    }
}

TEST_F(ResultWindows, MarkerSquareShrinksForSixTicksAndStops)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectPointX = 10;
    o.ObjectPointY = 8;
    r1->КоординатыУменьшающегосяКвадрата();
    EXPECT_TRUE(r1->Shape1().visible);
    EXPECT_TRUE(r1->Timer1->isActive());
    EXPECT_EQ(r1->Timer1->interval(), 40);
    for (int i = 0; i < 6; ++i) r1->Timer1_Timer();
    EXPECT_EQ(r1->Shape1().shape, (sv::MapRect{27, 21, 3, 3}));
    r1->Timer1_Timer();
    EXPECT_FALSE(r1->Shape1().visible);
    EXPECT_FALSE(r1->Timer1->isActive());
    // The main window's command reaches the current object's window.
    activate(r1);
    ASSERT_TRUE(static_cast<bool>(w->shrinkingSquare));
    w->shrinkingSquare();
    EXPECT_TRUE(r1->Shape1().visible);
    // The main window's blink recolours the current window's markers.
    QImage map(20, 15, QImage::Format_RGB32);
    map.fill(qRgb(0, 0, 0));
    r1->setMapImage(map);
    r1->Timer1->stop();
    for (int i = 0; i < 7; ++i) r1->Timer1_Timer();
    r1->setMarkerColours(QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), 1);
    const QImage shot = r1->Picture11->grab().toImage();
    EXPECT_EQ(shot.pixel(r1->Shape()[0].rect.left, r1->Shape()[0].rect.top), qRgb(255, 0, 0));
}

TEST_F(ResultWindows, DrawingSelectsTheToolOfTheSelection)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectCornerX = 5;
    o.ObjectCornerY = 4;
    const struct {
        int kind;
        QToolButton* before;
        QToolButton* after;
        int kindAfter;
        int markersAfter;  // ObjectMarkerShapeCount, 4 before
    } cases[] = {
        {0, r1->Option1, r1->Option1, 0, 4},
        {1, r1->Option1, r1->Option2, 1, 0},  // chosen now: the clicks count from the first again
        {1, r1->Option2, r1->Option2, 1, 4},  // already chosen: nothing more
        {2, r1->Option1, r1->Option3, 2, 4},
        {3, r1->Option3, r1->Option3, 3, 4},
        {3, r1->Option1, r1->Option3, 3, 4},  // a cylinder keeps its kind
        {4, r1->Option2, r1->Option3, 4, 4},
        {5, r1->Option4, r1->Option4, 5, 4},  // the whole image stays the whole image
        {5, r1->Option1, r1->Option4, 5, 4},
        {0, r1->Option3, r1->Option1, 0, 4},  // a point brings its own button
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " with " << c.before->objectName().toStdString());
        c.before->setChecked(true);
        o.ObjectSelectionKind = static_cast<std::int16_t>(c.kind);
        o.ObjectMarkerShapeCount = 4;
        MainMapDrawing::of(*w).drawObject(1);
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        EXPECT_TRUE(c.after->isChecked());
        EXPECT_EQ(o.ObjectSelectionKind, c.kindAfter);
        EXPECT_EQ(o.ObjectMarkerShapeCount, c.markersAfter);
    }
}

// The intensity legends of the frame pairs name their quantity S'0 and S"0, and the mean of all
// four frames S0: the prime shows whole, with the subscript after it.
TEST_F(ResultWindows, IntensityLegendsShowTheirSymbolWithItsPrime)
{
    sv::Session& s = w->session();
    s.options.MarkOverRangePoints = false;
    const struct {
        int mode;
        const char* symbol;
    } cases[] = {{1, "S"}, {50, "S'"}, {51, "S\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        s.DisplayMode = c.mode;
        MainMapDrawing::of(*w).drawObject(1);
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        EXPECT_EQ(r1->Label6->text(), QString::fromUtf8(c.symbol));
        EXPECT_TRUE(r1->Label6->isVisible());
        EXPECT_EQ(r1->Label7->text(), QStringLiteral("0"));
        EXPECT_GE(r1->Label6->width(), r1->Label6->fontMetrics().horizontalAdvance(r1->Label6->text()));
        EXPECT_GE(r1->Label7->x(), r1->Label6->x() + r1->Label6->width());
        // The window laid out for the map places the separator 90 pixels above its outer bottom.
        EXPECT_EQ(r1->Line2->geometry(), QRect(0, w->subWindowFor(r1)->height() - 90, 384, 1));
    }
}

// A sphere boundary fitted at zoom 2 shows its ellipse once the map is drawn at zoom 1.
TEST_F(ResultWindows, FittedEllipseShowsAtZoomOneWhateverZoomItWasFittedAt)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectSelectionKind = sv::SelectionEllipse;
    o.ObjectSphereFitted = true;
    o.ObjectEllipseFocusX = 10.5f;
    o.ObjectEllipseFocusY = 8.0f;
    o.ObjectEllipseRightFocusX = 10.5f;
    o.ObjectEllipseRadius = 5.0f;
    sv::EllipseFit fit;
    fit.focusX = o.ObjectEllipseFocusX;
    fit.focusY = o.ObjectEllipseFocusY;
    fit.rightFocusX = o.ObjectEllipseRightFocusX;
    fit.radius = o.ObjectEllipseRadius;
    const sv::Result<sv::EllipseFit> outline = sv::ellipseOutline(fit, o.ObjectWidth, o.ObjectHeight);
    ASSERT_TRUE(outline.ok());
    sv::applyEllipseFit(o, *outline);
    ASSERT_GT(o.EllipseShapeVisible.size(), 1u);
    ASSERT_TRUE(o.EllipseShapeVisible[1]);
    o.ObjectZoom = 2;  // the fit ran at zoom 2: its ellipse is not drawn there
    MainMapDrawing::of(*w).drawObject(1);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_FALSE(r1->ellipseShown());
    o.ObjectZoom = 1;
    MainMapDrawing::of(*w).drawObject(1);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_TRUE(r1->ellipseShown());
    o.ObjectZoom = 3;
    MainMapDrawing::of(*w).drawObject(1);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_FALSE(r1->ellipseShown());
}

// The outline of a fitted sphere (and at zoom 1 the ellipse itself) stays on the map from the fit
// until the rectangle or the whole-image tool puts it away; the point tool and its clicks leave it,
// and choosing the sphere tool again brings back an outline that was put away, since its boundary
// is then the selection again, framed by its box.
TEST_F(ResultWindows, FittedOutlineStaysUntilTheRectangleOrWholeImageTool)
{
    sv::ImageObject& o = w->session().object(2);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    activate(r2);
    QImage black(o.ObjectWidth, o.ObjectHeight, QImage::Format_RGB32);
    black.fill(qRgb(0, 0, 0));
    r2->setMapImage(black);
    const QRgb outline = qRgb(255, 0, 0);
    // The map as shown, the outline red and every other marker blue.
    const auto outlinePixels = [&] {
        r2->setMarkerColours(QColor(0, 0, 255), QColor(0, 0, 255), QColor::fromRgb(outline), 1);
        const QImage shot = r2->Picture11->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) == outline;
        return n;
    };
    const auto onMap = [&](int x, int y) { QTest::mouseClick(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y)); };
    const auto fit = [&] {
        QTest::mouseClick(r2->Option2, Qt::LeftButton);
        QSignalSpy done(r2, &FormChildResult::ellipseFitFinished);
        for (auto [x, y] : {std::pair{15, 5}, {25, 13}, {15, 21}, {5, 13}}) onMap(x, y);
        ASSERT_TRUE(done.count() > 0 || done.wait(svtest::kPatienceMs));
        ASSERT_TRUE(done.at(0).at(0).toBool());
    };
    enum Step { Point, Ellipse, Rectangle, Whole, ClickAt10 };
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool shown;
    } cases[] = {
        {"point tool", {Point}, true},
        {"point tool and a point click", {Point, ClickAt10}, true},
        {"sphere tool again", {Ellipse}, true},
        {"rectangle tool", {Rectangle}, false},
        {"rectangle, then sphere tool", {Rectangle, Ellipse}, true},
        {"whole image", {Whole}, false},
        {"whole image, then point and sphere tools", {Whole, Point, Ellipse}, true},
        {"whole image, then point tool", {Whole, Point}, false},
    };
    for (int zoom : {1, 2}) {
        o.ObjectZoom = zoom;
        r2->refreshMap();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at zoom " << zoom);
            fit();
            ASSERT_GT(outlinePixels(), 0) << "a fit shows its outline";
            EXPECT_EQ(r2->ellipseShown(), zoom == 1);
            for (Step step : c.steps) {
                if (step == Point) QTest::mouseClick(r2->Option1, Qt::LeftButton);
                if (step == Ellipse) QTest::mouseClick(r2->Option2, Qt::LeftButton);
                if (step == Rectangle) QTest::mouseClick(r2->Option3, Qt::LeftButton);
                if (step == Whole) QTest::mouseClick(r2->Option4, Qt::LeftButton);
                if (step == ClickAt10) onMap(10, 10);
            }
            if (c.shown)
                EXPECT_GT(outlinePixels(), 0);
            else
                EXPECT_EQ(outlinePixels(), 0);
            EXPECT_EQ(r2->ellipseShown(), c.shown && zoom == 1);
        }
    }
}

// The screen pixels of a shape's border: every pixel of a shape one pixel wide or high.
std::set<std::pair<int, int>> borderPixels(int left, int top, int width, int height)
{
    std::set<std::pair<int, int>> out;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (x == left || y == top || x == left + width - 1 || y == top + height - 1) out.insert({x, y});
    return out;
}

// Shapes of one map pixel show at 100 % as they do zoomed: the frame of a one-pixel selection (a
// point, a rectangle clicked without a drag, a cylinder's, the worst pixel's with the rectangle
// tool) is the 3 x 3 square around the pixel and stays so through a redraw of the map; a rectangle
// one pixel wide is a line; the rim markers are a pixel each; at zoom 3 each is its 3 x 3 box. The
// map as shown, clicked as a user does.
TEST_F(ResultWindows, OnePixelShapesShowAtZoomOneAndThreeThroughARedraw)
{
    sv::ImageObject& o = w->session().object(2);
    activate(r2);
    const QRgb marker = qRgb(255, 0, 255), outline = qRgb(0, 255, 255);
    const auto shot = [&] {
        r2->setMarkerColours(QColor::fromRgb(marker), QColor::fromRgb(marker), QColor::fromRgb(outline), 1);
        return r2->Picture11->grab().toImage();
    };
    const auto pixelsOf = [](const QImage& image, QRgb colour) {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour) out.insert({x, y});
        return out;
    };
    const auto click = [&](int x, int y) { QTest::mouseClick(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y)); };
    const auto drag = [&](int x1, int y1, int x2, int y2) {
        QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x1, y1));
        QTest::mouseMove(r2->Picture11, pixel(r2, x1 + 1, y1 + 1));
        QTest::mouseMove(r2->Picture11, pixel(r2, x2, y2));
        QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x2, y2));
    };
    // The border of map pixels (x1, y1) to (x2, y2) at zoom z; a single pixel's frame at zoom 1 is
    // the 3 x 3 square around it.
    const auto frame = [](int x1, int y1, int x2, int y2, int z) {
        if (z == 1 && x1 == x2 && y1 == y2) return borderPixels(x1 - 2, y1 - 2, 3, 3);
        return borderPixels((x1 - 1) * z, (y1 - 1) * z, (x2 - x1 + 1) * z, (y2 - y1 + 1) * z);
    };
    const auto unite = [](std::set<std::pair<int, int>> a, const std::set<std::pair<int, int>>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    const struct {
        const char* name;
        std::function<void()> act;
        std::function<std::set<std::pair<int, int>>(int z)> expected;
    } cases[] = {
        {"a point", [&] { QTest::mouseClick(r2->Option1, Qt::LeftButton); click(6, 6); },
         [&](int z) { return frame(6, 6, 6, 6, z); }},
        {"a rectangle clicked without a drag", [&] { QTest::mouseClick(r2->Option3, Qt::LeftButton); click(6, 6); },
         [&](int z) { return frame(6, 6, 6, 6, z); }},
        {"a rectangle one pixel wide", [&] { QTest::mouseClick(r2->Option3, Qt::LeftButton); drag(4, 4, 4, 8); },
         [&](int z) { return frame(4, 4, 4, 8, z); }},
        {"a vertical cylinder's pixel",
         [&] {
             QTest::mouseClick(r2->Option3, Qt::LeftButton);
             drag(3, 3, 8, 8);
             FormSelection* question = nullptr;
             for (FormSelection* f : w->findChildren<FormSelection*>())
                 if (f->isVisible()) question = f;
             // Asked of the object's first plane; the shape answered stays the object's, and the
             // rectangles drawn afterwards (the next zoom's) take it without asking.
             if (o.ObjectAskShape) {
                 ASSERT_NE(question, nullptr);
                 QTest::mouseClick(question->Option1, Qt::LeftButton);
                 QTest::mouseClick(question->Command1, Qt::LeftButton);
             } else {
                 EXPECT_EQ(question, nullptr);
             }
             ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionVerticalCylinder);
             click(7, 5);
         },
         [&](int z) { return frame(7, 5, 7, 5, z); }},
        {"the worst pixel with the rectangle tool",
         [&] {
             QTest::mouseClick(r2->Option3, Qt::LeftButton);
             o.ObjectPointX = o.ObjectCornerX = 9;
             o.ObjectPointY = o.ObjectCornerY = 4;
             r2->frameSelection();
         },
         [&](int z) { return frame(9, 4, 9, 4, z); }},
        {"three rim markers",
         [&] {
             QTest::mouseClick(r2->Option2, Qt::LeftButton);
             o.EllipseClickPoints = {};
             click(5, 5);
             click(10, 3);
             click(15, 7);
         },
         // The frame on the last click, a marker on each click before it.
         [&](int z) { return unite(frame(15, 7, 15, 7, z), unite(borderPixels(4 * z, 4 * z, z, z), borderPixels(9 * z, 2 * z, z, z))); }},
    };
    for (int zoom : {1, 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at zoom " << zoom);
            o.ObjectZoom = zoom;
            QTest::mouseClick(r2->Option1, Qt::LeftButton);  // no rim markers of the case before
            MainMapDrawing::of(*w).drawObject(2);
            EXPECT_TRUE(sv::testing::mapsDrawn(*w));
            c.act();
            EXPECT_EQ(pixelsOf(shot(), marker), c.expected(zoom)) << "as placed";
            MainMapDrawing::of(*w).drawObject(2);
            EXPECT_TRUE(sv::testing::mapsDrawn(*w));
            EXPECT_EQ(pixelsOf(shot(), marker), c.expected(zoom)) << "after a redraw";
        }
    }
}

// An outline kept with the point tool shows every piece at 100 % as at zoom 3: the pieces one pixel
// long (the ellipse's sides) as much as the long top and bottom bars.
TEST_F(ResultWindows, KeptOutlineShowsItsSidesAtZoomOneAndThree)
{
    sv::ImageObject& o = w->session().object(2);
    activate(r2);
    const QRgb outline = qRgb(0, 255, 255);
    for (int zoom : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        o.ObjectZoom = zoom;
        MainMapDrawing::of(*w).drawObject(2);
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        QTest::mouseClick(r2->Option2, Qt::LeftButton);
        o.EllipseClickPoints = {};
        QSignalSpy done(r2, &FormChildResult::ellipseFitFinished);
        for (auto [x, y] : {std::pair{15, 5}, {25, 13}, {15, 21}, {5, 13}})
            QTest::mouseClick(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y));
        ASSERT_TRUE(done.count() > 0 || done.wait(svtest::kPatienceMs));
        ASSERT_TRUE(done.at(0).at(0).toBool());
        QTest::mouseClick(r2->Option1, Qt::LeftButton);
        MainMapDrawing::of(*w).drawObject(2);
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        const QRgb marker = qRgb(255, 0, 255);
        r2->setMarkerColours(QColor::fromRgb(marker), QColor::fromRgb(marker), QColor::fromRgb(outline), 1);
        const QImage image = r2->Picture11->grab().toImage();
        int pieces = 0, onePixel = 0;
        for (std::size_t i = 0; i < o.EllipseShapeLeft.size(); ++i) {
            if (!o.EllipseShapeVisible[i]) continue;
            ++pieces;
            const int width = static_cast<int>(o.EllipseShapeWidth[i]);
            onePixel += width == 1;
            const auto piece = borderPixels(static_cast<int>(o.EllipseShapeLeft[i]) * zoom,
                                            static_cast<int>(o.EllipseShapeTop[i]) * zoom, width * zoom, zoom);
            int missing = 0;
            // The chosen point's frame, on the last rim click, is drawn over the outline.
            for (auto [x, y] : piece) missing += image.pixel(x, y) != outline && image.pixel(x, y) != marker;
            EXPECT_EQ(missing, 0) << "piece " << i << " of width " << width;
        }
        EXPECT_GT(pieces, 20);
        EXPECT_GT(onePixel, 4) << "the ellipse has sides of single pixels";
    }
}

TEST_F(ResultWindows, NetworkWindowIsToldOfANewSelection)
{
    struct State {
        bool frame1, option1, option2, option3, option15;
    };
    auto networkWindow = [&] {
        FormNeuro n(w->session());
        return State{n.Frame[1]->isEnabled(), n.Option[1]->isEnabled(), n.Option[2]->isEnabled(), n.Option[3]->isEnabled(),
                     n.Option[15]->isEnabled()};
    };
    auto check = [](const State& s, const State& e) {
        EXPECT_EQ(s.frame1, e.frame1);
        EXPECT_EQ(s.option1, e.option1);
        EXPECT_EQ(s.option2, e.option2);
        EXPECT_EQ(s.option3, e.option3);
        EXPECT_EQ(s.option15, e.option15);
    };
    activate(r1);
    {
        SCOPED_TRACE("no selection: the window as it loads");
        check(networkWindow(), {false, false, false, false, false});
    }
    {
        SCOPED_TRACE("whole image");
        QTest::mouseClick(r1->Option4, Qt::LeftButton);
        check(networkWindow(), {true, false, true, true, true});
        SCOPED_TRACE("told once: the next window starts from its loading again");
        w->session().object(1).ObjectSelectionKind = sv::SelectionPoint;
        check(networkWindow(), {false, false, false, false, false});
    }
    {
        SCOPED_TRACE("rectangle");
        QTest::mouseClick(r1->Option3, Qt::LeftButton);
        QTest::mousePress(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 3, 3));
        QTest::mouseRelease(r1->Picture11, Qt::LeftButton, {}, pixel(r1, 3, 3));
        w->session().object(1).ObjectSelectionKind = sv::SelectionPoint;  // the region switches as told
        check(networkWindow(), {true, false, true, true, true});
    }
    {
        SCOPED_TRACE("sphere boundary after a rectangle");
        activate(r2);
        QTest::mouseClick(r2->Option3, Qt::LeftButton);
        QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, 3, 3));
        QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, 3, 3));
        QTest::mouseClick(r2->Option2, Qt::LeftButton);
        QSignalSpy spy(r2, &FormChildResult::ellipseFitFinished);
        for (auto [x, y] : {std::pair{15, 5}, {25, 13}, {15, 21}, {5, 13}}) {
            QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y));
            QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, pixel(r2, x, y));
        }
        ASSERT_TRUE(spy.count() > 0 || spy.wait(svtest::kPatienceMs));
        w->session().object(2).ObjectSelectionKind = sv::SelectionPoint;
        check(networkWindow(), {true, true, true, true, true});
    }
}

TEST_F(ResultWindows, PointEllipseAndRectangleToolsCarryPictures)
{
    QList<QImage> pictures;
    for (QToolButton* b : {r1->Option1, r1->Option2, r1->Option3}) {
        SCOPED_TRACE(b->objectName().toStdString());
        ASSERT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        const QImage img = b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) drawn += qAlpha(img.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 10);
        EXPECT_FALSE(pictures.contains(img));
        pictures << img;
        // The caption still fits beside the picture.
        const QFontMetrics fm(b->font());
        for (const QString& line : b->text().split(QLatin1Char('\n')))
            EXPECT_LE(fm.horizontalAdvance(line) + b->iconSize().width(), b->width()) << line.toStdString();
    }
    EXPECT_TRUE(r1->Option4->icon().isNull());
    // The point's picture marks its centre; the rectangle fills out to its corners, the ellipse
    // leaves them empty.
    const QImage& point = pictures[0];
    EXPECT_GT(qAlpha(point.pixel(point.width() / 2, point.height() / 2)), 0);
    EXPECT_LT(qAlpha(pictures[1].pixel(2, 4)), 16);
    EXPECT_EQ(qAlpha(pictures[2].pixel(2, 6)), 255);
    EXPECT_EQ(qAlpha(pictures[2].pixel(3, 5)), 255);
}

}  // namespace
