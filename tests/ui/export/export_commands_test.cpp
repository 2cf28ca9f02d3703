#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "engine/core/text_file.h"
#include "engine/export/map_image.h"
#include "engine/export/ppmi_file.h"
#include "engine/export/value_table.h"
#include "tests/ui/object_frames.h"
#include "tests/ui/export/small_table.h"
#include "tests/ui/patience.h"
#include "tests/ui/progress_pacing.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/result/FormChildResult.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

struct ExportFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    ExportCommands* c = nullptr;
    QStringList dialogs;       // title of every save dialog shown
    QStringList initialPaths;  // its initial folder or file
    QString answer;            // the file the dialog returns ("" = cancel)
    QStringList questions;
    bool yes = true;
    QStringList errors;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        c = w->findChild<ExportCommands*>(QStringLiteral("ExportCommands"));
        ASSERT_NE(c, nullptr);
        c->askFileName = [this](const QString& title, const QString& initial, const QString&) {
            dialogs << title;
            initialPaths << initial;
            return answer;
        };
        c->askYesNo = [this](const QString& text, const QString&) {
            questions << text;
            return yes;
        };
        c->showError = [this](const QString& text) { errors << text; };
        sv::ImageObject& o = w->session().current();
        o.ObjectWidth = 5;
        o.ObjectHeight = 3;
        o.ObjectFrameCount = 4;
        svtest::putSmallTable(o);
        w->session().DisplayMode = 1;
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromUtf8(name)); }
};

TEST_F(ExportFixture, MapIsSavedInItsOwnColoursAndTheFolderIsKept)
{
    answer = path("map.bmp");
    c->menuitem_SaveAs_Click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Сохранить изображение объекта № 1")});
    const sv::Session& s = w->session();
    EXPECT_EQ(readAll(answer), bytes(std::string(sv::bytesOf(*sv::mapImageFile(s.current(), s.options, 1, sv::bmpResolution(s.current().FirstFrameResolution))))));
    EXPECT_EQ(c->SavePath, dir.path() + QLatin1Char('/'));
    // The next dialog opens in that folder.
    answer.clear();
    c->menuitem_SaveAsPPMI_Click();
    EXPECT_EQ(initialPaths.last(), dir.path() + QLatin1Char('/'));
}

// The map export writes its rows under the progress pointer, step 8 / (H - 1) from 1.6: a tall
// map steps through the pictures, and the very short ones whose position passes 10 (three rows
// reach 13.6) end on the last picture; the file is the one written without a pointer, and the
// default pointer comes back.
TEST_F(ExportFixture, TheMapExportStepsThroughTheProgressPictures)
{
    struct Case {
        int rows;
        int firstAtMost, lastAtLeast, lastAtMost;
    };
    for (const Case& k : {Case{1, 9, 9, 9}, Case{3, 10, 10, 10}, Case{600, 2, 8, 10}}) {
        sv::ImageObject& o = w->session().current();
        o.ObjectWidth = 400;
        o.ObjectHeight = k.rows;
        o.table.reset(400, k.rows);
        for (int y = 1; y <= k.rows; ++y)
            for (int x = 1; x <= 400; ++x) o.table.at(x, y, sv::PlaneMeanIntensity) = static_cast<float>((x + y) % 256);
        answer = path("rows.bmp");
        ProgressPacing pacing;
        c->menuitem_SaveAs_Click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        const std::vector<int> shown = pacing.shown();
        ASSERT_FALSE(shown.empty()) << k.rows;
        EXPECT_LE(shown.front(), k.firstAtMost) << k.rows;
        EXPECT_GE(shown.back(), k.lastAtLeast) << k.rows;
        EXPECT_LE(shown.back(), k.lastAtMost) << k.rows;
        for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]) << k.rows;
        if (k.rows == 600) {
            EXPECT_GE(shown.size(), 6u);
        }
        EXPECT_FALSE(pacing.sawWaitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << k.rows;
        const sv::Session& s = w->session();
        EXPECT_EQ(readAll(answer), bytes(std::string(sv::bytesOf(*sv::mapImageFile(s.current(), s.options, 1, sv::bmpResolution(s.current().FirstFrameResolution))))));
    }
}

