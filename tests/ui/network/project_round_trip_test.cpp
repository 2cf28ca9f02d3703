// A project written by the main window comes back as it was saved on every route that reads it:
// the same run, a fresh program, the network window and the command line. Colour frames whose red,
// green and blue differ make every grey rule and every weight show in the intensities.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "engine/compute/object_fill.h"
#include "engine/model/pixel_parameters.h"
#include "engine/network/training_set.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/modal.h"
#include "ui/network/FormNeuro.h"

using namespace svtest;

namespace {

// Frame k's colour at (x, y): the three components apart everywhere, each frame its own.
Rgb colourOf(int k, int x, int y)
{
    return Rgb{static_cast<std::uint8_t>(40 + 30 * k + 7 * x), static_cast<std::uint8_t>(200 - 20 * k + 3 * y),
               static_cast<std::uint8_t>(90 + 11 * k + 5 * ((x + y) % 4))};
}

struct Rule {
    const char* what;
    std::int16_t rule;
    float kR, kG, kB;
};

const Rule kRules[] = {
    {"mean", 4, 0, 0, 0},
    {"maximum", 5, 0, 0, 0},
    {"red", 7, 1, 0, 0},
    {"weighted, ordinary", 6, 0.299f, 0.587f, 0.114f},
    {"weighted, extreme", 6, 600000.0f, -0.000001f, 0.5f},
    {"weighted, negative", 6, -0.25f, 1.5f, -0.5f},
    {"green", 6, 0, 1, 0},
    {"blue", 6, 0, 0, 1},
};

struct ProjectRoundTrip : FrameLoadFixture {
    static constexpr int W = 10, H = 8;
    int asked = 0;  // grey-rule questions of the main window
    std::vector<sv::ProjectMessage> messages;

    void quiet(MDIForm1& window)
    {
        ProjectCommands& c = ProjectCommands::of(window);
        c.askGreyRule = [this](sv::ImageObject&) { ++asked; };
        c.report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
    }

    // Object 1 of four colour frames under `r`, computed and aligned, saved as `project`; its
    // table. The frames are loaded once: later calls change the rule of the object the project
    // opened.
    sv::PixelParameters saveUnder(const Rule& r, const QString& project)
    {
        if (!w->session().object(1).framesOneToFourLoaded())
            for (int k = 1; k <= 4; ++k)
                open(file("c" + std::to_string(k) + ".bmp", makeBmp24(W, H, false, [k](int x, int y) { return colourOf(k, x, y); })));
        sv::ImageObject& o = w->session().object(1);
        EXPECT_TRUE(o.framesOneToFourLoaded());
        shapeAsWholePlane(o);
        o.ObjectBrightnessRule = r.rule;
        o.BrightnessWeightRed = r.kR, o.BrightnessWeightGreen = r.kG, o.BrightnessWeightBlue = r.kB;
        o.ObjectFrameCount = 4;
        o.ObjectShiftChecked = true;
        float deficit = 0.0f;
        sv::fillObjectTable(o, deficit);
        EXPECT_TRUE(ProjectCommands::of(*w).saveProject(project).ok());
        return o.table;
    }
    // `project` opened in this run (object 1 replaced by the project's) and in a fresh program:
    // object 1's table is `saved` in both.
    void expectReopened(const QString& project, const sv::PixelParameters& saved);
};

void expectTable(const sv::PixelParameters& got, const sv::PixelParameters& saved, const char* route)
{
    ASSERT_EQ(got.width, saved.width) << route;
    ASSERT_EQ(got.height, saved.height) << route;
    for (int p = 1; p <= sv::kPlaneCount; ++p)
        ASSERT_TRUE(got.planes[static_cast<std::size_t>(p - 1)] == saved.planes[static_cast<std::size_t>(p - 1)])
            << route << ", plane " << p;
}

void ProjectRoundTrip::expectReopened(const QString& project, const sv::PixelParameters& saved)
{
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    expectTable(w->session().object(1).table, saved, "same run");
    QTemporaryDir otherConfig;
    {
        auto fresh = sv::testing::openQuietMainWindow(otherConfig);
        quiet(*fresh);
        ASSERT_TRUE(ProjectCommands::of(*fresh).openProject(project));
        sv::testing::closeDialogs(*fresh);
        expectTable(fresh->session().object(1).table, saved, "fresh program");
    }
    modal::setNonBlocking(true);
}

// The intensity of frame k (0..3) of pixel (x, y) in a table.
float intensity(const sv::PixelParameters& t, int x, int y, int k)
{
    return t.planes[static_cast<std::size_t>(sv::PlaneI0 - 1 + k)][static_cast<std::size_t>((y - 1) * t.width + (x - 1))];
}

// The command line's output of `arguments`, with its exit code.
std::pair<int, QString> cli(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(STOKESVIEW_CLI), arguments);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())};
}

