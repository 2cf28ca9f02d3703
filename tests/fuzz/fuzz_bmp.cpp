// libFuzzer target: bytes given as a .bmp frame file.
#include "tests/fuzz/fuzz_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzFrameFile(data, size, "f.bmp");
}