TEST_F(ExportFixture, CancelWritesNothing)
{
    answer.clear();
    c->menuitem_SaveAs_Click();
    c->menuitem_SaveTablesAs_Click();
    c->menuitem_SaveAsPPMI_Click();
    EXPECT_EQ(dialogs.size(), 3);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.bmp", "*.csv", "*.ppmi"}, QDir::Files).isEmpty());
}

// A name handed over otherwise than through the dialog (which refuses it itself) that is a frame the
// object was read from, by a link, a path through "..", or without the suffix the save adds, is
// refused in the dialog's words by the map, table, polarimetric image and project saves: nothing is
// written and the frame keeps its bytes.
TEST_F(ExportFixture, ANameGivenOtherwiseThatIsAFrameIsRefused)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    sv::ImageObject& o = w->session().current();
    const struct {
        const char* frame;
        QString given;
        std::function<void()> save;
    } rows[] = {
        {"f.bmp", path("sub/../f.bmp"), [this] { c->menuitem_SaveAs_Click(); }},
        {"f.csv", path("link.csv"), [this] { c->menuitem_SaveTablesAs_Click(); }},
        {"f.ppmi", path("f.ppmi"), [this] { c->menuitem_SaveAsPPMI_Click(); }},
        {"f.txp", path("f"),
         [this] {
             ProjectCommands& p = ProjectCommands::of(*w);
             p.chooseSaveFile = [this](const QString&) { return answer; };
             p.report = [this](const sv::ProjectMessage& m) { errors << QString::fromStdString(m.text); };
             p.menuitem_SaveProj_Click();
         }},
    };
    ASSERT_TRUE(QFile::link(path("f.csv"), path("link.csv")));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frame);
        QFile f(path(row.frame));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("frame");
        f.close();
        o.ObjectFramePaths[1][0] = path(row.frame).toStdString();
        o.CurrentFrameLoaded[1] = true;
        errors.clear();
        answer = row.given;
        row.save();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QStringLiteral("кадр для 45° объекта № 1"))) << errors[0].toStdString();
        EXPECT_EQ(readAll(path(row.frame)), QByteArray("frame"));
    }
}

TEST_F(ExportFixture, MapWithoutWriterWritesNoFileAndSaysSo)
{
    w->session().DisplayMode = 6;
    answer = path("phase.bmp");
    c->menuitem_SaveAs_Click();
    EXPECT_FALSE(QFile::exists(answer));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("phase.bmp")));
}

// An ellipsometric map of an object whose polarizer angle was never set asks for the angle after
// the file name and before the map is built, and is saved for the angle chosen; a set angle is
// not asked for again.
TEST_F(ExportFixture, EllipsometricMapAsksForAnUnsetAngleBeforeItIsSaved)
{
    sv::ImageObject& o = w->session().current();
    o.ObjectPolarizerAngle = sv::kPolarizerAngleNotSet;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 5; ++x) {
            o.table.at(x, y, sv::PlaneI45) = 20.0f * y;
            o.table.at(x, y, sv::PlaneI90) = 30.0f;
            o.table.at(x, y, sv::PlaneI135) = 25.0f;
        }
    int asked = 0;
    w->showPolarAngleDialog = [&](int) {
        ++asked;
        EXPECT_EQ(dialogs.size(), 1);  // after the file name
        w->session().current().ObjectPolarizerAngle = 0.3;
    };
    w->session().DisplayMode = 56;
    answer = path("psi.bmp");
    c->menuitem_SaveAs_Click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(asked, 1);
    const sv::Session& s = w->session();
    EXPECT_EQ(s.current().ObjectPolarizerAngle.inForce(), 0.3);
    EXPECT_EQ(readAll(answer), bytes(std::string(sv::bytesOf(*sv::mapImageFile(s.current(), s.options, 56, sv::bmpResolution(s.current().FirstFrameResolution))))));
    w->session().DisplayMode = 60;
    c->menuitem_SaveAs_Click();
    EXPECT_EQ(asked, 1);
    // The window closed without «ОК» keeps the π/4 it stored as it opened: the map is saved for it.
    w->session().current().ObjectPolarizerAngle.clear();
    w->showPolarAngleDialog = [&](int n) {
        ++asked;
        w->session().object(n).ObjectPolarizerAngle = sv::kPolarizerAngleOnOpening;
    };
    answer = path("delta.bmp");
    c->menuitem_SaveAs_Click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(readAll(answer), bytes(std::string(sv::bytesOf(*sv::mapImageFile(s.current(), s.options, 60, sv::bmpResolution(s.current().FirstFrameResolution))))));
    EXPECT_EQ(s.current().ObjectPolarizerAngle.inForce(), sv::kPolarizerAngleOnOpening);
}

