// Font choice, placement near the top of the flash and the font directory.
#include "device/virtual_panel/sim_panel.h"
#include "platform/files/atomic_file.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/picture_tool/message_report.h"
#include "picture_tool/fonts/font_download.h"
#include "picture_tool/transport/usb_tool_link.h"
#include "picture_tool/runs/usb_runs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv::picture_tool {
namespace {

using Quiet = test::MessageReport;

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(FontChoice, BoxesChooseTheirSlotsAndBytes)
{
    const FontSelection mouse = chooseFonts({1138});
    EXPECT_TRUE(mouse.chosen[22] && mouse.chosen[2] && mouse.chosen[3]);
    EXPECT_EQ(mouse.total, 332288u);
    EXPECT_FALSE(chooseFonts({}).confirmed);
    EXPECT_EQ(chooseFonts({1106, 1138}).total, 266240u + 66048u);
}

struct FontRun {
    std::shared_ptr<device::virtual_panel::SimPanel> panel;
    Quiet report;
    bool ok = false;
    FontRun(int type, const FontSelection& sel, const test::TempDir& dir, std::set<std::uint32_t> bad = {})
    {
        const auto g = *flashGeometry(type);
        device::virtual_panel::SimPanelSettings s;
        s.kind = usb::UsbKind::EzUsb;
        s.nand = *singleChipNand(static_cast<unsigned>(type));
        s.badBlocks = std::move(bad);
        panel = std::make_shared<device::virtual_panel::SimPanel>(s);
        std::atomic<bool> abort{false};
        TransferContext context{&abort, {}};
        auto raw = panel->connect();
        UsbToolLink link(std::move(raw.pipes), context);
        ok = downloadFonts(sel, dir.path(), g, link, context, report);
    }
};

TEST(FontDownload, PairIsPlacedBelowTheReservedTopWithItsDirectory)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zk");
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 2), std::string(1000, 'a')));
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 3), std::string(10, 'b')));
    const std::uint32_t start = 0x4000000 - 266240 - 0x200000;
    for (const auto& [type, bad, dirAt] : std::vector<std::tuple<int, std::set<std::uint32_t>, std::uint32_t>>{
             {0, {}, 0x4000}, {1, {}, 0x20000}, {0, {1}, 3 * 0x4000}}) {
        FontRun run(type, chooseFonts({1106}), dir, bad);
        ASSERT_TRUE(run.ok) << type;
        const auto g = *flashGeometry(type);
        const auto directory = run.panel->readNand(dirAt, 16 * 8);
        const std::uint32_t first = type == 0 ? start : 0x8000000 - 266240 - 0x200000;
        EXPECT_EQ(le32(directory, 16), first);
        EXPECT_EQ(le32(directory, 24), first + g.roundToPages(1000));
        EXPECT_EQ(run.panel->readNand(first, 1000), std::vector<std::uint8_t>(1000, 'a'));
    }
}

TEST(FontDownload, UserFontGoesWithoutItsPrefixInWholePagesAndMissingFilesAreNamed)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zk");
    std::string user = {8, 0, 16, 0};
    user += std::string(1000, 'u');
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 30), user));
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 32), std::string("\x08\x00\x10", 3)));
    FontSelection sel;
    sel.chosen[30] = true;
    sel.chosen[31] = true; // no file
    sel.chosen[32] = true; // shorter than its prefix
    sel.total = 4096;
    FontRun run(1, sel, dir);
    ASSERT_TRUE(run.ok);
    std::size_t sent = 0;
    for (const auto& t : run.panel->transfers())
        if (t.out && t.pipe == 1 && t.bytes.size() == 9 && le32(t.bytes, 1) != 0x20000)
            sent = le32(t.bytes, 5);
    EXPECT_EQ(sent, 2048u);
    const auto directory = run.panel->readNand(0x20000, 59 * 8);
    EXPECT_EQ(directory[30 * 8 + 4], 8);
    EXPECT_EQ(directory[30 * 8 + 6], 16);
    EXPECT_EQ(run.panel->readNand(le32(directory, 30 * 8), 4), std::vector<std::uint8_t>(4, 'u'));
    for (const char* named : {"31.zk", "32.zk"})
        EXPECT_TRUE(std::any_of(run.report.messages.begin(), run.report.messages.end(),
                                [named](const std::string& m) { return m.find(named) != std::string::npos; }))
            << named;
    EXPECT_EQ(le32(directory, 32 * 8), 0u) << "nothing of a file shorter than its prefix is written";
}

