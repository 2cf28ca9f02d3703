#include "engine/network/project_writer.h"

#include <algorithm>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"

namespace sv {

namespace {


// Every number below is written in its line's pattern when that reads back as the value the
// program keeps (read as a single, as the project reader and the training's re-read take them all),
// and with as many more decimals as it takes otherwise: a value the program accepted comes back as
// it was, and a file keeps its form wherever its pattern held the value.

// "0.000#": three decimals, a fourth when it is not 0.
std::string threeOrFour(double v, char sep)
{
    std::string s = formatFixedPattern(v, 4, sep);
    if (s.back() == '0') s.pop_back();
    return writtenAsSingle(s, v, 3, sep);
}

// "0.0#": one decimal, a second when it is not 0.
std::string oneOrTwo(double v, char sep)
{
    std::string s = formatFixedPattern(v, 2, sep);
    if (s.back() == '0') s.pop_back();
    return writtenAsSingle(s, v, 1, sep);
}

const char* const kResultLines[] = {
    "Тип результата = 1 (глубина поверхности)",
    "Тип результата = 2 (угол наклона)",
    "Тип результата = 3 (угол направления наклона)",
    "Тип результата = 4 (псевдоглубина от цилиндрического наклона по горизонтали)",
    "Тип результата = 5 (псевдоглубина от цилиндрического наклона по вертикали)",
    "Тип результата = 6 (угол направления наклона без знака по горизонтали)",
    "Тип результата = 7 (знак угла наклона по горизонтали)",
    "Тип результата = 8 (знак угла наклона по вертикали)",
    "Тип результата = 9 (угол направления наклона без знака по вертикали)",
    "Тип результата = 10 (угол направления наклона без знака по горизонтали, повёрнутый на шестую часть оборота)",
    "Тип результата = 11 (угол направления наклона без знака по горизонтали, повёрнутый на треть оборота)",
};

// The activation line of a kind under a direction range; empty when none is written.
std::string activationLine(int kind, int range)
{
    const std::string head = "Функция активации нейронов = " + std::to_string(kind) + " , ";
    const bool ranged = range >= 0 && range <= 2;
    switch (kind) {
    case 0: return head + "т. е. синусоидная возрастающая (sin(x) + x)/п";
    case 1: return head + "т. е. синусоидная возрастающая (sin(x) + x)/п + 1";
    case 2: return head + "т. е. сигмоидная 1/(1+exp(-2*Показатель крутизны*x))";
    case 3:
        if (!ranged) return {};
        return head + (range == 0 ? "т. е. синусоидная sin(s) + 1" : "т. е. синусоидная sin(s)");
    case 4: {
        static const char* t[] = {"т. е. кусочносинусоидная:  sin(s/2-п/2) + 1  от 0 до 2п",
                                  "т. е. кусочносинусоидная:  sin(s)  от —п/2 до п/2",
                                  "т. е. кусочносинусоидная:  sin(s/2)  от —п до п"};
        return ranged ? head + t[range] : std::string();
    }
    case 5: {
        static const char* t[] = {"т. е. кусочнолинейная:  s  в диапазоне от 0 до 2п", "т. е. кусочнолинейная:  s  от —п/2 до п/2",
                                  "т. е. кусочнолинейная:  s  от —п до п"};
        return ranged ? head + t[range] : std::string();
    }
    case 6: return head + "пока не задана. Заглушка в коде.";
    case 7: {
        static const char* t[] = {"т. е. Обратная кусочносинусоидная:  —sin(s/2-п/2) + 1  от 0 до 2п",
                                  "т. е. Обратная кусочносинусоидная:  —sin(s)  от —п/2 до п/2",
                                  "т. е. Обратная кусочносинусоидная:  —sin(s/2)  от —п до п"};
        return ranged ? head + t[range] : std::string();
    }
    case 8: return head + "т. е. сигмоидная в диапазоне (-1; 1): 2/(1+exp(-2*Показатель крутизны*x)) - 1";
    // The window chooses it for depth and slope: without its line a project would train another kind.
    case 9: return head + "т. е. синусоидная возрастающая (sin(x) + x)/(2п) + 1/2";
    default: return {};
    }
}

class Writer {
public:
    explicit Writer(char sep) : sep_(sep) {}
    void line(const std::string& s = {}) { text_ += s + "\r\n"; }
    // Pattern "0.000…" with `decimals` decimals, more where those would not read back as v.
    std::string f(double v, int decimals) const { return formatFixedAsSingle(v, decimals, sep_); }
    char sep() const { return sep_; }
    std::string take() { return std::move(text_); }

private:
    char sep_;
    std::string text_;
};

void writeObject(Writer& w, int n, const ReferenceObject& o)
{
    const char sep = w.sep();
    w.line();
    w.line("Объект № " + std::to_string(n));
    w.line("Ширина изображения = " + std::to_string(o.ObjectWidth));
    w.line("Высота изображения = " + std::to_string(o.ObjectHeight));
    static const char* const shapes[] = {"", " - шар", " - плоскость", " - вертикальный цилиндр", " - горизонтальный цилиндр"};
    const int kind = o.ObjectSelectionKind;
    if (kind >= 1 && kind <= 4) w.line("Тип объекта = " + std::to_string(kind) + shapes[kind]);
    if (kind == 1) {
        w.line("Координаты калибровочного шара на изображении");
        w.line("X координата фокуса = " + w.f(o.ObjectEllipseFocusX, 3));
        w.line("Y координата фокуса = " + w.f(o.ObjectEllipseFocusY, 3));
        if (o.ObjectEllipseVertical) w.line("Y координата нижнего фокуса = " + w.f(o.ObjectEllipseLowerFocusY, 3));
        else w.line("X координата правого фокуса = " + w.f(o.ObjectEllipseRightFocusX, 3));
        w.line("Радиус эллипса = " + w.f(o.ObjectEllipseRadius, 3));
    } else if (kind >= 2 && kind <= 4) {
        w.line("Начало по X = " + std::to_string(o.ObjectPointX));
        w.line("Начало по Y = " + std::to_string(o.ObjectPointY));
        w.line("Конец по X = " + std::to_string(o.ObjectCornerX));
        w.line("Конец по Y = " + std::to_string(o.ObjectCornerY));
        if (kind == 2) {
            w.line("Наклон плоскости = " + formatGeneral(o.ObjectPlaneSlopeRadians, 15, sep) + " радиан");
            w.line("Угол направления наклона = " + formatGeneral(o.ObjectSlopeDirectionRadians, 15, sep) + " радиан");
        }
    }
    switch (o.ObjectBrightnessRule) {
    case 5: w.line("Обработка нечёрно-белых = 1 (максимальные значения)"); break;
    case 6: w.line("Обработка нечёрно-белых = 2 (формула сложения цветовых яркостей с коэффициентами)"); break;
    // The red component keeps its own code, so it reads back as red and not as the weighted sum.
    case 7: w.line("Обработка нечёрно-белых = 3 (красная составляющая)"); break;
    default: w.line("Обработка нечёрно-белых = 0 (усреднение)"); break;
    }
    // The weighted sum's factors, so that the object reopens to the grey levels it was saved with
    // (the green and blue components included, which are that rule with one factor 1).
    if (o.ObjectBrightnessRule == 6 && o.BrightnessWeightsGiven) {
        w.line("Коэффициент К формулы яркости = " + w.f(o.BrightnessWeightRed, 3));
        w.line("Коэффициент З формулы яркости = " + w.f(o.BrightnessWeightGreen, 3));
        w.line("Коэффициент С формулы яркости = " + w.f(o.BrightnessWeightBlue, 3));
    }
    w.line("Добавка к яркости = " + w.f(o.ObjectBrightnessAddition, 3));
    if (o.ObjectOverexposureApproximated)
        w.line("Аппроксимация на бликах = вкл. 'используется, когда яркость выходит за верхний предел яркостного "
               "диапазона");
    for (int slot = 1; slot <= 4; ++slot) {
        w.line(o.ObjectFramePaths[static_cast<std::size_t>(slot - 1)]);
        const std::string& bg = o.ObjectFramePaths[static_cast<std::size_t>(slot + 5)];
        if (!bg.empty()) w.line("-" + bg);
    }
    w.line();
    w.line();
}

}  // namespace

std::string writeProjectText(const NetworkSettings& p, const PolarizerAngle& polarizerAngle, char sep)
{
    Writer w(sep);
    if (const std::optional<double> angle = polarizerAngle.inForce()) {
        // A record of the angle in force: no reader takes it back, so its pattern stands.
        w.line("Угол линейного поляризатора = " + formatFixedPattern(*angle, 6, sep));
        w.line();
    }
    if (p.NetResultType >= 1 && p.NetResultType <= 11) w.line(kResultLines[p.NetResultType - 1]);
    if (p.NetInputType == 0) w.line("Тип входящих данных = 0 (интенсивность, эллиптичность и азимут)");
    if (p.NetInputType == 1) w.line("Тип входящих данных = 1 (интенсивность при 0°, при 45°, при 90° и при 135°)");
    if (const std::string a = activationLine(p.NetActivationKind, p.NetDirectionRange); !a.empty()) w.line(a);
    static const char* const ranges[] = {"Диапазон углов направления = 0 , т. е. [0; 2п)",
                                         "Диапазон углов направления = 1 , т. е. (-п/2; п/2]",
                                         "Диапазон углов направления = 2 , т. е. (-п; п]"};
    if (p.NetDirectionRange >= 0 && p.NetDirectionRange <= 2) w.line(ranges[p.NetDirectionRange]);
    w.line("Отношение масштаба X к Y = " + w.f(p.ScaleRatioXY, 5));
    w.line("Тип Регуляризации = " + std::to_string(p.NetRegularizationType));
    // Both switches of the window are written in either state: a line left out would let the
    // setting of whatever window loads the file stand, and the project would train otherwise there.
    if (p.NetEightConnected)
        w.line("Регуляризация восьмисвязного cоседства (обрабатываются не только соседние растровые точки по "
               "вертикали и горизонтали, но и по диагоналям - все 8.");
    else
        w.line("Регуляризация четырёхсвязного cоседства (обрабатываются только соседние растровые точки по "
               "вертикали и горизонтали - все 4.");
    w.line(p.NetNonNegative ? "Неотрицательные значения = 1 , т. е. псевдоглубина без знака наклона"
                            : "Неотрицательные значения = 0 , т. е. псевдоглубина со знаком наклона");
    const int count = std::min<int>(p.ReferenceObjectCount, kMaxReferenceObjects);
    for (int n = 1; n <= count; ++n) writeObject(w, n, p.reference(n));

    w.line("Шаги изменений весовых коэффициентов загружаются раз в 10 минут.");
    w.line("Шаг с единицей в индексе относится к внутреннему квадрату весовых коэффициентов три на три,");
    w.line("второй - к среднему вокруг первого, а третий шаг - к внешнему квадрату семь на семь.");
    w.line("Разделитель дробной и целой части так же, как по умолчанию в вашей операционной системе.");
    const auto ring = [&](const char* key, const std::array<double, 3>& s) {
        const std::string k(key);
        w.line(k + "(1) = " + threeOrFour(s[0], sep) + " :" + k + "(2) = " + threeOrFour(s[1], sep) + " :" + k +
               "(3) = " + threeOrFour(s[2], sep));
    };
    ring("ШагИнтен", p.NetStepIntensity);
    ring("ШагЭллип", p.NetStepEllipticity);
    ring("ШагАзим", p.NetStepAzimuth);
    ring("ШагОС", p.NetStepFeedback);
    w.line("ШагСм = " + threeOrFour(p.NetStepBias, sep) + " 'шаг для параметра Смещение");
    w.line("ШагНач = " + threeOrFour(p.NetStepInitialSum, sep) + " 'шаг для параметра НачальнаяСуммаСинапсов");
    w.line("ШагАзимОбщ = " + threeOrFour(p.NetStepAzimuthCommon, sep));
    for (int k = 1; k <= 4; ++k)
        w.line("МетодИзмененияВесов(" + std::to_string(k) + ") = " + std::to_string(p.МетодИзмененияВесов[static_cast<std::size_t>(k - 1)]));
    w.line("Температура = " + oneOrTwo(p.NetTemperature, sep));
    w.line("Коэфa = " + w.f(p.NetSmoothnessFactor, 1) + " 'ka - множитель для члена регуляризации (\"энергии негладкости\")");
    w.line("Коэфb = " + w.f(p.NetRelativeErrorFactor, 1) + " 'kb - множитель для функции энергии относительной ошибки");
    w.line("Коэфc = " + w.f(p.NetAbsoluteErrorFactor, 1) + " 'kc - множитель для функции энергии абсолютной ошибки");
    w.line("КоэфИнерцииИнтен = " + w.f(p.NetInertiaIntensity, 1) +
           " 'на сколько повышается вероятность изм. Диапазон [от нуля до одной второй]");
    w.line("КоэфИнерцииЭллип = " + w.f(p.NetInertiaEllipticity, 1) +
           " 'на сколько повышается вероятность изменения весовых коэффицентов для знач. эллиптичности");
    w.line("КоэфИнерцииАзим = " + w.f(p.NetInertiaAzimuth, 1) + " 'то же для значений азимута эллипса поляризации");
    w.line("КоэфИнерцииАзимПоY = " + w.f(p.NetInertiaAzimuthY, 1) + " 'то же для значений азимута эллипса поляризации");
    w.line("КоэфИнерцииОС = " + w.f(p.NetInertiaFeedback, 1) + " 'то же для обратной связи нейрона");
    w.line(p.NetStepSteepness == 0.0 ? std::string("ШагПоказателяКрутизны = 0")
                                     : "ШагПоказателяКрутизны = " + threeOrFour(p.NetStepSteepness, sep));
    return w.take();
}

Result<void> saveProject(const std::filesystem::path& path, const NetworkSettings& project, const PolarizerAngle& polarizerAngle,
                         char decimalSeparator)
{
    return writeFileAtomically(path, writeProjectText(project, polarizerAngle, decimalSeparator));
}

void referenceObjectsFromImageObjects(std::span<const ImageObject> objects, NetworkSettings& into)
{
    std::vector<const ImageObject*> all;
    for (const ImageObject& o : objects) all.push_back(&o);
    referenceObjectsFromImageObjects(all, into);
}

void referenceObjectsFromImageObjects(std::span<const ImageObject* const> objects, NetworkSettings& into)
{
    constexpr double kDegree = 3.14159265 / 180.0;
    const int count = std::min<int>(static_cast<int>(objects.size()), kMaxReferenceObjects);
    into.ReferenceObjectCount = static_cast<std::int16_t>(count);
    for (int n = 1; n <= count; ++n) {
        const ImageObject& o = *objects[static_cast<std::size_t>(n - 1)];
        ReferenceObject& r = into.reference(n);
        r.ObjectWidth = o.ObjectWidth;
        r.ObjectHeight = o.ObjectHeight;
        r.ObjectSelectionKind = o.ObjectSelectionKind;
        r.ObjectEllipseFocusX = o.ObjectEllipseFocusX;
        r.ObjectEllipseFocusY = o.ObjectEllipseFocusY;
        r.ObjectEllipseLowerFocusY = o.ObjectEllipseLowerFocusY;
        r.ObjectEllipseRightFocusX = o.ObjectEllipseRightFocusX;
        r.ObjectEllipseRadius = o.ObjectEllipseRadius;
        r.ObjectEllipseVertical = o.ObjectEllipseVertical;
        r.ObjectPointX = o.ObjectPointX;
        r.ObjectPointY = o.ObjectPointY;
        r.ObjectCornerX = o.ObjectCornerX;
        r.ObjectCornerY = o.ObjectCornerY;
        r.ObjectPlaneSlopeRadians = static_cast<double>(o.ObjectPlaneSlope) * kDegree;
        r.ObjectSlopeDirectionRadians = static_cast<double>(o.ObjectSlopeDirection) * kDegree;
        // An object computed without a rule (its question closed without a choice) read its colour
        // pixels by their red component: written as that rule, it reopens to the levels it
        // computed with, not as a mean. The project keeps the four analyzer frames; where those
        // are grey every rule reads alike, and an object not computed yet has read nothing: such
        // blocks stay as they always were.
        const bool computedAsRed = o.ObjectBrightnessRule == 0 && o.computed() && firstColourPixel(o.frames, 4);
        r.ObjectBrightnessRule = computedAsRed ? std::int16_t{7} : o.ObjectBrightnessRule;
        // An object computed under the weighted sum has its factors: the dialog or the project set them.
        r.BrightnessWeightsGiven = o.ObjectBrightnessRule == 6;
        r.BrightnessWeightRed = o.BrightnessWeightRed;
        r.BrightnessWeightGreen = o.BrightnessWeightGreen;
        r.BrightnessWeightBlue = o.BrightnessWeightBlue;
        r.ObjectBrightnessAddition = o.ObjectBrightnessAddition;
        r.ObjectOverexposureApproximated = o.ObjectOverexposureApproximated;
        // A project is UTF-8 text: a frame whose name is not (a name in the Windows code page kept
        // as its bytes) is written in the code page's letters, which the open looks up as those bytes.
        for (std::size_t s = 0; s < 6; ++s) {
            r.ObjectFramePaths[s] = wholeTextToUtf8(o.ObjectFramePaths[s][0]);
            r.ObjectFramePaths[s + 6] = wholeTextToUtf8(o.ObjectFramePaths[s][1]);
        }
    }
}

namespace {

// A mark written over, under or through the letter before it (an accent, a breve, a diaeresis):
// a name whose letters are decomposed ("й" as "и" and U+0306, as some systems keep file names)
// holds it as a code point of its own, yet it is part of that letter.
bool isCombiningMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

}  // namespace

std::string proposedProjectFileName(const std::string& frameFileName)
{
    // A frame named in the Windows code page keeps those bytes as its name: its letters, not the
    // bytes, begin the proposal. Characters as they are read, never bytes nor code points: a
    // Cyrillic letter takes two bytes of UTF-8, and a letter written with its marks apart keeps them.
    const std::u32string name = decodeUtf8Lenient(wholeTextToUtf8(frameFileName));
    int characters = 0;
    std::size_t end = name.size();
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((i == 0 || !isCombiningMark(name[i])) && ++characters == 6) {
            end = i;
            break;
        }
    if (characters < 5) return std::string();
    return "Проект " + toUtf8(std::u32string_view(name).substr(0, end));
}

}  // namespace sv