// The tables of the ellipsometric angles of an object without a map window (nothing drew its map,
// so nothing asked for its angle) are written for the object's angle in force, asked for after the
// file name while it is not set. The window is no cancellable question: it stores π/4 as it opens,
// and closing it without «ОК» keeps that, so the table is written for π/4 then, as the map is drawn
// for it, and the next save, which finds π/4 in force, writes the same bytes without asking. The
// "not set" value is never computed with.
TEST_F(ExportFixture, EllipsometricTablesTakeTheAngleInForceOrAskForIt)
{
    sv::Session& s = w->session();
    sv::ImageObject& o = s.current();
    // Its map window closed by its close box.
    if (QPointer<FormChildResult> r = w->resultWindow(s.CurrentObject, false)) {
        (r->parentWidget() ? r->parentWidget() : r.data())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(w->resultWindow(s.CurrentObject, false), nullptr);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 5; ++x) {
            o.table.at(x, y, sv::PlaneI45) = 20.0f * y;
            o.table.at(x, y, sv::PlaneI90) = 30.0f + x;
            o.table.at(x, y, sv::PlaneI135) = 25.0f;
            o.table.at(x, y, sv::PlaneEllipticityAngle) = x % 2 ? 0.5f : -0.5f;
        }
    o.ObjectSelectionKind = sv::SelectionWholeImage;
    o.ObjectPointX = 1;
    o.ObjectPointY = 1;
    o.ObjectCornerX = 5;
    o.ObjectCornerY = 3;
    std::vector<int> asked;        // the object each question was put for
    std::size_t dialogsAtQuestion = 0;
    bool accept = true;            // «ОК» with 0.3, or Esc
    w->showPolarAngleDialog = [&](int n) {
        asked.push_back(n);
        dialogsAtQuestion = static_cast<std::size_t>(dialogs.size());
        // The window stores its proposal as it opens, whatever the answer.
        s.object(n).ObjectPolarizerAngle = accept ? 0.3 : sv::kPolarizerAngleOnOpening;
    };
    const auto expected = [&](double angle, int mode) {
        sv::ImageObject copy = o;
        copy.ObjectPolarizerAngle = angle;
        sv::ValueTableOptions opt;
        opt.separator = s.DecimalSeparator;
        opt.without90 = s.options.ComputeWithout90Frame;
        return bytes(*sv::valueTable(copy, mode, {1, 1, 5, 3}, opt));
    };
    for (int mode : {56, 57, 59, 60}) {
        SCOPED_TRACE(mode);
        s.DisplayMode = mode;
        answer = path((std::to_string(mode) + ".csv").c_str());
        const QString file = answer;
        // Closed without «ОК»: the table of the angle the window stored as it opened; the next
        // save asks nothing and writes the same table.
        o.ObjectPolarizerAngle.clear();
        asked.clear();
        accept = false;
        c->menuitem_SaveTablesAs_Click();
        EXPECT_EQ(asked, std::vector<int>{1});
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_EQ(readAll(file), expected(sv::kPolarizerAngleOnOpening, mode));
        QFile::remove(file);
        c->menuitem_SaveTablesAs_Click();
        EXPECT_EQ(asked, std::vector<int>{1});
        EXPECT_EQ(readAll(file), expected(sv::kPolarizerAngleOnOpening, mode));
        QFile::remove(file);
        // Answered: the table of the angle chosen, the question after the file name.
        o.ObjectPolarizerAngle.clear();
        asked.clear();
        accept = true;
        const std::size_t before = static_cast<std::size_t>(dialogs.size());
        c->menuitem_SaveTablesAs_Click();
        EXPECT_EQ(asked, std::vector<int>{1});
        EXPECT_EQ(dialogsAtQuestion, before + 1);
        EXPECT_EQ(readAll(file), expected(0.3, mode));
        EXPECT_NE(readAll(file), expected(-1.168056495144004, mode));  // the marker folded into range
        // In force: no question, the table of that angle.
        QFile::remove(file);
        o.ObjectPolarizerAngle = -0.6;
        asked.clear();
        c->menuitem_SaveTablesAs_Click();
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(readAll(file), expected(-0.6, mode));
    }
    // A window that left no angle (none does; the hook stands for one) lets nothing be written.
    s.DisplayMode = 57;
    answer = path("none.csv");
    o.ObjectPolarizerAngle.clear();
    asked.clear();
    w->showPolarAngleDialog = [&](int n) { asked.push_back(n); };
    c->menuitem_SaveTablesAs_Click();
    EXPECT_EQ(asked, std::vector<int>{1});
    EXPECT_FALSE(QFile::exists(answer));
    // A table that needs no angle asks for none.
    asked.clear();
    s.DisplayMode = 1;
    answer = path("intensity.csv");
    c->menuitem_SaveTablesAs_Click();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(QFile::exists(answer));
}

