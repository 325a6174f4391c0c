// The user's 8051 code as Intel HEX text.
#include "compiler/hex/intel_hex.h"
#include "fuzz/fuzz_target.h"

#include <memory>
#include <string>

namespace qv::fuzz {

void RunOne(const std::uint8_t* data, std::size_t size)
{
    auto image = std::make_unique<hex::CodeImage>();
    const Result<int> length = hex::ReadIntelHex(asText(data, size), *image);
    require(length || !length.Message().empty(), "a refused HEX file gives no reason");
}

} // namespace qv::fuzz
