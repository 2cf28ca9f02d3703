// Labels keep their pixel positions but never lose the end of their text: a box grows into free room, wraps
// where there is room below, or takes the smaller dialog font, and never covers a neighbour's text.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <utility>
#include <gtest/gtest.h>

#include "engine/compute/object_fill.h"
#include "engine/result/readout.h"
#include "engine/result/selection.h"
#include "tests/ui/app/grey_frames_project.h"
#include "tests/ui/program_font.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/widest_readouts.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/PictureBox.h"
#include "ui/core/label_fit.h"
#include "ui/core/modal.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/result/FormChildResult.h"

namespace {

using sv::testing::ProgramFont;

QString where(const QLabel* l)
{
    return l->window()->metaObject()->className() + QStringLiteral("/") + l->objectName() + QStringLiteral(" «") +
           l->text() + QStringLiteral("»");
}

// Every shown label or button under `root` whose caption is cut, and every two sibling labels whose texts
// overlap.
QStringList faults(const QWidget* root)
{
    QStringList out;
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible() && captionCut(b))
            out << QStringLiteral("cut: %1/%2 «%3» (%4 px wide)")
                       .arg(QString::fromLatin1(b->window()->metaObject()->className()), b->objectName(), b->text())
                       .arg(b->width());
    for (const QGroupBox* g : root->findChildren<QGroupBox*>())
        if (g->isVisible() && sv::testing::frameTitleCut(g))
            out << QStringLiteral("cut title: %1/%2 «%3» (%4 px wide)")
                       .arg(QString::fromLatin1(g->window()->metaObject()->className()), g->objectName(), g->title())
                       .arg(g->width());
    const auto labels = root->findChildren<QLabel*>();
    for (const QLabel* l : labels) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        if (labelCutsText(l))
            out << QStringLiteral("cut: %1 (%2 pt, text %3 px, box %4 px)")
                       .arg(where(l))
                       .arg(l->font().pointSizeF())
                       .arg(QFontMetrics(l->font()).horizontalAdvance(l->text()))
                       .arg(l->width());
        // A control set over the text hides it as surely as a box too narrow.
        const QRect text = labelTextRect(l);
        // So does the window's edge, for a text placed by the widths of the pieces before it.
        const QRect inWindow(l->parentWidget()->mapTo(l->window(), text.topLeft()), text.size());
        if (!l->window()->rect().contains(inWindow))
            out << QStringLiteral("outside its window: %1 (text %2,%3 %4x%5 in %6x%7)")
                       .arg(where(l))
                       .arg(inWindow.x())
                       .arg(inWindow.y())
                       .arg(inWindow.width())
                       .arg(inWindow.height())
                       .arg(l->window()->width())
                       .arg(l->window()->height());
        for (const QObject* o : l->parentWidget()->children()) {
            const auto* s = qobject_cast<const QWidget*>(o);
            const QRect under = s ? s->geometry() & text : QRect();
            if (s && !qobject_cast<const QLabel*>(s) && !isOverlaySheet(s) && s->isVisible() && l->text().size() > 2 && under.width() > 2 &&
                under.height() > 2)
                out << QStringLiteral("covered: %1 (%2 pt, text %3,%4 %5x%6) by %7 at %8,%9")
                           .arg(where(l))
                           .arg(l->font().pointSizeF())
                           .arg(text.x())
                           .arg(text.y())
                           .arg(text.width())
                           .arg(text.height())
                           .arg(s->objectName())
                           .arg(s->x())
                           .arg(s->y());
        }
        for (const QLabel* m : labels) {
            if (m <= l || m->parentWidget() != l->parentWidget() || !m->isVisible()) continue;
            // Formulas set subscripts into their symbols by design: only a fitted box must keep clear.
            if (!labelFitted(l) && !labelFitted(m)) continue;
            // Line boxes may touch by a pixel or two of leading without the glyphs meeting.
            const QRect both = labelTextRect(l) & labelTextRect(m);
            if (both.width() > 0 && both.height() > 2)
                out << QStringLiteral("overlap: ") + where(l) + QStringLiteral(" / ") + where(m);
        }
    }
    return out;
}

