#pragma once
// What a training set is built from, as one comparable text: two builds with equal keys read the
// same frames in the same way and give the same planes. A continued training run and recognition
// reuse a set only while its key still holds.
#include <filesystem>
#include <string>

#include "engine/compute/grey_conversion.h"
#include "engine/network/network_settings.h"

namespace sv {

// The result type, the direction range, the neighbourhood and sign switches, every reference
// object whole (kind, image size, selection, slopes, brightness rule and addition, frame and
// background paths), the folder frames are looked for in, and the weighted-sum factors when an
// object uses that rule.
std::string trainingDataKey(const NetworkSettings& net, const std::filesystem::path& projectFolder, const GreyRule& weights);

}  // namespace sv
