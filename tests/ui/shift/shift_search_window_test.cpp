#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <map>

#include "tests/ui/live_widgets.h"
#include "engine/compute/sample_model.h"
#include "engine/shift/shift_state.h"
#include "engine/shift/fragment_maps.h"
#include "tests/ui/patience.h"
#include "tests/ui/progress_pacing.h"
#include "tests/ui/worker_gate.h"
#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
#include "ui/shift/FormDisplShift.h"
#include "ui/shift/StripBox.h"

namespace {

// Grey Targa frames of a smooth polarized scene, frame 3 displaced by (2, -1) and frame 4 by
// (-1, 1).
sv::ImageObject displacedObject(int w, int h, int frames = 4)
{
    const int margin = 4, bw = w + 2 * margin, bh = h + 2 * margin;
    std::array<std::vector<std::uint16_t>, 6> big;
    for (int k = 0; k < frames; ++k) big[static_cast<std::size_t>(k)].resize(static_cast<std::size_t>(bw) * bh);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const double a = 110 + 35 * std::sin(0.55 * x + 0.3 * y) + 25 * std::cos(0.42 * y - 0.2 * x);
            const double b = 0.2 * a, phi = 0.8 * std::sin(0.23 * x) + 0.5 * std::cos(0.31 * y);
            const double v[4] = {a + b * std::cos(2 * phi), a + b * std::sin(2 * phi), a - b * std::cos(2 * phi),
                                 a - b * std::sin(2 * phi)};
            for (int k = 0; k < frames; ++k)
                big[static_cast<std::size_t>(k)][static_cast<std::size_t>(y) * bw + x] =
                    static_cast<std::uint16_t>(std::lround(k < 4 ? v[k] : a));  // the compensator frames: unpolarized
        }
    const auto cut = sv::cutShiftedFrames(big, bw, w, h, margin, {0, 0, 2, -1, 0, 0}, {0, 0, -1, 1, 0, 0});
    sv::ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = frames;
    o.ObjectBrightnessRule = 4;
    o.frames.reset(w, h, sv::FrameFormat::TG);
    o.frames.tgaImageType = 3;
    o.frames.bitsPerPixel = 8;
    for (int k = 1; k <= frames; ++k) {
        auto& px = o.frames.slot8(k);
        for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) px[3 * i] = static_cast<std::uint8_t>(cut[static_cast<std::size_t>(k - 1)][i]);
        o.FrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    return o;
}

QString text(FormDisplShift& f, int n)
{
    auto* t = f.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
    return t ? t->text() : QStringLiteral("<none>");
}

// The window shown over an object held at frame 1, searching the fragment (left, top)-(right, bottom).
struct SearchWindow {
    sv::ImageObject o;
    sv::AlignmentCheck check;
    sv::ShiftToolState state;
    FormDisplShift f;
    static sv::ImageObject heldAtFrame1(sv::ImageObject object)
    {
        object.ReferenceFrame = 1;
        return object;
    }
    SearchWindow(sv::ImageObject object, float left, float top, float right, float bottom)
        : o(heldAtFrame1(std::move(object))), f(o, check, state)
    {
        f.prepare();
        f.show();
        state.FragmentLeft = left, state.FragmentTop = top, state.FragmentRight = right, state.FragmentBottom = bottom;
    }
};