TEST_F(ExportFixture, TableOfThePointOrOfTheSelection)
{
    sv::ImageObject& o = w->session().current();
    o.ObjectSelectionKind = sv::SelectionPoint;
    o.ObjectPointX = 2;
    o.ObjectPointY = 3;
    o.ObjectCornerX = 2;
    o.ObjectCornerY = 3;
    w->session().setDecimalSeparator(',');
    answer = path("t.csv");
    yes = false;
    c->menuitem_SaveTablesAs_Click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(dialogs.isEmpty());  // No ends the command
    yes = true;
    c->menuitem_SaveTablesAs_Click();
    EXPECT_EQ(readAll(answer), QByteArray("166,00\r\n"));  // 2 x (83 + 0)
    EXPECT_EQ(dialogs.last(), QStringLiteral("Сохранить таблицу значений интенсивности объекта № 1"));
    // A rectangle dragged from lower right to upper left.
    o.ObjectSelectionKind = sv::SelectionRectangle;
    o.ObjectPointX = 5;
    o.ObjectPointY = 2;
    o.ObjectCornerX = 4;
    o.ObjectCornerY = 1;
    w->session().DisplayMode = 11;
    answer = path("dolp.csv");
    c->menuitem_SaveTablesAs_Click();
    EXPECT_EQ(readAll(answer), QByteArray("0,400;0,500\r\n0,400;0,500\r\n"));
    EXPECT_EQ(dialogs.last(), QStringLiteral("Сохранить таблицу значений степени линейной поляризации из выделения объекта № 1"));
    EXPECT_TRUE(initialPaths.last().endsWith(QStringLiteral("Степени линейной поляризации")));
    EXPECT_EQ(o.ObjectPointX, 4);
    EXPECT_EQ(o.ObjectCornerX, 5);
}

// The current object as a 30 x 25 map at zoom 2 in its shown result window; the intensity table
// (mode 1) tells the pixels apart: 2 x (10 x + y / 10).
struct FittedEllipseFixture : ExportFixture {
    static constexpr int W = 30, H = 25;
    FormChildResult* r = nullptr;

