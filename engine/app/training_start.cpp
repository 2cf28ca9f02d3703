/*
 * Prepares network settings for a training run and words the question about which selections to
 * use. A project is read over base settings; if the read succeeds, its activation kind, direction
 * range and temperature are settled by the same choices and text round trip as in the network
 * window. The two question overloads gather selections from the open objects or from a project's
 * references and share one formatter.
 */
#include "engine/app/training_start.h"

#include "engine/app/session.h"
#include "engine/core/number_format.h"
#include "engine/network/activation_plot.h"
#include "engine/network/result_types.h"
#include "engine/network/step_fields.h"
#include "engine/network/training_project.h"
#include "engine/result/selection_in_force.h"

#include <cmath>
#include <vector>

namespace sv {

namespace {

// One block per selection of an ellipse or a rectangle, object n at index n - 1, then the question.
std::string selectionQuestion(const std::vector<const SelectionGeometry*>& objects, char sep)
{
    const auto f = [sep](float v) { return formatFixedPattern(v, 3, sep); };
    std::string text;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const SelectionGeometry& o = *objects[i];
        // Kinds without a block still use up their number: if object 1 is a point and object 2 an
        // ellipse, the text starts with "2)".
        const std::string num = std::to_string(i + 1);
        switch (o.ObjectSelectionKind) {
        case SelectionEllipse: {
            // The foci of a vertical ellipse share X and differ in Y; otherwise they share Y and
            // differ in X. The second focus therefore borrows one coordinate from the first.
            const float x2 = o.ObjectEllipseVertical ? o.ObjectEllipseFocusX : o.ObjectEllipseRightFocusX;
            const float y2 = o.ObjectEllipseVertical ? o.ObjectEllipseLowerFocusY : o.ObjectEllipseFocusY;
            text += num + ") Значения параметров выделения на изображении сферы - объекта № " + num + ":\r\n" +
                    "Фокусы эллипса (" + f(o.ObjectEllipseFocusX) + "; " + f(o.ObjectEllipseFocusY) + ")-(" + f(x2) +
                    "; " + f(y2) + ")\r\n" + "Половина большой оси " + f(o.ObjectEllipseRadius) + "\r\n";
            break;
        }
        case SelectionRectangle:
        case SelectionVerticalCylinder:
        case SelectionHorizontalCylinder: {
            // Indexed by the distance from SelectionRectangle, so the order here must follow the
            // enum values of the three kinds.
            static const char* const kWhat[] = {"плоскости", "вертикального цилиндра", "горизонтального цилиндра"};
            text += num + ") Габариты выделения на изображении " + kWhat[o.ObjectSelectionKind - SelectionRectangle] +
                    " - объекта № " + num + " (" + std::to_string(o.ObjectPointX) + "; " + std::to_string(o.ObjectPointY) +
                    ")-(" + std::to_string(o.ObjectCornerX) + "; " + std::to_string(o.ObjectCornerY) + ")\r\n";
            break;
        }
        default: break;
        }
    }
    return text + "Загрузить координаты прошлого выделения на изображении (из файла проекта)?\r\n"
                  "При отказе сохранятся координаты текущего выделения.";
}

}  // namespace

std::string selectionQuestionText(const Session& session)
{
    // The selections «Нет» keeps: a sphere whose boundary is not fitted, and the rectangle tool
    // before its rectangle is drawn, have none to name (the project refuses them).
    std::vector<SelectionGeometry> kept;
    for (int n = 1; n <= session.ObjectCount; ++n) {
        const ImageObject& o = session.object(n);
        // A copy is stored, so marking it as a point below leaves the session's object unchanged.
        kept.push_back(o);
        if (sphereUnfitted(o) || rectangleUndrawn(o))
            kept.back().ObjectSelectionKind = SelectionPoint;
    }
    // Pointers are taken only once kept is full, since a later push_back could move its elements
    // and leave them dangling.
    std::vector<const SelectionGeometry*> objects;
    for (const SelectionGeometry& g : kept) objects.push_back(&g);
    return selectionQuestion(objects, session.DecimalSeparator);
}

std::string selectionQuestionText(const NetworkSettings& project, char decimalSeparator)
{
    std::vector<const SelectionGeometry*> objects;
    for (int n = 1; n <= project.ReferenceObjectCount && n <= kMaxReferenceObjects; ++n) objects.push_back(&project.reference(n));
    return selectionQuestion(objects, decimalSeparator);
}