TEST(FormDisplShiftSearch, Command8FindsTheDisplacementsAndReportsTheTime)
{
    modal::setNonBlocking(true);
    SearchWindow w(displacedObject(48, 40), 18, 14, 31, 27);
    FormDisplShift& f = w.f;
    sv::ShiftToolState& state = w.state;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
    EXPECT_FALSE(f.findChild<QLabel*>(QStringLiteral("Label36"))->isVisible()) << "no heading before a search";

    const int before = f.height();
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    EXPECT_TRUE(f.searching());
    EXPECT_FALSE(f.Command8->isEnabled()) << "no second click while the search runs";
    ASSERT_TRUE(svtest::eventually([&] { return !f.searching(); }));
    EXPECT_TRUE(f.Command8->isEnabled());
    EXPECT_GT(f.height(), before) << "the window grows to show the grid";

    // Row A (x negated, the reference frame's boxes empty), and rows C and B written too.
    EXPECT_EQ(text(f, 4), "");
    EXPECT_EQ(text(f, 5), "");
    EXPECT_EQ(text(f, 6), "0");
    EXPECT_EQ(text(f, 7), "0");
    EXPECT_EQ(text(f, 8), "-2");
    EXPECT_EQ(text(f, 9), "-1");
    EXPECT_EQ(text(f, 10), "1");
    EXPECT_EQ(text(f, 11), "1");
    EXPECT_EQ(text(f, 12), "");
    EXPECT_EQ(text(f, 24), "");
    EXPECT_EQ(text(f, 20), "0") << "compensator boxes untouched for four frames";
    EXPECT_FALSE(f.findChild<QLineEdit*>(QStringLiteral("Text32"))->isVisible());
    EXPECT_TRUE(f.findChild<QLabel*>(QStringLiteral("Label36"))->isVisible());
    EXPECT_TRUE(f.findChild<QLabel*>(QStringLiteral("Label30"))->isVisible());
    EXPECT_FALSE(f.findChild<QLabel*>(QStringLiteral("Label35"))->isVisible());
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("Label33"))->text(),
              QStringLiteral("Мин. суммы превышений 1 степенью лин-й поляризации при"));
    EXPECT_EQ(state.BestAX3, 2);

    QMessageBox* box = nullptr;
    for (QMessageBox* m : f.findChildren<QMessageBox*>()) {
        if (m->windowTitle() == QStringLiteral("Время на вычисления")) box = m;
        EXPECT_NE(m->windowTitle(), QStringLiteral("Смещение не найдено")) << "a search that saw says nothing of it";
    }
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Поиск минимумов перебором занял ")));
    EXPECT_TRUE(box->text().endsWith(QStringLiteral(" секунд.")));
    box->close();
    modal::setNonBlocking(false);
}

// Frames that hold one level everywhere: neither search tells one trial from another, and the
// window says so after the time (its grid's zeros are no finding); the same words as the command
// line's.
TEST(FormDisplShiftSearch, ASearchThatCannotSeeThePictureSaysSo)
{
    modal::setNonBlocking(true);
    sv::ImageObject flat = displacedObject(24, 20);
    for (int k = 1; k <= 4; ++k)
        for (std::size_t i = 0; i < flat.frames.slot8(k).size(); i += 3) flat.frames.slot8(k)[i] = 100;
    const QString expected = QString::fromStdString(
        sv::unseenShiftText(true, true, 1.0, QLocale().decimalPoint().at(0).toLatin1()));
    for (const bool applied : {false, true}) {
        SCOPED_TRACE(applied ? "the search over the applied shifts" : "the search over the fragment");
        SearchWindow w(flat, 8, 6, 17, 15);
        FormDisplShift& f = w.f;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
        if (applied) {
            w.state.ShiftSearchRange = 1;
            f.Command7_Click();
        } else {
            QTest::mouseClick(f.Command8, Qt::LeftButton);
        }
        ASSERT_TRUE(svtest::eventually([&] { return !f.searching(); }));
        QStringList said;
        for (QMessageBox* m : svtest::live(f.findChildren<QMessageBox*>())) {
            if (m->windowTitle() == QStringLiteral("Смещение не найдено")) said << m->text();
            m->close();
        }
        EXPECT_EQ(said, QStringList{expected});
        EXPECT_EQ(text(f, 8), QStringLiteral("0"));
    }
    modal::setNonBlocking(false);
}

// A search stopped by Esc shows none of its unfinished minima: the grid keeps what it showed and
// the window says the search was stopped, with no time of a finished search.
TEST(FormDisplShiftSearch, Command8StoppedLeavesTheGridAndSaysSo)
{
    modal::setNonBlocking(true);
    SearchWindow w(displacedObject(48, 40, 6), 5, 5, 44, 36);
    FormDisplShift& f = w.f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
    std::map<int, QString> before;
    for (int n = 4; n <= 39; ++n) {
        f.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n))->setText(QString::number(n % 3 - 1));
        before[n] = text(f, n);
    }

    QTest::mouseClick(f.Command8, Qt::LeftButton);
    ASSERT_TRUE(f.searching());
    QTest::keyClick(&f, Qt::Key_Escape);
    ASSERT_TRUE(svtest::eventually([&] { return !f.searching(); }));
    for (int n = 4; n <= 39; ++n) EXPECT_EQ(text(f, n), before[n]) << "Text" << n;
    bool stopped = false, timed = false;
    for (QMessageBox* m : svtest::live(f.findChildren<QMessageBox*>())) {
        stopped = stopped || (m->windowTitle() == QStringLiteral("Поиск прерван") &&
                              m->text() == QStringLiteral("Поиск минимумов перебором прерван: смещения в таблице остались прежними."));
        timed = timed || m->windowTitle() == QStringLiteral("Время на вычисления");
        m->close();
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(timed);
    EXPECT_TRUE(f.Command8->isEnabled());
    modal::setNonBlocking(false);
}