struct Case {
    const char* name;
    QRect box;
    Qt::Alignment align;
    QList<QRect> neighbours;
    bool grows, wraps, smaller;
};

TEST(LabelFit, GrowsWrapsOrShrinksWithinTheFreeRoom)
{
    ProgramFont font;
    const QString text = QStringLiteral("Азимут = -1.229 рад.(-70.43°)");
    const int need = QFontMetrics(QApplication::font()).horizontalAdvance(text);
    const int w = need / 2;  // the text needs two boxes' worth
    const Case cases[] = {
        {"free room to the right", QRect(10, 10, w, 17), Qt::AlignLeft, {}, true, false, false},
        {"neighbour right, free below", QRect(10, 10, w + 20, 17), Qt::AlignLeft, {QRect(10 + w + 24, 0, 30, 80)},
         false, true, false},
        {"boxed in: a smaller font", QRect(10, 10, need - 6, 17), Qt::AlignLeft,
         {QRect(10 + need - 2, 0, 30, 80), QRect(0, 28, 400, 20)}, false, false, true},
        {"right-aligned grows left", QRect(300, 10, w, 17), Qt::AlignRight, {QRect(300 + w + 4, 0, 30, 80)}, true,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        form.resize(640, 200);
        auto* l = new QLabel(text, &form);
        l->setObjectName(QStringLiteral("Label1"));
        l->setGeometry(c.box);
        l->setAlignment(c.align | Qt::AlignVCenter);
        for (const QRect& r : c.neighbours) (new QWidget(&form))->setGeometry(r);
        form.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(labelCutsText(l));
        EXPECT_EQ(l->y(), c.box.y());
        if (c.align & Qt::AlignRight) {
            EXPECT_EQ(l->geometry().right(), c.box.right());
        } else {
            EXPECT_EQ(l->x(), c.box.x());
        }
        EXPECT_EQ(l->width() > c.box.width(), c.grows);
        EXPECT_EQ(l->wordWrap(), c.wraps);
        EXPECT_EQ(l->font().pointSizeF() < 8, c.smaller) << l->font().pointSizeF();
        EXPECT_TRUE(faults(&form).isEmpty()) << faults(&form).join('\n').toStdString();
        for (QWidget* n : form.findChildren<QWidget*>()) {
            if (n != l) { EXPECT_FALSE(l->geometry().intersects(n->geometry())); }
        }
    }
}

TEST(LabelFit, FollowsTextAndGeometryTheWindowSets)
{
    ProgramFont font;
    QWidget form;
    form.resize(640, 200);
    auto* l = new QLabel(QStringLiteral("X:"), &form);
    l->setGeometry(20, 10, 60, 17);
    auto* right = new QLabel(QStringLiteral("Y:"), &form);
    right->setGeometry(300, 10, 60, 17);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(l->geometry(), QRect(20, 10, 60, 17));

    // A longer text grows the box up to the neighbour; a short one gives the room back.
    l->setText(QStringLiteral("Интенсивность = 131070.98"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(labelCutsText(l));
    EXPECT_GT(l->width(), 60);
    EXPECT_LT(l->geometry().right(), right->x());
    l->setText(QStringLiteral("X: 1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(l->geometry(), QRect(20, 10, 60, 17));

    // The window moves the label: the new place is the design, the text still fits.
    l->setText(QStringLiteral("Интенсивность = 131070.98"));
    l->move(40, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(l->pos(), QPoint(40, 30));
    EXPECT_FALSE(labelCutsText(l));
    l->setText(QStringLiteral("X: 1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(l->geometry(), QRect(40, 30, 60, 17));

    // The neighbour moves closer: the grown box makes way.
    l->setText(QStringLiteral("Интенсивность = 131070.98"));
    l->move(20, 10);
    QCoreApplication::processEvents();
    right->move(l->geometry().right() - 10, 10);
    QCoreApplication::processEvents();
    EXPECT_LT(l->geometry().right(), right->x());
    EXPECT_TRUE(faults(&form).isEmpty()) << faults(&form).join('\n').toStdString();
}

// Symbols of one or two characters and figures painted over a caption stand where their window set
// them; the longer text around them makes way: a smaller type, its blanks moving with it.
TEST(LabelFit, LettersKeepClearOfSymbolsAndFigures)
{
    ProgramFont font;
    struct Symbol {
        QString text;
        QRect box;
        double points;
    };
    struct FigureCase {
        const char* name;
        QString text;
        QRect box;
        Qt::Alignment align;
        bool wrap;
        QList<Symbol> symbols;
        QRect figure;  // painted on an overlay sheet; empty for none
    };
    // Boxes just wide enough for their lines, so that the symbols stand over their first letters.
    const QFontMetrics fm(QApplication::font());
    const int caption = fm.horizontalAdvance(QStringLiteral("    параметр Стокса")) + 1;
    const int sum = fm.horizontalAdvance(QStringLiteral("I(0°) + I(45°) + I(90°) + I(135°)")) + 1;
    const FigureCase cases[] = {
        {"a symbol in a centred caption's leading blanks", QStringLiteral("    параметр Стокса (в град-ях красного)"),
         QRect(20, 20, caption, 40), Qt::AlignHCenter | Qt::AlignTop, true,
         {{QStringLiteral("S"), QRect(20, 18, 9, 16), 9.75}, {QStringLiteral("1"), QRect(29, 23, 5, 11), 6.75}}, {}},
        {"a sign over the first letter of a centred text", QStringLiteral("I(0°) + I(45°) + I(90°) + I(135°)"),
         QRect(40, 20, sum, 17), Qt::AlignHCenter | Qt::AlignVCenter, false, {{QStringLiteral("="), QRect(39, 20, 8, 17), 8}}, {}},
        {"a figure over the end of a line", QStringLiteral("Угол эллиптичности пикселя"), QRect(20, 20, 200, 17),
         Qt::AlignLeft | Qt::AlignVCenter, false, {}, QRect(150, 22, 60, 12)},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        form.resize(400, 120);
        auto* l = new QLabel(c.text, &form);
        l->setGeometry(c.box);
        l->setAlignment(c.align);
        l->setWordWrap(c.wrap);
        QList<QLabel*> symbols;
        for (const Symbol& sym : c.symbols) {
            auto* s = new QLabel(sym.text, &form);
            QFont f = s->font();
            f.setPointSizeF(sym.points);
            s->setFont(f);
            s->setGeometry(sym.box);
            symbols << s;
        }
        if (!c.figure.isNull()) {
            auto* sheet = new QWidget(&form);
            sheet->setGeometry(form.rect());
            markAsOverlaySheet(sheet);
            setOverlayInk(sheet, {c.figure});
        }
        form.show();
        QCoreApplication::processEvents();
        fitLabel(l);
        EXPECT_FALSE(labelCutsText(l)) << l->font().pointSizeF();
        for (QLabel* s : symbols) EXPECT_FALSE(lettersMeet(l, labelTextRect(s).adjusted(1, 0, -1, 0))) << s->text().toStdString();
        if (!c.figure.isNull()) { EXPECT_FALSE(lettersMeet(l, c.figure)); }
        EXPECT_TRUE(labelFitted(l));
        EXPECT_EQ(l->y(), c.box.y());
    }
}

// A line set to the left that no type fits between its neighbours keeps its right end and starts
// further left, where the rows of its letters are free.
TEST(LabelFit, ALineWithNoRoomMovesLeft)
{
    ProgramFont font;
    QWidget form;
    form.resize(500, 120);
    const QString text = QStringLiteral("Угол эллип-ти 0° - линейная поляризация");
    auto* l = new QLabel(text, &form);
    const QRect box(240, 50, 100, 17);
    l->setGeometry(box);
    const QList<QRect> neighbours{QRect(344, 30, 20, 60), QRect(240, 33, 100, 17), QRect(240, 67, 100, 17),
                                  QRect(20, 50, 60, 17)};
    for (const QRect& r : neighbours) (new QWidget(&form))->setGeometry(r);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(labelCutsText(l));
    EXPECT_EQ(l->geometry().right(), box.right());
    EXPECT_LT(l->x(), box.x());
    EXPECT_GT(l->x(), 80);
    EXPECT_FALSE(l->wordWrap());
    EXPECT_TRUE(faults(&form).isEmpty()) << faults(&form).join('\n').toStdString();
    // A text that fits goes back to its place.
    l->setText(QStringLiteral("Угол эллип-ти"));
    QCoreApplication::processEvents();
    EXPECT_EQ(l->geometry(), box);
}

struct MainWindowTexts : sv::testing::QuietMainWindowTest {
    ProgramFont font;
};

TEST_F(MainWindowTexts, WidestReadoutShowsWhole)
{
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    QCoreApplication::processEvents();
    const QPoint label2 = w->Label2->pos(), label3 = w->Label3->pos();
    for (int frames : {4, 6})
        for (const sv::ReadoutPixel& px : sv::testing::widestReadoutPixels())
            for (auto kind : {sv::ReadoutKind::Live, sv::ReadoutKind::ChosenPoint}) {
                const sv::PanelReadout r = sv::testing::widestPanelReadout(px, frames, kind);
                sv::testing::showPanelReadout(*w, r);
                SCOPED_TRACE(r.label2 + " | " + r.label3);
                const QStringList found = faults(w->PictureFon2);
                EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
                for (QLabel* l : {w->Label1, w->Label2, w->Label3, w->Label10, w->Label11, w->Label16})
                    EXPECT_FALSE(labelCutsText(l)) << where(l).toStdString();
            }
    // The two readout lines a user reads most stay at their places.
    EXPECT_EQ(w->Label2->pos(), label2);
    EXPECT_EQ(w->Label3->pos(), label3);
}

// «Габариты выделения» shows every selection whole, in its caption's font wherever the room
// between the caption and the scales holds it, and a smaller size only where it must: the
// corners of a rectangle on the largest images. No part of the text is scrolled out of the box
// with the cursor at its end; the box keeps its row, clear of its caption's text and of the scale
// and the buttons around it, and comes back to its place and font for a shorter text.
TEST_F(MainWindowTexts, TheSelectionBoxShowsItsTextWholeInItsCaptionsFontWhereItFits)
{
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    // A second object of 1200 x 900, shown as its window shows it after its computation.
    w->menuitem_New_Click();
    ASSERT_NO_FATAL_FAILURE(svtest::loadAndCompute(*w, svtest::writeGreyFrames(dir.path(), QStringLiteral("large"), QSize(1200, 900))));
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    FormChildResult* sphere = w->resultWindow(1, false);
    FormChildResult* large = w->resultWindow(2, false);
    ASSERT_TRUE(sphere && large);
    const QString widest = QString::fromStdString(sv::widestRectangleText());
    ASSERT_EQ(widest, QStringLiteral("32768 ; 32768  —  32768 ; 32768"));

    const struct {
        const char* what;
        FormChildResult* r;
        std::function<void(FormChildResult&)> show;
        const char* text;  // null: whatever the computation named
        bool captionFont;
    } cases[] = {
        {"the sphere's selection as computed", sphere, [](FormChildResult&) {}, nullptr, true},
        {"the sphere's whole image", sphere, [](FormChildResult& r) { r.Option4->click(); }, "1 ; 1  —  160 ; 120", true},
        {"a 1200 x 900 object's whole image", large, [](FormChildResult& r) { r.Option4->click(); }, "1 ; 1  —  1200 ; 900", true},
        {"a rectangle on a 4000 x 3000 image", large,
         [](FormChildResult& r) { r.Text1->setText(QStringLiteral("1739 ; 1239  —  3255 ; 2750")); }, "1739 ; 1239  —  3255 ; 2750", false},
        {"the widest corners", large, [&](FormChildResult& r) { r.Text1->setText(widest); }, nullptr, false},
        {"the 1200 x 900 object's whole image again", large,
         [](FormChildResult& r) {
             r.Option1->click();
             r.Option4->click();
         },
         "1 ; 1  —  1200 ; 900", true},
    };
    // How each box showed each text: the same text shows the same way again, whatever came between.
    std::map<std::pair<FormChildResult*, QString>, std::pair<QRect, QFont>> shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show(*c.r);
        QCoreApplication::processEvents();
        QLineEdit* box = c.r->Text1;
        if (c.text) {
            ASSERT_EQ(box->text(), QString::fromUtf8(c.text));
        }
        const QString text = box->text();
        // Where the cursor stands once the box has drawn itself with it at `position`.
        const auto cursorAt = [box](int position) {
            box->setCursorPosition(position);
            box->grab();
            return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        const int end = cursorAt(static_cast<int>(text.size()));
        const int start = cursorAt(0);
        const QString size = QString::number(box->font().pointSizeF()) + QStringLiteral(" pt, caption ") +
                             QString::number(c.r->Label8->font().pointSizeF()) + QStringLiteral(" pt");
        EXPECT_EQ(end - start, QFontMetrics(box->font()).horizontalAdvance(text)) << size.toStdString();
        EXPECT_LT(end, box->width()) << size.toStdString();
        const auto before = shown.emplace(std::pair{c.r, text}, std::pair{box->geometry(), box->font()});
        if (!before.second) {
            EXPECT_EQ(box->geometry(), before.first->second.first) << "the box did not come back to its place";
            EXPECT_EQ(box->font(), before.first->second.second) << "the box did not come back to its font";
        }
        if (c.captionFont) {
            EXPECT_EQ(box->font(), c.r->Label8->font()) << size.toStdString();
        } else {
            EXPECT_LE(box->font().pointSizeF(), c.r->Label8->font().pointSizeF());
            EXPECT_GE(box->font().pointSizeF(), 6.5);
        }
        EXPECT_EQ(box->y(), c.r->Label8->y());
        EXPECT_FALSE(box->geometry().intersects(labelTextRect(c.r->Label8)));
        for (const QWidget* other : std::initializer_list<const QWidget*>{c.r->Label1, c.r->Picture1, c.r->Option3, c.r->Option4})
            EXPECT_FALSE(box->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        const QStringList found = faults(c.r);
        EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    }
}

// Every window a menu item opens, with a computed object, shows its texts whole.
TEST_F(MainWindowTexts, EveryWindowShowsItsTextsWhole)
{
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    QStringList found;
    QStringList windows;
    auto look = [&](const QString& after) {
        QCoreApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            QList<QWidget*> forms = top->findChildren<QWidget*>();
            forms << top;
            for (const QWidget* form : forms) {
                const QString name = QString::fromLatin1(form->metaObject()->className());
                const bool window = form->isWindow() || qobject_cast<const QMdiSubWindow*>(form->parentWidget());
                if (form->isVisible() && window && !windows.contains(name))
                    windows << name;
            }
            for (const QString& f : faults(top)) {
                const QString line = after + QStringLiteral(": ") + f;
                if (!found.contains(line)) found << line;
            }
        }
    };
    look(QStringLiteral("start"));
    for (QAction* menuAction : w->menuBar()->actions()) {
        QMenu* menu = menuAction->menu();
        emit menu->aboutToShow();
        for (QAction* a : sv::testing::allActions(menu)) {
            if (!a->isEnabled() || !a->isVisible() || a == w->menuitem_Close) continue;
            a->trigger();
            look(a->text());
            sv::testing::closeDialogs(*w);
        }
    }
    RecordProperty("windows", windows.join(' ').toStdString());
    EXPECT_TRUE(windows.contains(QStringLiteral("FormChildResult")));
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

// The pixel windows, one after another, for a pixel with negative azimuth and ellipticity.
TEST_F(MainWindowTexts, PixelWindowsShowTheirTextsWhole)
{
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    sv::ImageObject& o = w->session().current();
    o.ObjectPointX = 114;
    o.ObjectPointY = 34;
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    PixelChain& chain = w->pixelChain();
    QStringList found;
    for (int s = 0; s < PixelChain::StepCount; ++s) {
        QWidget* window = chain.window(static_cast<PixelChain::Step>(s));
        QCoreApplication::processEvents();
        if (window->isVisible()) found += faults(window);
        if (auto* next = window->findChild<QPushButton*>(QStringLiteral("Command1"))) QTest::mouseClick(next, Qt::LeftButton);
    }
    chain.hideAll();
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

// Window 1's S0 line at the ends of the additions' range: its sums have ten digits, too many for the
// boxes the line's value and addition term are set in. They take the blank the formula leaves and a
// smaller face; where no face holds them (a negative addition of ten digits beside levels of nine that
// weights of 6·10^5 make), the line shows whole as the tool tip of its parts. An object without an
// addition gets the boxes and faces back.
TEST_F(MainWindowTexts, TheS0LineShowsWholeAtTheAdditionsEnds)
{
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    sv::ImageObject& o = w->session().current();
    o.ObjectPointX = 114;
    o.ObjectPointY = 34;
    enum Shown { Fits, Tipped, Either };
    struct Case {
        float addition;
        float level;  // the pixel's four levels, or 0 for the sphere's own
        Shown shown;
    };
    const Case cases[] = {{1.5e9f, 0, Fits},          {1048575.75f, 0, Fits}, {-1048575.75f, 0, Fits},
                          {-8388607.5f, 0, Fits},     {-1.5e9f, 0, Either},   {-1.5e9f, -4.59e8f, Tipped},
                          {0.0f, 0, Fits}};
    QWidget* window = w->pixelChain().window(PixelChain::Step(0));
    const auto label = [&](const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name)); };
    const QRect designed = label("Label15")->geometry();
    const QFont face = label("Label15")->font();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.addition) + " " + std::to_string(c.level));
        o.ObjectBrightnessAddition = c.addition;
        float deficit = 0.0f;
        sv::fillObjectTable(o, deficit);
        if (c.level != 0.0f)
            for (int plane : {sv::PlaneI0, sv::PlaneI45, sv::PlaneI90, sv::PlaneI135})
                o.table.at(o.ObjectPointX, o.ObjectPointY, plane) = c.level;
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->isVisible());
        const QStringList found = faults(window);
        const QString line = label("Label5")->text() + QLatin1Char(' ') +
                             (c.addition != 0.0f ? label("Label86")->text() + QLatin1Char(' ') : QString()) +
                             label("Label15")->text();
        const bool tipped = !label("Label15")->toolTip().isEmpty();
        if (c.shown != Either) { EXPECT_EQ(tipped, c.shown == Tipped); }
        if (tipped) {
            ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
            EXPECT_TRUE(found[0].startsWith(QStringLiteral("cut: FormPolarizInfo/Label15"))) << found[0].toStdString();
            for (const char* n : {"Label5", "Label86", "Label15"}) EXPECT_EQ(label(n)->toolTip(), line) << n;
        } else {
            EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
            for (const char* n : {"Label5", "Label86"}) EXPECT_TRUE(label(n)->toolTip().isEmpty()) << n;
        }
        if (c.addition == 0.0f) {
            EXPECT_EQ(label("Label15")->geometry(), designed);
            EXPECT_EQ(label("Label15")->font(), face);
        }
        w->pixelChain().hideAll();
    }
}

}  // namespace