// A font write the link fails says the font download's own text, not the picture download's.
TEST(FontDownload, AFailedFontWriteSaysUsbCommunicationError)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zk");
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 2), std::string(100, 'a')));
    for (const std::size_t failing : {std::size_t{1}, std::size_t{4}}) { // a font's data, the directory's data
        device::virtual_panel::SimPanelSettings s;
        s.kind = usb::UsbKind::EzUsb;
        auto panel = std::make_shared<device::virtual_panel::SimPanel>(s);
        panel->injectFault(failing, device::virtual_panel::SimFault::ShortTransfer);
        std::atomic<bool> abort{false};
        TransferContext context{&abort, {}};
        UsbToolLink link(panel->connect().pipes, context);
        Quiet report;
        FontSelection sel;
        sel.chosen[2] = true;
        sel.total = 512;
        EXPECT_FALSE(downloadFonts(sel, dir.path(), *flashGeometry(0), link, context, report)) << failing;
        ASSERT_FALSE(report.messages.empty()) << failing;
        EXPECT_EQ(report.messages.back(), "USB通信错误!!!") << failing;
    }
}

// Slot 27, the last predefined one, is written from its first byte with the fixed 0 x 0 cell;
// slots 28 to 58 give their 4-byte prefix to the directory and are written after it. Each
// takes its file's size in whole pages, the prefix counted: 513 bytes are two pages of 512.
TEST(FontDownload, UserSlotsFrom28ToTheLastGiveTheirPrefixToTheDirectory)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zk");
    std::string fixed(512, 'f');
    fixed.replace(0, 4, std::string("\x05\x00\x06\x00", 4));
    std::string first("\x0A\x00\x14\x00\xC8", 5);
    first.resize(513, 's');
    const std::string last("\x1E\x01\x28\x00\x3A\x3B", 6);
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 27), fixed));
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 28), first));
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 58), last));
    FontSelection sel;
    sel.chosen[27] = sel.chosen[28] = sel.chosen[58] = true;
    sel.total = 4096;
    FontRun run(0, sel, dir);
    ASSERT_TRUE(run.ok);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    for (const auto& t : run.panel->transfers())
        if (t.out && t.pipe == 1 && t.bytes.size() == 9 && t.bytes[0] == 0x01 && le32(t.bytes, 1) != 0x4000)
            writes.emplace_back(le32(t.bytes, 1), le32(t.bytes, 5));
    const std::uint32_t start = 0x4000000 - 4096 - 0x200000;
    EXPECT_EQ(writes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                          {start, 512}, {start + 512, 1024}, {start + 1536, 512}}));
    const auto directory = run.panel->readNand(0x4000, 59 * 8);
    struct Expect {
        int slot;
        std::uint32_t address;
        std::uint16_t width, height;
        std::uint8_t firstByte;
    };
    for (const Expect& e : {Expect{27, start, 0, 0, 5}, Expect{28, start + 512, 10, 20, 0xC8},
                            Expect{58, start + 1536, 0x11E, 40, 0x3A}}) {
        const std::size_t at = 8 * static_cast<std::size_t>(e.slot);
        EXPECT_EQ(le32(directory, at), e.address) << "slot " << e.slot;
        EXPECT_EQ(directory[at + 4] | directory[at + 5] << 8, e.width) << "slot " << e.slot;
        EXPECT_EQ(directory[at + 6] | directory[at + 7] << 8, e.height) << "slot " << e.slot;
        EXPECT_EQ(run.panel->readNand(e.address, 1)[0], e.firstByte) << "slot " << e.slot;
    }
}

