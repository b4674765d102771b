// Advice for large buffers that are about to be filled front to back: huge
// pages take one fault for 2 MiB instead of 512, where the kernel offers them
// on request (transparent huge pages in "madvise" mode).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace qv::component {

inline void adviseHugePages(void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    if (bytes < 4 * kHuge) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace qv::component
