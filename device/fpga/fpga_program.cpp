/*
 * Drives the FPGA programming sequence over a JTAG link. run resets the per-run state and checks
 * the image; only then does it wrap the image in an ImageReader and call programTop. programTop
 * gathers support bits from the image and takes the chip through the device-ID check,
 * initialisation, the security read, the action checks, erase, programming and the security write,
 * always ending with leave. Each step is made of TAP helpers that pass link results through io or
 * fail. These keep only the first nonzero code in error_, so the && chains stop at the first
 * helper that returns false. Values read in checkDeviceId size the later loops.
 */
#include "device/fpga/fpga_program.h"

#include "compiler/image/le_bytes.h"
#include "device/fpga/fpga_errors.h"
#include "device/fpga/fpga_texts.h"

#include <algorithm>

namespace qv::device::fpga {
namespace {

using namespace jtag::tap;

// Keeps IDCODE bits 0..25. Masked part numbers therefore ignore the top six bits, which hold the
// revision nibble that is read into revision_.
constexpr std::uint32_t kPartMask = 0x03FFFFFF;
constexpr std::uint32_t kRowAddressPart = 0x0253A1CF;
// Compared against the masked ID; dualKeyPart adds two further cases.
constexpr std::uint32_t kDualKeyParts[] = {0x023261CF, 0x0253A1CF, 0x0274E1CF};
// Compared against the whole, unmasked deviceId_.
constexpr std::uint32_t kVariantExempt[] = {0x049011CF, 0x069041CF, 0x069081CF, 0x0E1011CF};
// Entry v is the image key-type byte (offset 30) for which variant check v+1 must report a loaded
// key.
constexpr std::uint8_t kVariantKeyTypes[] = {7, 1, 3};

// A poll waits for the status to show neither a running operation nor a failed
// authentication; the erase's poll waits for the operation alone.
constexpr std::uint8_t kPollWaitBits = answer_bits::Busy | answer_bits::AuthError;

// Which support bits an action needs (any of `anyOf`, unless `none`); `without` must be clear.
struct ActionRule {
    // An inclusive range of action numbers.
    std::uint8_t first, last;
    std::uint16_t anyOf;
};
// Scanned in order; the first range containing action_ decides, and anyOf 0 needs no support bit.
// run sets action_ to 5, which falls in {4, 5, 0} and needs nothing.
constexpr ActionRule kActionRules[] = {
    {1, 2, 0}, {3, 3, 0x0103}, {4, 5, 0}, {6, 6, 0x0083}, {7, 7, 0x0400}, {8, 10, 0x0001},
    {11, 13, 0x0002}, {14, 15, 0x0100}, {16, 17, 0x0078}, {18, 18, 0},
};

} // namespace

// Without a clock in the hooks, erasePoll sleeps on the steady clock.
FpgaProgrammer::FpgaProgrammer(jtag::JtagLink& link, FpgaHooks hooks) : link_(link), hooks_(std::move(hooks))
{
    if (hooks_.clock == nullptr)
        hooks_.clock = &SteadyWaitClock::instance();
}

std::uint8_t FpgaRunProgram(jtag::JtagLink& link, std::span<const std::uint8_t> image, FpgaHooks hooks)
{
    return FpgaProgrammer(link, std::move(hooks)).run(image);
}

std::uint8_t FpgaProgrammer::run(std::span<const std::uint8_t> image)
{
    // Every field that a previous run could have changed is reset, so one programmer can run more
    // than once.
    action_ = 5;
    error_ = 0;
    flags_ = 0;
    support_ = 0;
    image_.reset();
    if (!fail(CheckImageAndMarker(image)) && ok()) {
        // image_ is built only after the check passes, which meets ImageReader's precondition.
        image_.emplace(image);
        programTop();
    }
    if (hooks_.log)
        hooks_.log("result " + std::to_string(error_) + ": " + std::string(ErrorMeaning(error_)));
    return error_;
}

// Keeps the first error: a later code never replaces it and code 0 changes nothing. Returns !ok().
bool FpgaProgrammer::fail(std::uint8_t code)
{
    if (code != 0 && error_ == 0)
        error_ = code;
    return !ok();
}

bool FpgaProgrammer::io(std::uint8_t linkResult)
{
    fail(linkResult);
    return ok();
}

// Each call reads the shared atomic flag, so a stop request is seen at the next checkpoint of a
// loop.
bool FpgaProgrammer::aborted()
{
    if (hooks_.abort && hooks_.abort->load())
        return fail(err::Aborted);
    return false;
}

void FpgaProgrammer::say(const std::string& gbk)
{
    if (hooks_.stepText)
        hooks_.stepText(gbk);
    if (hooks_.log)
        hooks_.log(gbk);
}

void FpgaProgrammer::box(const std::string& gbk)
{
    if (hooks_.messageBox)
        hooks_.messageBox(gbk);
}

// A field past S, or cut off by S, reads as 0 rather than failing.
std::uint32_t FpgaProgrammer::field(std::uint32_t offset, int count)
{
    return image_->getBytes(0, offset, count).value_or(0);
}

// ---- TAP sequences ---------------------------------------------------------------------

bool FpgaProgrammer::loadIr(std::uint8_t code)
{
    const std::uint8_t bytes[1] = {code};
    return io(link_.gotoState(ShiftIr)) && io(link_.shiftOut(0, 8, bytes, true)) && io(link_.gotoState(RunTestIdle));
}

bool FpgaProgrammer::writeDr(int bits, std::span<const std::uint8_t> data)
{
    return io(link_.gotoState(ShiftDr)) && io(link_.shiftOut(0, bits, data, true)) && io(link_.gotoState(RunTestIdle));
}

bool FpgaProgrammer::readDr(int bits, std::span<std::uint8_t> out, std::span<const std::uint8_t> data)
{
    return io(link_.gotoState(ShiftDr)) && io(link_.shiftInOut(bits, data, out)) && io(link_.gotoState(RunTestIdle));
}

bool FpgaProgrammer::clocks(int n)
{
    return io(link_.runTest(n));
}

// source maps a byte position inside the block to the reader's window at block start plus that
// position. shiftStream therefore reads through the same 16-byte window and never past S. A block
// the table lacks records err::Image.
bool FpgaProgrammer::streamDr(std::uint8_t block, std::uint64_t startBit, std::uint64_t bits)
{
    const auto start = image_->blockOffset(block);
    if (!start) {
        fail(err::Image);
        return false;
    }
    const auto source = [this, base = *start](std::uint64_t position) { return image_->window(base + position); };
    return io(link_.gotoState(ShiftDr)) && io(link_.shiftStream(source, startBit, bits)) &&
           io(link_.gotoState(RunTestIdle));
}

// Status is loaded once, then read up to attempts times with no delay between reads. Running out
// of attempts records errorCode, unless an earlier code is already kept.
bool FpgaProgrammer::poll(int attempts, std::uint8_t errorCode)
{
    if (!loadIr(ir::Status))
        return false;
    for (int i = 0; i < attempts; ++i) {
        if (aborted())
            return false;
        std::array<std::uint8_t, 1> status{};
        if (!readDr(5, status))
            return false;
        if ((status[0] & kPollWaitBits) == 0)
            return true;
    }
    return !fail(errorCode);
}

// The first 16 bytes of the block; nullopt when the block is absent or cut off by S.
std::optional<Vector16> FpgaProgrammer::block16(std::uint8_t block)
{
    Vector16 v{};
    if (!image_->getBlock(block, 0, v))
        return std::nullopt;
    return v;
}

// ---- steps -----------------------------------------------------------------------------

void FpgaProgrammer::programTop()
{
    // Image byte 39+i sets support bit i. For example, a nonzero byte 39 sets 0x0001, which
    // selects array programming in programAction.
    for (std::uint32_t i = 0; i < 16; ++i)
        if (field(39 + i, 1) != 0)
            support_ |= static_cast<std::uint16_t>(1u << i);
    // The TAP is reset before the first instruction.
    if (!io(link_.gotoState(TestLogicReset)))
        return;
    if (!checkDeviceId() || !initialise())
        return;
    // From here on the chip is taken out of programming mode whatever the later steps did.
    // A failed step has kept its error code for run().
    if (securityRead() && actionChecks())
        (void)programAction();
    leave();
}

bool FpgaProgrammer::checkDeviceId()
{
    // Only bits set in the mask from image bytes 57..60 are compared with the expected ID in bytes
    // 31..34. A mask of 0x0FFFFFFF, for example, lets any revision nibble pass.
    std::array<std::uint8_t, 4> id{};
    if (!loadIr(ir::IdCode) || !readDr(32, id))
        return false;
    const std::uint32_t read = image::getU32(id, 0);
    const std::uint32_t mask = field(57, 4);
    if ((read & mask) != (field(31, 4) & mask)) {
        fail(err::DeviceId);
        if (hooks_.log)
            hooks_.log("device ID read " + std::to_string(read));
        box("dp_check_device_ID_ERROR:device_ID" + std::to_string(read & mask));
        box(text::kDeviceIdFailed);
        return false;
    }
    // These values are taken only after the ID matches. segments_ and rows_ bound the programming
    // loops, and eraseClocks_ is the clock count of each smart-erase pulse.
    deviceId_ = read;
    // The top nibble of the IDCODE is the revision that dualKeyPart tests.
    revision_ = static_cast<std::uint8_t>(read >> 28);
    segments_ = static_cast<std::uint8_t>(field(61, 1));
    rows_ = static_cast<std::uint16_t>(field(62, 2));
    flags_ |= static_cast<std::uint16_t>(field(55, 1));
    scanBits_ = static_cast<std::uint16_t>(field(64, 2));
    eraseClocks_ = static_cast<std::uint8_t>(field(66, 1));
    family_ = static_cast<std::uint8_t>(field(56, 1));
    return true;
}

bool FpgaProgrammer::initialise()
{
    std::array<std::uint8_t, 16> answer{};
    if (!loadIr(ir::InitRead) || !readDr(8, answer))
        return false;
    // Block 2 is shifted only when the table lists it and scanBits_ is nonzero; otherwise this
    // step is skipped.
    if (image_->blockOffset(2) && scanBits_ > 0 && !streamDr(2, 0, scanBits_))
        return false;
    const std::uint8_t zeros[3] = {0, 0, 0};
    if (!loadIr(ir::Enable) || !clocks(1) || !loadIr(ir::Init) || !writeDr(18, zeros) || !clocks(3) ||
        !readDr(18, std::span(answer).first(3)))
        return false;
    // The done bit sits in the third byte of the 18-bit reply.
    if ((answer[2] & answer_bits::InitDone) != answer_bits::InitDone)
        return !fail(err::Initialise);
    // Only families 1 and 2 are tested. Code 0x20 rejects family 1 and 0x21 rejects family 2. 0x3F
    // triggers a further 128-bit read, whose byte 6 bit 7 must be clear for family 1 and set for
    // family 2. Any other code passes.
    if (family_ == 1 || family_ == 2) {
        if (!loadIr(ir::Variant) || !readDr(6, std::span(answer).first(1)))
            return false;
        const std::uint8_t v = answer[0] & 0x3F;
        if ((v == 0x20 && family_ == 1) || (v == 0x21 && family_ == 2))
            return !fail(err::DeviceId);
        if (v == 0x3F) {
            const std::uint8_t select[1] = {4};
            if (!loadIr(ir::VariantSelect) || !writeDr(3, select) || !clocks(1) || !loadIr(ir::VariantRead) ||
                !clocks(3) || !readDr(128, answer))
                return false;
            const bool high = (answer[6] & 0x80) != 0;
            if ((family_ == 1 && !high) || (family_ == 2 && high))
                return !fail(err::DeviceId);
        }
    }
    // Only when one of support bits 10..15 is set; an absent or all-zero key in block 31 skips the
    // check.
    if (support_ & 0xFC00) {
        const auto key = block16(31);
        if (key && std::any_of(key->begin(), key->end(), [](std::uint8_t b) { return b != 0; })) {
            Vector16 reply{};
            if (!keyCheck(*key, reply, answer_bits::ImageKeyHeld))
                return false;
        }
    }
    // Block 29 is shifted in while the key-present reply is read out. A matching reply sets
    // flag::KeyPresent, and an absent block skips the step.
    if (const auto key = block16(29)) {
        if (!loadIr(ir::KeyPresent) || !readDr(128, answer, *key))
            return false;
        if ((answer[0] & answer_bits::KeyPresentBits) == answer_bits::KeyPresent)
            flags_ |= flag::KeyPresent;
    }
    return true;
}

// Shifts the 128-bit vector in, reads the 128-bit reply and needs every required bit in its byte
// 15; otherwise err::KeyCheck is recorded.
bool FpgaProgrammer::keyCheck(std::span<const std::uint8_t> vector, Vector16& answer, std::uint8_t required)
{
    if (!loadIr(ir::KeyCheck) || !writeDr(128, vector) || !clocks(3) || !readDr(128, answer))
        return false;
    return (answer[15] & required) == required || !fail(err::KeyCheck);
}

bool FpgaProgrammer::securityRead()
{
    // Cleared first, so bytes that the securityBits() read does not fill stay zero.
    securitySettings_.fill(0);
    return loadIr(ir::SecurityRead) && readDr(securityBits(), securitySettings_);
}

bool FpgaProgrammer::dualKeyPart() const
{
    // A listed masked part, or 0x033261CF from revision 2, or 0x0353A1CF at any revision.
    const std::uint32_t part = deviceId_ & kPartMask;
    return std::find(std::begin(kDualKeyParts), std::end(kDualKeyParts), part) != std::end(kDualKeyParts) ||
           (part == 0x033261CF && revision_ >= 2) || part == 0x0353A1CF;
}

bool FpgaProgrammer::variantExempt() const
{
    // Whole IDCODEs, revision included: a later revision of these parts is checked.
    return std::find(std::begin(kVariantExempt), std::end(kVariantExempt), deviceId_) != std::end(kVariantExempt);
}

bool FpgaProgrammer::checkDataPresent()
{
    const CheckData empty;
    // Null checks count as empty data, which lacks the conflict rules and so fails.
    const CheckData& c = hooks_.checks ? *hooks_.checks : empty;
    std::string missing;
    // Collects every absent entry into one comma list, such as "conflict, variant2", so the user
    // sees all of them at once.
    const auto need = [&missing](bool present, const char* what) {
        if (!present)
            missing += (missing.empty() ? "" : ", ") + std::string(what);
    };
    need(c.conflicts.has_value(), "conflict");
    if (dualKeyPart())
        need(c.dualKey.has_value(), "dualkey");
    if (!variantExempt()) {
        need(c.variants[0].has_value(), "variant1");
        need(c.variants[1].has_value(), "variant2");
        need(c.variants[2].has_value(), "variant3");
    }
    if (missing.empty())
        return true;
    // Never program with a check left out: the run stops here, before anything is erased.
    const std::string text = std::string(fpga::text::kCheckDataMissing) + kCheckDataFile + fpga::text::kCheckDataMissingAfter + missing;
    say(text);
    box(text);
    return !fail(err::CheckDataMissing);
}

bool FpgaProgrammer::actionChecks()
{
    if (!checkDataPresent())
        return false;
    // Reached only when checkDataPresent passed, so checks is non-null and every optional used
    // below holds a value.
    const CheckData& c = *hooks_.checks;
    // The first matching rule ends the run with its own code. Example: byte 2, mask 0x0C, value
    // 0x04 fires for settings[2] = 0x06, since 0x06 & 0x0C is 0x04. A rule with support bits also
    // needs one of them set in support_.
    for (const ConflictRule& rule : *c.conflicts)
        if ((securitySettings_[rule.byte] & rule.mask) == rule.value && (rule.support == 0 || (support_ & rule.support)))
            return !fail(rule.code);
    // A nonzero image byte 67 picks key mode 2 when support bit 10 was already set and 1
    // otherwise. It then forces bit 10, so an array image takes the encrypted path.
    if (field(67, 1) != 0) {
        keyMode_ = (support_ & 0x0400) ? 2 : 1;
        support_ |= 0x0400;
        flags_ |= flag::KeyModeByte;
    }
    Vector16 answer{};
    // For dual-key parts the check must pass, and its reply only sets a flag.
    if (dualKeyPart()) {
        if (!keyCheck(*c.dualKey, answer))
            return false;
        if (answer[15] & answer_bits::KeyLoaded)
            flags_ |= flag::DualKeyPresent;
    }
    // The device must report a loaded key for exactly the variant whose key type matches image
    // byte 30. For example, key type 3 expects only variant 3 loaded, and any mismatch is a
    // device-ID error. With a key-mode byte, at least one variant must be loaded.
    if (!variantExempt()) {
        const std::uint32_t keyType = field(30, 1);
        bool anyPresent = false;
        for (std::size_t v = 0; v < 3; ++v) {
            if (!keyCheck(*c.variants[v], answer))
                return false;
            const bool present = (answer[15] & answer_bits::KeyLoaded) != 0;
            anyPresent = anyPresent || present;
            if ((keyType == kVariantKeyTypes[v]) != present)
                return !fail(err::DeviceId);
        }
        if ((flags_ & flag::KeyModeByte) && !anyPresent)
            return !fail(err::DeviceId);
    }
    return actionSupported();
}

bool FpgaProgrammer::actionSupported()
{
    for (const ActionRule& r : kActionRules) {
        if (action_ < r.first || action_ > r.last)
            continue;
        bool good = r.anyOf == 0 || (support_ & r.anyOf) != 0;
        // Action 6 replaces anyOf: it needs bit 0, or bit 1 without bit 11, or bit 7.
        if (action_ == 6)
            good = (support_ & 0x0001) || ((support_ & 0x0002) && !(support_ & 0x0800)) || (support_ & 0x0080);
        if (action_ == 13)
            good = good && !(support_ & 0x0800);
        return good || !fail(err::Unsupported);
    }
    // No range covers action_ (for example 0 or 19).
    return !fail(err::NoAction);
}

bool FpgaProgrammer::programAction()
{
    const bool array = support_ & 0x0001;
    const bool encrypted = array && (support_ & 0x0400);
    // Authentication runs before the erase, so an image the chip refuses leaves it unerased.
    if (encrypted && !authenticate())
        return false;
    if (!erase())
        return false;
    // A plain array is programmed, verified and locked in three passes.
    if (array && !encrypted && !(rowPass(0) && rowPass(1) && rowPass(2)))
        return false;
    // Block 5 is streamed twice, first under the program error code and then under the verify
    // code, and block 6 follows.
    if (encrypted) {
        box("dp_enc_program_array_begin");
        if (!encryptedPass(5, err::Program))
            return false;
        box("dp_enc_program_array_over");
        box("dp_enc_verify_array_begin");
        if (!encryptedPass(5, err::Verify))
            return false;
        box("dp_enc_verify_array_over");
        if (!encryptedPass(6, err::Program))
            return false;
    }
    return security();
}

bool FpgaProgrammer::authenticate()
{
    // Each piece is 128 bits of block 5. For example, rows 10 and segments 4 give 80 pieces
    // covering bits 0..10239.
    const std::uint64_t pieces = std::uint64_t{rows_} * segments_ * 2;
    for (std::uint64_t p = 0; p < pieces; ++p) {
        std::array<std::uint8_t, 1> status{};
        if (aborted() || !loadIr(ir::Encrypted) || !streamDr(5, p * 128, 128) || !clocks(3) ||
            !loadIr(ir::Status) || !readDr(5, status))
            return false;
        if (status[0] & answer_bits::AuthError)
            return !fail(err::Authenticate);
    }
    return true;
}

bool FpgaProgrammer::encryptedPass(std::uint8_t block, std::uint8_t errorCode)
{
    // Set up by actionChecks when image byte 67 was nonzero.
    if (flags_ & flag::KeyModeByte) {
        const std::uint8_t mode[1] = {keyMode_};
        if (!loadIr(ir::KeyMode) || !writeDr(2, mode) || !clocks(3))
            return false;
    }
    // Rows count down while the data is read upward: with rows_ 4, row 3 takes pieces
    // 0..2*segments_-1. When rows_ is 0 the loop is skipped, so the progress division never sees
    // zero.
    for (int row = rows_ - 1; row >= 0; --row) {
        const std::uint64_t first = std::uint64_t(rows_ - 1 - row) * segments_ * 2;
        for (std::uint64_t p = 0; p < std::uint64_t{segments_} * 2; ++p)
            if (!loadIr(ir::Encrypted) || !streamDr(block, (first + p) * 128, 128) || !clocks(3) ||
                !poll(kPollAttempts, errorCode))
                return false;
        if (hooks_.progress)
            hooks_.progress((rows_ - row) * 100 / rows_);
    }
    return true;
}

bool FpgaProgrammer::erase()
{
    // The new user row is taken from the image before anything is erased: a listed block cut
    // off by the image's end stops the run with the chip untouched.
    Vector16 newRow{};
    // fail returns true here, so the erase reports false with err::Image.
    if (!imageUserRow(newRow))
        return !fail(err::Image);
    say(text::kErasing);
    if (hooks_.playWave)
        hooks_.playWave(text::kEraseSound);
    // Erase options: bit 0 the array, 1..3 security, 4 the user row, 8..15 from block 7.
    std::uint32_t options = (support_ & 0x0001) ? erase_bits::Array : 0;
    if (support_ & 0x0100)
        options |= erase_bits::Security;
    options |= erase_bits::UserRow;
    if (support_ & 0x0002)
        options |= image_->getBytes(7, 0, 1).value_or(0) << 8;
    Vector16 oldRow{};
    // The option word goes out as three bytes, low byte first, of which 23 bits are shifted.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(options), static_cast<std::uint8_t>(options >> 8),
                                   static_cast<std::uint8_t>(options >> 16)};
    // The old user row is read before the erase, so its cycle counter can be carried on.
    if (!loadIr(ir::UserRowRead) || !readDr(128, oldRow) || !loadIr(ir::Erase) || !writeDr(23, bytes) ||
        !clocks(3) || !erasePoll())
        return false;
    if ((flags_ & flag::SmartErase) && !smartErase())
        return false;
    return writeUserRow(oldRow, newRow);
}

