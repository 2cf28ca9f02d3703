// Windows 2 and 2B: the pixel's polarization ellipse for both estimates with the case of its
// state explained, and the texts both windows give window 3. Window 2 shows the limiting real
// ellipse in place of a four-frame state outside the Poincaré ball; window 2B shows that state's
// imaginary ellipse. Both are views of the report: nothing here changes its values.
#include <algorithm>
#include <cmath>

#include "engine/pixelinfo/ellipse_panel.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {

namespace {

// The colour of a failed harmonic analysis, of an imaginary ellipse and of the azimuth arc, in
// this order.
constexpr Rgb kFailureRgb{128, 8, 0};
constexpr Rgb kImaginaryRgb{174, 174, 255};
constexpr Rgb kAzimuthRgb{192, 0, 0};

// The wording for a four-frame state with an ellipse: its sense of rotation is unknown, and under
// partial polarization it may be anything from linear up to the ellipse shown. The 2B variant adds
// that the ellipse is real, because that window also shows imaginary ones.
const char* const kRealFourFrames =
    "Эллипс поляризации соответствует изображённому при полной поляризации излучения, а при частичной — "
    "преимущественный эллипс может быть от линейной поляризации (соответсвует большой оси эллипса) до текущего "
    "левого или правого эллипса. Направление обхода неизвестно. Без компенсатора степень поляризации в общем "
    "случае не определить.";
const char* const kRealFourFrames2B =
    "Эллипс поляризации действительный и соответствует изображённому при полной поляризации излучения, а при "
    "частичной — преимущественный эллипс может быть от линейной поляризации (соответсвует большой оси эллипса) до "
    "текущего левого или правого эллипса. Направление обхода неизвестно. Без компенсатора степень поляризации в "
    "общем случае не определить.";
// For an estimate inside the ball while the pixel's status belongs to none of the earlier cases.
const char* const kRealCurrent =
    "Эллипс поляризации действительный и соответствует изображённому при полной поляризации излучения, а при "
    "частичной — преимущественный эллипс может быть от линейной поляризации (соответсвует большой оси эллипса) до "
    "текущего эллипса.";
// Tells the user that the ellipse is rough because the intensities alternate like a comb and
// produce a higher harmonic.
const char* const kFailure =
    "Эллипс определён грубо. Сбой гармонического анализа — гребенчатый ряд исходных интенсивностей, который "
    "создаёт высшую гармонику. Данные или получены с ошибками или выходят за пределы описания классической теории "
    "поляризации, выявляя так называемые скрытую поляризацию, скалярный свет и поляризационно-сжатое излучение.";
const char* const kCircularOrNone =
    "Круговая поляризация (направление вращения неизвестно без данных с компенсатором) или неполяризованное "
    "излучение.";
const char* const kCircularUnknown = "Круговая поляризация или неполяризованное излучение. Направление вращения неизвестно.";
const char* const kUnpolarized = "Неполяризованное излучение.";
const char* const kLinear = "Эллипс поляризации вырождается в отрезок — линейная поляризация излучения.";
const char* const kLinearAveraged =
    "Усреднённый эллипс поляризации вырождается в отрезок — линейная поляризация излучения.";
const char* const kLinear2B = "Эллипс поляризации действительный и вырождается в отрезок — линейная поляризация излучения.";

// The case text of a state whose sense of rotation the compensator frames give: right for a
// positive ellipticity, left for a negative one. A state of ellipticity 0 has no sense of
// rotation: it is linear, or unpolarized when it has no degree of polarization.
std::string handedText(double e, bool full, bool unpolarized, bool imaginary)
{
    // The flag imaginary says that the text is for window 2B, not that the ellipse is imaginary. A
    // missing degree of polarization is tested first, so an unpolarized state is not called
    // linear.
    if (e == 0) return unpolarized ? kUnpolarized : imaginary ? kLinear2B : full ? kLinear : kLinearAveraged;
    if (imaginary)
        return e > 0 ? "Эллипс поляризации действительный. Правая эллиптическая поляризация излучения (в оптике, в "
                       "радиофизике — левая)."
                     : "Эллипс поляризации действительный. Левая эллиптическая поляризация излучения (в оптике, в "
                       "радиофизике — правая).";
    const std::string hand = e > 0 ? "с правой (правоциркулярной) эллиптической поляризацией излучения (в оптике, в "
                                     "радиофизике — левой)."
                                   : "с левой (левоциркулярной) эллиптической поляризацией излучения (в оптике, в "
                                     "радиофизике — правой).";
    // Below full polarization the ellipse is called averaged.
    return (full ? "Эллипс поляризации " : "Усреднённый эллипс поляризации ") + hand;
}

std::string saturated(const std::string& m)
{
    // The same level m is printed for the four angles, so the caller has to make sure that the
    // four frames share it.
    return "Круговая поляризация или неполяризованное излучение или исходные интенсивности превышают яркостный "
           "диапазон: I(0°)=" + m + " , I(45°)=" + m + " , I(90°)=" + m + " , I(135°)=" + m + " или больше максимума.";
}

// One window being filled. ellipseWindowView sets the fields, then calls rightPanel() and after it
// leftPanel(); that order matters, because the right panel clears both pictures and stores
// EllipseCase and EllipseColour, which the left panel reads. The suffix 1 stands for the main
// estimate on the left and 2 for the second on the right.
struct View {
    PixelReport& r;
    const Fmt& fmt;
    const char* form;   // kWindow2 or kWindow2B
    bool imaginary;     // window 2B
    int R, W, H;

