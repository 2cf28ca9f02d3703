// The training-set builder's own words: its refusals of frame files, the question about a frame
// without a path, the object without any frame, and its progress.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/network/training_set.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// A folder of this program's own, which no other test run on the machine holds.
const sv::testing::TempFolder kFolder("sv-reference-frames");
const fs::path kDir = kFolder.path();

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A grey 24-bit Windows bitmap of 8 × 6.
Bytes bitmap()
{
    const std::uint32_t row = 24, size = 54 + row * 6;
    Bytes b(size, 0x80);
    b[0] = 'B', b[1] = 'M';
    put32(b, 2, size);
    put32(b, 6, 0);
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, 8);
    put32(b, 22, 6);
    put16(b, 26, 1);
    put16(b, 28, 24);
    put32(b, 30, 0);
    put32(b, 34, row * 6);
    for (std::size_t i = 38; i < 54; ++i) b[i] = 0;
    return b;
}

// An uncompressed true-colour Targa of 8 × 6, rows from the bottom.
Bytes targa()
{
    Bytes b(18 + 8 * 6 * 3, 0x60);
    for (std::size_t i = 0; i < 18; ++i) b[i] = 0;
    b[2] = 2;
    put16(b, 12, 8);
    put16(b, 14, 6);
    b[16] = 24;
    return b;
}

struct Built {
    Result<TrainingSet> set = fail("");
    BuildMessage stopped;
    std::vector<std::pair<int, int>> asked;
    std::vector<std::pair<long, long>> progress;
};