// Sleeps before each read and checks for a stop on both sides of the sleep. Progress is the
// attempt number, capped at 100.
bool FpgaProgrammer::erasePoll()
{
    if (!loadIr(ir::Status))
        return false;
    for (int attempt = 1; attempt <= kErasePollAttempts; ++attempt) {
        if (aborted())
            return false;
        hooks_.clock->sleepFor(kErasePollInterval);
        if (aborted())
            return false;
        std::array<std::uint8_t, 1> status{};
        if (!readDr(5, status))
            return false;
        if (hooks_.progress)
            hooks_.progress(std::min(attempt, 100));
        if ((status[0] & answer_bits::Busy) == 0)
            return true;
    }
    return !fail(err::Erase);
}

bool FpgaProgrammer::smartErase()
{
    // As used here, 2 resets the row address and 3 advances it.
    const std::uint8_t reset[1] = {2}, advance[1] = {3}, pulse[1] = {0};
    if (!loadIr(ir::RowAddress) || !writeDr(2, reset) || !clocks(3))
        return false;
    for (int row = rows_ - 1; row >= 0; --row) {
        if (!loadIr(ir::SmartErase) || !writeDr(2, pulse) || !clocks(eraseClocks_) || !poll(kErasePollAttempts, err::Erase))
            return false;
        if (row > 0 && !(loadIr(ir::RowAddress) && writeDr(2, advance) && clocks(3)))
            return false;
    }
    // Only a timeout of the final poll is renamed to the erase error; any other error is kept.
    if (!poll(kLongPollAttempts, err::PollTimeout)) {
        if (error_ == err::PollTimeout)
            error_ = err::Erase;
        return false;
    }
    return true;
}