    // The values each window draws: window 2 puts the limiting ellipse in place of a state
    // outside the ball; window 2B keeps the values of the analysis.
    double e1 = 0, chi1 = 0;
    float e2 = 0, chi2 = 0;
    float c1 = 1, s1 = 0, c2 = 1, s2 = 0;

    bool four() const { return r.frameCount <= 4; }
    void text(const char* name, std::string t) { setText(r, form, name, std::move(t)); }
    void visible(const char* name, bool v) { setVisible(r, form, name, v); }
    void geometry(const char* name, std::optional<int> left, std::optional<int> top, std::optional<int> width,
                  std::optional<int> height)
    {
        // An empty optional leaves that property as an earlier pixel or call set it, so a layout
        // that is to be undone must be given explicitly.
        ControlState& c = r.control(form, name);
        if (left) c.left = left;
        if (top) c.top = top;
        if (width) c.width = width;
        if (height) c.height = height;
    }
    void w3(const char* name, std::string t) { setText(r, kWindow3, name, std::move(t)); }
    std::string F(double v, int d) const { return fmt.f(v, d); }
    double deg(double v) const { return v * 180.0 / kPiDec; }

    // The caption of the divider's lower end.
    void divider(int y2) { geometry("Line4", std::nullopt, std::nullopt, std::nullopt, y2 - 80); }

    // Azimuth and ellipticity-angle captions of one panel.
    void angleTexts(const char* az, const char* azDeg, const char* azTail, const char* chiLabel, double e,
                    double azimuth, double chi, double dolp, bool limitGap)
    {
        // Without compensator frames the sign of chi is unknown, so captions give a range built
        // from its absolute value.
        const double a = std::fabs(chi);
        // An ellipticity of exactly ±1 is circular and has no azimuth. Otherwise six frames give
        // one signed angle and four frames a range from −a to a; a degree above 1 in window 2B
        // marks the ends of the range with i. The flag limitGap changes the spacing of the text,
        // not its values.
        if (std::fabs(float(e)) != 1.0f) {
            text(az, "= " + F(azimuth, 3) + " р.");
            text(azDeg, "= " + F(deg(azimuth), 2) + "°");
            visible(azTail, false);
            if (!four())
                text(chiLabel, "= " + F(chi, 3) + " рад. = " + F(deg(chi), 2) + "°");
            else if (dolp > 1 && imaginary)
                text(chiLabel, "от -i·" + F(a, 3) + " до i·" + F(a, 3) + " рад.=-i" + F(deg(a), 2) + "° — i" +
                                   F(deg(a), 1) + "°");
            else if (dolp > 1)
                text(chiLabel, std::string(limitGap ? "от " : "от -") + (limitGap ? F(-a, 3) : F(a, 3)) + " до " +
                                   F(a, 3) + (limitGap ? " рад.= -" : " рад.=-") + F(deg(a), 2) + "° — " +
                                   F(deg(a), 2) + "°");
            else
                text(chiLabel, "от -" + F(a, 3) + " до " + F(a, 3) + " рад. = -" + F(deg(a), 2) + "° — " +
                                   F(deg(a), 2) + "°");
        } else {
            // The Russian word for arbitrary is split over three labels, of which the last is made
            // visible here.
            text(az, "произ- ");
            text(azDeg, "воль-");
            visible(azTail, true);
            if (four())
                text(chiLabel, "-" + F(a, 3) + " — " + F(a, 3) + " рад. = -45° — 45°");
            else
                text(chiLabel, "= " + F(chi, 3) + " рад. = " + std::to_string(signOf(chi) * 45) + "°");
        }
    }

    // A four-frame pixel without modulation: circular, unpolarized or saturated (case 5 to 8).
    std::pair<int, std::string> unmodulatedFourFrames() const
    {
        // With a maxBrightness of −1 there is no level to compare with, so the saturation flag of
        // the report decides between cases 5 and 6.
        if (r.maxBrightness == -1) {
            // Every frame saturated, as plane 6 counts it; the text names the level of a saturated
            // frame: 255, or what a white pixel gives under the weights.
            const bool all = r.everyLinearFrameSaturated;
            return {all ? 5 : 6, all ? saturated(fmt.g(r.saturationLevel)) : kCircularOrNone};
        }
        // The two fields are compared with twice the maximum, so they count as sums of two frames:
        // for a maximum of 255 both must be 510 to give case 7.
        const double m2 = 2.0 * r.maxBrightness;
        const bool all = double(r.CurMean0And90) == m2 && double(r.CurMean45And135) == m2;
        return {all ? 7 : 8, all ? saturated(std::to_string(r.maxBrightness)) : kCircularUnknown};
    }

    // The failure text across both columns.
    void failureAcross()
    {
        // The text goes into the left label, widened over both columns; the right label is hidden
        // and the divider shortened to make room.
        text("Label18", kFailure);
        visible("Label19", false);
        geometry("Label18", std::nullopt, std::nullopt, 431, std::nullopt);
        divider(336);
    }

