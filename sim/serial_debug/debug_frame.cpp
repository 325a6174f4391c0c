/*
 * Builds the serial debugging dialog's frames, formats bytes as hex text and packs colours to
 * RGB565. The header, command, device, address and length bytes go first, then the value bytes for
 * a write only, then a 16-bit sum of all of them.
 */
#include "sim/serial_debug/debug_frame.h"

#include "platform/text/hex_digits.h"

#include <fmt/format.h>

namespace qv::sim {

int DebugValueLength(int typeCode)
{
    if (typeCode == 0 || typeCode == 1)
        return 1;
    if (typeCode == 2 || typeCode == 3)
        return 2;
    return 4;
}

std::vector<std::uint8_t> BuildDebugFrame(DebugCommand command, std::uint8_t device, std::int32_t address, int typeCode,
                                          std::int64_t value)
{
    const int length = DebugValueLength(typeCode);
    // Address bytes follow low first: 0x1234 goes as 34 12 00 00.
    std::vector<std::uint8_t> frame{plc::panel::FRAME_START, static_cast<std::uint8_t>(command), device};
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(address) >> (8 * i)));
    frame.push_back(static_cast<std::uint8_t>(length));
    frame.push_back(0);
    if (command == DebugCommand::Write)
        for (int i = 0; i < length; ++i)
            frame.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    // The sum wraps at 65536 and is appended low byte first. A read frame sums its 9 bytes.
    std::uint16_t sum = 0;
    for (std::uint8_t b : frame)
        sum = static_cast<std::uint16_t>(sum + b);
    frame.push_back(static_cast<std::uint8_t>(sum));
    frame.push_back(static_cast<std::uint8_t>(sum >> 8));
    return frame;
}

std::string DebugHex(const std::uint8_t* bytes, std::size_t count)
{
    std::string out;
    out.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        out += hexDigitChar(bytes[i] >> 4);
        out += hexDigitChar(bytes[i]);
        out += ' ';
    }
    return out;
}

std::uint16_t Rgb565Of(int red, int green, int blue)
{
    // For example, (255, 128, 0) gives 0xF800 | 0x0400 | 0 = 0xFC00.
    return static_cast<std::uint16_t>((red & 0xF8) << 8 | (green & 0xFC) << 3 | (blue & 0xF8) >> 3);
}

} // namespace qv::sim
