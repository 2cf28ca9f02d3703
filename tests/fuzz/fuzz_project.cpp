// libFuzzer target: bytes given as a recognition project file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/network/project_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sv::NetworkSettings start;
    const sv::ProjectReadOutcome out =
        sv::readProjectText(text, "f.txp", start, 1, '.', [](const sv::ProjectMessage&) {});
    return out.ok ? 0 : 0;
}
