/*
 * Copies a request's sixteen parameter bytes out of the 8051's internal RAM, reads and writes text
 * in the variable memory, and puts only the result byte back. FromCpu fills the copy, the routine
 * works on it, then WriteResultTo stores regs[1].
 */
#include "sim/calls/panel_service_call.h"

#include "sim/mc8051/mc8051_cpu.h"

namespace qv::sim {

std::optional<std::string> PanelServiceCall::TextAt(std::uint16_t address, std::size_t maxLength) const
{
    std::string text;
    // Stops at the bank's end or after maxLength+1 bytes; e.g. maxLength 3 returns "abc" for
    // "abc\0" and nullopt for "abcd".
    for (std::int64_t at = address; at < kVarMemSize && text.size() <= maxLength; ++at) {
        const auto byte = memory.readByte(at);
        // A failed read counts the same as a missing NUL.
        if (!byte)
            break;
        if (*byte == 0)
            return text;
        text.push_back(static_cast<char>(*byte));
    }
    return std::nullopt;
}

void PanelServiceCall::StoreTextAt(std::uint16_t address, const std::string& text)
{
    // A byte past the bank's end is not stored.
    for (std::size_t i = 0; i < text.size(); ++i)
        (void)memory.writeByte(std::int64_t{address} + static_cast<std::int64_t>(i), static_cast<std::uint8_t>(text[i]));
}

PanelServiceCall PanelServiceCall::FromCpu(const Mc8051Cpu& cpu, VarBank& memory)
{
    PanelServiceCall call{memory};
    for (std::size_t i = 0; i < kRequestBlockSize; ++i)
        call.regs[i] = cpu.ram(static_cast<std::uint8_t>(kRequestBlock + i));
    return call;
}

void PanelServiceCall::WriteResultTo(Mc8051Cpu& cpu) const
{
    // Only CmdAdr1 goes back; other changes to regs stay in the copy.
    cpu.setRam(kRequestBlock + 1, regs[1]);
}

} // namespace qv::sim
