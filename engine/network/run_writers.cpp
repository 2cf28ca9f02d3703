#include "engine/network/run_writers.h"

#include "engine/network/central_sections.h"
#include "engine/network/result_maps.h"
#include "engine/network/target_images.h"

namespace sv {

TrainingResultWriters projectResultWriters(const TrainingSet& set, const NetworkSettings& net,
                                           const std::filesystem::path& folder, char sep)
{
    TrainingResultWriters w;
    const TrainingSet* s = &set;
    const NetworkSettings* n = &net;
    w.saveObjectImages = [s, n, folder, sep] { return saveIdealTargets(*s, *n, folder, sep); };
    w.saveErrorAndResultMaps = [s, n, folder](int save) { return saveErrorAndResultMaps(*s, *n, folder, save); };
    w.saveSections = [s, n, folder](int save) { return saveCentralSections(*s, *n, folder, save); };
    return w;
}

}  // namespace sv
