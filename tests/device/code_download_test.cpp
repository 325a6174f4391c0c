// The code-only download: the new code in the stored chain when it fits, the full download
// before any write when it does not, and the panel's stored data never trusted.
#include "tests/device/download_rig.h"

#include "device/download/download_texts.h"

namespace qv::device::test {
namespace {

// The addresses of a run's commands after transfer `from`: block writes (command 1) or
// flash reads (command 6).
std::vector<std::uint32_t> commandAddresses(const virtual_panel::SimPanel& panel, usb::UsbKind kind, std::size_t from,
                                            std::uint8_t commandCode)
{
    std::vector<std::uint32_t> out;
    const auto all = panel.transfers();
    for (std::size_t i = from; i < all.size(); ++i) {
        const auto& t = all[i];
        const std::size_t at = kind == usb::UsbKind::Hid ? 1 : 0;
        const bool command = kind == usb::UsbKind::EzUsb ? t.out && t.pipe == 1 : t.out && t.bytes.size() >= 64 && std::equal(t.bytes.begin() + 10, t.bytes.begin() + 17, "usb-hid");
        if (command && t.bytes.size() > at + 4 && t.bytes[at] == commandCode)
            out.push_back(getU32(t.bytes, at + 1));
    }
    return out;
}

std::vector<std::uint32_t> writeAddresses(const virtual_panel::SimPanel& panel, usb::UsbKind kind, std::size_t from)
{
    return commandAddresses(panel, kind, from, 1);
}

struct CodeRig : DownloadRig {
    explicit CodeRig(usb::UsbKind kind, std::set<std::uint32_t> bad = {}) : DownloadRig(kind, std::move(bad))
    {
        storeFirstProject();
    }
    // A failed first download leaves the stored chain empty: the tests check it before use.
    void storeFirstProject()
    {
        install(SyntheticImage::typical());
        code(pattern(20000, 0x90)); // 2 blocks of chain
        ASSERT_TRUE(runProject()) << log();
        drain();
        first = walkFlash(*panel, expected);
        got = {};
        mark = panel->transferCount();
    }
    FlashWalk first;
    std::size_t mark = 0;
};

TEST(CodeDownload, FittingCodeGoesIntoTheStoredChain)
{
    for (usb::UsbKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        CodeRig rig(kind);
        ASSERT_FALSE(rig.first.chain.empty());
        rig.code(pattern(18000, 0x33)); // still 2 blocks
        ASSERT_TRUE(rig.runCode());
        const Reports r = rig.drain();
        const std::string log = std::accumulate(r.lines.begin(), r.lines.end(), std::string{});
        EXPECT_TRUE(contains(log, text::kCodeDone)) << log;
        EXPECT_EQ(r.messages, std::vector<std::string>{text::kCodeDone});
        EXPECT_EQ(writeAddresses(*rig.panel, kind, rig.mark), rig.first.chain);
        const FlashWalk w = walkFlash(*rig.panel, rig.expected);
        EXPECT_EQ(w.chain, rig.first.chain);
    }
}

TEST(CodeDownload, FallsBackToTheFullDownloadBeforeWriting)
{
    // The chain too short for the new code, or a chain entry that is no block address
    // (a block marked bad): decided from the walked chain, before any write.
    struct Case {
        const char* name;
        std::size_t codeBytes;
        bool markedEntry;
    };
    const Case cases[] = {{"one block more", 40000, false}, {"marked block in the chain", 16000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodeRig rig(usb::UsbKind::EzUsb);
        ASSERT_FALSE(rig.first.chain.empty());
        if (c.markedEntry) {
            ASSERT_FALSE(rig.first.chain.empty());
            const std::uint32_t tableAt = getU32(rig.first.startMap, sm::BlockTableAddr);
            Bytes entry(4);
            putU32(entry, 0, 0xFFFFFFF7);
            rig.panel->writeNand(tableAt + 4 * (rig.first.chain[0] / kBlock), entry);
        }
        rig.code(pattern(c.codeBytes, 0x44));
        ASSERT_TRUE(rig.runCode()) << rig.log();
        const std::string log = rig.log();
        EXPECT_TRUE(contains(log, text::kRedownload)) << log;
        EXPECT_TRUE(contains(log, text::kProjectDone)) << log;
        const auto writes = writeAddresses(*rig.panel, usb::UsbKind::EzUsb, rig.mark);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front(), 0x200000u) << "the full download is the first write";
        walkFlash(*rig.panel, rig.expected);
    }
}

TEST(CodeDownload, AFailedReadOfThePanelEndsItWithoutAWrite)
{
    // The start map's read, then the block table's (after the map's command and eight reads).
    for (const std::size_t at : {std::size_t{0}, std::size_t{9}}) {
        SCOPED_TRACE(at);
        CodeRig rig(usb::UsbKind::EzUsb);
        ASSERT_FALSE(rig.first.chain.empty());
        rig.panel->injectFault(rig.mark + at, virtual_panel::SimFault::Stall);
        rig.code(pattern(18000, 0x44));
        EXPECT_FALSE(rig.runCode());
        const Reports r = rig.drain();
        EXPECT_EQ(r.lines, (std::vector<std::string>{text::kUsbErrorLine, text::kDownloadFailedLine}));
        EXPECT_TRUE(r.messages.empty());
        EXPECT_TRUE(writeAddresses(*rig.panel, usb::UsbKind::EzUsb, rig.mark).empty());
    }
}

TEST(CodeDownload, BlockGoneBadDuringTheWriteFallsBack)
{
    CodeRig rig(usb::UsbKind::Hid);
    ASSERT_FALSE(rig.first.chain.empty());
    rig.panel->setBadBlocks({rig.first.chain[1] / kBlock});
    rig.expected.badBlocks = {rig.first.chain[1] / kBlock};
    rig.code(pattern(18000, 0x44));
    ASSERT_TRUE(rig.runCode()) << rig.log();
    EXPECT_TRUE(contains(rig.log(), text::kRedownload));
    walkFlash(*rig.panel, rig.expected);
}

TEST(CodeDownload, DamagedPanelDataIsNeverFollowed)
{
    // What the code download reads back: a blank flash, a start map whose geometry or
    // table address is wrong, a table without its magic or with a chain that loops or
    // leaves the flash. Each goes to the full download without following it.
    const struct {
        const char* name;
        void (*damage)(virtual_panel::SimPanel&, const FlashWalk&);
    } cases[] = {
        {"blank", [](virtual_panel::SimPanel& p, const FlashWalk&) { p.writeNand(0, Bytes(512, 0xFF)); }},
        {"block size 0", [](virtual_panel::SimPanel& p, const FlashWalk&) { p.writeNand(sm::BlockSize, Bytes(4, 0)); }},
        {"page mask 0", [](virtual_panel::SimPanel& p, const FlashWalk&) { p.writeNand(sm::PageMask, Bytes(4, 0)); }},
        {"table address past the flash", [](virtual_panel::SimPanel& p, const FlashWalk&) { p.writeNand(sm::BlockTableAddr, Bytes{0, 0, 0, 0x7F}); }},
        {"table without magic",
         [](virtual_panel::SimPanel& p, const FlashWalk& w) { p.writeNand(getU32(w.startMap, sm::BlockTableAddr), Bytes(4, 0)); }},
        {"chain loops",
         [](virtual_panel::SimPanel& p, const FlashWalk& w) {
             Bytes e(4);
             putU32(e, 0, w.chain[0]);
             p.writeNand(getU32(w.startMap, sm::BlockTableAddr) + 4 * (w.chain[1] / kBlock), e);
         }},
        {"chain leaves the table",
         [](virtual_panel::SimPanel& p, const FlashWalk& w) {
             Bytes e(4);
             putU32(e, 0, 0x03FFC000);
             p.writeNand(getU32(w.startMap, sm::BlockTableAddr) + 4 * (w.chain[0] / kBlock), e);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeRig rig(usb::UsbKind::Hid);
        ASSERT_FALSE(rig.first.chain.empty());
        ASSERT_GE(rig.first.chain.size(), 2u) << "the first download's block chain";
        c.damage(*rig.panel, rig.first);
        rig.code(pattern(100, 0x90));
        ASSERT_TRUE(rig.runCode());
        const std::string log = rig.log();
        EXPECT_TRUE(contains(log, text::kPanelProjectDamaged)) << log;
        EXPECT_TRUE(contains(log, text::kProjectDone)) << log;
        const auto writes = writeAddresses(*rig.panel, usb::UsbKind::Hid, rig.mark);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front(), 0x200000u);
    }
}

// A panel of another version is refused before anything is read from it; a missing, short
// or unreadable code file after the panel's start map and block table are read. Nothing is
// written either way.
TEST(CodeDownload, RefusalsWriteNothing)
{
    const struct {
        const char* name;
        bool oldPanel;
        int codeBytes; // -1: no code file
        const char* line;
        std::vector<std::string> messages;
        const char* hex = nullptr; // the file's text as it is, for a file with errors
    } cases[] = {
        {"3.1 panel", true, 100, "Quorvane软件的版本(V3.2)不同于目标硬件的版本(V3.1)，下载失败!\r\n", {}},
        {"no code", false, -1, nullptr, {text::kNoCode}},
        {"under 4 bytes", false, 0, nullptr, {text::kNoCode}}, // a HEX file of only its end record
        // The reader's box, then the one of no code; no output line.
        {"bad character", false, -1, nullptr, {"*.Hex文件失败(错误的字符)!", text::kNoCode}, ":10000000G0\n:00000001FF\n"},
        {"no end record", false, -1, nullptr, {"*.Hex文件(未找到\":00000001\"记录)!", text::kNoCode}, ":0100000001FE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeRig rig(usb::UsbKind::EzUsb);
        ASSERT_FALSE(rig.first.chain.empty());
        std::filesystem::remove(rig.project.dir.path() / "MC8051" / "MC8051.hex");
        if (c.codeBytes >= 0)
            rig.code(pattern(static_cast<std::size_t>(c.codeBytes), 1));
        if (c.hex)
            std::ofstream(rig.project.dir.path() / "MC8051" / "MC8051.hex") << c.hex;
        if (c.oldPanel)
            rig.info.hardwareMinor = 1;
        EXPECT_FALSE(rig.runCode());
        const Reports r = rig.drain();
        const std::string log = std::accumulate(r.lines.begin(), r.lines.end(), std::string{});
        if (c.line) {
            EXPECT_TRUE(contains(log, c.line)) << log;
        }
        EXPECT_EQ(r.messages, c.messages);
        if (!c.line) {
            EXPECT_EQ(log, "") << "a box, not a line";
        }
        const std::vector<std::uint32_t> reads = c.oldPanel ? std::vector<std::uint32_t>{}
                                                           : std::vector{0u, getU32(rig.first.startMap, sm::BlockTableAddr)};
        EXPECT_EQ(commandAddresses(*rig.panel, usb::UsbKind::EzUsb, rig.mark, 6), reads);
        EXPECT_TRUE(writeAddresses(*rig.panel, usb::UsbKind::EzUsb, rig.mark).empty());
    }
}

// The busy flags are cleared and the close box enabled before a download's last line or
// box, as the progress is hidden before them.
TEST(DownloadEnd, TheBusyFlagsGoBeforeTheLastLineOrBox)
{
    const struct {
        const char* name;
        DownloadKind kind;
        std::set<std::uint32_t> bad;
        const char* before; // the report just before the close box
        std::vector<std::string> after; // the reports after it, each by its start
    } cases[] = {
        {"code written", DownloadKind::Code, {}, "\r\n", {"box " + std::string(text::kCodeDone)}},
        {"project written", DownloadKind::Project, {}, "progress 0", {text::kProjectDone, "(下载时间:", "\r\n"}},
        {"project failed", DownloadKind::Project, {0, 1, 2}, "progress 0", {"box " + std::string(text::kDownloadFailed)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeRig rig(usb::UsbKind::EzUsb);
        ASSERT_FALSE(rig.first.chain.empty());
        rig.panel->setBadBlocks(c.bad);
        rig.code(pattern(18000, 0x33));
        const std::vector<std::string> events = rig.runInWorker(c.kind);
        const auto on = std::find(events.rbegin(), events.rend(), "close box on");
        if (on == events.rend() || std::next(on) == events.rend()) {
            ADD_FAILURE() << ::testing::PrintToString(events);
            continue;
        }
        EXPECT_EQ(*std::next(on), c.before);
        const std::vector<std::string> after(on.base(), events.end());
        EXPECT_EQ(after.size(), c.after.size()) << ::testing::PrintToString(events);
        for (std::size_t i = 0; i < std::min(after.size(), c.after.size()); ++i)
            EXPECT_EQ(after[i].rfind(c.after[i], 0), 0u) << after[i];
        EXPECT_EQ(rig.downloading.load(), 0);
    }
}

// The panel's SRAM must hold the need of the project it stores and the code with its 256
// bytes: exactly that much takes the code into the stored chain, one byte less refuses it
// before anything is read, naming the most code the SRAM leaves room for.
TEST(CodeDownload, CodeOverTheStoredSramLimitIsRefused)
{
    const struct {
        const char* what;
        std::uint32_t storedNeed;
        std::int64_t spare;                 // SRAM beyond the stored need, the code and 256 ...
        std::optional<std::uint32_t> sram;  // ... or the SRAM as it is
        bool written;
    } cases[] = {
        {"exactly enough", 0x2000, 0, {}, true},
        {"one byte short", 0x2000, -1, {}, false},
        {"the limit negative: no code at all", 0x10000 - 100, 0, 0x10000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CodeRig rig(usb::UsbKind::EzUsb);
        ASSERT_FALSE(rig.first.chain.empty());
        rig.code(pattern(1000, 1));
        const std::int64_t length = static_cast<std::int64_t>(rig.expected.code.size()); // as the reader counts it
        rig.info.storedSramNeed = c.storedNeed;
        rig.info.sramBytes = c.sram.value_or(static_cast<std::uint32_t>(c.storedNeed + length + 256 + c.spare));
        rig.panel->setDeviceInfo(rig.info);
        EXPECT_EQ(rig.runCode(), c.written);
        const std::string log = rig.log();
        const std::int64_t limit = std::int64_t{rig.info.sramBytes} - c.storedNeed - 256;
        EXPECT_EQ(contains(log, "下载失败!MC8051单片机代码不得大于" + std::to_string(limit) + "字节\r\n"), !c.written) << log;
        EXPECT_EQ(contains(log, text::kCodeDone), c.written) << log;
        if (!c.written) {
            EXPECT_EQ(rig.panel->transferCount(), rig.mark);
        }
    }
}

} // namespace
} // namespace qv::device::test
