/*
 * Works out, from a result type and a few current settings, what the network window should show,
 * without touching the window. resultTypeControls starts from a default ResultTypeControls and
 * fills it in stages: range and fields, regularization, activation captions, example picture, then
 * activation and recognition button. Optional parts left unset tell the window to keep what it
 * has, so a missing assignment is as meaningful as a present one. The fixed facts about a type
 * come from resultTypeInfo, the wording from the tables here.
 */
#include "engine/network/result_type_controls.h"

#include "engine/core/number_format.h"
#include "engine/network/result_types.h"

namespace sv {

namespace {

// Rows are the direction ranges 0..2, columns the activation switches 12, 13, 14 and 16 in that
// order. The last column also serves the unsigned directions.
const char* const kDirectionCaptions[3][4] = {
    {"Cинусоидная:  sin(Сумма/2-п/2) + 1", "Кусочносинусоидная:  sin(Сумма/2-п/2) + 1  от 0 до 2п",
     "Кусочнолинейная:  Сумма/п  в диапазоне от 0 до 2", "Обратная кусочносинусоидная:  —sin(Сумма/2-п/2) + 1  от 0 до 2п"},
    {"Cинусоидная:  sin(Сумма)", "Кусочносинусоидная:  sin(Сумма)  от —п/2 до п/2", "Кусочнолинейная:  Сумма/(п/2)  от —п/2 до п/2",
     "Обратная кусочносинусоидная:  —sin(Сумма)  от —п/2 до п/2"},
    {"Cинусоидная:  sin(Сумма/2)", "Кусочносинусоидная:  sin(Сумма/2)  от —п до п", "Кусочнолинейная:  Сумма/п  от —п до п",
     "Обратная кусочносинусоидная:  —sin(Сумма/2)  от —п до п"},
};
// At a sum of 0 the first form gives 0.5 and the second 0: one runs between 0 and 1, the other
// between -1 and 1.
const char kSigmoid1[] = "Сигмоидная: 1/[1 + exp(—2 · Крутизна · Сумма)]";
const char kSigmoid2[] = "Сигмоидная: 2/[1 + exp(—2 · Крутизна · Сумма)] — 1";

const char kSinusoid12[] = "Cинусоидно-возрастающая:  (sin(Сумма) + Сумма)/п";
const char kSinusoid13[] = "Cинусоидно-возрастающая:  (sin(Сумма) + Сумма)/п + 1";
// Left open at the end: the 0.5 is appended later, so that it carries the caller's decimal
// separator.
const char kSinusoid16[] = "Cинусоидно-возрастающая:  (sin(Сумма) + Сумма)/(2·п) + ";

// Indexed by result type. Entries 3, 4 and 5 are zero because their picture depends on the range
// or the non-negative switch and is chosen in code.
const int kExample[] = {0, 13, 14, 0, 0, 0, 8, 17, 18, 7, 21, 22};

const char* const kRecognition[] = {
        "", "Распознавание глубины обученной нейросетью", "Распознавание наклона обученной нейросетью",
        "Распознавание направления наклона обученной нейросетью",
        "Распознавание глубины от наклона по горизонтали обученной нейросетью",
        "Распознавание глубины от наклона по вертикали обученной нейросетью",
        "Распознавание направления наклона без знака по X обученной нейросетью", "", "",
        "Распознавание направления наклона без знака по Y обученной нейросетью",
        "Распознавание направления наклона без знака под углом 60° обученной нейросетью",
        "Распознавание направления наклона без знака под углом 120° обученной нейросетью"};

}  // namespace

// Indexes the table directly, so the caller must keep range within 0..2 and index within 0..3.
const char* directionActivationCaption(int range, int index) { return kDirectionCaptions[range][index]; }

ResultTypeControls resultTypeControls(int code, int range, bool nonNegative, int regularization, char sep)
{
    ResultTypeControls c;
    // Leaving early with the defaults also keeps the lookups by code further down within their
    // tables.
    if (code < 1 || code > 11) return c;
    const ResultTypeInfo& info = resultTypeInfo(code);
    const bool direction = info.family == OutputFamily::Direction;
    const bool unsignedDirection = info.foldsDirection;

    // Range, fields and switches of the frame.
    if (info.forcedRange == 1) c.rangeOption = 9;
    if (info.forcedRange == 2) c.rangeOption = 10;
    c.rangeSwitches = info.rangeSwitches;
    // Three outcomes: true for types 1 to 3, false for the pseudo-depths and unsigned directions,
    // and unset for the signs 7 and 8.
    if (code <= 3) c.commonStep = true;
    if (code == 4 || code == 5 || unsignedDirection) c.commonStep = false;
    c.eightConnected = code <= 2;
    c.nonNegativeSwitch = code == 4 || code == 5;

    // Regularization.
    SwitchControl& slope = c.slopeRegularization;
    SwitchControl& depth = c.depthRegularization;
    if (code == 1 || code == 4 || code == 5) {
        slope.enabled = depth.enabled = true;
        // Only the switch in force is marked; the other is not cleared here, and with any value
        // but 1 or 2 neither is touched.
        if (regularization == 1) slope.checked = true;
        if (regularization == 2) depth.checked = true;
    } else if (code == 2) {
        slope.checked = true;
        depth.enabled = false;
    } else if (direction) {
        slope.visible = depth.visible = false;
        c.directionNote = true;
    } else if (code == 7) {
        slope.visible = false;
        slope.checked = true;
        depth.enabled = false;
    } else {
        slope.visible = depth.visible = false;
        slope.checked = true;
        depth.enabled = false;
    }

    // Activation captions.
    const bool rangeKnown = range >= 0 && range <= 2;
    auto& captions = c.activationCaptions;
    // Type 3 gets its own captions for switches 12 and 13 below; the sign types get no captions at
    // all.
    if (code != 3 && code != 7 && code != 8) {
        captions.emplace_back(12, kSinusoid12);
        captions.emplace_back(13, kSinusoid13);
    }
    if (code <= 2) {
        captions.emplace_back(14, kSigmoid1);
        captions.emplace_back(16, std::string(kSinusoid16) + formatFixedPattern(0.5, 1, sep));
    } else if (code == 3 && rangeKnown) {
        const int switches[] = {12, 13, 14, 16};
        for (int i = 0; i < 4; ++i) captions.emplace_back(switches[i], kDirectionCaptions[range][i]);
    } else if (code == 4 || code == 5) {
        captions.emplace_back(14, nonNegative ? kSigmoid1 : kSigmoid2);
    } else if (unsignedDirection) {
        captions.emplace_back(14, kSigmoid2);
        if (rangeKnown) captions.emplace_back(16, kDirectionCaptions[range][3]);
    }

    // Example picture.
    if (code == 3) {
        // Ranges 0, 1 and 2 show pictures 4, 5 and 6.
        if (rangeKnown) c.examplePicture = 4 + range;
    } else if (code == 4) {
        c.examplePicture = nonNegative ? 19 : 15;
    } else if (code == 5) {
        c.examplePicture = nonNegative ? 20 : 16;
    } else {
        c.examplePicture = kExample[code];
    }

    // Activation and the recognition button.
    if (code == 3) c.selectActivation = 13;
    else if (unsignedDirection) c.selectActivation = 14;
    else if (code != 7 && code != 8) c.rerunActivation = true;
    if (code != 7 && code != 8) c.recognitionCaption = kRecognition[code];
    return c;
}

}  // namespace sv