bool FpgaProgrammer::imageUserRow(Vector16& row)
{
    // Bytes 0..8 from block 1 when the table lists it, the rest from block 4 (zeros without it).
    if (image_->blockOffset(4) && !image_->getBlock(4, 0, row))
        return false;
    if (!image_->blockOffset(1))
        return true;
    std::array<std::uint8_t, 9> user{};
    if (!image_->getBlock(1, 0, user))
        return false;
    std::copy(user.begin(), user.end(), row.begin());
    return true;
}

bool FpgaProgrammer::writeUserRow(const Vector16& oldRow, Vector16 row)
{
    // A 10-bit programming-cycle counter in the top bits of bytes 14 and 15 counts on from
    // the old row.
    const unsigned old = (oldRow[14] >> 6) | (static_cast<unsigned>(oldRow[15]) << 2);
    // 1022 wraps to 0, and an all-ones 1023 gives 1.
    const unsigned count = (old + 1) % 1023;
    row[14] = static_cast<std::uint8_t>((row[14] & 0x3F) | (count & 3) << 6);
    row[15] = static_cast<std::uint8_t>(count >> 2);
    Vector16 back{};
    if (!loadIr(ir::UserRowWrite) || !writeDr(128, row) || !clocks(15) || !poll(kPollAttempts, err::PollTimeout) ||
        !loadIr(ir::UserRowRead) || !readDr(128, back))
        return false;
    // All 16 bytes read back must equal what was written.
    return back == row || !fail(err::UserRow);
}

