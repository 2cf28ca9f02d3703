// The writers over the sample project's training set, with the network's output set to the
// target plus an offset: every picture and table of a run appears under its name.
#include <string>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/network/central_sections.h"
#include "engine/network/project_reader.h"
#include "engine/network/result_maps.h"
#include "engine/network/result_tables.h"
#include "engine/network/target_images.h"
#include "engine/network/training_set.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
const fs::path kSamples = fs::path(STOKESVIEW_SOURCE_DIR) / "samples";

// Maps a result type to the plane holding its target. In the loop below, types 1, 4 and 7 read
// planes 14, 26 and 29, and type 3 takes the default 19.
int targetPlaneOf(int type)
{
    switch (type) {
    case 1: return 14;
    case 2: return 18;
    case 4: return 26;
    case 5: return 27;
    case 7: return 29;
    case 8: return 30;
    default: return 19;
    }
}

TEST(NetworkWritersOnTheSample, EveryFileOfARun)
{
    // With the variable set, the files go to that folder and stay after the test.
    const char* keep = std::getenv("SV_NETWORK_WRITERS_OUT");
    std::optional<sv::testing::TempFolder> own;
    // Created only when no folder is given, and declared outside the if so that it lives until the
    // end of the test.
    if (!keep) own.emplace("sv-network-writers-sample");
    const fs::path root = keep ? fs::path(keep) : own->path();
    for (int type : {1, 3, 4, 7}) {
        const ProjectReadOutcome read = readProjectFile(kSamples / "recognition.txp", NetworkSettings{}, 1, '.', {});
        ASSERT_TRUE(read.ok);
        NetworkSettings net = read.values;
        net.NetResultType = static_cast<std::int16_t>(type);
        net.NetDirectionRange = 2;
        auto built = buildTrainingSet(net, kSamples);
        ASSERT_TRUE(built) << built.error();
        TrainingSet set = std::move(built.value());
        const int target = targetPlaneOf(type);
        // Only pixels with a mask above 0 get an output. Type 7 takes the target unchanged; the
        // other types are shifted by 0.1, which gives the error maps something to show.
        for (TrainingObject& o : set.objects)
            for (int y = 1; y <= o.planes.height; ++y)
                for (int x = 1; x <= o.planes.width; ++x)
                    if (o.planes.at(x, y, 13) > 0)
                        o.planes.at(x, y, 20) = o.planes.at(x, y, target) + (type == 7 ? 0.0f : 0.1f);
        const fs::path folder = root / ("type" + std::to_string(type));
        // Clears files of an earlier run in a kept folder, which could otherwise satisfy the
        // existence checks below.
        fs::remove_all(folder);
        ASSERT_TRUE(saveIdealTargets(set, net, folder, '.').ok());
        ASSERT_TRUE(saveErrorAndResultMaps(set, net, folder, 1).ok());
        ASSERT_TRUE(saveCentralSections(set, net, folder, 1).ok());
        const auto names = saveResultTables(set, net, folder, '.');
        ASSERT_TRUE(names.ok());
        // The checks ask for files of objects 1 to 3, so the sample project must supply three
        // reference objects.
        for (int n = 1; n <= 3; ++n) {
            const int kind = net.reference(n).ObjectSelectionKind;
            EXPECT_TRUE(fs::exists(folder / fs::u8path("000 объект №" + std::to_string(n) + ".bmp"))) << type;
            EXPECT_TRUE(fs::exists(folder / fs::u8path(errorMapName(1, kind, n)))) << type;
            EXPECT_TRUE(fs::exists(folder / fs::u8path(resultMapName(1, type, n)))) << type;
            // For type 7 no central section is asked for.
            if (type != 7) { EXPECT_TRUE(fs::exists(folder / fs::u8path(centralSectionName(1, type, n)))) << type; }
            EXPECT_TRUE(fs::exists(folder / fs::u8path(resultTableName(type, n)))) << type;
        }
        EXPECT_EQ(names->size(), 3u);
        if (!keep) fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace sv
