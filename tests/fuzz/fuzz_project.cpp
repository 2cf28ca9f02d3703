// libFuzzer target: bytes given as a recognition project file, read as a project is loaded and as a
// training run re-reads its annealing settings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/network/project_reader.h"
#include "engine/network/trainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sv::NetworkSettings start;
    const sv::ProjectReadOutcome out =
        sv::readProjectText(text, "f.txp", start, 1, '.', [](const sv::ProjectMessage&) {});
    // The annealing block as a running training re-reads it.
    sv::NetworkSettings net;
    float startTemperature = 6.0f;
    sv::rereadAnnealingSettings(text, net, startTemperature, false, true);
    return out.ok ? 0 : 0;
}
