#include <QApplication>
#include <QLabel>
#include <memory>
#include <gtest/gtest.h>

#include "ui/core/label_fit.h"
#include "ui/pixelinfo/FormPolarizInfo2.h"
#include "ui/pixelinfo/FormPolarizInfo3.h"
#include "ui/pixelinfo/FormPolarizInfo4.h"

namespace {

// The second title line of the pixel windows ends in "S" and its subscript 0 is a label of its own:
// whatever the font, the letter has to end where the subscript begins, not a word's width before it.
template <class Window>
void expectSubscriptFollowsTheS(const char* what)
{
    auto w = std::make_unique<Window>();
    w->show();
    QApplication::processEvents();
    auto* title = w->template findChild<QLabel*>(QStringLiteral("Label2"));
    auto* sub = w->template findChild<QLabel*>(QStringLiteral("Label82"));
    ASSERT_TRUE(title && sub) << what;
    ASSERT_TRUE(title->text().endsWith(QLatin1Char('S'))) << what;
    const int gap = sub->x() - (labelTextRect(title).right() + 1);
    EXPECT_LE(std::abs(gap), 3) << what << ": the subscript stands " << gap << " px after the S";
}

TEST(PixelWindowTitles, TheSubscriptZeroFollowsTheSOfTheSecondTitleLine)
{
    expectSubscriptFollowsTheS<FormPolarizInfo2>("window 2");
    expectSubscriptFollowsTheS<FormPolarizInfo2b>("window 2B");
    expectSubscriptFollowsTheS<FormPolarizInfo3>("window 3");
    expectSubscriptFollowsTheS<FormPolarizInfo4>("window 5");
}

}  // namespace
