// The FPGA programming run against the simulated panel's JTAG target.
#include "device/fpga/firmware_crc.h"
#include "device/fpga/fpga_data_file.h"
#include "device/fpga/fpga_errors.h"
#include "device/fpga/fpga_program.h"
#include "device/fpga/fpga_texts.h"
#include "device/fpga/fpga_update.h"
#include "tests/device/fpga_fixture.h"
#include "tests/fixtures/planted_files.h"
#include "tests/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string_view>

namespace qv::device::test {
namespace {

using namespace jtag;
using fpga::err::Ok;

// Pins FirmwareCrc16 against the usual nine-digit ASCII check input, so any change to its table,
// start value or bit order fails here first; resealCrc in the image builder and every image below
// depend on the same function.
TEST(FpgaCrc16, CheckValue)
{
    const std::string_view text = "123456789";
    // The string's characters are viewed as a span of 9 bytes; the terminating zero is not
    // included.
    EXPECT_EQ(fpga::FirmwareCrc16({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0x2189);
}

// The check file is used whole or not at all: a line it cannot read, a file too long to be
// read to its end, or something that is no file (a named pipe, never waited on) leaves no
// checks, with the reason.
TEST(FpgaCheckData, AFileLoadsWholeOrNotAtAll)
{
    // Every case writes to the same file name in this one directory, so each case has to clear
    // what the previous case left there.
    qv::test::TempDir dir;
    const std::string good = "variant1 000102030405060708090a0b0c0d0e0f\n"
                             "conflict 33 0 0x80 0x80\n";
    struct Case {
        const char* name;
        std::optional<std::string> text; // nullopt: no file
        bool loaded;
        std::string why;                 // found in the failure
        bool pipe = false;
    };
    // The over-long case adds a comment line of kMaxCheckDataBytes characters to the good text, so
    // the file passes the limit by more than the length of the good text. An empty reason means
    // the load must report Ok.
    const Case cases[] = {
        {"absent", std::nullopt, false, ""},
        {"good", good, true, ""},
        {"an unknown entry", good + "variant4 00\n", false, "第3行：未知的条目"},
        {"a short vector", "dualkey 0011\n", false, "第1行：向量应为32个十六进制数字"},
        {"a code outside the table", "conflict 38 0 1 1\n", false, "第1行：冲突代码只能是33..37、47、49"},
        {"a word that is no number", good + "conflict 33 0 0x8g 0x80\n", false, "第3行：不是数字"},
        {"a byte past the security bytes", "conflict 33 7 1 1\n", false,
         "第1行：字节应为0..6，掩码和值应为0..255，支持位应为0..0xFFFF"},
        {"longer than 64 KiB", good + "# " + std::string(fpga::kMaxCheckDataBytes, 'x') + "\n", false,
         "格式最多65536字节"},
        {"a named pipe", std::nullopt, false, "不是普通文件，而是命名管道", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.path() / fpga::kCheckDataFile;
        // Removing the path first matters because the absent case writes nothing, and a file or
        // pipe left by the previous case would otherwise be read.
        std::filesystem::remove(path);
        if (c.text)
            std::ofstream(path, std::ios::binary) << *c.text;
        if (c.pipe)
            qv::test::plantPipe(path);
        // Held in an optional so that ASSERT_TRUE can show the lambda really ran before its result
        // is read.
        std::optional<Result<fpga::CheckData>> loaded;
        // The load runs inside expectNoBlock, with the path passed in, because the pipe case needs
        // a load that never waits for a writer.
        qv::test::expectNoBlock([&] { loaded.emplace(fpga::LoadCheckData(path)); }, {path});
        ASSERT_TRUE(loaded);
        // ValueOr({}) gives an empty CheckData when loading fails, so the has_value checks below
        // see neither variants nor conflicts.
        const fpga::CheckData data = loaded->ValueOr({});
        // The absent case expects Ok with nothing loaded, so a missing check file is not an error;
        // it only leaves no checks.
        EXPECT_EQ(loaded->Ok(), c.why.empty());
        // An empty reason is found at position 0 of any string, so for the absent and good cases
        // any message is accepted.
        EXPECT_NE(loaded->Message().find(c.why), std::string::npos) << loaded->Message();
        EXPECT_EQ(data.variants[0].has_value(), c.loaded);
        EXPECT_EQ(data.conflicts.has_value(), c.loaded);
        if (c.loaded) {
            // The good text has exactly one conflict line: code 33, byte 0, mask 0x80, value 0x80.
            ASSERT_EQ(data.conflicts->size(), 1u);
            EXPECT_EQ(data.conflicts->front().code, 33);
            EXPECT_EQ(data.conflicts->front().mask, 0x80);
        }
    }
}

// The data file: only its first 0x40000 bytes are read; a missing file and what is no file
// to read are "找不到文件" alike, a named pipe refused without waiting for a writer.
TEST(FpgaDataFile, OnlyARegularFileIsRead)
{
    qv::test::TempDir dir;
    const Bytes image = buildImage({}).bytes;
    // The encoded image is padded with 0x5A until it is 4096 bytes longer than kMaxDataFile.
    std::vector<std::uint8_t> longer = fpga::EncodeDataFile(image);
    longer.resize(fpga::kMaxDataFile + 4096, 0x5A);
    {
        // The ofstream is a temporary, so the file is closed at the end of this statement, before
        // LoadDataFile opens it.
        std::ofstream(dir.path() / "long.vga", std::ios::binary)
            .write(reinterpret_cast<const char*>(longer.data()), static_cast<std::streamsize>(longer.size()));
    }
    const fpga::DataFile read = fpga::LoadDataFile(dir.path() / "long.vga");
    // The bytes past the limit are dropped without changing the status: a long file still loads as
    // Ok.
    EXPECT_EQ(read.status, fpga::DataFileStatus::Ok);
    EXPECT_EQ(read.bytes.size(), fpga::kMaxDataFile);

    EXPECT_EQ(fpga::DataFileMessage(fpga::LoadDataFile(dir.path() / "gone.vga")), "找不到文件");
    std::filesystem::create_directory(dir.path() / "folder.vga");
    // A directory with a data-file name gets Unreadable, the same status the pipe gets below.
    EXPECT_EQ(fpga::LoadDataFile(dir.path() / "folder.vga").status, fpga::DataFileStatus::Unreadable);

    const auto pipe = dir.path() / "x.vga";
    qv::test::plantPipe(pipe);
    fpga::DataFile piped;
    qv::test::expectNoBlock([&] { piped = fpga::LoadDataFile(pipe); }, {pipe});
    EXPECT_EQ(piped.status, fpga::DataFileStatus::Unreadable);
    EXPECT_EQ(fpga::DataFileMessage(piped), "找不到文件");
}

// The packets a run must send, worked out from the programming steps with the target's
// busy counts; every stream starts a fresh 16-byte window (the blocks lie apart).
class Reference {
public:
    // Keeps a reference to the image, so a Reference must not outlive the BuiltImage it was given.
    // busy and eraseBusy are the simulated target's poll counts, so poll() sends as many reads as
    // the run will.
    Reference(const BuiltImage& image, int busy, int eraseBusy) : image_(image), busy_(busy), eraseBusy_(eraseBusy) {}
    std::vector<JtagPacket> packets;

    // Appends the packet that jtagPacket builds from a command byte, three parameter bytes and n
    // bytes of data.
    void pkt(std::uint8_t c, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, Bytes data = {}, std::size_t n = 0)
    {
        packets.push_back(jtagPacket(c, b1, b2, b3, data, n));
    }
    void go(std::uint8_t target)
    {
        // A move to TestLogicReset is preceded by a command-0 packet. That packet is sent even
        // when state_ is already TestLogicReset, as it is at the start of plainRun.
        if (target == tap::TestLogicReset)
            pkt(0, 0, 0, 0);
        // tapMove gives the TMS pattern and clock count for the move from state_. A pair it cannot
        // join fails the assertion, which also returns from go without updating state_.
        const auto m = tapMove(target, state_);
        ASSERT_TRUE(m) << int(target) << " from " << int(state_);
        pkt(1, 0, m->tms, m->clocks);
        state_ = target;
    }
    void ir(std::uint8_t code)
    {
        go(tap::ShiftIr);
        pkt(3, 1, 0, 8, {code}, 1);
        state_ = tap::Exit1Ir;
        go(tap::RunTestIdle);
    }
    void wr(int bits, Bytes data)
    {
        go(tap::ShiftDr);
        pkt(3, 1, 0, static_cast<std::uint8_t>(bits), data, (bits + 7) / 8);
        state_ = tap::Exit1Dr;
        go(tap::RunTestIdle);
    }
    void rd(int bits, Bytes tdi = {})
    {
        go(tap::ShiftDr);
        pkt(4, 0, 0, static_cast<std::uint8_t>(bits), tdi, (bits + 7) / 8);
        state_ = tap::Exit1Dr;
        go(tap::RunTestIdle);
    }
    // Clocks n cycles without moving the TAP, so state_ is left unchanged.
    void clk(int n) { pkt(2, 0, 0, static_cast<std::uint8_t>(n)); }
    void stream(std::uint8_t block, std::uint64_t start, std::uint64_t bits)
    {
        go(tap::ShiftDr);
        std::uint64_t pos = image_.offsetOf(block) + start / 8;
        int offset = static_cast<int>(start % 8);
        const std::uint64_t s = image_.bytes.size();
        while (true) {
            // The window is cut short only near the end of the image. The builder's 16 bytes of
            // padding after every block keep pos + run within the bytes.
            const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(16, s - pos));
            const Bytes data(image_.bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                             image_.bytes.begin() + static_cast<std::ptrdiff_t>(pos + run));
            const std::uint64_t capacity = run * 8 - static_cast<std::uint64_t>(offset);
            if (bits <= capacity) {
                pkt(3, 1, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(bits), data,
                    (offset + bits + 7) / 8);
                break;
            }
            // Packets that are not the last have byte 1 set to 0 and carry the whole window. Each
            // later window starts at bit 0 of its first byte.
            pkt(3, 0, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(capacity), data, run);
            bits -= capacity;
            pos += run;
            offset = 0;
        }
        state_ = tap::Exit1Dr;
        go(tap::RunTestIdle);
    }
    void poll(int busy)
    {
        // Sends one read more than the busy count, so a busy count of 0 still sends one 5-bit
        // read.
        ir(0x84);
        for (int i = 0; i <= busy; ++i)
            rd(5);
    }

    // A plain run of action 5 on a part outside the variant and dual-key checks.
    void plainRun(const ImageShape& shape, const Bytes& userRow)
    {
        go(tap::TestLogicReset);
        // Each ir() is followed by the data-register accesses the run makes for that instruction,
        // in the same order. Bit counts matter here because the packets are compared byte for
        // byte.
        ir(0x0F), rd(32);
        ir(0x01), rd(8);
        // Block 2 is streamed only when the shape has it, scanBits bits from its start.
        if (shape.block2)
            stream(2, 0, shape.scanBits);
        ir(0xC0), clk(1);
        ir(0x80), wr(18, {0, 0, 0}), clk(3), rd(18);
        ir(0xA4), rd(44);
        // Erase: options bit 0 (array), 4 (user row), block 7 behind support bit 1.
        std::uint32_t options = 0x11;
        // For example, support 0x0003 with the default eraseOptions 0x5A gives options 0x5A11. The
        // 23-bit write below then sends the bytes 0x11, 0x5A, 0.
        if (shape.support & 2)
            options |= std::uint32_t{shape.eraseOptions} << 8;
        ir(0xA8), rd(128);
        ir(0x85), wr(23, {static_cast<std::uint8_t>(options), static_cast<std::uint8_t>(options >> 8), 0}), clk(3);
        // The erase is waited out with the target's separate erase busy count.
        poll(eraseBusy_);
        // The new user row is written as 128 bits after the erase and read back.
        ir(0xA7), wr(128, userRow), clk(15), poll(busy_), ir(0xA8), rd(128);
        // Pass 0 programs from block 5 and ends each row with 0x83. Pass 1 verifies block 5 with
        // 0x8D and 0x8E. Pass 2 row-locks from block 6 and ends each row with 0x8C.
        for (int pass = 0; pass < 3; ++pass) {
            // Each pass writes 2 in a 2-bit register before its first row; the write of 3 at the
            // bottom of the loop happens between rows only, never after the last.
            ir(0x87), wr(2, {2}), clk(3);
            for (int k = 0; k < shape.rows; ++k) {
                ir(0x89);
                // A row is segments × 8 shifts of 26 bits, which is segments × 26 bytes, the
                // builder's rowBytes. For 2 segments, row k's shift j starts at bit (16k + j) ×
                // 26.
                for (int shift = 0; shift < shape.segments * 8; ++shift)
                    stream(pass == 2 ? 6 : 5, std::uint64_t(k * shape.segments * 8 + shift) * 26, 26), clk(3);
                if (pass == 1) {
                    // In verification, each of the two instructions writes 2 zero bits, waits, and
                    // reads 2 bits back.
                    for (const std::uint8_t v : {0x8D, 0x8E})
                        ir(v), wr(2, {0}), clk(3), poll(busy_), ir(v), rd(2);
                } else {
                    ir(pass == 0 ? 0x83 : 0x8C), clk(3), poll(busy_);
                }
                if (k + 1 < shape.rows)
                    ir(0x87), wr(2, {3}), clk(3);
            }
        }
        if (shape.block3 != 0) {
            ir(0xA3);
            // The security word is written little-endian in a 44-bit write, which takes 6 bytes;
            // the last two are zeros.
            wr(44, {static_cast<std::uint8_t>(shape.block3), static_cast<std::uint8_t>(shape.block3 >> 8),
                    static_cast<std::uint8_t>(shape.block3 >> 16), static_cast<std::uint8_t>(shape.block3 >> 24), 0, 0});
            clk(3), poll(busy_);
        }
        ir(0x81);
        go(tap::ShiftIr);
        // Reads 8 instruction bits back while shifting in 0xFF.
        pkt(4, 0, 0, 8, {0xFF}, 1);
        state_ = tap::Exit1Ir;
        go(tap::RunTestIdle);
        // The run ends with 0x07 and one clock before returning to TestLogicReset; other tests
        // check that 0x07 is the last instruction.
        ir(0x07), clk(1);
        go(tap::TestLogicReset);
    }

private:
    const BuiltImage& image_;
    int busy_, eraseBusy_;
    // Starts at TestLogicReset, the state the simulated link also starts in.
    std::uint8_t state_ = tap::TestLogicReset;
};

struct Recorded {
    // Collects what the run reports through its hooks, in the order it was reported.
    std::vector<std::string> steps, boxes, waves;
    std::vector<int> progress;
};

// The lambdas capture r by reference, so r must outlive every call of the returned hooks. The
// checks pointer is stored, not copied.
fpga::FpgaHooks hooksInto(Recorded& r, const fpga::CheckData* checks)
{
    fpga::FpgaHooks h;
    h.stepText = [&r](const std::string& s) { r.steps.push_back(s); };
    h.messageBox = [&r](const std::string& s) { r.boxes.push_back(s); };
    h.playWave = [&r](const std::string& s) { r.waves.push_back(s); };
    h.progress = [&r](int p) { r.progress.push_back(p); };
    h.checks = checks;
    return h;
}

// Places a 10-bit counter in the user row: the low 2 bits go into the top of byte 14 and the rest
// into byte 15. For example, 1022 gives 0x80 and 0xFF, and 5 gives 0x40 and 0x01.
Bytes userRowWithCounter(unsigned counter)
{
    Bytes row(16, 0);
    row[14] = static_cast<std::uint8_t>((counter & 3) << 6);
    row[15] = static_cast<std::uint8_t>(counter >> 2);
    return row;
}

TEST(FpgaProgram, PlainRunsSendTheStepsPacketsAndProgramTheTarget)
{
    struct Case {
        const char* name;
        usb::UsbKind kind;
        ImageShape shape;
        // The expected values cover the top of the 10-bit range, 1022 to 0 and 1023 to 1, as well
        // as the plain step from 5 to 6.
        unsigned counterBefore, counterAfter;
    };
    ImageShape two;
    ImageShape three;
    three.rows = 3;
    three.segments = 2;
    three.block2 = true;
    three.block3 = 0x01020304;
    // Bit 1 of support makes the erase carry block 7's options, as in plainRun.
    three.support = 0x0003;
    const Case cases[] = {
        {"two rows, vendor driver", usb::UsbKind::EzUsb, two, 1022, 0},
        {"three rows, boundary scan, security word, HID", usb::UsbKind::Hid, three, 1023, 1},
        {"two rows, disk", usb::UsbKind::Disk, two, 5, 6},
    };
    const fpga::CheckData checks = testChecks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltImage image = buildImage(c.shape);
        virtual_panel::SimFpgaSettings fpga;
        const Bytes oldRow = userRowWithCounter(c.counterBefore);
        // Seeds the simulated user row so the run starts from counterBefore.
        std::copy(oldRow.begin(), oldRow.end(), fpga.userRow.begin());
        JtagBench bench(c.kind, fpga);
        ASSERT_TRUE(bench.link);
        Recorded rec;
        const std::uint8_t result = fpga::FpgaRunProgram(*bench.link, image.bytes, hooksInto(rec, &checks));
        EXPECT_EQ(result, Ok) << fpga::ErrorMeaning(result);

        // The expected row is block 4 with its first 9 bytes replaced by block 1. The low 6 bits
        // of byte 14 come from block 4; the counter supplies byte 14's top 2 bits and all of byte
        // 15.
        Bytes newRow = image.block(4, 16);
        const Bytes user = image.block(1, 9);
        std::copy(user.begin(), user.end(), newRow.begin());
        const Bytes counter = userRowWithCounter(c.counterAfter);
        newRow[14] = static_cast<std::uint8_t>((newRow[14] & 0x3F) | counter[14]);
        newRow[15] = counter[15];
        // Uses the simulator's own busy counts, so the reference sends the same number of poll
        // reads as the run.
        Reference ref(image, fpga.busyPolls, fpga.eraseBusyPolls);
        ref.plainRun(c.shape, newRow);
        // The counts must match first; then the first differing packet stops the check and shows
        // its index.
        ASSERT_EQ(bench.packets.size(), ref.packets.size());
        for (std::size_t i = 0; i < ref.packets.size(); ++i)
            ASSERT_EQ(bench.packets[i].bytes, ref.packets[i].bytes) << "packet " << i;

        const auto target = bench.panel->jtagTarget();
        ASSERT_TRUE(target);
        EXPECT_EQ(target->refusedPackets(), 0);
        ASSERT_EQ(target->stateLog().size(), bench.states.size());
        EXPECT_EQ(target->stateLog(), bench.states) << "the link's state byte follows the TAP";
        // 26 bytes per segment, because these images are not encrypted.
        const std::size_t rowBytes = std::size_t{c.shape.segments} * 26;
        ASSERT_EQ(target->rows().size(), c.shape.rows);
        for (int k = 0; k < c.shape.rows; ++k) {
            const Bytes block5 = image.block(5, rowBytes * c.shape.rows);
            const Bytes block6 = image.block(6, rowBytes * c.shape.rows);
            // Each programmed row must equal its slice of block 5, and each row lock its slice of
            // block 6.
            EXPECT_EQ(target->rows().at(k), Bytes(block5.begin() + k * rowBytes, block5.begin() + (k + 1) * rowBytes));
            EXPECT_EQ(target->rowLocks().at(k), Bytes(block6.begin() + k * rowBytes, block6.begin() + (k + 1) * rowBytes));
        }
        EXPECT_EQ(Bytes(target->userRow().begin(), target->userRow().end()), newRow);
        // Decodes the counter the same way userRowWithCounter encodes it.
        const unsigned counterNow = (target->userRow()[14] >> 6) | (target->userRow()[15] << 2);
        EXPECT_EQ(counterNow, c.counterAfter);
        if (c.shape.block3 != 0) {
            // The security word 0x01020304 is stored little-endian, so its first byte is 0x04.
            EXPECT_EQ(target->security()[0], 0x04);
        }
        EXPECT_TRUE(rec.boxes.empty());
        // The three wave paths, in the order the run plays them.
        EXPECT_EQ(rec.waves, (std::vector<std::string>{"images\\Sound\\开始擦除.wav", "images\\Sound\\开始编程.wav",
                                                       "images\\Sound\\开始校验.wav"}));
        ASSERT_FALSE(rec.progress.empty());
        EXPECT_EQ(rec.progress.back(), 100);
    }
}

TEST(FpgaProgram, FailuresStopWhereTheyMust)
{
    // Each case changes a default shape, default simulator settings and the test check data, then
    // gives the expected result code, whether the erase instruction 0x85 was sent, and how many
    // message boxes appeared.
    struct Case {
        const char* name;
        std::function<void(ImageShape&, virtual_panel::SimFpgaSettings&, fpga::CheckData&)> setup;
        std::uint8_t result;
        bool erased;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"another IDCODE", [](ImageShape&, virtual_panel::SimFpgaSettings& f, fpga::CheckData&) { f.idcode = 0x049011CE; }, 6,
         false, 2},
        {"initialisation bits missing", [](ImageShape&, virtual_panel::SimFpgaSettings& f, fpga::CheckData&) { f.initOk = false; },
         25, false, 0},
        {"no check data", [](ImageShape&, virtual_panel::SimFpgaSettings&, fpga::CheckData& d) { d = {}; }, 202, false, 1},
        {"variant vectors missing on a checked part",
         [](ImageShape& s, virtual_panel::SimFpgaSettings& f, fpga::CheckData& d) {
             // Setting the image id and the chip id alike passes the id check, so the run reaches
             // the variant check.
             s.imageId = f.idcode = 0x0F0F11CF;
             d.variants[1].reset();
         },
         202, false, 1},
        {"a later revision of an exempt part is checked",
         [](ImageShape&, virtual_panel::SimFpgaSettings& f, fpga::CheckData& d) {
             // This differs from the image id 0x049011CF only above the low 28 bits kept by the
             // default idMask 0x0FFFFFFF.
             f.idcode = 0x149011CF;
             d.variants[1].reset();
         },
         202, false, 1},
        {"variant present against the image's key type",
         [](ImageShape& s, virtual_panel::SimFpgaSettings& f, fpga::CheckData& d) {
             s.imageId = f.idcode = 0x0F0F11CF;
             f.keyAnswers[d.variants[0].value()] = 0x80; // key type 7 needs variant 1 present
         },
         6, false, 0},
        {"variant checks pass", [](ImageShape& s, virtual_panel::SimFpgaSettings& f, fpga::CheckData& d) {
             s.imageId = f.idcode = 0x0F0F11CF;
             f.keyAnswer = 0x80; // of the vectors, the chip holds the first variant's only
             f.keyAnswers[d.variants[0].value()] = 0xC0;
         }, 0, true, 0},
        {"the image's key held", [](ImageShape& s, virtual_panel::SimFpgaSettings&, fpga::CheckData&) {
             // With bit 0x0800 set and block 31 present, the simulator's default answer to the key
             // check lets the run through.
             s.support = 0x0801, s.keyCheckBlock = true;
         }, 0, true, 0},
        {"the image's key answered valid but not held",
         [](ImageShape& s, virtual_panel::SimFpgaSettings& f, fpga::CheckData&) {
             // The same block 31, with bit 0x1000 set instead, fails with 31 on an answer of 0x80.
             s.support = 0x1001, s.keyCheckBlock = true;
             f.keyAnswers[kImageKeyCheck] = 0x80;
         },
         31, false, 0},
        {"the image's key answer without its valid bit",
         [](ImageShape& s, virtual_panel::SimFpgaSettings& f, fpga::CheckData&) {
             s.support = 0x0801, s.keyCheckBlock = true;
             f.keyAnswers[kImageKeyCheck] = 0x40;
         },
         31, false, 0},
        {"the key mode byte alone leaves the image's key unchecked",
         [](ImageShape& s, virtual_panel::SimFpgaSettings& f, fpga::CheckData&) {
             // The support bits stay at the default 0x0001, so the answer that fails with 31 under
             // 0x1001 passes here. The four boxes come from the encrypted passes.
             s.keyModeByte = 1, s.encrypted = true, s.keyCheckBlock = true;
             f.keyAnswers[kImageKeyCheck] = 0x80;
         },
         0, true, 4}, // the boxes around the encrypted passes
        {"a conflict rule fires", [](ImageShape&, virtual_panel::SimFpgaSettings& f, fpga::CheckData&) { f.security[0] = 0x80; },
         33, false, 0},
        {"verification fails", [](ImageShape&, virtual_panel::SimFpgaSettings& f, fpga::CheckData&) { f.failVerify = true; }, 11,
         true, 0},
        {"format marker", [](ImageShape&, virtual_panel::SimFpgaSettings&, fpga::CheckData&) {}, 160, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageShape shape;
        virtual_panel::SimFpgaSettings fpga;
        fpga::CheckData checks = testChecks();
        c.setup(shape, fpga, checks);
        BuiltImage image = buildImage(shape);
        // Code 160 picks the case that changes the format byte from 'E' to 'F'. Resealing makes
        // the marker the only thing wrong with the image.
        if (c.result == 160) {
            image.bytes[24] = 'F';
            resealCrc(image.bytes);
        }
        JtagBench bench(usb::UsbKind::Hid, fpga);
        ASSERT_TRUE(bench.link);
        Recorded rec;
        EXPECT_EQ(fpga::FpgaRunProgram(*bench.link, image.bytes, hooksInto(rec, &checks)), c.result);
        const auto target = bench.panel->jtagTarget();
        const auto& irs = target->instructions();
        // Whether the chip was erased is judged by any 0x85 among the instructions it received.
        EXPECT_EQ(std::count(irs.begin(), irs.end(), 0x85) != 0, c.erased);
        ASSERT_EQ(rec.boxes.size(), c.boxes);
        if (c.result == 6 && c.boxes == 2) {
            // The box shows the masked chip id in decimal: 0x049011CE & 0x0FFFFFFF = 0x049011CE,
            // which is 76550606.
            EXPECT_EQ(rec.boxes[0], "dp_check_device_ID_ERROR:device_ID" + std::to_string(0x049011CE & 0x0FFFFFFF));
            EXPECT_EQ(rec.boxes[1], "读设备ID出错");
        }
        if (c.result == 160) {
            // The bad marker is rejected before a single JTAG packet is sent.
            EXPECT_TRUE(bench.packets.empty());
        }
        // Even on a failure, the link's state bytes must follow the target's TAP.
        EXPECT_EQ(target->stateLog(), bench.states);
    }
}

// The part that addresses its rows with 0xA9 gets the address before every row of every
// pass; its per-row diagnostic is a step text, never a message box that would stop the
// programming at each row.
TEST(FpgaProgram, RowAddressedPartGetsEachRowsAddressWithoutBoxes)
{
    ImageShape shape;
    shape.id = shape.imageId = 0x0253A1CF;
    shape.rows = 3;
    shape.flags = fpga::flag::RowAddress;
    virtual_panel::SimFpgaSettings fpga;
    fpga.idcode = 0x0253A1CF;
    const fpga::CheckData checks = testChecks();
    // The same answers as the passing variant case, so the part gets through its checks.
    fpga.keyAnswer = 0x80; // no dual key, and of the variants only the first (key type 7)
    fpga.keyAnswers[checks.variants[0].value()] = 0xC0;
    const BuiltImage image = buildImage(shape);
    JtagBench bench(usb::UsbKind::Hid, fpga);
    ASSERT_TRUE(bench.link);
    Recorded rec;
    ASSERT_EQ(fpga::FpgaRunProgram(*bench.link, image.bytes, hooksInto(rec, &checks)), Ok);
    EXPECT_TRUE(rec.boxes.empty());
    // The step text appears once per row, even though rows are addressed in each of the three
    // passes.
    EXPECT_EQ(std::count(rec.steps.begin(), rec.steps.end(), "AXXE1500X_ID_MASK"), shape.rows);
    const auto target = bench.panel->jtagTarget();
    const auto& irs = target->instructions();
    // Program, verify and row lock: each row's 0xA9 comes before its 0x89.
    EXPECT_EQ(std::count(irs.begin(), irs.end(), 0xA9), 3 * shape.rows);
    // For each 0x89, the nearest earlier 0xA9 or 0x89 must be an 0xA9. This way no row starts
    // without its own address, the first row included.
    for (auto it = std::find(irs.begin(), irs.end(), 0x89); it != irs.end(); it = std::find(it + 1, irs.end(), 0x89))
        EXPECT_EQ(*std::find_if(std::make_reverse_iterator(it), irs.rend(),
                                [](std::uint8_t c) { return c == 0xA9 || c == 0x89; }),
                  0xA9);
}

// Encrypted arrays: the data is authenticated before the erase, then programmed, verified
// and row-locked in 128-bit pieces; the key mode goes before each encrypted pass; boxes
// mark the start and end of programming and of verification.
TEST(FpgaProgram, EncryptedArraysGoInAsAuthenticatedPieces)
{
    struct Case {
        const char* name;
        usb::UsbKind kind;
        std::uint16_t support;
        std::uint8_t keyModeByte;
        std::uint8_t rows, segments;
        bool authFail;
        std::uint8_t result;
        std::vector<std::uint8_t> keyModes;
    };
    const Case cases[] = {
        {"encrypted array, vendor driver", usb::UsbKind::EzUsb, 0x0401, 0, 2, 1, false, Ok, {}},
        {"key mode byte on an encrypted array, HID", usb::UsbKind::Hid, 0x0401, 1, 3, 2, false, Ok, {2, 2, 2}},
        {"key mode byte makes the array encrypted, disk", usb::UsbKind::Disk, 0x0001, 1, 2, 1, false, Ok, {1, 1, 1}},
        {"authentication fails", usb::UsbKind::Hid, 0x0401, 0, 2, 1, true, 18, {}},
    };
    const fpga::CheckData checks = testChecks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageShape shape;
        shape.support = c.support;
        shape.keyModeByte = c.keyModeByte;
        shape.rows = c.rows;
        shape.segments = c.segments;
        // All cases use the encrypted layout: 32 bytes per segment per row in blocks 5 and 6.
        shape.encrypted = true;
        const BuiltImage image = buildImage(shape);
        virtual_panel::SimFpgaSettings fpga;
        fpga.authFail = c.authFail;
        JtagBench bench(c.kind, fpga);
        ASSERT_TRUE(bench.link);
        Recorded rec;
        EXPECT_EQ(fpga::FpgaRunProgram(*bench.link, image.bytes, hooksInto(rec, &checks)), c.result);

        const auto target = bench.panel->jtagTarget();
        // Two 16-byte pieces per segment per row; for example, 3 rows of 2 segments give 12
        // pieces, the 192 bytes of block 5.
        const std::size_t pieces = std::size_t{c.rows} * c.segments * 2;
        // Returns the first count 16-byte pieces of a block, as the target records them.
        const auto piecesOf = [&](std::uint8_t block, std::size_t count) {
            std::vector<virtual_panel::Key16> out(count);
            const Bytes bytes = image.block(block, 16 * count);
            for (std::size_t i = 0; i < count; ++i)
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(16 * i), 16, out[i].begin());
            return out;
        };
        // When authentication fails, the target sees only block 5's first piece. Otherwise it sees
        // block 5 whole for authentication, then block 5 to program, block 5 to verify and block 6
        // to row-lock.
        std::vector<virtual_panel::Key16> expected = piecesOf(5, c.authFail ? 1 : pieces);
        if (!c.authFail)
            for (const std::uint8_t block : {5, 5, 6}) {
                const auto more = piecesOf(block, pieces);
                expected.insert(expected.end(), more.begin(), more.end());
            }
        EXPECT_EQ(target->encryptedPieces(), expected);
        EXPECT_EQ(target->keyModes(), c.keyModes);
        const auto& irs = target->instructions();
        // One erase after a successful authentication, and none when authentication fails.
        EXPECT_EQ(std::count(irs.begin(), irs.end(), 0x85), c.authFail ? 0 : 1);
        // The instructions of the plain passes must never appear in an encrypted run.
        for (const std::uint8_t plain : {0x83, 0x89, 0x8C})
            EXPECT_EQ(std::count(irs.begin(), irs.end(), plain), 0) << int(plain);
        ASSERT_FALSE(irs.empty());
        EXPECT_EQ(irs.back(), 0x07) << "the chip is taken out of programming mode";
        EXPECT_EQ(target->refusedPackets(), 0);
        EXPECT_EQ(target->stateLog(), bench.states);
        const std::vector<std::string> texts = {"dp_enc_program_array_begin", "dp_enc_program_array_over",
                                                "dp_enc_verify_array_begin", "dp_enc_verify_array_over"};
        EXPECT_EQ(rec.boxes, c.authFail ? std::vector<std::string>{} : texts);
        if (!c.authFail) {
            ASSERT_FALSE(rec.progress.empty());
            EXPECT_EQ(rec.progress.back(), 100);
        }
    }
}

// The user row comes from blocks 4 and 1: a listed block whose bytes run past the image is a
// broken image, found before the chip is erased, never a row of zeros programmed.
TEST(FpgaProgram, AUserRowBlockCutOffByTheImageEndStopsBeforeTheErase)
{
    // Breaks block 4 and block 1 in turn; both feed the user row.
    for (const std::uint8_t cut : {std::uint8_t{4}, std::uint8_t{1}}) {
        SCOPED_TRACE(int(cut));
        BuiltImage image = buildImage({});
        const auto entry = std::find_if(image.blocks.begin(), image.blocks.end(),
                                        [cut](const auto& b) { return b.first == cut; });
        ASSERT_NE(entry, image.blocks.end());
        // The builder writes the table in the same order as image.blocks, so an entry's offset
        // field is at 0x45 + 9 × index + 1.
        const std::size_t at = 0x45 + 9 * static_cast<std::size_t>(entry - image.blocks.begin()) + 1;
        // From 4 bytes before the end, the block's 16 or 9 bytes run past the image.
        putLe(image.bytes, at, static_cast<std::uint32_t>(image.bytes.size() - 4), 4);
        // Resealed so that the block's length, not the CRC, is what the run rejects.
        resealCrc(image.bytes);
        virtual_panel::SimFpgaSettings fpga;
        // A non-zero pattern, so any write to the user row would show.
        fpga.userRow.fill(0x5A);
        JtagBench bench(usb::UsbKind::Hid, fpga);
        ASSERT_TRUE(bench.link);
        Recorded rec;
        const fpga::CheckData checks = testChecks();
        EXPECT_EQ(fpga::FpgaRunProgram(*bench.link, image.bytes, hooksInto(rec, &checks)), 100);
        const auto target = bench.panel->jtagTarget();
        const auto& irs = target->instructions();
        EXPECT_EQ(std::count(irs.begin(), irs.end(), 0x85), 0) << "not erased";
        EXPECT_EQ(std::count(irs.begin(), irs.end(), 0xA7), 0) << "no user row written";
        EXPECT_EQ(target->userRow(), fpga.userRow);
        // No waves at all: the run stops before the erase sound.
        EXPECT_TRUE(rec.waves.empty());
        ASSERT_FALSE(irs.empty());
        EXPECT_EQ(irs.back(), 0x07) << "the chip is taken out of programming mode";
    }
}

// Without block 4 the user row is still erased and written back, from block 1 and zeros,
// so its programming-cycle counter counts this run too.
TEST(FpgaProgram, AnImageWithoutAUserRowBlockStillCountsTheCycle)
{
    ImageShape shape;
    shape.userRowBlock = false;
    const BuiltImage image = buildImage(shape);
    virtual_panel::SimFpgaSettings fpga;
    // Bytes 0 to 13 are 0x5A, byte 14 is 0 and byte 15 is 1, which decodes to counter 4.
    fpga.userRow = {};
    std::fill_n(fpga.userRow.begin(), 14, std::uint8_t{0x5A});
    fpga.userRow[15] = 1; // counter 4
    JtagBench bench(usb::UsbKind::Hid, fpga);
    ASSERT_TRUE(bench.link);
    Recorded rec;
    const fpga::CheckData checks = testChecks();
    ASSERT_EQ(fpga::FpgaRunProgram(*bench.link, image.bytes, hooksInto(rec, &checks)), Ok);
    // Block 1 followed by zeros, so the old 0x5A bytes at 9 to 13 are not kept; counter 5 gives
    // bytes 0x40 and 0x01.
    Bytes expected = image.block(1, 9);
    expected.resize(16, 0);
    const Bytes counted = userRowWithCounter(5);
    expected[14] = counted[14], expected[15] = counted[15];
    const auto target = bench.panel->jtagTarget();
    const auto& row = target->userRow();
    EXPECT_EQ(Bytes(row.begin(), row.end()), expected);
    const auto& irs = target->instructions();
    // The row is written once, even without block 4.
    EXPECT_EQ(std::count(irs.begin(), irs.end(), 0xA7), 1);
}

// Sets the abort flag the first time the erase poll waits.
struct AbortingClock final : WaitClock {
    std::atomic<bool>* abort = nullptr;
    int waits = 0;
    void sleepFor(std::chrono::milliseconds d) override
    {
        // Every erase-poll wait must be 500 ms. The first one raises the abort flag, and the run
        // must then end without waiting again.
        EXPECT_EQ(d.count(), 500);
        ++waits;
        abort->store(true);
    }
};

struct CountingClock final : WaitClock {
    int waits = 0;
    // Only counts the waits, so no run really sleeps.
    void sleepFor(std::chrono::milliseconds) override { ++waits; }
};

struct UpdateRun {
    std::vector<std::string> boxes;
    std::vector<bool> results;
    // Left empty when RunFpgaUpdate returns no code; the result dialog is expected exactly when a
    // code is present.
    std::optional<std::uint8_t> code;
};

void writeFile(const std::filesystem::path& p, const Bytes& bytes)
{
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// The data file of a one-row image, in `dir`.
std::filesystem::path oneRowDataFile(const qv::test::TempDir& dir)
{
    ImageShape shape;
    shape.rows = 1;
    const auto path = dir.path() / "a.dat";
    writeFile(path, fpga::EncodeDataFile(buildImage(shape).bytes));
    return path;
}

// A panel on which command 7 has not been sent yet.
struct FreshPanel {
    FreshPanel(usb::UsbKind kind = usb::UsbKind::Hid, virtual_panel::SimFpgaSettings fpga = {})
    {
        auto s = settingsOfKind(kind);
        s.fpga = std::move(fpga);
        panel = host.add(s);
        // ValueOr(nullptr) leaves connection null if opening fails, which the tests assert
        // against.
        connection = PanelConnection::open(host, candidateOf(host, kind)).ValueOr(nullptr);
    }
    virtual_panel::SimUsbHost host;
    std::shared_ptr<virtual_panel::SimPanel> panel;
    std::unique_ptr<PanelConnection> connection;
};

UpdateRun runOn(FreshPanel& p, const std::filesystem::path& file, WaitClock& clock,
                const std::atomic<bool>* abort = nullptr)
{
    UpdateRun r;
    fpga::FpgaUpdateJob job;
    job.dataFile = file;
    // The connection is moved into the job, so afterwards the panel can be checked only through
    // p.panel.
    job.connection = std::move(p.connection);
    job.checks = testChecks();
    job.abort = abort;
    job.clock = &clock;
    // Callbacks capture r by reference; RunFpgaUpdate returns before r is returned.
    job.ui.messageBox = [&r](const std::string& s) { r.boxes.push_back(s); };
    job.ui.resultDialog = [&r](bool ok) { r.results.push_back(ok); };
    r.code = fpga::RunFpgaUpdate(std::move(job));
    return r;
}

TEST(FpgaUpdate, FilesAreCheckedBeforeThePanelIsSwitched)
{
    qv::test::TempDir dir;
    const BuiltImage good = buildImage({});
    Bytes badCrc = fpga::EncodeDataFile(good.bytes);
    // Flips one bit of the last byte, where the encoded file keeps the CRC.
    badCrc.back() ^= 0x10; // scrambled CRC byte
    Bytes sPast = good.bytes;
    // Offset 25 holds the size the builder writes as the whole image plus its CRC; here it claims
    // one byte more than exists.
    putLe(sPast, 25, static_cast<std::uint32_t>(sPast.size() + 1), 4);
    Bytes badMagic = fpga::EncodeDataFile(good.bytes);
    // Flips one bit of byte 528 of the encoded file, which this case expects to fail the magic
    // check.
    badMagic[528] ^= 1;
    // 300 KiB: the image lies in the first 0x40000 bytes, the rest is never read.
    Bytes big = fpga::EncodeDataFile(good.bytes);
    big.resize(300 * 1024, 0xEE);
    // 300 KiB whose S reaches past 0x40000.
    Bytes bigS = good.bytes;
    // 0x48000 is 294912 bytes, which is inside the 307200-byte file but past the 262144 bytes that
    // are read.
    putLe(bigS, 25, 0x48000, 4);
    bigS = fpga::EncodeDataFile(bigS);
    bigS.resize(300 * 1024, 0xEE);
    struct Case {
        const char* name;
        std::optional<Bytes> file; // nullopt: no such file
        std::optional<std::uint8_t> code;
        std::vector<std::string> boxes;
        bool upgraded;
    };
    // The first three cases fail before any code exists, so no result dialog appears; the rest end
    // with a code and one dialog.
    const Case cases[] = {
        {"missing", std::nullopt, std::nullopt, {"找不到文件"}, false},
        {"short", Bytes(1023, 0), std::nullopt, {"文件错误1!"}, false},
        {"no magic", badMagic, std::nullopt, {"文件错误2!!"}, false},
        {"header only", fpga::EncodeDataFile({}), 100, {"编程失败。退出100"}, false},
        {"wrong CRC", badCrc, 100, {"编程失败。退出100"}, false},
        {"S past the bytes", fpga::EncodeDataFile(sPast), 100, {"编程失败。退出100"}, false},
        {"S past 0x40000", bigS, 100, {"编程失败。退出100"}, false},
        {"300 KiB, image inside", big, 0, {"编程成功!!!!"}, true},
        {"good", fpga::EncodeDataFile(good.bytes), 0, {"编程成功!!!!"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.path() / "a.dat";
        std::filesystem::remove(path);
        if (c.file)
            writeFile(path, *c.file);
        FreshPanel p;
        ASSERT_TRUE(p.connection);
        CountingClock clock;
        const UpdateRun r = runOn(p, path, clock);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.boxes, c.boxes);
        EXPECT_EQ(r.results.size(), c.code ? 1u : 0u);
        EXPECT_EQ(p.panel->events().upgrades, c.upgraded ? 1 : 0);
        if (!c.upgraded) {
            // Even the cases that end with 100 send nothing, so the image is checked before
            // command 7.
            EXPECT_EQ(p.panel->transferCount(), 0u) << "no command 7, no JTAG packet";
        }
    }
}

TEST(FpgaUpdate, AbortDuringTheErasePollEndsWith161)
{
    qv::test::TempDir dir;
    const auto path = dir.path() / "a.vga";
    writeFile(path, fpga::EncodeDataFile(buildImage({}).bytes));
    virtual_panel::SimFpgaSettings fpga;
    // A long erase, so the run is still polling when the abort arrives.
    fpga.eraseBusyPolls = 1000;
    FreshPanel p(usb::UsbKind::EzUsb, fpga);
    ASSERT_TRUE(p.connection);
    std::atomic<bool> abort{false};
    AbortingClock clock;
    clock.abort = &abort;
    const UpdateRun r = runOn(p, path, clock, &abort);
    EXPECT_EQ(r.code, 161);
    EXPECT_EQ(clock.waits, 1);
    EXPECT_EQ(r.results, std::vector<bool>{false});
    EXPECT_EQ(r.boxes, std::vector<std::string>{"编程失败。退出161"});
    const auto irs = p.panel->jtagTarget()->instructions();
    // No 0x83, so the run stopped before programming began.
    EXPECT_EQ(std::count(irs.begin(), irs.end(), 0x83), 0) << "nothing programmed";
    ASSERT_FALSE(irs.empty());
    EXPECT_EQ(irs.back(), 0x07) << "the chip is taken out of programming mode";
}

// Only the vendor driver's write of command 7 is checked; over HID and the disk the run goes
// on and the lost panel fails the programming instead.
TEST(FpgaUpdate, OnlyTheVendorDriverChecksTheSwitchToUpgradeMode)
{
    qv::test::TempDir dir;
    const auto path = oneRowDataFile(dir);
    for (const usb::UsbKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        FreshPanel p(kind);
        ASSERT_TRUE(p.connection);
        // The fault is placed at the next transfer index, the write of command 7.
        p.panel->injectFault(p.panel->transferCount(), virtual_panel::SimFault::Disconnect); // command 7
        CountingClock clock;
        const UpdateRun r = runOn(p, path, clock);
        if (kind == usb::UsbKind::EzUsb) {
            EXPECT_EQ(r.code, std::nullopt);
            EXPECT_EQ(r.boxes, std::vector<std::string>{fpga::text::kCheckUsb});
        } else {
            ASSERT_TRUE(r.code);
            EXPECT_NE(*r.code, 0);
            // The message box is the failure text followed by the code.
            EXPECT_EQ(r.boxes, std::vector<std::string>{fpga::text::kFailedExit + std::to_string(*r.code)});
        }
    }
}

TEST(FpgaUpdate, ALostPanelIsNeverASuccess)
{
    qv::test::TempDir dir;
    const auto path = oneRowDataFile(dir);
    std::size_t total = 0;
    {
        FreshPanel p;
        ASSERT_TRUE(p.connection);
        CountingClock clock;
        ASSERT_EQ(runOn(p, path, clock).code, 0);
        // A clean run counts the transfers; the loops below then fail each of them once.
        total = p.panel->transferCount();
    }
    for (const virtual_panel::SimFault fault : {virtual_panel::SimFault::Disconnect, virtual_panel::SimFault::NoReply}) {
        // Runs once per transfer index for each of the two faults, 2 × total runs in all, each on
        // a fresh panel.
        for (std::size_t i = 0; i < total; ++i) {
            FreshPanel p;
            ASSERT_TRUE(p.connection);
            p.panel->setRecording(false);
            p.panel->injectFault(i, fault);
            CountingClock clock;
            const UpdateRun r = runOn(p, path, clock);
            ASSERT_NE(r.code, std::optional<std::uint8_t>(0)) << "fault at transfer " << i;
            // A result dialog must appear exactly when there is a code, and it must never report
            // success.
            ASSERT_EQ(r.results.size(), r.code ? 1u : 0u);
            if (r.code) {
                EXPECT_EQ(r.results[0], false);
            }
        }
    }
}

} // namespace
} // namespace qv::device::test
