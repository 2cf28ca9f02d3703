// The pixel windows are made once and then hidden and shown: a pixel shown after another must
// show its own values in every label, exactly what it shows when it is the first pixel shown.
#include "tests/ui/sample_sphere.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/compute/pixel_line.h"
#include "engine/pixelinfo/one_pixel.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/modal.h"
#include "ui/pixelinfo/PixelChain.h"

namespace {

struct Pixel {
    const char* input;  // addition, then four or six intensities
    double angle;       // the object's polarizer angle
};

struct Shown {
    bool window2B = false;
    std::map<std::string, QString> labels;  // "step.Label" → text
};

// Opens the chain for the pixel with the main window's button and steps through every window it
// leads to, then reads the value labels of each.
Shown showPixel(MDIForm1& w, const Pixel& p)
{
    sv::Session& s = w.session();
    const sv::Result<sv::PixelLine> line = sv::parsePixelLine(p.input);
    EXPECT_TRUE(line.ok()) << p.input;
    if (!line) return {};
    s.object(2) = sv::onePixelObject(*line, 255.0f);
    s.object(2).ObjectPolarizerAngle = p.angle;
    s.ObjectCount = 2;
    s.CurrentObject = 2;
    PixelChain& chain = w.pixelChain();
    chain.hideAll();
    QTest::mouseClick(w.Command3, Qt::LeftButton);
    Shown out;
    for (int guard = 0; guard < 8 && chain.visibleStep() != PixelChain::Window6; ++guard) {
        const PixelChain::Step step = chain.visibleStep();
        EXPECT_NE(step, PixelChain::StepCount) << p.input;
        if (step == PixelChain::StepCount) return out;
        out.window2B = out.window2B || step == PixelChain::Window2B;
        QTest::mouseClick(chain.window(step)->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    }
    EXPECT_EQ(chain.visibleStep(), PixelChain::Window6);
    struct Label {
        PixelChain::Step step;
        const char* name;
    };
    std::vector<Label> labels = {
        {PixelChain::Window2, "Label18"}, {PixelChain::Window2, "Label19"}, {PixelChain::Window3, "Label16"},
        {PixelChain::Window3, "Label17"}, {PixelChain::Window3, "Label19"}, {PixelChain::Window3, "Label21"},
        {PixelChain::Window3, "Label22"}, {PixelChain::Window5, "Label31"}, {PixelChain::Window6, "Label21"},
        {PixelChain::Window6, "Label22"}, {PixelChain::Window6, "Label91"}, {PixelChain::Window6, "Label4"},
        {PixelChain::Window6, "Label93"}, {PixelChain::Window6, "Label8"}};
    if (out.window2B) {
        labels.push_back({PixelChain::Window2B, "Label18"});
        labels.push_back({PixelChain::Window2B, "Label19"});
    }
    for (const Label& l : labels) {
        const auto* label = chain.window(l.step)->findChild<QLabel*>(QString::fromLatin1(l.name));
        EXPECT_NE(label, nullptr) << l.name;
        // A hidden label shows nothing, whatever it holds.
        if (label)
            out.labels[std::to_string(int(l.step)) + "." + l.name] =
                label->isVisibleTo(chain.window(l.step)) ? label->text() : QStringLiteral("<hidden>");
    }
    chain.hideAll();
    return out;
}

// Pixel B after pixel A: linear and unpolarized states, no brightness, no radiation, a left column
// of window 6 without a cosine, no polarizer angle, and a four-frame state outside the ball
// whose main estimate is linear after one whose main estimate is elliptical.
TEST(PixelPairs, EveryValueLabelShowsThePixelsOwnValue)
{
    const Pixel sixElliptical{"0 120 100 80 100 130 70", 0.5};
    const Pixel fourFrames{"0 120 106 92 100", 0.5};
    const struct {
        const char* what;
        Pixel a, b;
    } pairs[] = {
        {"six frames, linear", sixElliptical, {"0 89 97 92 85 91 91", 0.5}},
        {"six frames, unpolarized", sixElliptical, {"0 100 100 100 100 100 100", 0.5}},
        {"six frames, dark", sixElliptical, {"0 0 0 0 0 0 0", 0.5}},
        {"four frames, no radiation", fourFrames, {"0 0 0 0 0", 0.5}},
        {"four frames, window 6's left column ends", fourFrames, {"0 0 100 0 100", 0.5}},
        {"four frames, polarizer angle not set", fourFrames, {"0 120 106 92 100", sv::kPolarizerAngleNotSet}},
        {"four frames outside the ball, main estimate linear", {"0 100 100 1 1", 0.5}, {"0 0 15 40 45", 0.5}},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        QTemporaryDir freshDir, dir;
        Shown first;
        {
            auto fresh = sv::testing::openQuietMainWindow(freshDir);
            first = showPixel(*fresh, pair.b);
        }
        auto w = sv::testing::openQuietMainWindow(dir);
        showPixel(*w, pair.a);
        const Shown after = showPixel(*w, pair.b);
        EXPECT_EQ(after.window2B, first.window2B);
        ASSERT_EQ(after.labels.size(), first.labels.size());
        for (const auto& [name, text] : first.labels)
            EXPECT_EQ(after.labels.at(name).toStdString(), text.toStdString()) << name;
    }
}

}  // namespace
