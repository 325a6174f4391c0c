// Downloading "PicZiku.zip" to the simulated panel over its USB pipes.
#include "device/virtual_panel/sim_panel.h"
#include "platform/files/atomic_file.h"
#include "tests/fixtures/planted_files.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/picture_tool/message_report.h"
#include "picture_tool/picture_download/packed_download.h"
#include "picture_tool/picture_download/picture_download.h"
#include "picture_tool/transport/usb_tool_link.h"
#include "picture_tool/packed/packed_file.h"
#include "picture_tool/records/picture_record.h"

#include <gtest/gtest.h>

namespace qv::picture_tool {
namespace {

using Messages = test::MessageReport;

// Builds an EZ-USB simulated panel with one chip of the type's flash, writes the bytes as
// PicZiku.zip in a temporary folder and runs the download inside the constructor; the folder goes
// when the constructor ends, so the download must finish first.
struct PackedRun {
    std::shared_ptr<device::virtual_panel::SimPanel> panel;
    Messages report;
    bool ok = false;
    PackedRun(const std::vector<std::uint8_t>& bytes, int panelType)
    {
        device::virtual_panel::SimPanelSettings s;
        s.kind = usb::UsbKind::EzUsb;
        s.nand = *singleChipNand(static_cast<unsigned>(panelType));
        panel = std::make_shared<device::virtual_panel::SimPanel>(s);
        test::TempDir dir;
        EXPECT_TRUE(writeFileAtomically(dir / "PicZiku.zip", std::string(bytes.begin(), bytes.end())));
        std::atomic<bool> abort{false};
        TransferContext context{&abort, {}};
        auto raw = panel->connect();
        UsbToolLink link(std::move(raw.pipes), context);
        ok = downloadPacked({dir / "PicZiku.zip", panelType, 0, 1}, link, context, report);
    }
    // Any outgoing transfer on pipe 1 whose first byte is 0x01 counts as a block write.
    bool wroteBlocks() const
    {
        for (const auto& t : panel->transfers())
            if (t.out && t.pipe == 1 && !t.bytes.empty() && t.bytes[0] == 0x01)
                return true;
        return false;
    }
};

std::vector<std::uint8_t> packedFile(int type)
{
    // Static, since the input keeps only the surface's address.
    static const Surface s(2, 1, rgb(255, 255, 255));
    PackInput in;
    in.pictures = {&s};
    in.fonts = {{2, std::vector<std::uint8_t>(1000, 7)}};
    return buildPackedFile(in, *flashGeometry(type));
}

TEST(PackedDownload, FlashMatchesTheFile)
{
    const auto file = packedFile(0);
    PackedRun run(file, 0);
    ASSERT_TRUE(run.ok) << (run.report.messages.empty() ? "" : run.report.messages.back());
    // The file from offset 0x40000 lands in flash at 0x20000, so the single 1024-byte picture must
    // match there.
    EXPECT_EQ(run.panel->readNand(0x20000, 1024), std::vector<std::uint8_t>(file.begin() + 0x40000, file.begin() + 0x40400));
    const auto dir = run.panel->readNand(0, 0x4000);
    // The picture's flash address in 1 KiB units: 0x20000 >> 10 = 128.
    EXPECT_EQ(dir[2] | dir[3] << 8, 0x20000 >> 10);
    EXPECT_EQ(dir[0x4000 - 1], 0xA5);
    EXPECT_EQ(dir[0x4000 - 2], 1);
    const auto fonts = run.panel->readNand(0x4000, 0x4000);
    // Bytes 16 to 19 at 0x4000 are a little-endian address, the top byte widened so the shift by
    // 24 stays unsigned; the font follows the picture, at 0x20400.
    const std::uint32_t fontAt = fonts[16] | fonts[17] << 8 | fonts[18] << 16 | static_cast<std::uint32_t>(fonts[19]) << 24;
    EXPECT_EQ(fontAt, 0x20000u + 1024);
    EXPECT_EQ(run.panel->readNand(fontAt, 1000), std::vector<std::uint8_t>(1000, 7));
}

TEST(PackedDownload, RefusalsComeBeforeAnyWrite)
{
    auto broken = packedFile(0);
    // Byte 10 is the third of slot 2's length bytes: 0x10 there turns its 1024 into 0x100400.
    broken[0x20000 + 12 * 2 + 10] = 0x10; // a font past the end
    const std::vector<std::tuple<const char*, std::vector<std::uint8_t>, int, std::string>> cases{
        {"made for 64 MiB, panel of 128 MiB", packedFile(0), 1,
         "下载的压缩文件FLASH型号与目标VGA板上FLASH型号不对应，请重新压缩后再下载! !"},
        {"font past the end", broken, 0, "PicZiku.zip文件出错"},
        {"short file", std::vector<std::uint8_t>(100, 0), 0, "请先生成PicZiku.zip文件"},
    };
    for (const auto& [what, bytes, type, message] : cases) {
        PackedRun run(bytes, type);
        EXPECT_FALSE(run.ok) << what;
        // The refusal must come before anything is written to flash.
        EXPECT_FALSE(run.wroteBlocks()) << what;
        ASSERT_FALSE(run.report.messages.empty()) << what;
        EXPECT_EQ(run.report.messages.back(), message) << what;
    }
}

// A named pipe in the packed file's place is refused, naming it, before anything is written;
// neither the download nor the stamp read waits for a writer.
TEST(PackedDownload, APipeInTheFilesPlaceIsRefusedWithoutWaiting)
{
    device::virtual_panel::SimPanelSettings s;
    s.kind = usb::UsbKind::EzUsb;
    s.nand = *singleChipNand(0);
    auto panel = std::make_shared<device::virtual_panel::SimPanel>(s);
    test::TempDir dir;
    const auto pipe = dir / "PicZiku.zip";
    test::plantPipe(pipe);
    std::atomic<bool> abort{false};
    TransferContext context{&abort, {}};
    UsbToolLink link(panel->connect().pipes, context);
    Messages report;
    bool ok = true;
    // Both start set to what a refusal would change, so a false result and an empty stamp show the
    // calls ran and refused.
    std::optional<PackedStamp> stamp{PackedStamp{}};
    test::expectNoBlock(
        [&] {
            ok = downloadPacked({pipe, 0, 0, 1}, link, context, report);
            stamp = readPackedStamp(pipe);
        },
        {pipe});
    EXPECT_FALSE(ok);
    EXPECT_FALSE(stamp);
    ASSERT_EQ(report.messages.size(), 1u);
    // rfind from position 0 matches only at the start, so the message must begin with
    // kCannotReadPacked.
    EXPECT_EQ(report.messages[0].rfind(text::kCannotReadPacked, 0), 0u) << report.messages[0];
    EXPECT_NE(report.messages[0].find("PicZiku.zip: 不是普通文件，而是命名管道"), std::string::npos) << report.messages[0];
    // Not a single transfer: the panel is never touched.
    EXPECT_TRUE(panel->transfers().empty());
}

TEST(LcdConfig, TypeIsColumn26OfLine2)
{
    test::TempDir dir;
    // "#define", a space, the 15-letter name and two spaces fill 25 columns, so the 3 sits in
    // column 26.
    ASSERT_TRUE(writeFileAtomically(dir / "LcdConfig.h", "// x\r\n#define LCD_CONFIG_TYPE  3\r\n"));
    EXPECT_EQ(readLcdType(dir / "LcdConfig.h"), 3);
    ASSERT_TRUE(writeFileAtomically(dir / "short.h", "// x\r\n#define\r\n"));
    // A second line too short to reach column 26 gives no type.
    EXPECT_FALSE(readLcdType(dir / "short.h"));
    EXPECT_FALSE(readLcdType(dir / "missing.h"));
}

} // namespace
} // namespace qv::picture_tool
