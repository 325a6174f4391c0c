#pragma once
// The project's 8051 user code ("MC8051\MC8051.hex") and the block the image carries.
#include "compiler/hex/intel_hex.h"
#include "platform/report/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qv::compile {

// The code, or none when the file is missing or holds fewer than 4 bytes of code.
struct UserCode {
    int length = 0;                                   // E, a multiple of 4; 0 when none
    std::unique_ptr<hex::CodeImage> image;            // null when none

    bool present() const { return image != nullptr; }
};

// A failure (GBK, naming the file) when it or its folder is a link, pipe or the like, it
// cannot be read, or it is no valid HEX file.
Result<UserCode> loadUserCode(const std::filesystem::path& projectFolder);

// The 12-byte head {1, 12, (E + 4) & ~3} (the length field the download's chain carries
// too) followed by all E code bytes.
std::vector<std::uint8_t> userCodeBlock(const hex::CodeImage& image, int length);

} // namespace qv::compile