    void SetUp() override
    {
        ExportFixture::SetUp();
        w->resize(1200, 900);  // room for the result window, so the pointer meets its map
        sv::Session& s = w->session();
        s.setDecimalSeparator('.');
        sv::ImageObject& o = s.current();
        o.ObjectWidth = W;
        o.ObjectHeight = H;
        o.ObjectZoom = 2;
        o.table.reset(W, H);
        for (int y = 1; y <= H; ++y)
            for (int x = 1; x <= W; ++x) o.table.at(x, y, sv::PlaneMeanIntensity) = 10.0f * x + y / 10.0f;
        s.DisplayMode = 1;  // intensity: 2 x the mean, "0.00"
        r = w->resultWindow(s.CurrentObject);
        QMdiSubWindow* sub = w->subWindowFor(r);
        sub->resize(700, 500);
        sub->show();
        r->refreshMap();
        w->mdi()->setActiveSubWindow(sub);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sub, svtest::kPatienceMs));
    }
    static QString cell(int x, int y) { return QString::number(2.0 * (10.0f * x + y / 10.0f), 'f', 2); }
    // A left click on map pixel (x, y).
    void clickMap(int x, int y)
    {
        const QPoint at((x - 1) * 2 + 1, (y - 1) * 2 + 1);
        QTest::mousePress(r->Picture11, Qt::LeftButton, {}, at);
        QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, at);
    }
    // The sphere tool and four fresh rim clicks (not replacements of the last ones), until the fit
    // ends. A click on the sphere tool while it is pressed changes nothing: a fresh round of clicks
    // begins with the tool chosen anew.
    void fit(const std::array<QPoint, 4>& rim)
    {
        if (r->Option2->isChecked()) QTest::mouseClick(r->Option1, Qt::LeftButton);
        QTest::mouseClick(r->Option2, Qt::LeftButton);
        w->session().current().EllipseClickPoints = {};
        QSignalSpy fitted(r, &FormChildResult::ellipseFitFinished);
        for (const QPoint& p : rim) clickMap(p.x(), p.y());
        ASSERT_TRUE(fitted.count() > 0 || fitted.wait(svtest::kPatienceMs));
        ASSERT_TRUE(fitted.at(0).at(0).toBool());
    }
    // The table in `file` covers (x1, y1) to (x2, y2): one line per row, each ending with CR LF,
    // one cell per column, from the cell of (x1, y1) to that of (x2, y2).
    void expectTable(const QString& file, int x1, int y1, int x2, int y2)
    {
        const QList<QByteArray> lines = readAll(file).split('\n');
        ASSERT_EQ(lines.size(), y2 - y1 + 2);
        EXPECT_TRUE(lines.back().isEmpty());
        for (int i = 0; i + 1 < lines.size(); ++i) {
            ASSERT_TRUE(lines[i].endsWith('\r')) << i;
            EXPECT_EQ(lines[i].count(';'), x2 - x1) << i;
        }
        EXPECT_TRUE(lines.front().startsWith((cell(x1, y1) + (x2 > x1 ? QStringLiteral(";") : QStringLiteral("\r"))).toLatin1()));
        EXPECT_TRUE(lines[lines.size() - 2].endsWith(((x2 > x1 ? QStringLiteral(";") : QString()) + cell(x2, y2) + QLatin1Char('\r')).toLatin1()));
    }
};

// After a sphere boundary is fitted through four rim clicks on the map, the table covers the pixels
// of the ellipse's bounding box, as the coordinates show them, clipped to the image; the clicks
// themselves leave the point and the corner on the last clicked pixel, and the chosen point stays.
TEST_F(FittedEllipseFixture, TableOfAFittedEllipseCoversItsBoundingRectangle)
{
    sv::ImageObject& o = w->session().current();
    struct Case {
        std::array<QPoint, 4> rim;
        const char* coordinates;
        int x1, y1, x2, y2;
    } cases[] = {
        // Semi-axes 10 and 8 about (15, 13): the box's left and top edges lie half a pixel out.
        {{QPoint(15, 5), QPoint(25, 13), QPoint(15, 21), QPoint(5, 13)}, "4 ; 4  —  25 ; 21", 4, 4, 25, 21},
        // A circle of radius 10 about (11, 13) reaches past the left edge: the box is named, framed
        // and written from column 1, where the image starts.
        {{QPoint(21, 13), QPoint(11, 3), QPoint(11, 23), QPoint(3, 7)}, "1 ; 2  —  21 ; 23", 1, 2, 21, 23},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.coordinates);
        fit(k.rim);
        EXPECT_EQ(r->Text1->text(), QString::fromUtf8(k.coordinates));
        const QPoint last = k.rim.back();
        EXPECT_EQ(o.ObjectPointX, last.x());
        EXPECT_EQ(o.ObjectCornerY, last.y());

        answer = path(("ellipse" + std::to_string(++n) + ".csv").c_str());
        questions.clear();
        c->menuitem_SaveTablesAs_Click();
        EXPECT_TRUE(questions.isEmpty()) << "no single-point question for an ellipse";
        EXPECT_EQ(dialogs.last(), QStringLiteral("Сохранить таблицу значений интенсивности объекта № 1"));
        expectTable(answer, k.x1, k.y1, k.x2, k.y2);
        // The chosen point is not moved by the table.
        EXPECT_EQ(o.ObjectPointX, last.x());
        EXPECT_EQ(o.ObjectPointY, last.y());
    }
}