// Esc and the close box stop a four-frame search over large frames. The search is held at its
// start and told to stop there: it measures no trial after that, whatever the size of its frames.
// Esc leaves the window with the grid as it was and says the search stopped; after the close box
// nothing of the search shows, over the main window or anywhere.
TEST(FormDisplShiftSearch, EscAndTheCloseBoxStopAFourFrameSearch)
{
    modal::setNonBlocking(true);
    const sv::ImageObject large = displacedObject(1600, 1200);
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Esc");
        SearchWindow w(large, 700, 500, 731, 531);
        FormDisplShift& f = w.f;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
        const QString before = text(f, 8);
        {
            svtest::WorkerGate gate(QStringLiteral("поиск смещений кадров"));
            QTest::mouseClick(f.Command8, Qt::LeftButton);
            ASSERT_TRUE(gate.holds());
            if (closeBox) {
                f.close();  // waits for the search, which the gate then lets go
                EXPECT_FALSE(f.isVisible());
            } else {
                QTest::keyClick(&f, Qt::Key_Escape);
                EXPECT_TRUE(f.isVisible()) << "Esc stops the search, not the window";
            }
            gate.release();
            ASSERT_TRUE(svtest::eventually([&] { return !f.searching(); }));
        }
        QTest::qWait(50);  // the search's end is delivered
        EXPECT_EQ(w.state.BestA, sv::kNoDifferenceSum) << "no trial measured after the stop";
        EXPECT_EQ(text(f, 8), before);
        bool stopped = false, timed = false;
        for (QWidget* top : svtest::topLevelWidgets()) {
            auto* m = qobject_cast<QMessageBox*>(top);
            if (!m || !m->isVisible()) continue;
            stopped = stopped || m->windowTitle() == QStringLiteral("Поиск прерван");
            timed = timed || m->windowTitle() == QStringLiteral("Время на вычисления");
            m->close();
        }
        EXPECT_FALSE(timed);
        EXPECT_EQ(stopped, !closeBox);
    }
    modal::setNonBlocking(false);
}

TEST(FormDisplShiftSearch, ClosingDuringTheAppliedSearchPutsTheShiftsBack)
{
    modal::setNonBlocking(true);
    sv::ImageObject o = displacedObject(24, 20);
    o.ReferenceFrame = 2;
    o.FrameShiftX[2] = 3;
    sv::AlignmentCheck check;
    sv::ShiftToolState state;
    {
        FormDisplShift f(o, check, state);
        f.prepare();
        f.Command7_Click();
        f.reject();  // stops the search and waits for it
        EXPECT_EQ(o.FrameShiftX[2], 3);
        EXPECT_EQ(o.FrameShiftX[0], 0);
        EXPECT_EQ(o.FrameShiftY[3], 0);
    }
    modal::setNonBlocking(false);
}