void fitActivationKindToResultType(NetworkSettings& net)
{
    switch (net.NetResultType) {
    case 4:
    case 5:
        if (net.NetActivationKind == 2 && !net.NetNonNegative) net.NetActivationKind = 8;
        else if (net.NetActivationKind == 8 && net.NetNonNegative) net.NetActivationKind = 2;
        break;
    case 6:
    case 9:
    case 10:
    case 11:
        // NetNonNegative plays no part for these types: 2 becomes 8 even when it is set.
        if (net.NetActivationKind == 2) net.NetActivationKind = 8;
        break;
    default: break;
    }
}

int activationSwitchOf(int kind)
{
    switch (kind) {
    case 0: case 3: return 12;
    case 1: case 4: return 13;
    case 2: case 5: case 8: return 14;
    case 6: case 7: case 9: return 16;
    default: return 0;
    }
}

std::string temperatureFieldText(double t, char sep)
{
    return t == std::floor(t) ? formatFixedPattern(t, 0, sep) : formatFixedAsSingle(t, 2, sep);
}

void settleLoadedNetworkSettings(NetworkSettings& net, char sep)
{
    // Kinds 2 and 8 both lead to switch 14, so the swap made here lasts only if chooseActivation
    // below returns a negative code; otherwise that code replaces it.
    fitActivationKindToResultType(net);
    const int type = net.NetResultType;
    // The result type's switch forces its range; a type whose range the user chooses shows the
    // project's one, when it is one of the three.
    if (isKnownResultType(type)) {
        // Types up to 3 keep a range of 0 to 2. A range of 7 there, or any range under a higher
        // known type, gives way to the forced one unless that is negative.
        const bool shown = type <= 3 && net.NetDirectionRange >= 0 && net.NetDirectionRange <= 2;
        if (const int forced = resultTypeInfo(type).forcedRange; forced >= 0 && !shown)
            net.NetDirectionRange = static_cast<std::int16_t>(forced);
    }
    // The activation switch of the kind's family stores its member for the result type.
    if (const int option = activationSwitchOf(net.NetActivationKind); option != 0)
        if (const ActivationChoice c = chooseActivation(option, type, net.NetNonNegative); c.code >= 0)
            net.NetActivationKind = static_cast<std::int16_t>(c.code);
    // The temperature is written and read back with the same separator, so it ends up only as
    // precise as its text; text that cannot be read leaves it unchanged.
    if (const auto t = readDegreeField(temperatureFieldText(net.NetTemperature, sep), sep)) net.NetTemperature = *t;
}

NetworkSettings freshNetworkWindowSettings()
{
    NetworkSettings net;
    net.NetResultType = 1;
    net.NetDirectionRange = static_cast<std::int16_t>(resultTypeInfo(1).forcedRange);
    net.NetActivationKind = static_cast<std::int16_t>(chooseActivation(activationSwitchOf(2), 1, net.NetNonNegative).code);
    net.NetRegularizationType = 2;
    return net;
}

NetworkSettings projectOpenBase(const NetworkSettings& fresh, const NetworkSettings& held)
{
    // A field added to NetworkSettings comes from fresh unless it is also copied below. Copying a
    // value that a project sets would carry it from one project into the next.
    NetworkSettings base = fresh;
    base.NetIteration = held.NetIteration;
    base.NetTrainingRunning = held.NetTrainingRunning;
    base.AzimuthWeightSwitch = held.AzimuthWeightSwitch;
    base.NetFieldsUnfilled = held.NetFieldsUnfilled;
    base.NetSettingsChanged = held.NetSettingsChanged;
    return base;
}

ProjectReadOutcome loadTrainingProject(const std::filesystem::path& path, const NetworkSettings& start, float& startTemperature,
                                       char sep, const ProjectReporter& report, std::string* bytes)
{
    ProjectReadOutcome read = readProjectForTraining(path, start, startTemperature, sep, report, bytes);
    // Settling changes only read.values, not startTemperature; a failed read is returned
    // unsettled.
    if (read.ok) settleLoadedNetworkSettings(read.values, sep);
    return read;
}

}  // namespace sv