// The fitted box makes the table whenever the fitted ellipse is the selection: the sphere tool
// chosen, whatever other tools were chosen in between (a rectangle, dragged or not, the whole
// image, the point tool and a click); the map frames that box and the charts and the project take
// that ellipse too. Through the File menu.
TEST_F(FittedEllipseFixture, FittedBoxMakesTheTableOnlyWhileTheEllipseIsTheSelection)
{
    sv::ImageObject& o = w->session().current();
    o.ObjectAskShape = false;  // no shape question after the first rectangle
    w->showComputedObjectCommands();
    ASSERT_TRUE(w->menuitem_SaveTablesAs->isEnabled());
    enum Step { Point, Ellipse, Rectangle, Whole, Drag10To20, ClickAt8 };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int x1, y1, x2, y2;
    } cases[] = {
        {"the fit alone", {}, 4, 4, 25, 21},
        {"sphere tool again", {Ellipse}, 4, 4, 25, 21},
        {"point tool, a click, sphere tool", {Point, ClickAt8, Ellipse}, 4, 4, 25, 21},
        {"a rectangle, then the sphere tool", {Rectangle, Drag10To20, Ellipse}, 4, 4, 25, 21},
        {"rectangle tool with no drag, then the sphere tool", {Rectangle, Ellipse}, 4, 4, 25, 21},
        {"whole image, then the sphere tool", {Whole, Ellipse}, 4, 4, 25, 21},
        {"a rectangle, the point tool, the sphere tool", {Rectangle, Drag10To20, Point, Ellipse}, 4, 4, 25, 21},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fit({QPoint(15, 5), QPoint(25, 13), QPoint(15, 21), QPoint(5, 13)});
        for (Step step : k.steps) {
            if (step == Point) QTest::mouseClick(r->Option1, Qt::LeftButton);
            if (step == Ellipse) QTest::mouseClick(r->Option2, Qt::LeftButton);
            if (step == Rectangle) QTest::mouseClick(r->Option3, Qt::LeftButton);
            if (step == Whole) QTest::mouseClick(r->Option4, Qt::LeftButton);
            if (step == ClickAt8) clickMap(8, 8);
            if (step == Drag10To20) {
                QTest::mousePress(r->Picture11, Qt::LeftButton, {}, QPoint(19, 19));
                // On the way, so the last move is not one to where the pointer already stands.
                QTest::mouseMove(r->Picture11, QPoint(30, 25));
                QTest::mouseMove(r->Picture11, QPoint(39, 31));
                QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, QPoint(39, 31));
                ASSERT_EQ(r->Text1->text(), QStringLiteral("10 ; 10  —  20 ; 16"));
            }
        }
        ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionEllipse);
        answer = path(("sequence" + std::to_string(++n) + ".csv").c_str());
        w->menuitem_SaveTablesAs->trigger();
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        expectTable(answer, k.x1, k.y1, k.x2, k.y2);
        EXPECT_EQ(r->Shape()[0].rect, sv::rectangleFrame(k.x1, k.y1, k.x2, k.y2, r->zoom()));
    }
}

