#pragma once
// How many chunks the network's passes cut a set of pixels into.
#include <cstddef>

#include "engine/core/parallel.h"

namespace sv {

// Small sets stay on the calling thread; larger ones get `perThread` chunks per thread, more than
// one where the cost of a pixel varies, so that a thread that finishes early takes another chunk.
inline std::size_t networkChunks(std::size_t pixels, std::size_t perThread = 1)
{
    return pixels < 4096 ? 1 : threadCount() * perThread;
}

}  // namespace sv
