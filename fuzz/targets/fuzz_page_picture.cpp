// What a page may show as a picture: the input as a data: address (with and
// without its "data:" prefix, under several limits) and as a path named by a
// page, against a folder holding one picture, a fifo, a link to a device, a
// link leading out, and a file beside the folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/page_picture_source.h"
#include "targets/scratch_folder.h"

namespace {

constexpr std::string_view kInside = "INSIDE";

const std::string& pictureFolder() {
    static const std::string folder = [] {
        const std::string& scratch = qv::fuzz::scratchFolder();
        const std::string inside = scratch + "Quorvane";
        std::filesystem::create_directories(inside + "/data/folder");
        qv::fuzz::writeFile(inside + "/data/pic.png", kInside);
        qv::fuzz::writeFile(scratch + "outside.png", "OUTSIDE");
        std::error_code ignored;
        std::filesystem::create_symlink(scratch + "outside.png", inside + "/data/out.png", ignored);
        std::filesystem::create_symlink("/dev/zero", inside + "/data/zero.png", ignored);
        ::mkfifo((inside + "/data/pipe.png").c_str(), 0600);
        return inside;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    for (const std::size_t limit : {std::size_t{0}, size / 2, size, std::size_t{4} << 20}) {
        for (const std::string& address : {std::string(input), "data:" + std::string(input)}) {
            const auto bytes = qv::dataAddressBytes(address, limit);
            if (bytes && address.size() > limit) __builtin_trap();          // the bound was not kept
            if (bytes && bytes->size() > address.size()) __builtin_trap();  // decoding never grows
        }
    }

    // Only the one regular file inside the folder may ever be read; the fifo
    // must not stall the run (libFuzzer's -timeout reports a hang).
    const auto bytes = qv::pictureFileBytes(input, pictureFolder(), 64);
    if (bytes && *bytes != kInside) __builtin_trap();
    return 0;
}