// An object computed from frames without polarization, so with no brightness deficit: the
// computation chooses no point, and makes the whole image the selection.
struct UnpolarizedObjectTable : sv::testing::QuietMainWindowTest {
    static constexpr int W = 14, H = 10;
    QStringList questions;
    QString answer;

    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(1200, 900);
        w->session().setDecimalSeparator('.');
        sv::ImageObject& o = svtest::putFrames(w->session().current(), 4, [](int, int x, int y) {
            const auto v = static_cast<std::uint8_t>(60 + 3 * x + 5 * y);
            return std::array<std::uint8_t, 3>{v, v, v};
        }, W, H);
        o.ObjectZoom = 3;
        w->computationStart();
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running() && o.computed();
        }));
        ExportCommands& c = ExportCommands::of(*w);
        c.askYesNo = [this](const QString& text, const QString&) {
            questions << text;
            return true;
        };
        c.askFileName = [this](const QString&, const QString&, const QString&) { return answer; };
        c.showError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    }
};

// The one-cell question is asked when the table holds the chosen point's one cell, and not for
// the whole image a computation without a deficit selects.
TEST_F(UnpolarizedObjectTable, OnlyATableOfOneCellIsAnnouncedAsOne)
{
    const sv::ImageObject& o = w->session().current();
    ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionWholeImage);
    ASSERT_EQ(o.ObjectCornerX, W);
    ASSERT_EQ(o.ObjectCornerY, H);
    ASSERT_TRUE(w->menuitem_SaveTablesAs->isEnabled());
    const struct {
        const char* what;
        int clickX, clickY;  // 0: no click on the map
        int questions, lines, cells;
    } cases[] = {
        {"no point chosen after the computation", 0, 0, 0, H, W},
        {"a click on one pixel", 6, 4, 1, 1, 1},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.clickX) {
            FormChildResult* r = w->resultWindow(w->session().CurrentObject, false);
            ASSERT_NE(r, nullptr);
            const int z = r->zoom();
            const QPoint at((k.clickX - 1) * z + z / 2, (k.clickY - 1) * z + z / 2);
            QTest::mouseClick(r->Option1, Qt::LeftButton);
            QTest::mousePress(r->Picture11, Qt::LeftButton, {}, at);
            QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, at);
            ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionPoint);
        }
        questions.clear();
        answer = QDir(dir.path()).filePath(QStringLiteral("t%1.csv").arg(++n));
        w->menuitem_SaveTablesAs->trigger();
        EXPECT_EQ(questions.size(), k.questions);
        const QList<QByteArray> lines = readAll(answer).split('\n');
        ASSERT_EQ(lines.size(), k.lines + 1);
        EXPECT_TRUE(lines.back().isEmpty());
        for (int i = 0; i < k.lines; ++i) EXPECT_EQ(lines[i].count(';'), k.cells - 1) << i;
    }
}

TEST_F(ExportFixture, PolarimetricFileIsSaved)
{
    answer = path("o.ppmi");
    c->menuitem_SaveAsPPMI_Click();
    EXPECT_EQ(readAll(answer), bytes(sv::ppmiFile(w->session().current(), sv::bmpResolution(w->session().current().FirstFrameResolution))));
}

// A folder nobody may write to, the owner included; false when the system does not allow it.
bool lockFolder(const QString& folder, bool lock)
{
    const std::string p = folder.toStdString();
    if (!lock) {
        [[maybe_unused]] const int r = std::system(("chattr -i '" + p + "' 2>/dev/null").c_str());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return true;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (!sv::isFolderWritable(p)) return true;
    // The superuser writes through permissions; the immutable flag stops it too.
    [[maybe_unused]] const int r = std::system(("chattr +i '" + p + "' 2>/dev/null").c_str());
    return !sv::isFolderWritable(p);
}

TEST_F(ExportFixture, ReadOnlyFolderKeepsTheOldFileAndSaysSo)
{
    const QString folder = path("locked");
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("map.bmp"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    if (!lockFolder(folder, true)) {
        lockFolder(folder, false);
        GTEST_SKIP() << "cannot make a folder read-only here";
    }
    const QString before = c->initialFolder();
    answer = target;
    c->menuitem_SaveAs_Click();
    lockFolder(folder, false);
    EXPECT_EQ(readAll(target), QByteArray("old contents"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("map.bmp")));
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Не удалось сохранить изображение объекта № 1 в файл")))
        << errors[0].toStdString();
    // The folder is not taken over after a failure, nor is the failed file's name kept.
    EXPECT_EQ(c->SavePath, before);
}

}  // namespace