    // The kind of the second estimate's state, its colour and the right column's text.
    void rightCase()
    {
        // The chain goes from status below 9 through 9 and 10 to the rest, and just the rest looks
        // at the degree of the second estimate. Statuses 9 and 10 must match exactly, so a value
        // between them falls through to that last test.
        const int status = int(r.status);
        const float e = e2;
        int code = 0;
        Rgb colour = kBlackRgb;
        std::string t;
        bool failure = false, outside = false;
        if (r.status < 9) {
            // Four frames give the degree of linear polarization, six the full degree; a zero
            // makes the text say unpolarized instead of linear.
            const float degree = four() ? r.InfoDolp2 : r.InfoDop2;
            if (e == 0) {
                // A segment: no row of the table, no sense of rotation.
                code = 0;
                t = handedText(0, four() || r.CurDop == 1.0f, degree == 0, imaginary);
            } else if (r.frameCount == 4) {
                code = 1;
                t = imaginary ? kRealFourFrames2B : kRealFourFrames;
            } else if (imaginary) {
                code = e > 0 ? 2 : 3;
                t = e > 0 ? "Эллипс поляризации действительный. Правая эллиптическая поляризация излучения (в оптике, а в "
                            "радиофизике — левая)."
                          : "Эллипс поляризации действительный. Левая эллиптическая поляризация излучения (в оптике, а в "
                            "радиофизике — правая).";
            } else {
                code = e > 0 ? 2 : 3;
                t = handedText(e, r.CurDop == 1.0f, false, false);
            }
        } else if (status == 9 && r.status == 9.0f) {
            code = 4;
            colour = kFailureRgb;
            failure = true;
        } else if (r.status == 10.0f) {
            if (r.frameCount == 4) {
                const auto [c, text] = unmodulatedFourFrames();
                // Cases 5 to 8 come from the saturation test, together with the matching text.
                code = c;
                t = text;
            } else if (e > 0) {
                code = 9;
                t = "Правая круговая поляризация (в оптике, в радиофизике — левая).";
            } else if (e < 0 || !imaginary) {
                // Window 2 has no row for an unpolarized six-frame pixel; it is the left row's twin.
                code = e < 0 ? 10 : 11;
                t = e < 0 ? "Левая круговая поляризация (в оптике, в радиофизике — правая)." : "Неполяризованное излучение.";
            } else {
                code = 11;
                t = "Неполяризованное излучение.";
            }
        } else if (r.InfoDolp2 > 1) {
            // Case 12 is the second estimate outside the Poincaré ball. It is the case that leads
            // to window 2B, permits the diagram and changes the button's caption.
            code = 12;
            colour = imaginary ? kImaginaryRgb : kBlackRgb;
            outside = true;
            t = imaginary
                    ? "Эллипс поляризации мнимый (состояние вне сферы Пуанкаре). Возможные причины: изменение излучения "
                      "от сцены во время поворота анализатора, поляризационная чувствительность фотоприёмника, смещение "
                      "изображения при разных углах вращающегося анализатора (преломление в нём), разные яркостные "
                      "диапазоны на исходных кадрах или др."
                    : "Состояние поляризации вне шара Пуанкаре. Возможные причины: изменение излучения от сцены во время "
                      "поворота анализатора, поляризационная чувствительность фотоприёмника, смещение изображения при "
                      "разных углах вращающегося анализатора (преломление в нём), автоподстройка яркостного диапазона в "
                      "камере при каждом угле анализатора или др.";
        } else {
            // A main estimate outside the ball with the second one inside: a real ellipse.
            code = 1;
            t = kRealCurrent;
        }
        // Kept in the report because the left panel, the button's caption and fillEllipseWindows
        // read the case after this method has returned.
        r.EllipseCase = code;
        r.EllipseColour = colour;
        if (failure) {
            failureAcross();
        } else {
            text("Label19", t);
            visible("Label19", true);
        }
        if (outside) {
            // The height is set for window 2B alone; in window 2 the empty optional keeps the
            // present one. The diagram may move and resize these labels again when the left panel
            // runs.
            geometry("Label18", std::nullopt, std::nullopt, 215, imaginary ? std::optional<int>(132) : std::nullopt);
            divider(472);
            if (imaginary) {
                geometry("Label19", 230, 339, 215, 132);
                visible("Picture4", false);
            }
        }
    }

    // Whether a state of ellipticity 0 is drawn as a segment: it has a degree of polarization.
    bool segment(double e) const
    {
        // Six frames use the full degree of polarization, four the linear one. Without this test
        // an unpolarized pixel, which has ellipticity 0 as well, would get a segment.
        return r.ShowEllipse && e == 0 && ((r.frameCount == 6 && r.CurDop != 0) || (r.frameCount == 4 && r.CurDolp != 0));
    }