// Writes the bytes under `name` in the test's folder (in its folder `under` when given); the
// file's path.
std::string writeFile(const std::string& name, const Bytes& bytes, const std::string& under = {})
{
    const fs::path folder = under.empty() ? kDir : kDir / fs::u8path(under);
    fs::create_directories(folder);
    const fs::path file = folder / fs::u8path(name);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

// A project of one plane object of 8 × 6 without frame paths.
NetworkSettings planeProject()
{
    NetworkSettings net;
    net.NetResultType = 2;
    net.ReferenceObjectCount = 1;
    ReferenceObject& o = net.reference(1);
    o.ObjectSelectionKind = 2;
    o.ObjectWidth = 8, o.ObjectHeight = 6;
    o.ObjectPointX = 2, o.ObjectPointY = 2, o.ObjectCornerX = 7, o.ObjectCornerY = 5;
    return net;
}

// The bytes written under `name` once for each of the four frames: the first in the test's folder,
// the others in folders of their own (one file is one frame of an object).
std::array<std::string, 4> writeFrames(const std::string& name, const Bytes& bytes)
{
    std::array<std::string, 4> files;
    for (std::size_t k = 0; k < 4; ++k) files[k] = writeFile(name, bytes, k == 0 ? std::string() : "slot" + std::to_string(k + 1));
    return files;
}

// The plane object whose frames are the same bytes written under `name`, in its first `paths` slots.
Built build(const std::string& name, const Bytes& bytes, bool answer = true, int paths = 4,
            const std::function<void(NetworkSettings&, TrainingSetHooks&)>& adjust = {})
{
    const fs::path& dir = kDir;
    const std::array<std::string, 4> files = writeFrames(name, bytes);
    NetworkSettings net = planeProject();
    for (int k = 0; k < paths; ++k) net.reference(1).ObjectFramePaths[static_cast<std::size_t>(k)] = files[static_cast<std::size_t>(k)];
    Built b;
    TrainingSetHooks hooks;
    hooks.continueWithoutPath = [&](int n, int k) {
        b.asked.emplace_back(n, k);
        return answer;
    };
    hooks.progress = [&](long done, long total) { b.progress.emplace_back(done, total); };
    if (adjust) adjust(net, hooks);
    b.set = buildTrainingSet(net, dir, hooks, &b.stopped);
    return b;
}

TEST(ReferenceFrames, RefusalsInTheBuildersWords)
{
    const auto patched = [](Bytes b, const std::function<void(Bytes&)>& change) {
        change(b);
        return b;
    };
    const std::string P = kDir.string() + "/";
    struct Case {
        const char* what;
        std::string name;
        Bytes bytes;
        const char* title;
        std::string text;
        MessageIcon icon;
    } cases[] = {
        {"bitmap of width 0", "a.bmp", patched(bitmap(), [](Bytes& b) { put32(b, 18, 0); }),
         "Неподдерживаемый формат или неположительный размер изображения",
         P + "a.bmp\r\nНеподдерживаемый формат или неположительный размер изображения:  0 x 6\r\nОшибка типа П2а",
         MessageIcon::Error},
        {"bitmap of another size", "a.BMP", patched(bitmap(), [](Bytes& b) { put32(b, 22, 5); }), "Ошибка размера",
         P + "a.BMP\r\nЭто изображение не совпадает размерами с заданным в файле проекта:  8 x 5\r\nА нужно  8 x 6\r\n"
             "Ошибка типа П2б.",
         MessageIcon::None},
        {"two planes", "a.bmp", patched(bitmap(), [](Bytes& b) { put16(b, 26, 2); }), "Неподдерживаемый формат",
         P + "a.bmp\r\nЭто изображение имеет 2 плоскостей, а нужно 1.\r\nФормат не поддерживается.\r\nОшибка типа П3",
         MessageIcon::None},
        {"compressed bitmap", "a.bmp", patched(bitmap(), [](Bytes& b) { put32(b, 30, 1); }), "Неподдерживаемый формат",
         P + "a.bmp\r\nимеет 1 тип сжатия. Поддерживаются только файлы без сжатия.\r\nОшибка № П4", MessageIcon::Error},
        {"16 colours", "a.bmp", patched(bitmap(), [](Bytes& b) { put16(b, 28, 4); }), "Не поддерживаемый формат",
         P + "a.bmp\r\n16-ти цветное изображение не поддерживается.\r\nОшибка № П5", MessageIcon::None},
        {"32 bits", "a.bmp", patched(bitmap(), [](Bytes& b) { put16(b, 28, 32); }), "Не поддерживаемый формат",
         P + "a.bmp\r\n4294967296-ти цветное изображение не поддерживается.\r\nОшибка № П5", MessageIcon::None},
        {"Targa colour map", "a.tga", patched(targa(), [](Bytes& b) { b[1] = 1; }), "Неподдерживаемый формат",
         P + "a.tga\r\nЭто изображение содержит карту цветов, данный тип изображений пока не поддерживается.", MessageIcon::None},
        {"Targa without image", "a.tga", patched(targa(), [](Bytes& b) { b[2] = 0; }), "Неподдерживаемый формат",
         P + "a.tga\r\nЭтот файл не содержит изображения. Данный тип изображений не поддерживается.", MessageIcon::None},
        {"Targa colour-mapped", "a.TGA", patched(targa(), [](Bytes& b) { b[2] = 9; }), "Неподдерживаемый формат",
         P + "a.TGA\r\nЭто изображение содержит карту цветов, данный тип изображений пока не поддерживается.", MessageIcon::None},
        {"grey Targa", "a.tga", patched(targa(), [](Bytes& b) { b[2] = 3; }), "Неподдерживаемый формат",
         P + "a.tga\r\nЭто чёрно-белое изображение (в градациях серого),\r\nданный тип изображений пока не поддерживается.",
         MessageIcon::None},
        {"compressed Targa", "a.tga", patched(targa(), [](Bytes& b) { b[2] = 10; }), "Неподдерживаемый формат",
         P + "a.tga\r\nЭто изображение имеет сжатие,\r\nданный тип изображений пока не поддерживается.", MessageIcon::None},
        {"Targa from column 5", "a.tga", patched(targa(), [](Bytes& b) { put16(b, 8, 5); }), "Неподдерживаемый формат",
         P + "a.tga\r\nНачало изображения со столбца 5 от левого края не поддерживается.\r\n"
             "Поддерживается только сразу от первого левого столбца, когда = 0.",
         MessageIcon::None},
        {"Targa right to left", "a.tga", patched(targa(), [](Bytes& b) { b[17] = 16; }), "Неподдерживаемый формат",
         P + "a.tga\r\nОбход изображения справа налево не поддерживается.", MessageIcon::None},
        {"Targa of 32 bits", "a.tga", patched(targa(), [](Bytes& b) { b[16] = 32; }), "Неподдерживаемый формат",
         P + "a.tga\r\nНе поддерживается изображение с числом бит на цвет каждой точки 32\r\nПоддерживается только 24 бита на цвет.",
         MessageIcon::None},
        {"no ST-6 signature", "frame.F07", bitmap(), "Неизвестный формат файла",
         "Файл " + P + "frame.F07 не является растровым изображением формата ST-6 Image).\r\n"
                       "Значения первых байтов формата - 66, 77, 198",
         MessageIcon::Warning},
        {"unknown suffix", "frame.jpg", bitmap(), "Неизвестный формат файла",
         "Формат файла " + P + "frame.jpg не поддерживается.\r\nЗначения первых байтов формата - 66, 77, 198", MessageIcon::Warning},
        {"suffix in another case", "frame.Bmp", bitmap(), "Неизвестный формат файла",
         "Формат файла " + P + "frame.Bmp не поддерживается.\r\nЗначения первых байтов формата - 66, 77, 198", MessageIcon::Warning},
        {"cut short", "a.bmp", patched(bitmap(), [](Bytes& b) { b.resize(80); }), "Ошибка", "Ошибка №62 ", MessageIcon::Error},
    };
    for (const Case& c : cases) {
        const Built b = build(c.name, c.bytes);
        ASSERT_FALSE(b.set) << c.what;
        EXPECT_EQ(b.stopped.title, c.title) << c.what;
        EXPECT_EQ(b.stopped.text.substr(0, c.text.size()), c.text) << c.what;
        EXPECT_EQ(b.stopped.icon, c.icon) << c.what;
        EXPECT_EQ(b.set.error(), b.stopped.text) << c.what;
    }
    // A file that cannot be read ends its report with the point of the raster the reading had
    // reached: a header field's file position, or none.
    const std::string at = "\r\nОшибка № П7 + смотри индекс ошибки в первой строке.\r\nОшибка произошла на точке растра [";
    const struct {
        const char* what;
        Bytes bytes;
        std::string tail;
    } faults[] = {
        // Rows of 24 bytes from byte 54: the second file row's first pixel is not whole.
        {"pixels cut short", patched(bitmap(), [](Bytes& b) { b.resize(80); }), at + "1 , 2]"},
        {"last pixel cut short", patched(bitmap(), [](Bytes& b) { b.resize(54 + 24 * 6 - 1); }), at + "8 , 6]"},
        {"header cut at the height", patched(bitmap(), [](Bytes& b) { b.resize(20); }), at + "21 , 0]"},
        {"header cut at the depth", patched(bitmap(), [](Bytes& b) { b.resize(29); }), at + "29 , 0]"},
    };
    for (const auto& f : faults) {
        const Built b = build("a.bmp", f.bytes);
        ASSERT_FALSE(b.set) << f.what;
        ASSERT_GE(b.stopped.text.size(), f.tail.size()) << f.what;
        EXPECT_EQ(b.stopped.text.substr(b.stopped.text.size() - f.tail.size()), f.tail) << f.what << ": " << b.stopped.text;
    }
    NetworkSettings lost = planeProject();
    lost.reference(1).ObjectFramePaths[0] = (kDir / "nowhere.bmp").string();
    BuildMessage missing;
    EXPECT_FALSE(buildTrainingSet(lost, kDir, {}, &missing));
    EXPECT_EQ(missing.text, "Ошибка №53 Файл не найден при загрузке файла\r\n" + (kDir / "nowhere.bmp").string() + at + "0 , 0]");

    // The sound files of both kinds build.
    EXPECT_TRUE(build("a.bmp", bitmap()).set);
    EXPECT_TRUE(build("a.tga", targa()).set);
}

// A 24-bit Windows bitmap of 8 × 6 whose every pixel is the colour (r, g, b).
Bytes colourBitmap(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Bytes f = bitmap();
    for (std::size_t i = 54; i + 2 < f.size(); i += 3) f[i] = b, f[i + 1] = g, f[i + 2] = r;
    return f;
}

// The four intensities of a pixel inside a plane object of 8 × 6 whose four frames are the colour
// `frame` under the brightness rule `rule`, with the colour `background` subtracted when given.
std::array<float, 4> colourIntensities(const Bytes& frame, const Bytes* background, int rule, const GreyRule& weights)
{
    NetworkSettings net = planeProject();
    ReferenceObject& o = net.reference(1);
    o.ObjectBrightnessRule = static_cast<std::int16_t>(rule);
    o.BrightnessWeightsGiven = true;
    o.BrightnessWeightRed = weights.kR, o.BrightnessWeightGreen = weights.kG, o.BrightnessWeightBlue = weights.kB;
    const std::array<std::string, 4> f = writeFrames("colour.bmp", frame);
    const std::array<std::string, 4> d = background ? writeFrames("dark.bmp", *background) : std::array<std::string, 4>{};
    for (std::size_t k = 0; k < 4; ++k) o.ObjectFramePaths[k] = f[k], o.ObjectFramePaths[k + 6] = d[k];
    const auto set = buildTrainingSet(net, kDir);
    EXPECT_TRUE(set) << set.error();
    std::array<float, 4> I{};
    if (!set) return I;
    for (int k = 0; k < 4; ++k) I[static_cast<std::size_t>(k)] = set->objects[0].planes.at(3, 3, NeuroPlaneI0 + k);
    return I;
}

TEST(ReferenceFrames, ColourFramesTakeTheirBackgroundOffEachChannelThenTheRule)
{
    const GreyRule luma{6, 0.299f, 0.587f, 0.114f};
    const Bytes frame = colourBitmap(200, 100, 50), dimmer = colourBitmap(100, 50, 0), dark = colourBitmap(0, 100, 0);
    struct Case {
        const char* what;
        const Bytes& frame;
        const Bytes* background;
        int rule;
        GreyRule weights;
        float expected;
    } cases[] = {
        {"mean", frame, nullptr, 4, luma, 350.0f / 3.0f},
        {"maximum", frame, nullptr, 5, luma, 200.0f},
        {"weighted sum", frame, nullptr, 6, luma, 124.2f},
        {"weighted sum, other weights", frame, nullptr, 6, GreyRule{6, 0.5f, 0.25f, 1.0f}, 175.0f},
        {"red", frame, nullptr, 7, luma, 200.0f},
        // (100, 50, 0) less (0, 100, 0) is (100, 0, 0) before the rule turns it into brightness.
        {"mean less background", dimmer, &dark, 4, luma, 100.0f / 3.0f},
        {"maximum less background", dimmer, &dark, 5, luma, 100.0f},
        {"weighted sum less background", dimmer, &dark, 6, luma, 29.9f},
        {"background brighter everywhere", dark, &frame, 4, luma, 0.0f},
    };
    for (const Case& c : cases) {
        const std::array<float, 4> I = colourIntensities(c.frame, c.background, c.rule, c.weights);
        for (float v : I) EXPECT_NEAR(v, c.expected, 1e-4) << c.what;
    }
    fs::remove_all(kDir);
}

TEST(ReferenceFrames, APlaneDirectionOutOfRangeIsSaidWithTheSystemsSeparator)
{
    // Result type 11 folds directions from −2π + π/6 to 2π + π/6 only.
    const Built b = build("a.bmp", bitmap(), true, 4, [](NetworkSettings& net, TrainingSetHooks& hooks) {
        net.NetResultType = 11;
        net.reference(1).ObjectSlopeDirectionRadians = 10.25;
        hooks.decimalSeparator = ',';
    });
    ASSERT_FALSE(b.set);
    EXPECT_EQ(b.stopped.title, "");
    EXPECT_EQ(b.stopped.icon, MessageIcon::None);
    EXPECT_EQ(b.stopped.text, "Вне диапазона угол направления наклона поверхности плоскости - объекта № 1. Он составляет 10,25 радиан.");
    // Within the range the object builds.
    EXPECT_TRUE(build("a.bmp", bitmap(), true, 4, [](NetworkSettings& net, TrainingSetHooks& hooks) {
                    net.NetResultType = 11;
                    net.reference(1).ObjectSlopeDirectionRadians = 6.25;
                    hooks.decimalSeparator = ',';
                }).set);
    fs::remove_all(kDir);
}

TEST(ReferenceFrames, MissingPathsAreAskedForFrameByFrame)
{
    // Slots 3 and 4 have no path: each is asked for as the build reaches it.
    Built b = build("a.bmp", bitmap(), true, 2);
    ASSERT_TRUE(b.set) << b.set.error();
    EXPECT_EQ(b.asked, (std::vector<std::pair<int, int>>{{1, 3}, {1, 4}}));
    EXPECT_EQ(missingFramePathQuestion(1, 3), "У объекта № 1 для кадра № 3не найден путь к файлу изображения в файле координат.\r\n"
                                              "Продолжить работу программы?");
    // Progress: the two files, then the object; the last report is the whole.
    ASSERT_FALSE(b.progress.empty());
    EXPECT_EQ(b.progress.front(), (std::pair<long, long>{0, 3}));
    EXPECT_EQ(b.progress.back(), (std::pair<long, long>{3, 3}));

    // No: the build stops at the first question and has nothing to say.
    b = build("a.bmp", bitmap(), false, 2);
    ASSERT_FALSE(b.set);
    EXPECT_EQ(b.asked, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_TRUE(b.stopped.text.empty());

    // No path at all: four questions, then the object without frames.
    b = build("a.bmp", bitmap(), true, 0);
    ASSERT_FALSE(b.set);
    EXPECT_EQ(b.asked.size(), 4u);
    EXPECT_EQ(b.stopped.title, "Не найдено файлов");
    EXPECT_EQ(b.stopped.text, "Для 1 объекта не найдено ни одного файла изображения в файле координат.\r\nОшибка № П6");
    fs::remove_all(kDir);
}

// One file is one frame of an object: a file that an earlier frame or background of the object
// already is, by any path to it, stops the build in the words the windows' loads refuse it with,
// naming the file as the later slot names it and what the earlier slot reads it as.
TEST(ReferenceFrames, OneFileIsOneFrameOfAnObjectHoweverItsPathIsSpelt)
{
    const fs::path folder = kDir / "once";
    fs::create_directories(folder);
    const std::string a = writeFile("a.bmp", bitmap(), "once"), b = writeFile("b.bmp", bitmap(), "once"),
                      c = writeFile("c.bmp", bitmap(), "once"), d = writeFile("d.bmp", bitmap(), "once"),
                      dark = writeFile("dark.bmp", bitmap(), "once"), dark2 = writeFile("dark2.bmp", bitmap(), "once");
    std::error_code linked;
    fs::create_symlink(folder / "a.bmp", folder / "link.bmp", linked);
    const std::string tail = ": один файл - один кадр объекта.";
    const std::string frame0 = " уже загружен как кадр для 0° объекта № 1" + tail;
    struct Case {
        const char* what;
        std::array<std::string, 4> frames, backgrounds;
        std::string words;  // empty: the object builds
    } cases[] = {
        {"four files", {a, b, c, d}, {}, ""},
        {"the same path for 0° and 45°", {a, a, c, d}, {}, "Файл a.bmp" + frame0},
        {"another spelling of 0°'s path for 135°", {a, b, c, (folder / "." / "a.bmp").string()}, {}, "Файл a.bmp" + frame0},
        {"a path through its folder's name", {a, b, (folder / ".." / "once" / "a.bmp").string(), d}, {}, "Файл a.bmp" + frame0},
        {"a link to 0°'s file", {a, (folder / "link.bmp").string(), c, d}, {}, "Файл link.bmp" + frame0},
        // The project's Windows path is found by its name in the project's folder: the file 0° reads.
        {"a Windows path found in the project's folder", {a, b, "C:\\other\\a.bmp", d}, {}, "Файл a.bmp" + frame0},
        {"45° as 90°, asked after 0°", {a, c, c, d}, {}, "Файл c.bmp уже загружен как кадр для 45° объекта № 1" + tail},
        {"a frame's background is the frame", {a, b, c, d}, {a}, "Файл a.bmp" + frame0},
        {"a background is a later frame", {a, b, c, d}, {"", "", "", b}, "Файл b.bmp уже загружен как кадр для 45° объекта № 1" + tail},
        {"a frame is an earlier background", {a, dark, c, d}, {dark}, "Файл dark.bmp уже загружен как кадр, вычитаемый из кадра для 0° объекта № 1" + tail},
        {"two frames' backgrounds are one file", {a, b, c, d}, {dark, "", dark}, "Файл dark.bmp уже загружен как кадр, вычитаемый из кадра для 0° объекта № 1" + tail},
        {"each frame its own background", {a, b, c, d}, {dark, dark2}, ""},
    };
    for (const Case& k : cases) {
        if (k.frames[1] == (folder / "link.bmp").string() && linked) continue;  // no links here
        NetworkSettings net = planeProject();
        for (std::size_t i = 0; i < 4; ++i) {
            net.reference(1).ObjectFramePaths[i] = k.frames[i];
            net.reference(1).ObjectFramePaths[i + 6] = k.backgrounds[i];
        }
        BuildMessage stopped;
        const auto set = buildTrainingSet(net, folder, {}, &stopped);
        if (k.words.empty()) {
            EXPECT_TRUE(set) << k.what << ": " << set.error();
            continue;
        }
        ASSERT_FALSE(set) << k.what;
        EXPECT_EQ(stopped.text, k.words) << k.what;
        EXPECT_EQ(stopped.title, "Ошибка") << k.what;
        EXPECT_EQ(stopped.icon, MessageIcon::Error) << k.what;
        EXPECT_EQ(set.error(), k.words) << k.what;
    }

    // Slots are judged in their order: the question about a slot without a path comes before the
    // refusal of a later slot, and a «Нет» to it leaves nothing to refuse.
    NetworkSettings gap = planeProject();
    gap.reference(1).ObjectFramePaths[0] = a, gap.reference(1).ObjectFramePaths[2] = a;
    for (const bool goOn : {true, false}) {
        std::vector<std::pair<int, int>> asked;
        TrainingSetHooks hooks;
        hooks.continueWithoutPath = [&](int n, int slot) {
            asked.emplace_back(n, slot);
            return goOn;
        };
        BuildMessage stopped;
        EXPECT_FALSE(buildTrainingSet(gap, folder, hooks, &stopped));
        EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 2}}));
        EXPECT_EQ(stopped.text, goOn ? "Файл a.bmp" + frame0 : std::string());
    }

    // Another object may read the same files: one file is one frame of each object.
    NetworkSettings two = planeProject();
    two.ReferenceObjectCount = 2;
    two.reference(2) = two.reference(1);
    for (int n = 1; n <= 2; ++n)
        for (std::size_t i = 0; i < 4; ++i) two.reference(n).ObjectFramePaths[i] = std::array{a, b, c, d}[i];
    const auto both = buildTrainingSet(two, folder);
    EXPECT_TRUE(both) << both.error();
    fs::remove_all(kDir);
}

}  // namespace
}  // namespace sv