// The object going while its frame-shift search runs drops the search (a project opened over it,
// the program ending): asked to stop through its work's cancel, the search ends at its next look,
// so the window thread's wait for it is a moment. The search is held at its start until that wait
// begins, so that it runs only once it has been asked to stop; it shows fewer pictures than a
// whole search does.
TEST(FormDisplShiftSearch, TheObjectGoingStopsTheSearch)
{
    modal::setNonBlocking(true);
    SearchWindow w(displacedObject(48, 40), 18, 14, 31, 27);
    FormDisplShift& f = w.f;
    int shown = 0;
    BackgroundWork::onStart = [&](BackgroundWork& work) { work.progress().onShown = [&](float) { ++shown; }; };
    f.Command8_Click();
    ASSERT_TRUE(svtest::eventually([&] { return !f.searching(); }));
    const int wholeSearch = shown;
    ASSERT_GE(wholeSearch, 4);
    for (QMessageBox* m : svtest::live(f.findChildren<QMessageBox*>())) m->close();

    shown = 0;
    {
        svtest::WorkerGate gate(QStringLiteral("поиск смещений кадров"));
        f.Command8_Click();
        ASSERT_TRUE(gate.holds());
        BackgroundWork::abandon(&w.o);
        EXPECT_FALSE(BackgroundWork::busy(&w.o));
    }
    ASSERT_TRUE(svtest::eventually([&] { return !f.searching(); }));
    BackgroundWork::onStart = nullptr;
    EXPECT_LT(shown, wholeSearch) << "the dropped search ran to its end";
    for (QMessageBox* m : svtest::live(f.findChildren<QMessageBox*>())) m->close();
    modal::setNonBlocking(false);
}

// The searches run under the progress pointer: the four-frame search shows pictures 1, 3, 5 and 7
// as its outer loop advances, the six-frame search the same in its first pass; never Qt's wait
// cursor, and the default pointer afterwards, also after a stop.
TEST(FormDisplShiftSearch, TheSearchesStepThroughTheProgressPictures)
{
    modal::setNonBlocking(true);
    for (int frames : {4, 6}) {
        SearchWindow w(displacedObject(32, 28, frames), 12, 10, 19, 17);
        FormDisplShift& f = w.f;
        ProgressPacing pacing;
        f.Command8_Click();
        ASSERT_TRUE(f.searching()) << frames;
        // The six-frame search is long: it is stopped once its first pass has shown its pictures.
        if (frames == 6) {
            ASSERT_TRUE(svtest::eventually([&] { return pacing.shown().size() >= 4 || !f.searching(); }));
            f.cancelSearch();
        }
        ASSERT_TRUE(svtest::eventually([&] { return !f.searching(); }));
        const std::vector<int> shown = pacing.shown();
        ASSERT_GE(shown.size(), 4u) << frames;
        EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4), (std::vector<int>{1, 3, 5, 7})) << frames;
        if (frames == 4) {
            EXPECT_EQ(shown.size(), 4u);
        }
        // The pointer never stays on a picture once the search is over or stopped.
        EXPECT_FALSE(pacing.sawWaitCursor) << frames;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << frames;
        for (QMessageBox* m : svtest::live(f.findChildren<QMessageBox*>())) m->close();
    }
    modal::setNonBlocking(false);
}

// While the fragment maps are computed the chosen strip's square fills from the left, one column
// per finished column of the fragment; afterwards it is the plain square again and the maps are
// those of a drawing without progress.
TEST(FormDisplShiftSearch, TheFragmentSquareFillsAsTheColumnsAreDone)
{
    SearchWindow w(displacedObject(96, 80, 6), 1, 1, 80, 60);
    FormDisplShift& f = w.f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
    StripBox* square = f.Picture3[1];
    // The widths the square is painted with.
    struct Painted : QObject {
        StripBox* square;
        std::vector<int> widths;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) widths.push_back(square->squareFill());
            return false;
        }
    } painted;
    painted.square = square;
    square->installEventFilter(&painted);
    FormDisplShift::squareRepaintInterval = 0;
    f.ОтрисовкаФрагментовИзображения();
    FormDisplShift::squareRepaintInterval = 40;
    square->removeEventFilter(&painted);

    const std::vector<int>& widths = painted.widths;
    ASSERT_GE(widths.size(), 30u);
    for (std::size_t i = 1; i < widths.size(); ++i) EXPECT_GT(widths[i], widths[i - 1]);
    EXPECT_LE(widths.front(), 3);
    EXPECT_GE(widths.back(), 78);
    EXPECT_LE(widths.back(), 80);
    EXPECT_EQ(square->squareFill(), 0);
    const sv::FragmentMaps plain = sv::renderFragmentMaps(w.o, {1, 1, 80, 60}, f.palette().color(QPalette::Window).rgb());
    EXPECT_EQ(f.Picture4->surface().pixel(10, 10) & 0xFFFFFFu, plain.difference.pixels[10 * plain.difference.width + 10] & 0xFFFFFFu);
}

}  // namespace
