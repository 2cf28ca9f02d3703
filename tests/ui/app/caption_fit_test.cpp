// Check boxes and option buttons keep their pixel positions but never lose the end of their captions: a box
// grows to the right into free room, a box laid out for two lines wraps its caption, and a boxed-in one
// takes the smaller dialog font. The network and frame-shift windows show every button caption and frame
// title whole.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/patience.h"
#include "tests/ui/program_font.h"
#include "tests/ui/sample_sphere.h"
#include "ui/core/label_fit.h"
#include "ui/network/FormNeuro.h"
#include "ui/shift/FormDisplShift.h"

namespace {

using sv::testing::ProgramFont;

const QString kCaption = QStringLiteral("Восьмисвязное соседство вместо четырёхсвязного");

struct Case {
    const char* name;
    int width;  // the box's width less what the caption needs in it, in the program font
    int height;
    QList<QRect> neighbours;  // relative to the box's right end
    bool grows, wraps, smaller;
};

// The width a button's caption needs, measured by the style as the button itself would size to it.
int neededWidth(const std::function<QAbstractButton*(QWidget*)>& make)
{
    QWidget probe;
    QAbstractButton* b = make(&probe);
    b->setText(kCaption);
    return b->sizeHint().width();
}

TEST(CaptionFit, CheckAndOptionButtonsGrowWrapOrShrinkWithinTheFreeRoom)
{
    ProgramFont font;
    const std::function<QAbstractButton*(QWidget*)> kinds[] = {
        [](QWidget* p) { return new QCheckBox(p); },
        [](QWidget* p) { return new QRadioButton(p); },
    };
    const Case cases[] = {
        {"fits as it stands", 2, 17, {QRect(4, 0, 30, 17)}, false, false, false},
        {"too wide, free room to the right", -60, 17, {}, true, false, false},
        {"too wide, a neighbour right and below", -8, 17, {QRect(2, 0, 30, 17), QRect(-200, 19, 300, 20)}, false,
         false, true},
        {"laid out for two lines, a neighbour right", -60, 33, {QRect(2, 0, 30, 33)}, false, true, false},
    };
    for (const auto& make : kinds) {
        const int need = neededWidth(make);
        for (const Case& c : cases) {
            QWidget form;
            form.resize(640, 200);
            QAbstractButton* b = make(&form);
            SCOPED_TRACE(std::string(b->metaObject()->className()) + ": " + c.name);
            b->setText(kCaption);
            const QRect design(10, 10, need + c.width, c.height);
            b->setGeometry(design);
            QList<QWidget*> neighbours;
            for (const QRect& r : c.neighbours) {
                neighbours << new QWidget(&form);
                neighbours.back()->setGeometry(r.translated(design.right() + 1, design.top()));
            }
            form.show();
            QCoreApplication::processEvents();
            EXPECT_FALSE(captionCut(b));
            EXPECT_EQ(b->pos(), design.topLeft());
            EXPECT_EQ(b->text(), kCaption);
            EXPECT_EQ(b->width() > design.width(), c.grows) << b->width();
            EXPECT_EQ(b->property("captionWraps").toBool(), c.wraps);
            EXPECT_EQ(b->font().pointSizeF() < 8, c.smaller) << b->font().pointSizeF();
            // A box laid out for two lines wraps as designed: only a wider box or a smaller font is a change.
            EXPECT_EQ(captionFitted(b), c.grows || c.smaller);
            for (const QWidget* n : neighbours) EXPECT_FALSE(b->geometry().intersects(n->geometry()));
            // What the fitter decided shows on the screen: a wrapped caption is drawn on two lines.
            if (c.wraps) {
                QImage one(b->size(), QImage::Format_ARGB32);
                one.fill(Qt::white);
                b->render(&one);
                int rows = 0;
                bool inked = false;
                for (int y = 0; y < one.height(); ++y) {
                    bool ink = false;
                    for (int x = b->width() / 4; x < one.width() && !ink; ++x) ink = qGray(one.pixel(x, y)) < 128;
                    if (ink && !inked) ++rows;
                    inked = ink;
                }
                EXPECT_EQ(rows, 2);
            }
        }
    }
}

TEST(CaptionFit, FollowsTheCaptionTheWindowSets)
{
    ProgramFont font;
    QWidget form;
    form.resize(640, 200);
    auto* b = new QRadioButton(QStringLiteral("90°"), &form);
    b->setGeometry(20, 10, 50, 17);
    auto* right = new QRadioButton(QStringLiteral("0°"), &form);
    right->setGeometry(300, 10, 50, 17);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(b->geometry(), QRect(20, 10, 50, 17));

    // A longer caption grows the box up to the neighbour; a short one gives the room back.
    b->setText(kCaption);
    QCoreApplication::processEvents();
    EXPECT_FALSE(captionCut(b));
    EXPECT_GT(b->width(), 50);
    EXPECT_LT(b->geometry().right(), right->x());
    b->setText(QStringLiteral("135°"));
    QCoreApplication::processEvents();
    EXPECT_EQ(b->geometry(), QRect(20, 10, 50, 17));
    EXPECT_EQ(b->font(), QApplication::font());

    // The window makes the caption bold: the box fits the bold text.
    b->setText(kCaption);
    QFont bold = b->font();
    bold.setBold(true);
    b->setFont(bold);
    QCoreApplication::processEvents();
    EXPECT_FALSE(captionCut(b));
    EXPECT_TRUE(b->font().bold());
    EXPECT_LT(b->geometry().right(), right->x());
}

// Every check box, option button, push button and frame shown under `root` whose caption is cut, and every
// fitted button that covers a control beside it.
QStringList cutButtons(const QWidget* root)
{
    QStringList out;
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        if (captionCut(b)) out << QStringLiteral("%1 «%2» (%3 px wide)").arg(b->objectName(), b->text()).arg(b->width());
        if (!captionFitted(b)) continue;
        for (const QObject* o : b->parentWidget()->children()) {
            const auto* s = qobject_cast<const QWidget*>(o);
            if (s && s != b && s->isVisible() && s->geometry().intersects(b->geometry()))
                out << QStringLiteral("%1 covers %2").arg(b->objectName(), s->objectName());
        }
    }
    for (const QGroupBox* g : root->findChildren<QGroupBox*>())
        if (g->isVisible() && sv::testing::frameTitleCut(g))
            out << QStringLiteral("title %1 «%2» (%3 px wide)").arg(g->objectName(), g->title()).arg(g->width());
    return out;
}