    // Window 3's values of the second estimate, written for every pixel so that none shows
    // another pixel's: a segment's M from its azimuth alone, otherwise the six-frame formulas
    // (which give a linear or unpolarized state its ellipticity 0 and M 0 from S3 = 0), and for
    // four frames the texts of unknown values.
    void window3Second()
    {
        if (segment(e2)) w3("Label22", "M = " + F(r.CurA2 * std::sin(2 * double(chi2)), 2));
        if (four()) {
            if (!segment(e2)) w3("Label22", "M — неизвестна");
            if (!imaginary) {
                w3("Label17", "Степень эллиптичности неизвестна");
                w3("Label16", "Степень эллиптичности неизвестна");
                w3("Label19", "Компенсатор не использовался.");
            }
            return;
        }
        // The values with suffix 2 feed Label17 and those with suffix 1 feed Label16, so the two
        // estimates are written side by side.
        const double s2_ = std::sin(2 * double(chi2)), c2_ = std::cos(2 * double(chi2));
        const double s1_ = std::sin(2 * chi1), c1_ = std::cos(2 * chi1);
        // Gives the degree of ellipticity the sign of S3, and with it the sense of rotation.
        const double g = signOf(r.CurS3);
        if (!segment(e2)) w3("Label22", "M = " + F(r.CurA2 * s2_ - r.CurS3 * c2_, 2));
        const std::string head = "Степень эллиптичности = ";
        const std::string unknown = "Степень эллиптичности неизвестна";
        const double docp = r.CurDocp;
        // The branches choose what to divide by: the brightness of the 0° and 90° frames, then the
        // mean intensity, and at last the total recovered as |S3 / docp|, which needs both to be
        // non-zero. If none of these exists, the labels say unknown.
        if (r.CurMean0And90 != 0) {
            w3("Label17", head + F(docp * c2_ * g - r.CurA2 * s2_ / (r.CurMean0And90 / 2.0), 3));
            w3("Label16", head + F(docp * c1_ * g - r.CurA2 * s1_ / ((r.CurMean45And135 + r.CurMean0And90) / 2.0), 3));
        } else if (r.CurMeanIntensity != 0) {
            w3("Label17", head + F(docp * c2_ * g - r.CurA2 * s2_ / r.CurMeanIntensity, 3));
            w3("Label16", head + F(docp * c1_ * g - r.CurA2 * s1_ / (r.CurMean45And135 / 2.0), 3));
        } else if (r.CurS3 != 0 && docp != 0) {
            const std::string t = head + F(docp * c2_ * g - r.CurA2 * s2_ / std::fabs(r.CurS3 / docp), 3);
            w3("Label17", t);
            w3("Label16", t);
        } else {
            w3("Label17", unknown);
            w3("Label16", unknown);
        }
        // The compensator text does not depend on the estimate, so window 2B leaves what window 2
        // has written.
        if (imaginary) return;
        const float T = r.compensatorTransmission;
        std::string t = "Коэффициент пропускания компенсатором = " + F(T, 3);
        // A transmission of 1.05 is reported as exceeding 1 by 0.050, an anomalous amplification.
        if (T > 1) t += " превышает 1 на " + F(T - 1, 3) + " — аномальное усиление";
        w3("Label19", t);
    }

    void rightPanel()
    {
        Drawing& d2 = drawingOf(r, form, "Picture2");
        Drawing& d1 = drawingOf(r, form, "Picture1");
        // Both pictures are emptied here, the left one too, because this method puts the main
        // estimate's box and the second estimate's grey trace on it. Clearing Picture1 again in
        // leftPanel() would lose them.
        d2 = Drawing{};
        d1 = Drawing{};
        d1.drawn = true;
        EllipsePanel p2{d2, R, W, H}, p1{d1, R, W, H};
        p2.axes();
        if (!imaginary) {
            visible("Label19", true);
            visible("Picture4", false);
        }
        angleTexts("Label35", "Label36", "Label38", "Label33", e2, r.InfoAzimuth2, chi2, r.InfoDolp2, true);
        // Runs before the curve, which takes its colour from EllipseColour, and before the early
        // returns, so that pixels without a drawn ellipse still get their texts.
        rightCase();
        window3Second();
        if (!r.ShowEllipse) return;
        // An ellipticity of 0 stops here: a polarized state gets its segment, and the curve, which
        // cannot divide by b = 0, is not reached.
        if (e2 == 0) {
            if (segment(e2)) p2.linear(c2, s2);
            return;
        }
        const float b = e2 * float(R);
        p2.boundingBox(e2, c2, s2);
        p1.boundingBox(e1, c1, s1);
        const double az = r.InfoAzimuth2, a = std::fabs(chi2);
        // The end of the major axis, at the same spot where ellipseAxes() starts the chord; the
        // green arcs are centred on it.
        const double vx = R * (1 + double(c2)), vy = R * (1 - double(s2)) + 11;
        const Rgb green{32, 192, 32};
        p2.azimuthArc(az, kAzimuthRgb);
        // From that end the centre lies in the direction az + π, and the chord a further |chi2| to
        // one side or the other, depending on the sign of az. For az = 0.5 and a = 0.3 the arc
        // runs from 3.359 to 3.659. Two radii, 33 and 30, make the green arc double, unlike the
        // single red one of the azimuth.
        if (az < 0) {
            d2.ops.push_back(arcOp(vx, vy, 33, az + kPiDec, az + kPiDec + a + 0.017, green));
            d2.ops.push_back(arcOp(vx, vy, 30, az + kPiDec, az + kPiDec + a + 0.02, green));
        } else {
            const double from = az > 0 ? az + kPiDec - a + 0.017 : kPiDec - a;
            const double to = az > 0 ? az + kPiDec + 0.017 : 3.16159265;
            d2.ops.push_back(arcOp(vx, vy, 33, from, to, green));
            d2.ops.push_back(arcOp(vx, vy, 30, from, to, green));
        }
        p2.ellipseAxes(b, c2, s2, true, r.status == 10.0f);
        // The second panel is passed as the faint one, so the left picture receives this trace as
        // grey dots before its own ellipse is drawn.
        p2.curve(b, c2, s2, chi2, r.EllipseColour, &p1);
        if (imaginary || std::fabs(r.CurEllipticity) < 0.9) p2.epsilon(1 + 49 + 4, 193 + 4);
        // The sense of rotation is known with compensator frames alone, so four-frame ellipses
        // have no arrow.
        if (!four())
            p2.arrow(b, e2, c2, s2, std::cos(double(r.InfoAzimuth2)), std::sin(double(r.InfoAzimuth2)),
                     r.EllipseColour, false);
    }