// The intensities (planes 7 to 10) of each image pixel of a planes table the command line wrote.
std::map<std::pair<int, int>, std::array<double, 4>> planeIntensities(const QString& path)
{
    std::map<std::pair<int, int>, std::array<double, 4>> out;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char(';'));
        std::array<double, 4> I{};
        for (int k = 0; k < 4; ++k) I[static_cast<std::size_t>(k)] = cells[2 + 6 + k].toDouble();
        out[{cells[0].toInt(), cells[1].toInt()}] = I;
    }
    return out;
}

TEST_F(ProjectRoundTrip, EveryRouteReopensTheRuleAndWeightsTheProjectWasSavedWith)
{
    quiet(*w);
    for (const Rule& r : kRules) {
        SCOPED_TRACE(r.what);
        const QString project = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
        const sv::PixelParameters saved = saveUnder(r, project);
        asked = 0;
        messages.clear();

        expectReopened(project, saved);
        EXPECT_EQ(asked, 0) << "a rule the project keeps is not asked";
        EXPECT_TRUE(messages.empty()) << messages.front().text;

        // The network window loads the same object and builds its set from it: the intensities of
        // the object's pixels are the table's.
        FormNeuro neuro(w->session(), w.get());
        neuro.chooseGreyRule = [](int) -> std::optional<sv::GreyRule> {
            ADD_FAILURE() << "a rule the project keeps is not asked";
            return std::nullopt;
        };
        ASSERT_TRUE(neuro.loadProjectForTraining(project));
        const sv::ReferenceObject& ref = w->session().net.reference(1);
        EXPECT_EQ(ref.ObjectBrightnessRule, r.rule);
        if (r.rule == 6) {
            EXPECT_TRUE(ref.BrightnessWeightsGiven);
            EXPECT_EQ(ref.BrightnessWeightRed, r.kR);
            EXPECT_EQ(ref.BrightnessWeightGreen, r.kG);
            EXPECT_EQ(ref.BrightnessWeightBlue, r.kB);
        }
        const auto set = sv::buildTrainingSet(w->session().net, QFileInfo(project).absolutePath().toStdString());
        ASSERT_TRUE(set) << set.error();
        const sv::TrainingObject& t = set->objects.at(0);
        const int left = static_cast<int>(t.region.FragmentLeft), top = static_cast<int>(t.region.FragmentTop);
        for (int j = 1; j <= t.planes.height; ++j)
            for (int i = 1; i <= t.planes.width; ++i)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(t.planes.at(i, j, sv::NeuroPlaneI0 + k), intensity(saved, left + i - 1, top + j - 1, k))
                        << "network window at (" << i << ", " << j << ")";

        // The command line prints the rule and weights and builds the same planes.
        const QString planes = QDir(dir.path()).filePath(QStringLiteral("planes"));
        QDir().mkpath(planes);
        const auto [rc, out] = cli({QStringLiteral("project"), project, QStringLiteral("--planes"), planes});
        ASSERT_EQ(rc, 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("object1.ObjectBrightnessRule=%1\n").arg(r.rule))) << out.toStdString();
        EXPECT_EQ(out.contains(QStringLiteral("object1.BrightnessWeightRed=")), r.rule == 6) << out.toStdString();
        const auto cliPlanes = planeIntensities(QDir(planes).filePath(QStringLiteral("object1_planes.txt")));
        ASSERT_EQ(cliPlanes.size(), static_cast<std::size_t>(W * H));
        for (const auto& [at, I] : cliPlanes)
            for (int k = 0; k < 4; ++k) {
                const double want = intensity(saved, at.first, at.second, k);
                EXPECT_NEAR(I[static_cast<std::size_t>(k)], want, std::fabs(want) * 1e-6) << "command line";
            }
    }
}

