/*
 * Implements the bank's checked accesses. Every read and write first tests the width and the whole
 * range, then moves the bytes one at a time as relaxed atomics, low byte first. Typed access looks
 * up width and signedness by type code and goes through read and write. The range, clear, copy and
 * snapshot loops also touch each byte on its own, so a multi-byte value read while another thread
 * writes it may mix old and new bytes.
 */
#include "model/vars/var_bank.h"

#include "model/vars/var_types.h"

namespace qv {

namespace {
constexpr bool isAccessWidth(int width) { return width == 1 || width == 2 || width == 4 || width == 8; }
constexpr auto kRelaxed = std::memory_order_relaxed;
} // namespace

std::optional<std::uint64_t> VarBank::read(std::int64_t address, int width) const
{
    if (!isAccessWidth(width) || !isValidVarRange(address, width))
        return std::nullopt;
    std::uint64_t value = 0;
    // The walk runs from the highest byte down, so the lowest address lands in the lowest bits:
    // bytes 0x34 at address and 0x12 at address+1 give 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes_[static_cast<std::size_t>(address + i)].load(kRelaxed);
    return value;
}

bool VarBank::write(std::int64_t address, int width, std::uint64_t value)
{
    if (!isAccessWidth(width) || !isValidVarRange(address, width))
        return false;
    // Each turn stores the low byte and shifts right, so bits above width*8 are dropped.
    for (int i = 0; i < width; ++i, value >>= 8)
        bytes_[static_cast<std::size_t>(address + i)].store(static_cast<std::uint8_t>(value), kRelaxed);
    return true;
}

std::optional<std::uint8_t> VarBank::readByte(std::int64_t address) const
{
    const auto v = read(address, 1);
    return v ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*v)) : std::nullopt;
}

bool VarBank::writeByte(std::int64_t address, std::uint8_t value) { return write(address, 1, value); }

std::optional<std::int64_t> VarBank::readTyped(std::int64_t address, int typeCode) const
{
    const HmiVarType* type = hmiVarTypeByCode(typeCode);
    if (!type)
        return std::nullopt;
    const auto raw = read(address, type->width);
    if (!raw)
        return std::nullopt;
    const int bits = type->width * 8;
    std::int64_t value = static_cast<std::int64_t>(*raw);
    // This is sign extension: for a 1-byte signed type, a raw 0xFF has bit 7 set, so the value
    // becomes 255 - 256 = -1.
    if (type->isSigned && (*raw >> (bits - 1)) != 0)
        value -= std::int64_t{1} << bits;
    return value;
}

bool VarBank::writeTyped(std::int64_t address, int typeCode, std::int64_t value)
{
    const HmiVarType* type = hmiVarTypeByCode(typeCode);
    // An unknown code gives false without writing anything. A negative value is stored as the low
    // bytes of its two's complement.
    return type && write(address, type->width, static_cast<std::uint64_t>(value));
}

bool VarBank::readBytes(std::int64_t address, std::span<std::uint8_t> out) const
{
    // An empty span succeeds at any address, even one outside the bank, because isValidVarRange
    // would reject a width of 0.
    if (out.empty())
        return true;
    if (!isValidVarRange(address, static_cast<std::int64_t>(out.size())))
        return false;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = bytes_[static_cast<std::size_t>(address) + i].load(kRelaxed);
    return true;
}

bool VarBank::writeBytes(std::int64_t address, std::span<const std::uint8_t> in)
{
    if (in.empty())
        return true;
    if (!isValidVarRange(address, static_cast<std::int64_t>(in.size())))
        return false;
    for (std::size_t i = 0; i < in.size(); ++i)
        bytes_[static_cast<std::size_t>(address) + i].store(in[i], kRelaxed);
    return true;
}

void VarBank::clear()
{
    for (auto& b : bytes_)
        b.store(0, kRelaxed);
}

void VarBank::copyFrom(const VarBank& other)
{
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        bytes_[i].store(other.bytes_[i].load(kRelaxed), kRelaxed);
}

std::vector<std::uint8_t> VarBank::snapshot() const
{
    std::vector<std::uint8_t> out(bytes_.size());
    (void)readBytes(0, out); // the whole bank, always inside it
    return out;
}

} // namespace qv
