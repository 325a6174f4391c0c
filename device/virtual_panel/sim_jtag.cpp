/*
 * Simulates the FPGA behind the panel's JTAG link. onPacket checks a link packet's header, then
 * clocks the TAP one TMS/TDI bit at a time through clock, which shifts the IR or DR in the shift
 * states, loads them in the capture states and acts on them on entering Update-DR or Update-IR.
 * capture fills the data register for the selected instruction from the settings and the simulated
 * state. update and updateIr change that state (rows, row locks, user row, security bytes, key
 * vectors) and set a busy count that later status captures run down. ir_, the row address and the
 * row buffer persist across packets, so a load, program and verify sequence can span many of them.
 */
#include "device/virtual_panel/sim_jtag.h"

#include "device/fpga/fpga_program.h"
#include "device/jtag/jtag_link.h"

#include <algorithm>

namespace qv::device::virtual_panel {
namespace {

using S = TapState;
namespace ir = fpga::ir;
namespace got = fpga::answer_bits;

// Next state for TMS 0 and TMS 1, in the order of TapState.
constexpr S kNext[16][2] = {
    {S::RunTestIdle, S::TestLogicReset}, {S::RunTestIdle, S::SelectDr}, {S::CaptureDr, S::SelectIr},
    {S::ShiftDr, S::Exit1Dr},            {S::ShiftDr, S::Exit1Dr},      {S::PauseDr, S::UpdateDr},
    {S::PauseDr, S::Exit2Dr},            {S::ShiftDr, S::UpdateDr},     {S::RunTestIdle, S::SelectDr},
    {S::CaptureIr, S::TestLogicReset},   {S::ShiftIr, S::Exit1Ir},      {S::ShiftIr, S::Exit1Ir},
    {S::PauseIr, S::UpdateIr},           {S::PauseIr, S::Exit2Ir},      {S::ShiftIr, S::UpdateIr},
    {S::RunTestIdle, S::SelectDr},
};

// Pairs an instruction code with its data register length; registerBits searches these entries in
// order.
struct RegisterLength {
    std::uint8_t instruction;
    int bits;
};
// Data register lengths; instructions not listed select a 1-bit bypass register.
constexpr RegisterLength kRegisters[] = {
    {ir::InitRead, 8}, {ir::KeyCheck, 128}, {ir::IdCode, 32}, {ir::Init, 18},
    {ir::Status, 5}, {ir::Erase, 23}, {ir::SmartErase, 2}, {ir::RowAddress, 2},
    {ir::LoadRow, 26}, {ir::SecurityProgram, 128}, {ir::Verify0, 2}, {ir::Verify1, 2},
    {ir::KeyProgram, 128}, {ir::KeyPresent, 128}, {ir::SecurityWrite, 56}, {ir::SecurityRead, 56},
    {ir::UserRowWrite, 128}, {ir::UserRowRead, 128}, {ir::SetRowAddress, 192}, {ir::KeyMode, 2},
    {ir::Variant, 6}, {ir::VariantRead, 128}, {ir::Encrypted, 128}, {ir::VariantSelect, 3},
};

// Packs LSB first within each byte: 10 bits give 2 bytes, and bit 9 lands in bit 1 of byte 1.
std::vector<std::uint8_t> pack(const std::vector<bool>& bits)
{
    std::vector<std::uint8_t> out((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            out[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    return out;
}

} // namespace

// States that have no case here map to 0: the Select states, both Exit2 states and Capture-IR.
std::uint8_t linkStateNumber(TapState s)
{
    switch (s) {
    case S::TestLogicReset: return jtag::tap::TestLogicReset;
    case S::RunTestIdle: return jtag::tap::RunTestIdle;
    case S::ShiftDr: return jtag::tap::ShiftDr;
    case S::ShiftIr: return jtag::tap::ShiftIr;
    case S::Exit1Dr: return jtag::tap::Exit1Dr;
    case S::Exit1Ir: return jtag::tap::Exit1Ir;
    case S::PauseDr: return jtag::tap::PauseDr;
    case S::PauseIr: return jtag::tap::PauseIr;
    case S::UpdateDr:
    case S::UpdateIr: return jtag::tap::UpdateDr; // the link's one update state: both leave alike
    case S::CaptureDr: return jtag::tap::CaptureDr;
    default: return 0;
    }
}

// Indexes kNext by the enum's value, so the table rows must stay in TapState order.
TapState nextTapState(TapState s, bool tms)
{
    return kNext[static_cast<int>(s)][tms ? 1 : 0];
}

// Starts in Test-Logic-Reset with IDCODE selected, as clock restores after each reset.
SimJtagTarget::SimJtagTarget(SimFpgaSettings settings) : settings_(std::move(settings)), ir_(ir::IdCode) {}

int SimJtagTarget::registerBits(std::uint8_t instruction) const
{
    // The settings' width (44 or 56) is returned before the table's entries for these two
    // instructions are reached.
    if (instruction == ir::SecurityWrite || instruction == ir::SecurityRead)
        return settings_.securityBits;
    for (const RegisterLength& r : kRegisters)
        if (r.instruction == instruction)
            return r.bits;
    // Any unlisted instruction, including 0, selects a 1-bit register.
    return 1;
}

std::vector<std::uint8_t> SimJtagTarget::registerBytes() const
{
    return pack(dr_);
}

// Sets the register to exactly `bits` bits, LSB first; bits beyond the given bytes are 0. For
// example, a 5-bit status takes the low 5 bits of bytes[0].
void SimJtagTarget::setRegister(std::span<const std::uint8_t> bytes, int bits)
{
    dr_.assign(static_cast<std::size_t>(bits), false);
    for (int i = 0; i < bits; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) / 8;
        dr_[static_cast<std::size_t>(i)] = at < bytes.size() && ((bytes[at] >> (i % 8)) & 1);
    }
}

// Header byte 0 is the command, 1 the last-bit flag, 2 and 3 its two arguments, 4 the data length
// n; n data bytes follow. A refused packet clocks nothing but still adds a state log entry.
bool SimJtagTarget::onPacket(std::span<const std::uint8_t> p, std::vector<std::uint8_t>& reply)
{
    reply.clear();
    const auto refuse = [this] {
        ++refused_;
        // Logging on refusal too keeps one stateLog entry per packet.
        stateLog_.push_back(linkStateNumber(state_));
        return false;
    };
    if (p.size() < jtag::kHeaderBytes || p[4] > jtag::kMaxDataBytes || p.size() < jtag::kHeaderBytes + p[4])
        return refuse();
    const std::uint8_t command = p[0], last = p[1], b2 = p[2], b3 = p[3], n = p[4];
    const auto data = p.subspan(jtag::kHeaderBytes, n);
    // Data bits are read LSB first: bit 10 is bit 2 of data[1].
    const auto bit = [&data](int i) { return ((data[static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1) != 0; };
    bool tdo = false;
    switch (command) {
    case jtag::cmd::Synchronise: break;
    case jtag::cmd::GotoState:
        // Clocks b3 times, taking TMS from b2 LSB first and 0 after eight clocks; b2 0x03 with b3
        // 3 gives TMS 1, 1, 0.
        for (int i = 0; i < b3; ++i)
            clock(i < 8 && ((b2 >> i) & 1), false, tdo);
        break;
    case jtag::cmd::RunTest:
        for (int i = 0; i < b3; ++i)
            clock(false, false, tdo);
        break;
    case jtag::cmd::ShiftOut: {
        // b2 is a starting bit offset below 8, so the bits run from b2 to b2+b3-1: b2 3 with b3 10
        // needs 2 data bytes.
        if (b2 > 7 || (b2 + b3 + 7) / 8 > n)
            return refuse();
        // TMS rises on the final bit only when the last flag is set, leaving the shift state for
        // Exit1; otherwise the TAP stays in Shift.
        for (int i = 0; i < b3; ++i)
            clock(last && i == b3 - 1, bit(b2 + i), tdo);
        break;
    }
    case jtag::cmd::ShiftInOut: {
        // This command always raises TMS on its final bit and ignores the last flag; each TDO bit
        // goes into the reply LSB first.
        if ((b3 + 7) / 8 > n)
            return refuse();
        reply.assign((b3 + 7) / 8, 0);
        for (int i = 0; i < b3; ++i) {
            clock(i == b3 - 1, bit(i), tdo);
            if (tdo)
                reply[static_cast<std::size_t>(i / 8)] |= static_cast<std::uint8_t>(1u << (i % 8));
        }
        break;
    }
    default: return refuse();
    }
    stateLog_.push_back(linkStateNumber(state_));
    return true;
}

// The current state's action happens before the transition, as on a TAP clock edge. A shift moves
// the register's first bit to TDO and appends TDI, so a full-length scan returns the old contents
// and leaves the new ones. Entering Update-DR or Update-IR acts at once, and entering
// Test-Logic-Reset reselects IDCODE.
void SimJtagTarget::clock(bool tms, bool tdi, bool& tdo)
{
    switch (state_) {
    case S::ShiftDr:
        // A 0-bit register answers TDO 0 and keeps no TDI.
        tdo = !dr_.empty() && dr_.front();
        if (!dr_.empty()) {
            dr_.erase(dr_.begin());
            dr_.push_back(tdi);
        }
        break;
    case S::ShiftIr:
        tdo = !irShift_.empty() && irShift_.front();
        if (!irShift_.empty()) {
            irShift_.erase(irShift_.begin());
            irShift_.push_back(tdi);
        }
        break;
    case S::CaptureDr: capture(); break;
    case S::CaptureIr:
        // The IR is 8 bits wide and captures settings_.irCapture, LSB first.
        irShift_.assign(8, false);
        for (int i = 0; i < 8; ++i)
            irShift_[static_cast<std::size_t>(i)] = (settings_.irCapture >> i) & 1;
        break;
    default: break;
    }
    state_ = nextTapState(state_, tms);
    if (state_ == S::UpdateDr)
        update();
    else if (state_ == S::UpdateIr)
        updateIr();
    else if (state_ == S::TestLogicReset)
        ir_ = ir::IdCode;
}

void SimJtagTarget::capture()
{
    // v covers 24 bytes (192 bits), the longest register in the table; setRegister then cuts it to
    // the selected instruction's length.
    const int bits = registerBits(ir_);
    std::array<std::uint8_t, 24> v{};
    switch (ir_) {
    case ir::IdCode:
        for (int i = 0; i < 4; ++i)
            v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(settings_.idcode >> (8 * i));
        break;
    case ir::Init:
        if (settings_.initOk)
            v[2] = got::InitDone;
        break;
    case ir::Status:
        // Each busy capture counts busy_ down by one, so busyPolls 1 gives one busy answer and
        // then ready; stuckBusy answers busy without using up the count.
        if (settings_.stuckBusy || busy_ > 0) {
            v[0] = got::Busy;
            if (busy_ > 0)
                --busy_;
        }
        if (authError_)
            v[0] |= got::AuthError;
        break;
    case ir::Variant: v[0] = settings_.variantAnswer; break;
    case ir::KeyCheck: {
        // The answer depends on the vector stored by the last KeyCheck update and goes in byte 15,
        // the top 8 bits of the 128-bit register.
        const auto it = settings_.keyAnswers.find(lastVector_);
        v[15] = it != settings_.keyAnswers.end() ? it->second : settings_.keyAnswer;
        break;
    }
    case ir::KeyPresent: v[0] = settings_.keyPresent ? got::KeyPresent : 0; break;
    // All 7 security bytes are copied; a 44-bit register then keeps only 44 of their bits.
    case ir::SecurityRead: std::copy(settings_.security.begin(), settings_.security.end(), v.begin()); break;
    case ir::UserRowRead: std::copy(settings_.userRow.begin(), settings_.userRow.end(), v.begin()); break;
    case ir::Verify0:
    case ir::Verify1: v[0] = verifyResult_; break;
    default: break;
    }
    setRegister(v, bits);
}

void SimJtagTarget::update()
{
    // byte() returns 0 past the packed register, so a short register reads as zero-extended.
    const std::vector<std::uint8_t> value = registerBytes();
    const auto byte = [&value](std::size_t i) -> std::uint8_t { return i < value.size() ? value[i] : 0; };
    switch (ir_) {
    case ir::RowAddress:
        // The low 2 bits select the action: 2 restarts at row 0, 3 advances one row, and 0 or 1
        // leave the address as it is.
        if ((byte(0) & 3) == 2)
            rowAddress_ = 0;
        else if ((byte(0) & 3) == 3)
            ++rowAddress_;
        break;
    // Appends the whole register, so several LoadRow scans build one row; the buffer is cleared
    // only when LoadRow passes Update-IR.
    case ir::LoadRow: rowBuffer_.insert(rowBuffer_.end(), dr_.begin(), dr_.end()); break;
    case ir::Verify0:
    case ir::Verify1: {
        const auto it = rows_.find(rowAddress_);
        // A row never programmed at this address counts as a mismatch.
        const bool same = it != rows_.end() && it->second == pack(rowBuffer_);
        verifyResult_ = (same && !settings_.failVerify) ? 0 : got::VerifyMismatch;
        startOperation(settings_.busyPolls);
        break;
    }
    case ir::Erase:
        // Every erase is counted; the Array bit drops all rows and locks, and the UserRow bit sets
        // the user row to 0xFF.
        ++erases_;
        if (byte(0) & fpga::erase_bits::Array) {
            rows_.clear();
            locks_.clear();
        }
        if (byte(0) & fpga::erase_bits::UserRow)
            settings_.userRow.fill(0xFF);
        startOperation(settings_.eraseBusyPolls);
        break;
    case ir::UserRowWrite:
        std::copy_n(value.begin(), 16, settings_.userRow.begin());
        startOperation(settings_.busyPolls);
        break;
    case ir::SecurityWrite:
        settings_.security.fill(0);
        // Up to 7 bytes are copied and the rest zeroed; a 44-bit register packs to 6 bytes, so
        // byte 6 ends up 0.
        std::copy_n(value.begin(), std::min<std::size_t>(value.size(), 7), settings_.security.begin());
        startOperation(settings_.busyPolls);
        break;
    // Stored so that the next KeyCheck capture can look up its answer.
    case ir::KeyCheck: std::copy_n(value.begin(), 16, lastVector_.begin()); break;
    case ir::Encrypted: {
        Key16 piece{};
        std::copy_n(value.begin(), 16, piece.begin());
        encrypted_.push_back(piece);
        // Set again for each piece, so a later piece can clear an earlier failure when authFail
        // changes.
        authError_ = settings_.authFail;
        startOperation(settings_.busyPolls);
        break;
    }
    // Only the low 2 bits of each write are logged.
    case ir::KeyMode: keyModes_.push_back(byte(0) & 3); break;
    case ir::SmartErase:
    case ir::SecurityProgram:
    case ir::KeyProgram: startOperation(settings_.busyPolls); break;
    default: break;
    }
}

// Builds the code from up to 8 shifted bits, LSB first, and logs every instruction. ProgramRow and
// RowLock act on Update-IR alone and need no data scan, storing the current row buffer at the
// current row address.
void SimJtagTarget::updateIr()
{
    std::uint8_t code = 0;
    for (std::size_t i = 0; i < irShift_.size() && i < 8; ++i)
        if (irShift_[i])
            code |= static_cast<std::uint8_t>(1u << i);
    ir_ = code;
    instructions_.push_back(code);
    switch (code) {
    case ir::LoadRow: rowBuffer_.clear(); break;
    case ir::ProgramRow:
        rows_[rowAddress_] = pack(rowBuffer_);
        startOperation(settings_.busyPolls);
        break;
    case ir::RowLock:
        locks_[rowAddress_] = pack(rowBuffer_);
        startOperation(settings_.busyPolls);
        break;
    default: break;
    }
}

} // namespace qv::device::virtual_panel
