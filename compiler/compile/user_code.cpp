#include "compiler/compile/user_code.h"

#include "compiler/compile/compile_texts.h"
#include "compiler/image/le_bytes.h"
#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

#include <algorithm>

#include <fcntl.h>

namespace qv::compile {
namespace {

// The 64 KiB code space written one byte a record is under 1 MiB of HEX text.
constexpr std::uint64_t kMaxUserCodeHexBytes = 4u << 20;

} // namespace

Result<UserCode> loadUserCode(const std::filesystem::path& projectFolder)
{
    const auto path = resolveStoredPath(projectFolder, "\\MC8051\\MC8051.hex");
    if (!path)
        return UserCode{};
    // Put on the panel: never read through a link or from a pipe; a refused file stops the
    // compile or download and is named.
    std::string refusal;
    const ConfinedFolder folder(projectFolder, [&refusal](const std::string& gbk) { refusal = gbk; });
    const UniqueFd fd = folder.openFile(*path, O_RDONLY);
    if (!fd) {
        if (!refusal.empty())
            return Failure{refusal};
        return UserCode{}; // missing, or a folder of that name
    }
    std::string text;
    if (Result<void> read = readWholeDescriptor(fd.get(), *path, text, kMaxUserCodeHexBytes); !read) {
        const std::string& why = read.Message();
        return Failure{compile::text::kCannotReadUserCode + why + ")"};
    }
    auto image = std::make_unique<hex::CodeImage>();
    const Result<int> length = hex::ReadIntelHex(text, *image);
    if (!length)
        return Failure{length.Message()};
    if (length.Value() < 4)
        return UserCode{};
    UserCode code;
    code.length = length.Value();
    code.image = std::move(image);
    return code;
}

std::vector<std::uint8_t> userCodeBlock(const hex::CodeImage& image, int length)
{
    const auto e = static_cast<std::uint32_t>(length);
    // E can pass the 64 KiB image by up to 4 bytes (the reader's +1 rule); those bytes are
    // unwritten code space, 0xFF like every other gap.
    std::vector<std::uint8_t> block(12 + e, 0xFF);
    image::putU32(block, 0, 1);
    image::putU32(block, 4, 12);
    image::putU32(block, 8, (e + 4) & ~3u);
    std::copy_n(image.begin(), std::min<std::size_t>(e, image.size()), block.begin() + 12);
    return block;
}

} // namespace qv::compile