// An object whose brightness-rule question was closed without a choice computed its colour pixels
// by their red component: its project reopens to those levels, not to the mean, and asks nothing.
TEST_F(ProjectRoundTrip, AnObjectComputedWithoutARuleReopensToTheLevelsItComputed)
{
    quiet(*w);
    const QString project = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
    const sv::PixelParameters saved = saveUnder({"no rule chosen", 0, 0, 0, 0}, project);
    expectReopened(project, saved);
    EXPECT_EQ(asked, 0);
}

// A project written before the weights were kept: a weighted-sum object has no weights there, so
// its rule is asked as a new colour object's is, and the command line takes --weights.
TEST_F(ProjectRoundTrip, AnOlderFileWithoutWeightsAsksForTheRule)
{
    quiet(*w);
    const QString project = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
    const Rule luma = kRules[3];
    const sv::PixelParameters saved = saveUnder(luma, project);
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    const QString lines = QStringLiteral("Коэффициент К формулы яркости = 0.299\r\nКоэффициент З формулы яркости = 0.587\r\n"
                                         "Коэффициент С формулы яркости = 0.114\r\n");
    ASSERT_TRUE(text.contains(lines)) << text.toStdString();
    const QString older = QDir(dir.path()).filePath(QStringLiteral("older.txp"));
    QFile o(older);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write(text.remove(lines).toUtf8());
    o.close();

    ProjectCommands::of(*w).askGreyRule = [this](sv::ImageObject& obj) {
        ++asked;
        obj.ObjectBrightnessRule = 6;
        obj.BrightnessWeightRed = 0.299f, obj.BrightnessWeightGreen = 0.587f, obj.BrightnessWeightBlue = 0.114f;
    };
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(older));
    EXPECT_EQ(asked, 1);
    expectTable(w->session().object(1).table, saved, "answered as saved");

    const QString planes = QDir(dir.path()).filePath(QStringLiteral("planes"));
    QDir().mkpath(planes);
    const auto refused = cli({QStringLiteral("project"), older, QStringLiteral("--planes"), planes});
    EXPECT_NE(refused.first, 0);
    EXPECT_TRUE(refused.second.contains(QStringLiteral("object 1")) && refused.second.contains(QStringLiteral("--weights")))
        << refused.second.toStdString();
    const auto answered =
        cli({QStringLiteral("project"), older, QStringLiteral("--planes"), planes, QStringLiteral("--weights"), QStringLiteral("0.299,0.587,0.114")});
    ASSERT_EQ(answered.first, 0) << answered.second.toStdString();
    // The answer is printed as the weights the object's colour frames were read with.
    EXPECT_TRUE(answered.second.contains(QStringLiteral(
        "object1.BrightnessWeightRed=0.299\nobject1.BrightnessWeightGreen=0.587\nobject1.BrightnessWeightBlue=0.114\n")))
        << answered.second.toStdString();
    for (const auto& [at, I] : planeIntensities(QDir(planes).filePath(QStringLiteral("object1_planes.txt"))))
        EXPECT_NEAR(I[0], intensity(saved, at.first, at.second, 0), 1e-4);
}

}  // namespace