// Pass 0 programs the rows of block 5, 1 verifies them, 2 programs the row lock of block 6.
bool FpgaProgrammer::rowPass(int pass)
{
    if (pass == 0 || pass == 1) {
        say(pass == 0 ? text::kProgramming : text::kVerifying);
        if (hooks_.playWave)
            hooks_.playWave(pass == 0 ? text::kProgramSound : text::kVerifySound);
    }
    const std::uint8_t block = pass == 2 ? 6 : 5;
    // Each row is addressed separately only on this part, and only with flag::RowAddress set.
    const bool addressed = (deviceId_ & kPartMask) == kRowAddressPart && (flags_ & flag::RowAddress);
    const std::uint8_t reset[1] = {2}, advance[1] = {3}, mode[1] = {0};
    if (!loadIr(ir::RowAddress) || !writeDr(2, reset) || !clocks(3))
        return false;
    for (int row = rows_ - 1; row >= 0; --row) {
        if (aborted())
            return false;
        // index counts up from 0 while row counts down. Its data starts at bit (index * segments_
        // * kRowShifts + shift) * kRowShiftBits, just after the previous row's bits.
        const std::uint64_t index = static_cast<std::uint64_t>(rows_ - 1 - row);
        if (addressed) {
            // A step text, not a box: one box per row would pile up thousands of nested modal boxes.
            if (pass == 0)
                say("AXXE1500X_ID_MASK");
            std::array<std::uint8_t, 24> address{};
            // The row number goes low byte first into bytes 0..1, and the other 22 bytes stay
            // zero.
            address[0] = static_cast<std::uint8_t>(row);
            address[1] = static_cast<std::uint8_t>(row >> 8);
            if (!loadIr(ir::SetRowAddress) || !writeDr(192, address) || !clocks(3))
                return false;
        }
        if (!loadIr(ir::LoadRow))
            return false;
        for (std::uint64_t shift = 0; shift < std::uint64_t{segments_} * kRowShifts; ++shift) {
            const std::uint64_t start = (index * segments_ * kRowShifts + shift) * kRowShiftBits;
            if (!streamDr(block, start, kRowShiftBits) || !clocks(3))
                return false;
        }
        if (pass == 1) {
            // Both verify instructions run: each writes mode 0, polls and then reads 2 bits, and
            // any VerifyBits set is a verify error.
            for (const std::uint8_t verify : {ir::Verify0, ir::Verify1}) {
                std::array<std::uint8_t, 1> result{};
                if (!loadIr(verify) || !writeDr(2, mode) || !clocks(3) || !poll(kPollAttempts, err::Verify) ||
                    !loadIr(verify) || !readDr(2, result))
                    return false;
                if (result[0] & answer_bits::VerifyBits)
                    return !fail(err::Verify);
            }
        } else if (!loadIr(pass == 0 ? ir::ProgramRow : ir::RowLock) || !clocks(3) || !poll(kPollAttempts, err::Program)) {
            return false;
        }
        if (hooks_.progress)
            hooks_.progress(static_cast<int>((rows_ - row) * 100 / rows_));
        // The address is advanced after every row but the last.
        if (row > 0 && !(loadIr(ir::RowAddress) && writeDr(2, advance) && clocks(3)))
            return false;
    }
    return true;
}