    // The case text of the main estimate; returns true when the out-of-ball diagram is due.
    bool leftCase(Rgb& colour)
    {
        // The result is true just when both estimates lie outside the ball and the status is past
        // the earlier cases; Label18 is then still unwritten and diagram() fills it.
        const double e = e1;
        if (r.status < 9) {
            colour = kBlackRgb;
            const float degree = four() ? r.CurDolp : r.CurDop;
            if (r.frameCount == 4 && e != 0)
                text("Label18", imaginary ? kRealFourFrames2B : kRealFourFrames);
            else
                text("Label18", handedText(e, four() || r.CurDop == 1.0f, degree == 0, imaginary));
            return false;
        }
        if (r.status == 9.0f) {
            colour = kFailureRgb;
            if (r.EllipseCase == 4) {
                failureAcross();
            } else {
                text("Label19", kFailure);
                visible("Label19", true);
                geometry("Label18", std::nullopt, std::nullopt, 215, std::nullopt);
                divider(472);
            }
            return false;
        }
        if (r.status == 10.0f) {
            if (r.frameCount == 4) {
                // Just the text is needed: the case number was stored by rightCase(), and the
                // colour stays as it came in.
                text("Label18", unmodulatedFourFrames().second);
            } else {
                text("Label18", e > 0   ? "Правая круговая поляризация (в оптике, а в радиофизике — левая)."
                                : e < 0 ? "Левая круговая поляризация (в оптике, а в радиофизике — правая)."
                                        : "Неполяризованное излучение.");
            }
            return false;
        }
        colour = imaginary && r.CurDolp > 1 ? kImaginaryRgb : kBlackRgb;
        // The main estimate may be inside the ball while the second is not. It then gets the
        // wording of a real ellipse, and no diagram.
        if (r.CurDolp <= 1) {
            text("Label18", imaginary ? kRealCurrent : kRealFourFrames);
            if (!imaginary) visible("Picture4", false);
            return false;
        }
        // The reverse situation, with the main estimate outside and the second inside: the causes
        // are listed in words, and the columns keep their normal widths.
        if (r.EllipseCase != 12) {
            if (imaginary) {
                text("Label18", imaginaryIntro());
                geometry("Label18", std::nullopt, std::nullopt, 215, 132);
                geometry("Label19", 230, 339, 215, 132);
                visible("Picture4", false);
            } else {
                text("Label18",
                     "Эллипс поляризации мнимый (состояние вне сферы Пуанкаре). Возможные причины: изменение излучения "
                     "от сцены между съёмкой кадров, поляризационная чувствительность фотоприёмника, смещение "
                     "изображения при разных угловых положениях анализатора (преломление в нём), автоподстройка "
                     "яркостного диапазона в камере при каждом угле анализатора...");
                visible("Label19", true);
                geometry("Label18", std::nullopt, std::nullopt, 215, std::nullopt);
            }
            divider(472);
            return false;
        }
        return true;
    }

    std::string imaginaryIntro() const
    {
        // Ends without a full stop, since diagram() appends the rest of the sentence. The limit is
        // printed with both signs because the sense of rotation is unknown.
        return "В результате гармонического анализа рассчитан мнимый эллипс поляризации с мнимой эллиптичностью. "
               "Состояние поляризации вне шара Пуанкаре (степень линейной поляризации превышает 1), но истинная "
               "эллиптичность действительная в диапазоне от -" +
               F(r.InfoEllipticityLimit, 3) + " до " + F(r.InfoEllipticityLimit, 3);
    }

    void diagram();  // the out-of-ball diagram (ellipse_diagram.cpp)

