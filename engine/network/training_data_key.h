#pragma once
// What a training set is built from, as one comparable text: two builds with equal keys read the
// same frames in the same way and give the same planes. A continued training run and recognition
// reuse a set only while its key still holds.
#include <filesystem>
#include <string>

#include "engine/network/network_settings.h"

namespace sv {

// The result type, the direction range, the neighbourhood and sign switches, every reference
// object whole (kind, image size, selection, slopes, brightness rule and addition, frame and
// background paths, the weighted-sum factors of an object that uses that rule) and the folder
// frames are looked for in.
std::string trainingDataKey(const NetworkSettings& net, const std::filesystem::path& projectFolder);

}  // namespace sv
