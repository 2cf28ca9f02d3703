/*
 * Checks the files a training run leaves behind, from single bytes and colours up to whole
 * folders. Small plane sets are filled by hand and turned into pictures, tables or report text,
 * and the results are compared with worked values; the folder tests then pass the same kind of set
 * to the saving functions and look at names, counts and contents. Plane 13 acts as the mask and
 * plane 20 as the network's output throughout. Each test builds its own planes and its own
 * temporary folder, so the order of tests does not matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/text_file.h"
#include "engine/network/central_sections.h"
#include "engine/network/network_colours.h"
#include "engine/network/network_image.h"
#include "engine/network/result_maps.h"
#include "engine/network/result_tables.h"
#include "engine/network/run_writers.h"
#include "engine/network/target_images.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Gives an object of w × h pixels with every plane at zero. The mask is zero as well, so a pixel
// counts as outside until a test sets plane 13. The cast comes first so that the whole product is
// computed in size_t.
ObjectPlanes planes(int w, int h)
{
    ObjectPlanes p;
    p.width = w, p.height = h;
    p.values.assign(static_cast<std::size_t>(w) * h * kNeuroPlanes, 0.0f);
    return p;
}

struct Rgb {
    int r, g, b;
};
// Compares red, green and blue one by one, so a failure names the channel that differs. The alpha
// byte is not compared.
void expectColour(std::uint32_t c, Rgb want, const std::string& what)
{
    EXPECT_EQ(redOf(c), want.r) << what;
    EXPECT_EQ(greenOf(c), want.g) << what;
    EXPECT_EQ(blueOf(c), want.b) << what;
}

// Puts four bytes together with the lowest first, starting from the highest: 86, 0, 0, 0 gives 86.
// The cast to unsigned char keeps a byte above 127 from being sign-extended and filling the upper
// bits.
std::uint32_t le32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
    return v;
}

// own has to stay before path, because members are initialised in declaration order and path is
// taken from own. The folder lives as long as the struct.
struct TempFolder {
    const sv::testing::TempFolder own{"sv-netwriters"};
    const fs::path path = own.path();
    // Reads in binary mode so that the line ends \r\n reach the comparison unchanged. A file that
    // cannot be opened gives an empty string, which fails against expected contents.
    std::string read(const std::string& name) const
    {
        std::ifstream in(path / fs::u8path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool has(const std::string& name) const { return fs::exists(path / fs::u8path(name)); }
};

TEST(NetworkImage, LayoutBottomUpWithPadding)
{
    Raster r(5, 2, rgb(0, 0, 0));
    r.at(1, 1) = rgb(30, 20, 10);
    r.at(1, 2) = rgb(3, 2, 1);
    const std::string b = networkImageBytes(r);
    // Five pixels take 15 bytes and one byte of padding, 16 per row; two rows make 32, and with
    // the 54 bytes of header 86.
    ASSERT_EQ(b.size(), 86u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    // The header fields read here are the file size, the start of the pixels, the width, the
    // height, the size of the pixel data and the two resolutions. The height is positive, which in
    // this format means that the bottom row comes first.
    EXPECT_EQ(le32(b, 2), 86u);
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 18), 5u);
    EXPECT_EQ(le32(b, 22), 2u);
    EXPECT_EQ(le32(b, 34), 32u);
    EXPECT_EQ(le32(b, 38), 2834u);
    EXPECT_EQ(le32(b, 42), 2834u);
    EXPECT_EQ(b[54], 1);   // pixel (1, 2): blue first
    // The second row of the file starts at 54 + 16 = 70.
    EXPECT_EQ(b[70], 10);  // pixel (1, 1) in the last row of the file
    EXPECT_EQ(b[71], 20);
    EXPECT_EQ(b[72], 30);
    // Byte 85 is the padding of the last row and must be zero.
    EXPECT_EQ(b[85], 0);
    // A row of 3w bytes needs w % 4 bytes of padding, because 3w + w % 4 is a multiple of 4: width
    // 3 gives 9 + 3 = 12, and width 4 gives 12 with none.
    for (int w : {1, 2, 3, 4}) EXPECT_EQ(networkImageBytes(Raster(w, 3, 0)).size(), 54u + 3u * (3u * w + w % 4)) << w;
}

TEST(NetworkImage, SaveNumberAndFailedWriteNamesTheFile)
{
    // Three digits are a minimum width, not a limit: 1000 keeps all four.
    EXPECT_EQ(saveNumberText(7), "007");
    EXPECT_EQ(saveNumberText(12), "012");
    EXPECT_EQ(saveNumberText(1000), "1000");
    TempFolder t;
    // A regular file stands where the writer needs a folder, so the write fails whatever the
    // user's rights are.
    std::ofstream(t.path / "plain") << "x";
    const Result<void> w = writeNetworkImage(t.path / "plain" / "a.bmp", Raster(2, 2, 0));
    ASSERT_FALSE(w.ok());
    EXPECT_NE(w.error().find("a.bmp"), std::string::npos) << w.error();
}

TEST(NetworkColours, ScalesAtTheirWorkedValues)
{
    // Up to a size of 2 the negative side mirrors the positive one with red and blue exchanged:
    // 0.5 gives (128, 50, 0) and -0.5 gives (0, 50, 128). Beyond that they differ: -2.5 already
    // has the colour of -4, while the positive side still changes between 2.5 and 3.5.
    const std::pair<float, Rgb> error[] = {
        {0.0f, {0, 0, 0}},        {0.5f, {128, 50, 0}},     {1.0f, {255, 100, 0}},    {1.5f, {255, 150, 15}},
        {2.0f, {255, 200, 20}},   {2.5f, {255, 240, 110}},  {3.0f, {255, 250, 120}},  {3.5f, {255, 252, 150}},
        {-0.5f, {0, 50, 128}},    {-1.0f, {0, 100, 255}},   {-1.5f, {15, 150, 255}},  {-2.0f, {20, 200, 255}},
        {-2.5f, {150, 252, 255}}, {-4.0f, {150, 252, 255}},
    };
    for (const auto& [e, want] : error) expectColour(networkErrorColour(e), want, "error " + std::to_string(e));
    // Between 0 and 1 the depth scale runs from white to black, with 0.5 at 128.
    const std::pair<double, Rgb> depth[] = {
        {-2, {255, 25, 35}}, {-1, {255, 25, 25}},   {-0.5, {255, 140, 38}}, {0, {255, 255, 255}}, {0.5, {128, 128, 128}},
        {1, {0, 0, 0}},      {1.5, {12, 12, 145}},  {2, {25, 25, 255}},     {3, {70, 240, 255}},
    };
    for (const auto& [v, want] : depth) expectColour(depthScaleColour(v), want, "depth " + std::to_string(v));
    // Here 0 is black and 1 is white, the reverse of the depth scale, so mixing up the two scales
    // would fail at both values.
    const std::pair<double, Rgb> direction[] = {
        {-3, {60, 100, 255}}, {-2, {50, 50, 255}}, {-1.5, {38, 38, 255}},  {-1, {25, 25, 255}}, {-0.5, {12, 12, 145}},
        {0, {0, 0, 0}},       {1, {255, 255, 255}}, {1.5, {255, 130, 80}}, {2, {255, 5, 0}},    {3, {210, 45, 5}},
    };
    for (const auto& [v, want] : direction) expectColour(directionScaleColour(v), want, "direction " + std::to_string(v));
    // The axis scale gives the direction scale's colours at -1, 1 and 3, and different ones at -2,
    // 1.5 and 2.
    const std::pair<double, Rgb> axis[] = {
        {-2, {25, 180, 255}}, {-1, {25, 25, 255}}, {1, {255, 255, 255}}, {1.5, {255, 178, 36}}, {2, {255, 100, 5}}, {3, {210, 45, 5}},
    };
    for (const auto& [v, want] : axis) expectColour(axisScaleColour(v), want, "axis " + std::to_string(v));
    // Signs: the output is rounded first.
    expectColour(resultScaleColour(7, -0.7), {0, 100, 255}, "sign -1");
    // 0.4 rounds to 0 and so gets black, not a shade between the colours of the signs.
    expectColour(resultScaleColour(8, 0.4), {0, 0, 0}, "sign 0");
    expectColour(resultScaleColour(7, 0.6), {255, 255, 255}, "sign +1");
}

TEST(NetworkTables, CellsLinesAndPatterns)
{
    ObjectPlanes p = planes(1, 2);
    p.at(1, 1, 20) = 0.6f;
    p.at(1, 2, 20) = -0.6f;
    // With 0 decimals the value is rounded to a whole number, 0.6 to 1 and -0.6 to -1. Each
    // picture row becomes one line.
    EXPECT_EQ(networkResultTable(p, 20, 0, ','), "1\r\n-1\r\n");
    EXPECT_EQ(networkResultTable(p, 20, 3, ','), "0,600\r\n-0,600\r\n");
    ObjectPlanes q = planes(3, 1);
    q.at(1, 1, 11) = 1.5707964f;
    q.at(3, 1, 11) = -2.0f;
    // Cells are joined by a semicolon and a blank, and the line has no separator at its end. The
    // untouched middle pixel is written as 0.000.
    EXPECT_EQ(networkResultTable(q, 11, 3, '.'), "1.571; 0.000; -2.000\r\n");
    // A value that is not a finite number leaves its cell empty, never "Inf" or "NaN".
    q.at(1, 1, 11) = std::numeric_limits<float>::infinity();
    q.at(2, 1, 11) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(networkResultTable(q, 11, 3, '.'), "; ; -2.000\r\n");
}

TEST(NetworkTables, ReportFigures)
{
    TrainingFigures f;
    // The counter stands one past the last finished iteration: 20001 is reported as 20000.
    f.iteration = 20001;
    f.meanRelativeError = 0.0375f;
    f.temperature = 0.05f;
    f.startTemperature = 6.0f;
    // The fraction is reported as a percentage with four decimals, 0.0375 as 3,7500%, and the
    // chosen separator is used for the temperatures as well. One table name selects the singular
    // wording.
    const std::string one = trainingReport(1, f, {"Глубина для объекта №1.csv"}, ',');
    EXPECT_EQ(one,
              "Закончено обучение нейросети по 20000 итерациям. Сохранены значения весовых коэффициентов в файле "
              "Весовые коэффициенты.txt.\r\nСредняя относительная погрешность составляет 3,7500%\r\n"
              "А результаты глубины на эталонном объекте сохранены в файл \r\nГлубина для объекта №1.csv\r\n\r\n"
              "Параметр Температура = 0,05 , который снизился от исходного значения 6,0");
    f.meanRelativeError = 12.5f;
    // With the start temperature equal to the current one, the clause about the decrease is left
    // out and the text ends after the value.
    f.startTemperature = 0.05f;
    // An empty list of names takes the plural wording and leaves an empty line where the names
    // would stand.
    const std::string none = trainingReport(7, f, {}, '.');
    EXPECT_NE(none.find("составляет 1250.0000%"), std::string::npos);
    EXPECT_NE(none.find("на эталонных объектах сохранены в файлы \r\n\r\n"), std::string::npos);
    EXPECT_TRUE(none.ends_with("Параметр Температура = 0.05"));
}

TEST(NetworkTargets, PictureLevelsAndSelection)
{
    ObjectPlanes p = planes(5, 1);
    // The brightness is the plane value times 128: 1.0 gives 128, 0.5 / 128 gives 0.5 and rounds
    // to 0, 1.5 / 128 gives 1.5 and rounds to 2, and 3.0 gives 384 and is clamped to 255. The
    // fifth pixel has the same value as the first but lies outside the mask.
    const float plane1[] = {1.0f, 0.5f / 128, 1.5f / 128, 3.0f, 1.0f};
    for (int x = 1; x <= 5; ++x) p.at(x, 1, 1) = plane1[x - 1], p.at(x, 1, 13) = x < 5 ? 1.0f : 0.0f;
    const Raster r = idealTargetPicture(p);
    expectColour(r.at(1, 1), {128, 128, 128}, "255 shows as 128");
    expectColour(r.at(2, 1), {0, 0, 0}, "half to even");
    expectColour(r.at(3, 1), {2, 2, 2}, "half to even");
    expectColour(r.at(4, 1), {255, 255, 255}, "16-bit brightness clamped");
    expectColour(r.at(5, 1), {0, 128, 0}, "mask 0 is green");
}

// Gives count objects with zeroed planes. The object's other fields keep their defaults.
TrainingSet setOf(int count, int w, int h)
{
    TrainingSet s;
    for (int k = 0; k < count; ++k) s.objects.push_back({.planes = planes(w, h)});
    return s;
}

TEST(NetworkTargets, FilesPerResultType)
{
    // Each pair is a result type and the number of files expected for one object. The folder is
    // new for each type, so the count covers the files of that type alone.
    const std::pair<int, std::size_t> counts[] = {{1, 3}, {2, 3}, {3, 4}, {4, 4}, {5, 4}, {7, 5}, {8, 5}, {10, 4}};
    for (const auto& [type, files] : counts) {
        TempFolder t;
        NetworkSettings net;
        net.NetResultType = static_cast<std::int16_t>(type);
        ASSERT_TRUE(saveIdealTargets(setOf(1, 2, 2), net, t.path, '.').ok());
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(t.path), {})), files) << type;
        EXPECT_TRUE(t.has("000 объект №1.bmp"));
        EXPECT_TRUE(t.has("Идеальный наклон на объекте №1.csv"));
    }
    TempFolder t;
    NetworkSettings net;
    net.NetResultType = 3;
    // Ten objects make the number in the names two digits long, and it is written without padding.
    ASSERT_TRUE(saveIdealTargets(setOf(10, 1, 1), net, t.path, '.').ok());
    EXPECT_TRUE(t.has("000 объект №10.bmp"));
    EXPECT_TRUE(t.has("Идеальное направление на объекте №10, нормированное на половину П.csv"));
}

TEST(NetworkMaps, ErrorAndResultColours)
{
    ObjectPlanes p = planes(4, 1);
    // By pixel: outside the mask, target 0, relative error (0.75 - 0.5) / 0.5 = 0.5, and an exact
    // hit. The first pixel has a target and an output that differ, so its grey can come only from
    // the mask.
    const float mask[] = {0, 1, 1, 1}, target[] = {1, 0, 0.5f, 0.5f}, out[] = {2, 3, 0.75f, 0.5f};
    for (int x = 1; x <= 4; ++x) p.at(x, 1, 13) = mask[x - 1], p.at(x, 1, 14) = target[x - 1], p.at(x, 1, 20) = out[x - 1];
    const Raster e = errorMap(p, 1), r = resultMap(p, 1);
    expectColour(e.at(1, 1), {100, 100, 100}, "outside");
    expectColour(e.at(2, 1), {192, 0, 192}, "target 0");
    expectColour(e.at(3, 1), {128, 50, 0}, "e = 0.5");
    expectColour(e.at(4, 1), {0, 0, 0}, "exact");
    expectColour(r.at(1, 1), {0, 0, 0}, "outside");
    // 0.75 lies a quarter above the black end of the scale: 255 · 0.25 = 63.75, rounded to 64.
    expectColour(r.at(3, 1), {64, 64, 64}, "0.75 on the depth scale");

    // Directions: the zero test reads plane 12; a scaled target of 0 with a direction is undefined.
    ObjectPlanes d = planes(3, 1);
    const float p12[] = {0, 1, 2}, p19[] = {0.5f, 0, 1}, dout[] = {1, 1, 0.5f};
    for (int x = 1; x <= 3; ++x) d.at(x, 1, 13) = 1, d.at(x, 1, 12) = p12[x - 1], d.at(x, 1, 19) = p19[x - 1], d.at(x, 1, 20) = dout[x - 1];
    const Raster de = errorMap(d, 3);
    expectColour(de.at(1, 1), {192, 0, 192}, "plane 12 zero");
    expectColour(de.at(2, 1), {192, 0, 192}, "plane 19 zero");
    // The scaled target in plane 19 is 1 and the output 0.5, so the relative error is (0.5 - 1) /
    // 1 = -0.5.
    expectColour(de.at(3, 1), {0, 50, 128}, "e = -0.5");

    // Signs: right or wrong after rounding the output.
    ObjectPlanes s = planes(2, 1);
    s.at(1, 1, 13) = s.at(2, 1, 13) = 1;
    // 0.8 rounds to 1 and matches the target sign. In the next pixel 0.2 rounds to 0, which is not
    // -1, and a wrong sign gets the colour of a relative error of 1.
    s.at(1, 1, 29) = 1, s.at(1, 1, 20) = 0.8f;
    s.at(2, 1, 29) = -1, s.at(2, 1, 20) = 0.2f;
    const Raster se = errorMap(s, 7);
    expectColour(se.at(1, 1), {0, 0, 0}, "right sign");
    expectColour(se.at(2, 1), {255, 100, 0}, "wrong sign");
}

TEST(NetworkMaps, NamesAndOrder)
{
    // The second argument is the object's kind for error maps, but the result type for result maps
    // and sections.
    EXPECT_EQ(errorMapName(2, 2, 3), "002 погрешность на плоскости объекта №3.bmp");
    EXPECT_EQ(errorMapName(1, 4, 1), "001 погрешность на цилиндре объекта №1.bmp");
    EXPECT_EQ(resultMapName(1, 10, 1), "001 карта направлений наклона объекта №1 повёрнута на 60°.bmp");
    EXPECT_EQ(centralSectionName(3, 1, 2), "003 центральное сечение объекта №2.bmp");
    // Type 6 has no central section and gets an empty name, just as the picture itself comes out
    // empty in the section test.
    EXPECT_EQ(centralSectionName(3, 6, 2), "");
    TempFolder t;
    NetworkSettings net;
    net.NetResultType = 1;
    // Gives the three objects kinds 1, 2 and 3, so that the error maps of one save use different
    // wordings.
    for (int n = 1; n <= 3; ++n) net.reference(n).ObjectSelectionKind = static_cast<std::int16_t>(n);
    ASSERT_TRUE(saveErrorAndResultMaps(setOf(3, 2, 2), net, t.path, 7).ok());
    EXPECT_TRUE(t.has("007 погрешность сферического объекта №1.bmp"));
    EXPECT_TRUE(t.has("007 погрешность на цилиндре объекта №3.bmp"));
    EXPECT_TRUE(t.has("007 глубина для объекта №2.bmp"));
}

TEST(NetworkSections, BandsAndRows)
{
    ObjectPlanes p = planes(48, 3);  // section row 2
    p.at(1, 2, 13) = p.at(2, 2, 13) = 1;
    p.at(1, 2, 14) = p.at(2, 2, 14) = 0.5f;
    // Both pixels have target 0.5. The first output lies 0.25 above it and the second 0.25 below
    // it, which gives one column for each kind of band.
    p.at(1, 2, 20) = 0.75f;
    p.at(2, 2, 20) = 0.25f;
    const Raster r = centralSection(p, 1, 0);
    ASSERT_EQ(r.width, 48);
    ASSERT_EQ(r.height, 44);
    for (int y = 1; y <= 44; ++y) {
        // The target is marked in row 20. The output above it fills the five rows 21 to 25 in
        // orange, the one below it the four rows 16 to 19 in blue. Row 30 is a reference row and
        // is marked in each column, outside the mask too.
        const bool orange = y >= 21 && y <= 25, blue = y >= 16 && y <= 19, mark = y == 20 || y == 30;
        expectColour(r.at(1, y), orange ? Rgb{255, 100, 0} : mark ? Rgb{95, 0, 0} : Rgb{255, 255, 255}, "over, row " + std::to_string(y));
        expectColour(r.at(2, y), blue ? Rgb{0, 100, 255} : mark ? Rgb{0, 0, 95} : Rgb{255, 255, 255}, "under, row " + std::to_string(y));
        expectColour(r.at(3, y), y == 30 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}, "outside, row " + std::to_string(y));
    }
    // Direction range 1: three reference rows inside the selection, one outside.
    const Raster d = centralSection(p, 3, 1);
    ASSERT_EQ(d.height, 68);
    for (int y : {10, 50}) EXPECT_EQ(d.at(3, y), rgb(255, 255, 255));  // outside only row 30 is marked
    EXPECT_EQ(d.at(3, 30), rgb(0, 0, 0));
    // Width 13 under depth: 26 rows of 40 bytes.
    EXPECT_EQ(networkImageBytes(centralSection(planes(13, 7), 1, 0)).size(), 1094u);
    EXPECT_TRUE(centralSection(p, 6, 0).empty());
}

TEST(NetworkTables, ResultTablesReplaceAndFail)
{
    TempFolder t;
    NetworkSettings net;
    net.NetResultType = 8;
    TrainingSet set = setOf(2, 2, 1);
    set.objects[1].planes.at(2, 1, 20) = -0.6f;
    // The old contents are longer than the new table, so a writer that did not cut the file would
    // leave a tail behind.
    std::ofstream(t.path / fs::u8path("Знак угла наклона объекта №2 по вертикали.csv")) << "old old old old old old";
    const auto names = saveResultTables(set, net, t.path, '.');
    ASSERT_TRUE(names.ok());
    ASSERT_EQ(names->size(), 2u);
    // Type 8 is written without decimals: the output -0.6 becomes -1.
    EXPECT_EQ(t.read((*names)[1]), "0; -1\r\n");
    // Type 12 has no table, so the call fails although the folder can be written.
    net.NetResultType = 12;
    EXPECT_FALSE(saveResultTables(set, net, t.path, '.').ok());
    net.NetResultType = 1;
    // A regular file takes the place of the folder. The error must name the first table that could
    // not be written.
    std::ofstream(t.path / "plain") << "x";
    const auto failed = saveResultTables(set, net, t.path / "plain", '.');
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("Глубина для объекта №1.csv"), std::string::npos) << failed.error();
}

// Every file a run's writers leave in its folder, for each family of result types and at any save,
// is one the run names as its own (a command refuses a run whose folder holds such a file that it
// reads); a file of another object, another type or another numbering is not.
TEST(NetworkWriters, EveryFileARunWritesIsNamedAsItsOwn)
{
    for (const int type : {1, 3, 4, 7, 10}) {
        SCOPED_TRACE(type);
        TempFolder t;
        NetworkSettings net;
        net.NetResultType = static_cast<std::int16_t>(type);
        net.reference(1).ObjectSelectionKind = 1;
        net.reference(2).ObjectSelectionKind = 3;
        const TrainingSet set = setOf(2, 2, 2);
        ASSERT_TRUE(saveIdealTargets(set, net, t.path, '.').ok());
        // The save numbers cover names padded to three digits and one with four digits that needs
        // no padding.
        for (const int save : {1, 7, 1234}) {
            ASSERT_TRUE(saveErrorAndResultMaps(set, net, t.path, save).ok());
            ASSERT_TRUE(saveCentralSections(set, net, t.path, save).ok());
        }
        ASSERT_TRUE(saveResultTables(set, net, t.path, '.').ok());
        int files = 0;
        for (const auto& entry : fs::directory_iterator(t.path)) {
            ++files;
            const std::string name = pathText(entry.path().filename());
            EXPECT_TRUE(writtenByTrainingRun(name, net, 2)) << name;
        }
        // Keeps the loop from passing on an empty or nearly empty folder, where it would have
        // checked next to nothing.
        EXPECT_GE(files, 12);
    }
    NetworkSettings net;
    net.NetResultType = 1;
    net.reference(1).ObjectSelectionKind = 1;
    // These names must be recognised for type 1 with two objects and kind 1 for the first. Among
    // them are the run's fixed files, a save number that does not occur above, and a negative one.
    for (const char* name : {"Весовые коэффициенты.txt", "Временное изменение.csv", "Временное изменение2.txt",
                             "Результаты схождения.txt", "000 объект №2.bmp", "042 глубина для объекта №1.bmp",
                             "-003 погрешность сферического объекта №1.bmp", "Глубина для объекта №2.csv"})
        EXPECT_TRUE(writtenByTrainingRun(name, net, 2)) << name;
    // Refused here are input files, an object beyond the count of two, save numbers with too few
    // or too many digits, an error map with the wording of another kind, names of another result
    // type, and a known name with something added at its end.
    for (const char* name : {"sphere_0_pol.bmp", "recognition.txp", "000 объект №3.bmp", "42 глубина для объекта №1.bmp",
                             "0042 глубина для объекта №1.bmp", "042 глубина для объекта №3.bmp",
                             "042 погрешность на плоскости объекта №1.bmp", "Углы наклона объекта №1.csv",
                             "042 карта углов наклона объекта №1.bmp", "Весовые коэффициенты.txt.bak"})
        EXPECT_FALSE(writtenByTrainingRun(name, net, 2)) << name;
}

}  // namespace
}  // namespace sv
