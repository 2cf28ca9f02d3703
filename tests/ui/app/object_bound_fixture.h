#pragma once
// Two or more computed objects of different sizes in the quiet main window: each computed as the
// program computes it, brought to the front by a real activation of its result window, its map
// hovered and its commands triggered as the user would.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/object_frames.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/core/PictureBox.h"
#include "ui/result/FormChildResult.h"

struct ObjectBoundWindows : sv::testing::QuietMainWindowTest {
    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(1400, 1000);
        w->session().setDecimalSeparator('.');
    }

    // Grey 24-bit frames of the current object, whose degree exceeds 1 only at (worstX, worstY),
    // computed as the program computes them (the offer of an addition refused). The worst pixel
    // is 200 in the 0°, 45° (and first compensator) frames and `worstLow` in the others.
    void computeCurrent(int width, int height, int frames, int zoom, int worstX, int worstY, int worstLow = 0)
    {
        sv::ImageObject& o = svtest::putFrames(
            w->session().current(), frames,
            [&](int k, int x, int y) {
                std::uint8_t v = static_cast<std::uint8_t>(60 + 10 * k + 3 * x + 5 * y);
                if (x == worstX && y == worstY) v = static_cast<std::uint8_t>((k == 1 || k == 2 || k == 5) ? 200 : worstLow);
                return std::array<std::uint8_t, 3>{v, v, v};
            },
            width, height);
        o.ObjectZoom = zoom;
        for (int tile = 0; tile < frames; ++tile) w->paintFrameTile(tile);
        w->computationStart();
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running() && o.computed();
        }));
    }
    void activate(int n) { w->mdi()->setActiveSubWindow(w->subWindowFor(w->resultWindow(n, false))); }
    FormChildResult* result(int n) { return w->resultWindow(n, false); }
    // The pointer over map pixel (x, y) of object n's result window.
    void hover(int n, int x, int y)
    {
        FormChildResult* r = result(n);
        const int z = r->zoom();
        QTest::mouseMove(r->Picture11, QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2));
    }
    // Which items the activation leaves available is the menus' matter, not this test's.
    void trigger(const char* item)
    {
        auto* a = w->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->setEnabled(true);
        a->trigger();
    }
    // Waits for the work to end and answers the notes it showed.
    void waitIdle()
    {
        ASSERT_TRUE(svtest::eventually([&] { return !ComputationStart::of(*w).running() && !QApplication::overrideCursor(); }));
        sv::testing::closeDialogs(*w);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }
    IndicatorPanel& panel() { return *w->indicatorPanel; }
    // Four clicks on the rim of a circle about (15, 12) of object n's map start its sphere fit.
    void clickRim(int n)
    {
        FormChildResult* r = result(n);
        QTest::mouseClick(r->Option2, Qt::LeftButton);
        w->session().object(n).EllipseClickPoints = {};
        for (QPoint p : {QPoint(15, 4), QPoint(23, 12), QPoint(15, 20), QPoint(7, 12)}) {
            const int z = r->zoom();
            const QPoint at((p.x() - 1) * z + z / 2, (p.y() - 1) * z + z / 2);
            QTest::mousePress(r->Picture11, Qt::LeftButton, {}, at);
            QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, at);
        }
    }
};
