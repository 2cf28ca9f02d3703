// Computes one 2048 × 2048 six-frame 24-bit object the way the program does (question search,
// alignment check, fill, second fill with an addition) so that its peak memory can be measured,
// e.g. with /usr/bin/time -v. Prints the frame and table sizes and the fill's results.
#include <cstdio>

#include "engine/model/image_object.h"
#include "engine/compute/object_fill.h"

int main()
{
    sv::ImageObject o;
    const int n = 2048;
    o.ObjectWidth = o.ObjectHeight = n;
    o.ObjectFrameCount = 6;
    o.frames.reset(n, n, sv::FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    for (int k = 1; k <= 6; ++k) {
        auto& p = o.frames.slot8(k);
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * (k + 3) / 7) % 251);
    }
    float deficit = 0;
    sv::FillHooks hooks;
    hooks.askGreyRule = [&](const sv::ColourPixel&) { o.ObjectBrightnessRule = 4; };
    sv::ЗаполнениеМассива(o, deficit, hooks);
    o.ObjectBrightnessAddition = deficit;
    sv::fillObjectTable(o, deficit);
    std::printf("frames %zu bytes, table %zu bytes, largest deficit %g, above one %d\n", o.frames.bytesUsed(),
                o.table.planes.size() * o.table.planes[0].size() * sizeof(float), static_cast<double>(deficit),
                o.ObjectDopAboveOneCount);
    return 0;
}
