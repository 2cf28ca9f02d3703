/*
 * Ties a training run to its files from both ends: it supplies the callbacks that write them and
 * recognises their names afterwards. writtenByTrainingRun rebuilds the expected names with the
 * same naming functions the writers use, so a changed name is followed here without a second list.
 * Pictures are compared with their save number removed, other files by their whole name.
 */
#include "engine/network/run_writers.h"

#include <cctype>
#include <optional>

#include "engine/network/central_sections.h"
#include "engine/network/network_image.h"
#include "engine/network/result_maps.h"
#include "engine/network/result_tables.h"
#include "engine/network/result_types.h"
#include "engine/network/target_images.h"

namespace sv {

TrainingResultWriters projectResultWriters(const TrainingSet& set, const NetworkSettings& net,
                                           const std::filesystem::path& folder, char sep)
{
    TrainingResultWriters w;
    // Captured as pointers so the callbacks see the live set and settings; folder and separator
    // are copied and may go away.
    const TrainingSet* s = &set;
    const NetworkSettings* n = &net;
    w.saveObjectImages = [s, n, folder, sep] { return saveIdealTargets(*s, *n, folder, sep); };
    w.saveErrorAndResultMaps = [s, n, folder](int save) { return saveErrorAndResultMaps(*s, *n, folder, save); };
    w.saveSections = [s, n, folder](int save) { return saveCentralSections(*s, *n, folder, save); };
    return w;
}

namespace {

// The name without the number of the save it begins with ("001 карта объекта №1.bmp" gives
// " карта объекта №1.bmp"); nothing when it begins with no save's number as the pictures write it.
std::optional<std::string> afterSaveNumber(const std::string& name)
{
    std::size_t end = !name.empty() && name[0] == '-' ? 1 : 0;
    const std::size_t first = end;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    // At most nine digits are accepted, so the value fits a 32-bit int and std::stoi cannot throw.
    if (end == first || end - first > 9) return std::nullopt;
    const int number = std::stoi(name.substr(first, end - first));
    // Writing the number back refuses other spellings: "0001" reads as 1, which is written "001",
    // so it is no match.
    if (saveNumberText(first == 1 ? -number : number) != name.substr(0, end)) return std::nullopt;
    return name.substr(end);
}

}  // namespace

bool writtenByTrainingRun(const std::string& name, const NetworkSettings& net, int objects)
{
    for (const char* record : {kWeightsFileName, kConvergenceFileName, kProgressFileName, kSaveLogFileName})
        if (name == record) return true;
    const int type = net.NetResultType;
    const std::optional<std::string> numbered = afterSaveNumber(name);
    // A picture's name after the number of its save, as save 0 would write it.
    const auto sameAfterNumber = [&](const std::string& picture) {
        return numbered && !picture.empty() && afterSaveNumber(picture) == numbered;
    };
    for (int n = 1; n <= objects; ++n) {
        if (name == idealTargetPictureName(n) || name == resultTableName(type, n)) return true;
        for (const IdealTargetTable& t : idealTargetTables(type, n))
            if (name == t.name) return true;
        // Must be chosen just as saveErrorAndResultMaps does, or the error map's name would differ
        // and go unrecognised.
        const int kind = n <= kMaxReferenceObjects ? net.reference(n).ObjectSelectionKind : 0;
        if (sameAfterNumber(errorMapName(0, kind, n)) || sameAfterNumber(resultMapName(0, type, n))) return true;
        if (resultTypeInfo(type).centralSection && sameAfterNumber(centralSectionName(0, type, n))) return true;
    }
    return false;
}

}  // namespace sv
