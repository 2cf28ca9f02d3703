#include "frame_writers.h"

#include <algorithm>
#include <string_view>

#include "engine/core/text_file.h"

namespace samplegen {

namespace {

void put16(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
std::uint8_t byte(std::uint16_t v) { return static_cast<std::uint8_t>(std::min<std::uint16_t>(v, 255)); }

// Written as the program writes its files: under a temporary name renamed over the target, so a
// failed write leaves no half a file; its words name the target, and a folder it made for a file
// it could not write is taken back.
bool writeAtomically(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes, std::string& err)
{
    const sv::Result<void> written = sv::writeFileAtomically(
        p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written) err = written.error();
    return static_cast<bool>(written);
}

// Windows bitmap: 14-byte file header, 40-byte info header, optional 256-entry palette (4 bytes
// each), rows bottom-up padded to 4 bytes.
bool writeBmp(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, int bits,
              std::string& err)
{
    const std::uint32_t rowBytes = static_cast<std::uint32_t>(w) * (bits / 8);
    const std::uint32_t stride = (rowBytes + 3) / 4 * 4;
    const std::uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0;
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> b;
    b.reserve(offset + imageSize);
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + imageSize);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(w));
    put32(b, static_cast<std::uint32_t>(h));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(bits));
    put32(b, 0);  // no compression
    put32(b, imageSize);
    put32(b, 3780);  // 96 dpi
    put32(b, 3780);
    put32(b, bits == 8 ? 256 : 0);
    put32(b, 0);
    if (bits == 8)
        for (int i = 0; i < 256; ++i) {
            const auto g = static_cast<std::uint8_t>(i);
            b.insert(b.end(), {g, g, g, 0});
        }
    for (int row = h - 1; row >= 0; --row) {
        const std::size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            const std::uint8_t g = byte(v[static_cast<std::size_t>(row) * w + x]);
            if (bits == 8)
                b.push_back(g);
            else
                b.insert(b.end(), {g, g, g});
        }
        while (b.size() - start < stride) b.push_back(0);
    }
    return writeAtomically(p, b, err);
}

}  // namespace

bool writeBmp8(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, std::string& err)
{
    return writeBmp(p, w, h, v, 8, err);
}

bool writeBmp24(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, std::string& err)
{
    return writeBmp(p, w, h, v, 24, err);
}

// Targa type 2 (uncompressed true colour), 24 bits, no identification field, no colour map,
// origin at the lower left: rows stored from the bottom up, pixels blue, green, red.
bool writeTga24(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, std::string& err)
{
    std::vector<std::uint8_t> b;
    b.reserve(18 + static_cast<std::size_t>(w) * h * 3);
    b.push_back(0);  // identification length
    b.push_back(0);  // no colour map
    b.push_back(2);  // uncompressed true colour
    put16(b, 0);
    put16(b, 0);
    b.push_back(0);
    put16(b, 0);  // X origin
    put16(b, 0);  // Y origin
    put16(b, static_cast<std::uint32_t>(w));
    put16(b, static_cast<std::uint32_t>(h));
    b.push_back(24);
    b.push_back(0);  // descriptor: bottom-up, left to right
    for (int row = h - 1; row >= 0; --row)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t g = byte(v[static_cast<std::size_t>(row) * w + x]);
            b.insert(b.end(), {g, g, g});
        }
    return writeAtomically(p, b, err);
}

// ST-6 camera frame: a 2048-byte text header whose lines end in line feed then carriage return
// and whose last line is "End", then 16-bit little-endian values row by row from the top.
bool writeSt6(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, std::string& err)
{
    std::string header;
    auto line = [&](const std::string& s) {
        header += s;
        header += "\n\r";
    };
    line("ST-6 Image");
    line("File_version = 3");
    line("Data_version = 1");
    line("Exposure = 100");
    line("Focal_length = 50.000");
    line("Aperture = 4.0000");
    line("Response_factor = 1.000");
    line("Note = synthetic polarization frame");
    line("Background = 0");
    line("Range = 65535");
    line("Width = " + std::to_string(w));
    line("Height = " + std::to_string(h));
    line("Date = 01/01/2000");
    line("Time = 12:00:00");
    line("Exposure_state = 0");
    line("Temperature = -10.0");
    line("Number_exposures = 1");
    line("Each_exposure = 100");
    line("History = generated");
    line("Observer = samplegen");
    line("X_pixel_size = 0.0230");
    line("Y_pixel_size = 0.0270");
    line("Pedestal = 0");
    line("E_gain = 2.3");
    line("User_1 = ");
    line("User_2 = ");
    line("User_3 = ");
    line("User_4 = ");
    line("Filter = None");
    line("Readout_mode = 1");
    line("End");
    if (header.size() > 2048) {
        err = "ST-6 header too long";
        return false;
    }
    std::vector<std::uint8_t> b(header.begin(), header.end());
    b.resize(2048, 0);
    b.reserve(2048 + v.size() * 2);
    for (std::uint16_t x : v) put16(b, x);
    return writeAtomically(p, b, err);
}

}  // namespace samplegen