// A font must end below the capacity: with nothing counted in the total the area starts 2 MiB
// below it, so a file of 2 MiB less one byte is written up to the flash's end and leaves no
// room for the next; a file of 2 MiB is refused. An end at the capacity is told after the
// fonts as well, and a total the flash cannot hold leaves no font written, whatever the size
// of the file (one larger than the area below the capacity does not bring the start back
// into the flash); the directory is written in every case.
TEST(FontDownload, AFontEndsBelowTheCapacity)
{
    const std::uint32_t capacity = 0x4000000, area = capacity - 0x200000;
    struct Case {
        const char* what;
        std::size_t size;
        bool second;          // slot 3 chosen, its file one byte
        std::uint32_t total;  // the choice's bytes
        std::uint32_t slot2, slot3; // directory addresses, 0 where not written
        long full;            // how often "FLASH容量不够!!!" is said
    };
    const Case cases[] = {
        {"up to the end, then one more", 0x200000 - 1, true, 0, area, 0, 2},
        {"one byte too many", 0x200000, true, 0, 0, 0, 1},
        {"up to the end, the last font", 0x200000 - 1, false, 0, area, 0, 1},
        {"a total the flash cannot hold", 100, false, capacity, 0, 0, 2},
        {"a total the flash cannot hold, a file past the area", 0x200000 + 100, false, capacity, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        std::filesystem::create_directories(dir / "zk");
        ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 2), std::string(c.size, 'a')));
        ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 3), "b"));
        FontSelection sel;
        sel.chosen[2] = true;
        sel.chosen[3] = c.second;
        sel.total = c.total;
        FontRun run(0, sel, dir);
        EXPECT_TRUE(run.ok) << "the directory is still written";
        EXPECT_EQ(std::count(run.report.messages.begin(), run.report.messages.end(), "FLASH容量不够!!!"), c.full);
        const auto directory = run.panel->readNand(0x4000, 4 * 8);
        EXPECT_EQ(le32(directory, 2 * 8), c.slot2);
        EXPECT_EQ(le32(directory, 3 * 8), c.slot3);
        EXPECT_EQ(run.panel->readNand(0x4000 + 0x4000 - 1, 1), std::vector<std::uint8_t>{'Z'});
    }
}

TEST(FontMaker, EachRunPutsAPrefixInFrontAndAMissingFileStaysMissing)
{
    test::TempDir dir;
    const auto file = dir / "30.zk";
    ASSERT_TRUE(writeFileAtomically(file, "abc"));
    EXPECT_EQ(addFontPrefix(file, 8, 16), "创建成功!!!");
    EXPECT_EQ(addFontPrefix(file, 0x102, 3), "创建成功!!!");
    std::string bytes;
    ASSERT_TRUE(readWholeFile(file, bytes));
    EXPECT_EQ(bytes, std::string("\x02\x01\x03\x00" "\x08\x00\x10\x00" "abc", 11));
    EXPECT_EQ(addFontPrefix(dir / "31.zk", 8, 16), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "31.zk"));
}

TEST(FontDownload, PanelsThatCannotTakeFontsAreRefusedBeforeAnyWrite)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zk");
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 2), std::string(100, 'a')));
    struct Case {
        const char* what;
        std::uint8_t type;
        int busy;
        std::string message;
        bool busyQuery; // the panel was asked whether it is busy: only after its flash is known
    };
    const std::vector<Case> cases{
        {"two-chip board", 7, 0, "Flash配置不支持!!!", false},
        {"type out of range", 12, 0, "读取Flash型号失败", false},
        {"busy panel", 0, 1, "请再试一次! !", true},
    };
    for (const Case& c : cases) {
        device::virtual_panel::SimPanelSettings s;
        s.kind = usb::UsbKind::EzUsb;
        s.toolFlashType = c.type;
        s.busyReplies = c.busy;
        auto panel = std::make_shared<device::virtual_panel::SimPanel>(s);
        std::atomic<bool> abort{false};
        TransferContext context{&abort, {}};
        UsbToolLink link(panel->connect().pipes, context);
        Quiet report;
        EXPECT_FALSE(runFontDownload(link, chooseFonts({1106}), dir.path(), context, report)) << c.what;
        ASSERT_FALSE(report.messages.empty()) << c.what;
        EXPECT_EQ(report.messages.back(), c.message) << c.what;
        bool asked = false;
        for (const auto& t : panel->transfers()) {
            EXPECT_FALSE(t.out && t.pipe == 3) << c.what << ": data went to the panel";
            asked = asked || (t.out && t.pipe == 1 && t.bytes == std::vector<std::uint8_t>{0x02});
        }
        EXPECT_EQ(asked, c.busyQuery) << c.what;
    }
}

} // namespace
} // namespace qv::picture_tool
