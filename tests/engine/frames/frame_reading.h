#pragma once
// Reading a frame file's bytes as the program reads a frame: parsed, then its pixels read into a
// slot of a fresh object of its size.
#include <gtest/gtest.h>

#include <string>

#include "engine/frames/frame_file.h"
#include "frame_builders.h"

namespace svtest {

// The object holds the frame in `slot`; where the file is not read, the test has failed and the
// slot is empty.
inline sv::ImageObject readFresh(const Bytes& bytes, const std::string& name, int slot = 1)
{
    sv::ImageObject o;
    const sv::ByteReader f(bytes);
    auto p = sv::parseFrame(f, name);
    EXPECT_TRUE(p.ok()) << p.error();
    if (!p) return o;
    o.frames.reset(p->width, p->height, p->format);
    auto r = sv::readFramePixels(f, *p, name, o, slot, false);
    EXPECT_TRUE(r.ok()) << r.error();
    return o;
}

}  // namespace svtest