    void leftPanel()
    {
        Drawing& d1 = drawingOf(r, form, "Picture1");
        EllipsePanel p1{d1, R, W, H};
        // Appended without clearing, as the picture already holds the box and the grey trace from
        // rightPanel().
        p1.axes();
        angleTexts("Label40", "Label41", "Label45", "Label44", e1, r.CurAzimuth, chi1, r.CurDolp, false);
        visible("Line5", r.I0 + r.I90 != r.I45 + r.I135);  // the addition is in both sums
        // The case text and window 3's M belong to every pixel, its ellipse drawn or not.
        Rgb colour = r.EllipseColour;
        // colour starts as the right panel's; for status 10 leftCase() leaves it so, in the other
        // cases it sets its own. The diagram is built even if the ellipse itself is not to be
        // shown.
        if (leftCase(colour)) diagram();
        if (segment(e1))
            w3("Label21", "M = " + F(r.CurA2 * std::sin(2 * chi1), 2));
        else if (four())
            w3("Label21", "M — неизвестна");
        else
            w3("Label21", "M = " + F(r.CurA2 * std::sin(2 * chi1) - r.CurS3 * std::cos(2 * chi1), 2));
        // The captions, the case text and M are done by now, so a hidden ellipse costs the drawing
        // alone.
        if (!r.ShowEllipse) return;
        const double A = r.CurAzimuth;
        if (e1 == 0) {
            if (segment(e1)) p1.linear(c1, s1);
            return;
        }
        // The sign of the ellipticity stays in b, but the curve uses its square and absolute
        // value; the direction is shown by the arrow.
        const float b = float(e1 * R);
        p1.azimuthArc(A, kAzimuthRgb);
        p1.ellipseAxes(b, c1, s1, false, r.status == 10.0f);
        p1.curve(b, c1, s1, chi1, colour);
        if (imaginary || std::fabs(e1) < 0.9) p1.epsilon(1 + 49 + 4, 193 + 4);
        // strictBarb is true here and false in the right panel, which makes no difference for
        // these calls because e = 0 has already returned.
        if (!four()) p1.arrow(b, e1, c1, s1, std::cos(A), std::sin(A), colour, true);
    }
};


// The abscissa of the state on the diagram: 44 pixels stand for a degree of 1; a state whose
// degree cannot be formed sits at 1.
constexpr double kDiagramUnit = 44;
// Label19 beside the diagram is 431 - 8 - W4 wide, W4 = X + 23 + the picture's width + 3: the
// abscissa stops where that width would turn negative.
constexpr double diagramMaxX(int p5Width) { return 431 - 8 - 3 - p5Width - 23; }

// Draws how far the state lies outside the ball, with the origin at (10, 59) and 44 pixels for a
// degree of 1, then arranges the labels around the picture. Widths and positions all follow from
// X, so a change in one of them has to be carried through W4, Label19 and the cap in
// diagramMaxX().
void View::diagram()
{
    Drawing& d = drawingOf(r, form, "Picture4");
    d = Drawing{};
    d.drawn = true;
    // Window 2B takes the mean of the four frames as they are, window 2 the mean intensity of the
    // report.
    const double a0 = imaginary ? (double(r.CurI45) + r.CurI0 + r.CurI90 + r.CurI135) / 4.0 : r.CurMeanIntensity;
    const double S = std::sqrt(double(r.CurA2) * r.CurA2 + double(r.CurB2) * r.CurB2);
    // Outside the ball S exceeds a0. If it does not, or a0 is not positive, D falls back to 1,
    // which keeps both slope formulas free of a zero divisor and a negative root.
    const bool formed = a0 > 0 && S > a0;
    const double D = formed ? S / a0 : 1.0;
    const int p5Width = imaginary ? 26 : 27;
    // For D = 1.25, X is 55 and the slope is 1 / 1.25 = 0.8 in window 2, or √(1 − 0.64) = 0.6 in
    // window 2B. The cap of 370 or 371 takes over at a degree of about 8.4.
    const double X = std::min(kDiagramUnit * D, diagramMaxX(p5Width));  // from the origin (10, 59)
    // Window 2: the hypotenuse to height 1; window 2B: the slope of the state point.
    const double slope = imaginary ? (formed ? std::sqrt((S * S - a0 * a0) / (S * S)) : 0.0) : 1.0 / D;
    const int p5Left = X + 23 > 56 ? int(std::lround(X + 23)) : 58;
    // With X = 55 in window 2 the small picture starts at 78 and the diagram is 78 + 27 + 3 = 108
    // wide.
    const int W4 = p5Left + p5Width + 3;
    const Rgb g128{128, 128, 128}, g144{144, 144, 144}, g192{192, 192, 192};
    d.ops.push_back(lineOp(0, 59, W4 - 2, 59, g128));
    d.ops.push_back(lineOp(10, 59, 10, 1, g128));
    d.ops.push_back(lineOp(10, 1, 7, 8, g144));
    d.ops.push_back(lineOp(10, 1, 13, 8, g144));
    // Fills the angle's sector column by column up to radius 20. With slope 0.8, column 10 has h =
    // 8 and reaches y = 50; in column 17, h = 14 lies beyond the radius, so the circle limits it
    // to 58 − √111 = 47.5.
    for (int i = 1; i <= 20; ++i) {
        const double h = std::lround(i * slope);
        const double top = std::sqrt(h * h + i * i) >= 20 ? 58 - std::sqrt(400.0 - i * i) : 58 - h;
        d.ops.push_back(lineOp(i + 10, 58, i + 10, top, Rgb{230, 255, 230}));
    }
    // The line at y = 15 is 44 above the axis, the height of 1, and touches the top of the unit
    // circle drawn next.
    d.ops.push_back(lineOp(11, 15, W4 - 1, 15, g192));
    d.ops.push_back(arcOp(10, 59, 44, 0, 3.1415927, kBlackRgb));
    d.ops.push_back(pointOp(54, 59, kBlackRgb));
    // Borders the filled sector, with the same slope turned into an angle.
    d.ops.push_back(arcOp(10, 59, 20, 0, std::atan(slope), Rgb{0, 80, 0}));
    ControlState& l57 = r.control(form, "Label57");
    if (!imaginary) {
        text("Label18", "Состояние поляризации вне шара Пуанкаре. Из возможных причин могут быть ошибки: "
                        "поляризационная чувствительность фотоприёмника, смещение изображения при разных углах "
                        "анализатора (преломление в нём), разный яркостный диапазон на кадрах, ошибки квантования при "
                        "низких яркостях или др.\r\n");
        geometry("Label18", std::nullopt, std::nullopt, 431, 60);
        geometry("Label19", std::nullopt, 339 + 60 + 2, 344, std::nullopt);
        text("Label19", "Также возможно, что данные отображают неклассическую форму поляризации, когда выявляется так "
                        "называемые скрытая поляризация, скалярный свет и поляризационно-сжатое излучение.");
        // The hypotenuse rises 44 over X pixels; at X = 55 that is the slope of 0.8 used for the
        // sector.
        d.ops.push_back(lineOp(10, 59, X + 10, 15, g128));
        // The label follows the sector: at slope 0.8 its top is 44 − 16 = 28, and the short line
        // below leads from it down into the sector.
        const int top57 = int(std::lround(44 - 20 * slope));
        l57.top = top57;
        l57.left = 13;
        d.ops.push_back(lineOp(20, top57 + 13, 22, 59 - 5 * slope, g128));
        // The state's vertical stands at x = X + 10; the brace beside it reaches 10 further right.
        const double x = X + 10;
        const std::pair<double, double> brace[] = {{x + 5, 18}, {x + 6, 21}, {x + 6, 35}, {x + 7, 37},
                                                   {x + 10, 39}, {x + 7, 41}, {x + 6, 43}, {x + 6, 53},
                                                   {x + 5, 56}, {x, 59}};
        double px = x, py = 15;
        // Draws one stroke and then moves on to its end. The brace spans the fixed height from 15
        // to 59, so unlike the one of window 2B it needs no scaling.
        for (const auto& [bx, by] : brace) d.ops.push_back(lineOp(px, py, bx, by, g192)), px = bx, py = by;
        d.ops.push_back(lineOp(x, 59, x, 14, kBlackRgb));
        DrawOp foot = lineOp(x - 1, 58, x + 1, 60, kBlackRgb);
        // Turns the line between two opposite corners into a small square at the foot of the
        // vertical.
        foot.kind = DrawOp::Box;
        d.ops.push_back(foot);
        // The limiting-angle note beside the diagram.
        const int l59 = 5 + W4 + 2;
        geometry("Label59", l59, std::nullopt, std::nullopt, std::nullopt);
        geometry("Label58", l59 + 12 + 2, std::nullopt, std::nullopt, std::nullopt);
        geometry("Label60", l59 + 14 + 295, std::nullopt, std::nullopt, std::nullopt);
        geometry("Label61", l59 + 14 + 295 + 5, std::nullopt, std::nullopt, std::nullopt);
        for (const char* n : {"Label59", "Label58", "Label60", "Label61"}) visible(n, true);
        geometry("Picture5", p5Left, 3, std::nullopt, std::nullopt);
    } else {
        text("Label18", imaginaryIntro() + ". В таких случаях для вычислений нейросетями");
        text("Label19", "удобно расчитывать эллиптичность e как мнимую, чтобы обеспечить непрерывность изменения "
                        "исходных данных (и преобразовать мнимые значения ±i·e в отрицательные, а действительные ±e в "
                        "положительные), т.к. расчёт остальных значений эллиптичности тоже делается гармоническим "
                        "анализом.");
        geometry("Label18", std::nullopt, std::nullopt, 431, 52);
        geometry("Label19", std::nullopt, 339 + 52, 344, std::nullopt);
        const double x0 = X + 10;
        // The same as 44·√(D² − 1): for D = 1.25 it is 55 · 0.6 = 33 pixels.
        const double height = kDiagramUnit * D * slope;
        // Without a formed state the slope and the height are 0, and there is no line to a state
        // to draw.
        if (formed) d.ops.push_back(lineOp(10, 59, x0, 59 - height, g128));
        d.ops.push_back(lineOp(20, 56 - 20 * slope, 22, 59 - 5 * slope, g128));
        // ±2·ε beside the sector.
        const double k = 20 * slope;
        const Rgb v{96, 80, 200};
        const auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
            const std::pair<double, double>* prev = nullptr;
            for (const auto& p : pts) {
                if (prev) d.ops.push_back(lineOp(prev->first, prev->second - k, p.first, p.second - k, v));
                prev = &p;
            }
        };
        poly({{13, 49}, {17, 49}});
        d.ops.push_back(pointOp(17, 49 - k, v));
        poly({{15, 47}, {15, 52}});
        poly({{13, 52}, {17, 52}});
        d.ops.push_back(pointOp(17, 52 - k, v));
        poly({{19, 48}, {20, 47}, {22, 47}, {23, 48}, {23, 49}, {19, 53}, {23, 53}});
        d.ops.push_back(pointOp(23, 53 - k, v));
        d.ops.push_back(pointOp(25, 50 - k, v));
        poly({{30, 48}, {28, 48}, {27, 49}, {28, 50}, {31, 50}});
        poly({{27, 51}, {27, 52}, {28, 53}, {30, 53}, {31, 52}});
        d.ops.push_back(pointOp(31, 52 - k, v));
        // Far above the picture a brace looks the same at any height: kept where it rounds safely.
        const double L = double(std::lround(std::min(height, 1e6)));
        const auto line = [&](double a, double b, double c, double e) { d.ops.push_back(lineOp(a, b, c, e, kImaginaryRgb)); };
        // The brace needs 15 pixels. At L = 15 its upper straight part has shrunk from 50 to 49.5,
        // and for smaller values the pieces would cross. Lower heights get a dimension line with
        // two arrow heads pointing at its limits from outside.
        if (L >= 15) {
            // Half the height places the tip of the brace in the middle: L = 33 puts it at y =
            // 42.5, between 26 and 59.
            const double h2 = L / 2.0;
            const std::pair<double, double> brace[] = {{x0 + 5, 62 - L},  {x0 + 6, 65 - L},  {x0 + 6, 57 - h2},
                                                       {x0 + 7, 58 - h2}, {x0 + 10, 59 - h2}, {x0 + 7, 60 - h2},
                                                       {x0 + 6, 61 - h2}, {x0 + 6, 53},       {x0 + 5, 56},
                                                       {x0, 59}};
            double px = x0, py = 59 - L;
            for (const auto& [bx, by] : brace) line(px, py, bx, by), px = bx, py = by;
        } else {
            line(x0, 59 - L, x0 + 10, 59 - L);
            // The vertical runs 9 pixels beyond both limits, leaving room for the arrow heads even
            // when L is 0.
            line(x0 + 7, 50 - L, x0 + 7, 68);
            line(x0 + 9, 53 - L, x0 + 7, 59 - L);
            line(x0 + 5, 53 - L, x0 + 7, 59 - L);
            line(x0 + 9, 65, x0 + 7, 59);
            line(x0 + 5, 65, x0 + 7, 59);
        }
        d.ops.push_back(lineOp(x0, 59, x0, 59 - height, Rgb{110, 100, 200}));
        d.ops.push_back(pointOp(x0, 59 - height, kBlackRgb));
        DrawOp foot = lineOp(x0 - 1, 58, x0 + 1, 60, kBlackRgb);
        foot.kind = DrawOp::Box;
        d.ops.push_back(foot);
        l57.top = 59;
        geometry("Picture5", p5Left, 8, std::nullopt, std::nullopt);
    }
    geometry("Picture4", std::nullopt, std::nullopt, W4, std::nullopt);
    // Replaces the 344 set above with the width that is left beside the diagram: W4 = 108 gives a
    // left edge of 115 and a width of 315. At the cap of X the width is exactly 0.
    geometry("Label19", 5 + W4 + 2, std::nullopt, 431 - 8 - W4, std::nullopt);
    // Label18 spans both columns here, so the divider is shortened as for the failure text.
    divider(336);
    geometry("Label17", 14, std::nullopt, std::nullopt, std::nullopt);
    geometry("Label51", 28, std::nullopt, std::nullopt, std::nullopt);
    geometry("Label52", 35, std::nullopt, std::nullopt, std::nullopt);
    geometry("Label53", 48, std::nullopt, std::nullopt, std::nullopt);
    geometry("Label54", 0, 16, std::nullopt, std::nullopt);
    geometry("Label56", 3, 59 - 13, std::nullopt, std::nullopt);
    // The label stands at 48 when the slope lies between 0 and 1, which a formed state gives in
    // both windows; with the fallback slopes of 1 and 0 it goes to 56.
    geometry("Label55", (slope > 0 && 1 / slope > 1) ? 48 : 56, 59, std::nullopt, std::nullopt);
    // Window 2B's origin "0" is its Label57 (set above); only window 2 has a Label62.
    if (!imaginary) geometry("Label62", std::nullopt, 59, std::nullopt, std::nullopt);
    visible("Picture4", true);
}

