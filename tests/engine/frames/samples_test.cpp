// The sample frame sets shipped with the sources are read and their siblings found by name.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/frames/frame_file.h"
#include "engine/app/frame_load.h"
#include "engine/frames/sibling_search.h"

using namespace sv;

namespace {

// Loads the 0° frame of each sample set into a session reset for that set, checks its size and
// depth, and lets the sibling vote pick the other three from the file names. The proposed files
// are then loaded through the same call, so a set passes only when reading, vote and loading
// agree.
const std::filesystem::path kSamples = std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples";

struct SampleSet {
    const char* folder;
    const char* stem;
    const char* suffix;
    int width, height, depth;
};

}  // namespace

TEST(SampleFrames, ReadAndProposeTheirSiblings)
{
    const SampleSet sets[] = {
        {"sphere-bmp8", "sphere", ".bmp", 160, 120, 8},
        {"cylinder-bmp24", "vcylinder", ".bmp", 120, 90, 24},
        {"plane-st6", "plane", ".f1", 64, 48, 16},
    };
    for (const SampleSet& set : sets) {
        SCOPED_TRACE(set.folder);
        const auto folder = kSamples / set.folder;
        // GTEST_SKIP returns from the test body, so a missing folder also ends the run for the
        // sets after it.
        if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no sample folder " << folder;
        Session s;
        s.resetToStartup();
        std::vector<std::string> names;
        for (int angle : {0, 45, 90, 135}) names.push_back(std::string(set.stem) + "_" + std::to_string(angle) + "_pol" + set.suffix);
        // Load the 0° frame, then let the vote propose the others.
        const auto first = loadFrameIntoActiveSlot(s, s.CurrentObject, folder / names[0], false, {});
        ASSERT_TRUE(first.loaded) << first.error;
        EXPECT_EQ(s.current().ObjectWidth, set.width);
        EXPECT_EQ(s.current().ObjectHeight, set.height);
        EXPECT_EQ(s.current().ObjectBitsPerPixel, set.depth);
        // The 0° frame is entry 0 of the table and already loaded, so the vote is expected to
        // propose an empty name for it.
        std::vector<SiblingEntry> table{{names[0], siblingBaseName(names[0])}};
        for (auto& c : collectSiblingCandidates(folder, names, names[0], set.width, set.height)) table.push_back(c);
        const auto proposals = decideSiblings(table, 1);
        EXPECT_EQ(proposals[0], "");
        EXPECT_EQ(proposals[1], names[1]);
        EXPECT_EQ(proposals[2], names[2]);
        EXPECT_EQ(proposals[3], names[3]);
        // The first load passes no hooks, so only the next three can count; one call is expected
        // for the three together, not one a file.
        int starts = 0;
        FrameLoadHooks hooks{[&](Session&) { ++starts; }};
        for (int k = 1; k <= 3; ++k) {
            const auto out = loadFrameIntoActiveSlot(s, s.CurrentObject, folder / proposals[static_cast<std::size_t>(k)], false, hooks);
            ASSERT_TRUE(out.loaded) << out.error;
        }
        EXPECT_EQ(starts, 1);
        EXPECT_TRUE(s.current().framesOneToFourLoaded());
    }
}
