// libFuzzer target: bytes given as a weights file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/network/weights_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sv::Result<sv::WeightSet> w = sv::readWeightsText(text, sv::WeightSet{});
    return w.ok() ? 0 : 0;
}