// Fills one of the two windows: it chooses the values to draw, resets the layout and then runs the
// two panels. It is called first for window 2, and again with imaginary set for window 2B.
void ellipseWindowView(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt, bool imaginary)
{
    const int R = opt.ellipsePanelWidth / 2 - 4;
    View v{r, fmt, imaginary ? kWindow2B : kWindow2, imaginary, R, opt.ellipsePanelWidth, opt.ellipsePanelHeight};
    const bool four = r.frameCount == 4;
    // The limiting ellipse replaces a four-frame estimate with a degree above 1, in window 2
    // alone. The two estimates are tested separately, so one panel may show a limit and the other
    // its own ellipse.
    const bool limit1 = four && r.CurDolp > 1 && !imaginary;
    const bool limit2 = four && r.InfoDolp2 > 1 && !imaginary;
    v.e1 = limit1 ? double(r.InfoEllipticityLimit) : r.CurEllipticity;
    // The angle has to be taken from the replaced ellipticity, otherwise the captions and the step
    // of the trace would belong to another ellipse.
    v.chi1 = limit1 ? std::atan(v.e1) : r.CurEllipticityAngle;
    v.e2 = limit2 ? r.InfoEllipticityLimit2 : r.InfoEllipticity2;
    v.chi2 = limit2 ? float(std::atan(double(v.e2))) : r.InfoEllipticityAngle2;
    v.s2 = float(std::sin(double(r.InfoAzimuth2)));
    v.c2 = float(std::cos(double(r.InfoAzimuth2)));
    v.s1 = float(std::sin(r.CurAzimuth));
    v.c1 = float(std::cos(r.CurAzimuth));

    v.text("Label1", "Эллипс поляризации пикселя (" + std::to_string(r.x) + " ; " + std::to_string(r.y) + ")");
    r.copyMarkerFill(v.form);
    if (!imaginary) {
        // A previous pixel's diagram may have left the note visible and the labels stretched.
        // Unless both estimates are outside, no diagram will rearrange them for this pixel, so
        // they are hidden and given back their two-column sizes before the panels write.
        if (!limit1 || !limit2)
            for (const char* n : {"Label58", "Label59", "Label60", "Label61"}) v.visible(n, false);
        if (!limit1 || !limit2) {
            v.geometry("Label18", std::nullopt, std::nullopt, 215, 132);
            v.geometry("Label19", 230, 339, 215, 132);
        }
    }
    // Must come before leftPanel(), which relies on the cleared pictures and the stored case.
    v.rightPanel();
    v.leftPanel();
    // The next button names the window it opens: window 2B for a state outside the ball (the
    // case the right panel found), window 3 otherwise. For a four-frame pixel that is the second
    // estimate's limit case, not the main one's; a failure of the harmonic analysis leads to
    // window 3 whatever the second degree, and the caption says so.
    if (!imaginary) v.text("Command1", r.EllipseCase == 12 ? "К окну параметров 2Б" : "К 3 окну параметров");
}

}  // namespace

// Returns true when window 2B has been filled as well.
bool fillEllipseWindows(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt)
{
    ellipseWindowView(r, fmt, opt, false);
    // Window 2B follows window 2 only for a state outside the ball, so its texts for window 3
    // are the ones window 3 shows then.
    if (r.EllipseCase != 12) return false;
    // Runs the panels once more with the unlimited values, overwriting EllipseColour and the
    // values of M that window 2 has just written for window 3.
    ellipseWindowView(r, fmt, opt, true);
    return true;
}

}  // namespace sv