bool FpgaProgrammer::security()
{
    const int bits = securityBits();
    std::array<std::uint8_t, 7> settings = securitySettings_;
    // Without support bit 8, block 3's word replaces settings bytes 0..3 in little-endian order. A
    // zero word, or an absent block, writes nothing, and a poll timeout is reported as the
    // security error.
    if (!(support_ & 0x0100)) {
        const std::uint32_t word = image_->getBytes(3, 0, 4).value_or(0);
        if (word == 0)
            return true;
        for (int i = 0; i < 4; ++i)
            settings[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(word >> (8 * i));
        if (!loadIr(ir::SecurityWrite) || !writeDr(bits, settings) || !clocks(3) || !poll(kPollAttempts, err::Security)) {
            if (error_ == err::PollTimeout)
                error_ = err::Security;
            return false;
        }
        return true;
    }
    // An absent block 29, 30 or 31 is shifted as zeros. After the optional key program and check,
    // the key-present bits must match, otherwise err::KeyMissing.
    const auto block29 = block16(29);
    const Vector16 zero{};
    if (!loadIr(ir::SecurityProgram) || !writeDr(128, block29.value_or(zero)) || !clocks(3) ||
        !poll(kPollAttempts, err::PollTimeout))
        return false;
    Vector16 answer{};
    if (support_ & 0x0200) {
        const auto key = block16(30);
        const auto check = block16(31);
        if (!loadIr(ir::KeyProgram) || !writeDr(128, key.value_or(zero)) || !clocks(15) ||
            !poll(kPollAttempts, err::PollTimeout) || !keyCheck(check.value_or(zero), answer, answer_bits::ImageKeyHeld))
            return false;
    }
    if (!loadIr(ir::KeyPresent) || !readDr(128, answer, block29.value_or(zero)))
        return false;
    if ((answer[0] & answer_bits::KeyPresentBits) != answer_bits::KeyPresent)
        return !fail(err::KeyMissing);
    // The image sets its own settings bytes from block 32: three for dual-key parts, two for
    // others. A byte the block lacks keeps the value read from the chip.
    const std::size_t own = dualKeyPart() ? 3 : 2;
    for (std::size_t i = 0; i < own; ++i)
        if (const auto b = image_->getBytes(32, static_cast<std::uint32_t>(i), 1))
            settings[i] = static_cast<std::uint8_t>(*b);
    std::array<std::uint8_t, 7> back{};
    if (!loadIr(ir::SecurityWrite) || !writeDr(bits, settings) || !clocks(3) || !poll(kPollAttempts, err::PollTimeout) ||
        !loadIr(ir::SecurityRead) || !readDr(bits, back))
        return false;
    // Dual-key parts compare all 7 bytes, with only the low six bits of byte 2. Others compare 6
    // bytes, masking byte 1 with 0xF3 and keeping only the low nibble of byte 5.
    std::array<std::uint8_t, 7> mask{0xFF, 0xFF, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF};
    std::size_t compared = 7;
    if (!dualKeyPart()) {
        mask = {0xFF, 0xF3, 0xFF, 0xFF, 0xFF, 0x0F, 0};
        compared = 6;
    }
    for (std::size_t i = 0; i < compared; ++i)
        if ((settings[i] & mask[i]) != (back[i] & mask[i]))
            return !fail(err::Security);
    return true;
}

void FpgaProgrammer::leave()
{
    // Runs after errors too: keep the first error, but a dead link still ends the sequence.
    const std::uint8_t kept = error_;
    // Clearing error_ lets the helpers run after a failure. An error raised during leave is
    // reported only when no earlier one was kept.
    error_ = 0;
    const std::uint8_t bypass[1] = {ir::Bypass};
    std::array<std::uint8_t, 1> captured{};
    // The IR is shifted with Bypass while the captured bits are read, and bit 2 clear leads to
    // Exit and one clock.
    if (loadIr(ir::Leave) && io(link_.gotoState(ShiftIr)) && io(link_.shiftInOut(8, bypass, captured)) &&
        io(link_.gotoState(RunTestIdle))) {
        // Each step keeps its own error code; the sequence only goes on while they pass.
        if (!(captured[0] & 0x04))
            (void)(loadIr(ir::Exit) && clocks(1));
        if (ok())
            (void)io(link_.gotoState(TestLogicReset));
    }
    if (kept != 0)
        error_ = kept;
}

} // namespace qv::device::fpga