// A window's shown check boxes, option buttons and push buttons, with their captions.
int countButtons(const QWidget* root)
{
    int n = 0;
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>())
        n += b->isVisible() && !b->text().isEmpty() &&
             (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b) || qobject_cast<const QPushButton*>(b));
    return n;
}

struct WindowCaptions : ::testing::Test {
    ProgramFont font;
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    void SetUp() override { w = sv::testing::openQuietMainWindow(dir); }
    void TearDown() override
    {
        sv::testing::closeDialogs(*w);
        w.reset();
        modal::setNonBlocking(false);
    }
};

TEST_F(WindowCaptions, NetworkWindowShowsEveryButtonCaptionWhole)
{
    FormNeuro network(w->session(), w.get());
    network.show();
    QCoreApplication::processEvents();
    EXPECT_GT(countButtons(&network), 20);
    for (const char* name : {"Option17", "Option18", "Check1"}) {
        auto* b = network.findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(captionCut(b)) << name;
    }
    EXPECT_TRUE(cutButtons(&network).isEmpty()) << cutButtons(&network).join('\n').toStdString();
}

TEST_F(WindowCaptions, FrameShiftWindowShowsEveryButtonCaptionWhole)
{
    // Loading the fourth frame starts the computation, which stops at the frame-shift window.
    const QString folder = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8/");
    for (const char* angle : {"0", "45", "90", "135"})
        FrameLoadCommand::of(*w).loadChosenFile(folder + QStringLiteral("sphere_%1_pol.bmp").arg(QLatin1String(angle)));
    FormDisplShift* shift = nullptr;
    ASSERT_TRUE(svtest::eventually([&] {
        shift = qobject_cast<FormDisplShift*>(ComputationStart::of(*w).waitingDialog());
        return shift && shift->isVisible();
    }));
    QCoreApplication::processEvents();
    EXPECT_GE(countButtons(shift), 6);
    EXPECT_FALSE(captionCut(shift->Option1[1]));
    EXPECT_TRUE(cutButtons(shift).isEmpty()) << cutButtons(shift).join('\n').toStdString();
    // Choosing another strip makes its caption bold: it still shows whole.
    for (int k = 1; k <= 4; ++k) {
        shift->Option1[k]->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(cutButtons(shift).isEmpty()) << k << ": " << cutButtons(shift).join('\n').toStdString();
    }
}

}  // namespace
