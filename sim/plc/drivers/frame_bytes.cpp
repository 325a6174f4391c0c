/*
 * Implements the byte helpers the drivers share: hex text, the low byte of a sum, the Modbus CRC,
 * big-endian 16-bit fields, packed bits, byte-order swaps and framing between a start and an end
 * byte. None of the functions keeps state. Drivers build frames by appending to a Frame they own,
 * and they feed reply bytes to CollectFrame one at a time.
 */
#include "sim/plc/drivers/frame_bytes.h"

#include "sim/plc/modbus_crc.h"
#include "platform/text/hex_digits.h"

namespace qv::sim::plc {

std::uint8_t HexDigit(int v) { return static_cast<std::uint8_t>(hexDigitChar(static_cast<unsigned>(v))); }

int HexValue(std::uint8_t c) { return upperHexDigitValue(static_cast<char>(c)); }

void PutHex(Frame& f, std::uint32_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i)
        f.push_back(HexDigit(static_cast<int>(value >> (4 * i))));
}

// On a character that is not hex, `out` keeps the bytes decoded before it; on an odd length it is
// left as it was.
bool DecodeHex(std::span<const std::uint8_t> text, std::vector<std::uint8_t>& out)
{
    if (text.size() % 2)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return true;
}

std::uint8_t Sum8(std::span<const std::uint8_t> bytes)
{
    unsigned s = 0;
    for (auto c : bytes)
        s += c;
    return static_cast<std::uint8_t>(s);
}

void PutCrc(Frame& f)
{
    const auto crc = ModbusCrc16(f);
    f.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    f.push_back(static_cast<std::uint8_t>(crc >> 8));
}

void Put16(Frame& f, std::uint32_t v)
{
    f.push_back(static_cast<std::uint8_t>(v >> 8));
    f.push_back(static_cast<std::uint8_t>(v));
}

void PutText(Frame& f, std::string_view s) { f.insert(f.end(), s.begin(), s.end()); }

std::size_t BitBytes(int count) { return static_cast<std::size_t>((count + 7) / 8); }

// Only data[0] is read and `bit` is taken modulo 8, so bit 11 reads bit 3.
bool BitOf(std::span<const std::uint8_t> data, int bit) { return !data.empty() && ((data[0] >> (bit & 7)) & 1); }

std::vector<std::uint8_t> SwapValues(std::span<const std::uint8_t> in, std::size_t width)
{
    std::vector<std::uint8_t> out(in.size());
    // Width 2 turns 12 34 56 78 into 34 12 78 56; trailing bytes that fill no whole value stay
    // zero.
    for (std::size_t v = 0; v + width <= in.size(); v += width)
        for (std::size_t i = 0; i < width; ++i)
            out[v + i] = in[v + width - 1 - i];
    return out;
}

// A start byte restarts the frame even in the middle of one, and bytes before any start are
// ignored.
bool CollectFrame(std::vector<std::uint8_t>& f, std::uint8_t b, std::uint8_t start, std::uint8_t end, std::size_t max)
{
    if (b == start) {
        f.assign(1, b);
        return false;
    }
    if (f.empty())
        return false;
    f.push_back(b);
    if (f.size() > max) {
        f.clear();
        return false;
    }
    return b == end;
}

} // namespace qv::sim::plc
