#pragma once
// The floor the file writers are measured against: the same bytes written by one fwrite, flushed
// and synced to the disk as the atomic writer does.
#include <cstdio>
#include <string>

#include <unistd.h>

namespace sv::bench {

inline void writeSynced(const char* path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
}

}  // namespace sv::bench
