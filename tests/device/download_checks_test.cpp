// What the download refuses before its first transfer: an image that does not fit the panel
// (each with its own text) and a damaged image (said what is wrong).
#include "tests/device/download_rig.h"

#include "device/download/download_texts.h"
#include "device/download/image_check.h"
#include "platform/text/gbk.h"

namespace qv::device::test {
namespace {

// One row of the panel table: image edits the typical image before it is installed, panel edits
// the DeviceInfo that install fitted to that image and may switch the resolution check off.
struct PanelCase {
    const char* name;
    void (*image)(SyntheticImage&);
    void (*panel)(DeviceInfo&, bool& resolutionMustMatch);
    const char* text; // empty: the download goes through
};

// Each case starts from an image and panel that fit each other and changes one side. The limits
// are strict: an SRAM need of 0x10001 (65537 bytes) against 65536 is refused, while 0x10000
// passes. The file size row checks only the start of its message.
TEST(DownloadChecks, ImageAgainstThePanel)
{
    const PanelCase cases[] = {
        {"version 3.1 panel", [](SyntheticImage&) {}, [](DeviceInfo& d, bool&) { d.hardwareMinor = 1; },
         "Quorvane软件的版本(V3.2)不同于目标硬件的版本(V3.1)，下载失败!\r\n"},
        {"resolution differs", [](SyntheticImage&) {}, [](DeviceInfo& d, bool&) { d.width = 480; d.height = 800; },
         "工程分辨率与目标分辨率不相等，下载失败!工程分辨率800X480，目标分辨率480X800\r\n"},
        {"rotated project on a matching panel", [](SyntheticImage& s) { s.width = 480; s.height = 800; s.rotation = 1; },
         [](DeviceInfo& d, bool&) { d.width = 800; d.height = 480; }, ""},
        {"rotated project on a panel of its own size",
         [](SyntheticImage& s) { s.width = 480; s.height = 800; s.rotation = 1; },
         [](DeviceInfo& d, bool&) { d.width = 480; d.height = 800; },
         "工程分辨率与目标分辨率不相等，下载失败!工程分辨率480X800，目标分辨率800X480\r\n"},
        {"resolution check off", [](SyntheticImage&) {},
         [](DeviceInfo& d, bool& match) { d.width = 1024; d.height = 768; match = false; }, ""},
        {"SRAM", [](SyntheticImage& s) { s.sramNeed = 0x10001; }, [](DeviceInfo&, bool&) {},
         "工程消耗SRAM容量大于实际目标SRAM容量，下载失败!工程消耗SRAM容量65537字节，实际目标SRAM容量65536字节\r\n"},
        {"SRAM need equal to the panel's", [](SyntheticImage& s) { s.sramNeed = 0x10000; }, [](DeviceInfo&, bool&) {}, ""},
        {"FLASH code", [](SyntheticImage&) {}, [](DeviceInfo& d, bool&) { d.nandType = 5; }, text::kFlashTypeMismatch},
        {"colour depth", [](SyntheticImage&) {}, [](DeviceInfo& d, bool&) { d.colourDepthCode = 3; }, text::kColourMismatch},
        {"file size", [](SyntheticImage&) {}, [](DeviceInfo& d, bool&) { d.nandCapacity = 0x200000; },
         "工程消耗NandFlash容量大于实际目标NandFlash容量，下载失败!工程消耗NandFlash容量"},
    };
    // A fresh rig per case keeps each case's log and transfer count apart.
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadRig rig(usb::UsbKind::Hid);
        SyntheticImage s = SyntheticImage::typical();
        c.image(s);
        // install sets rig.info to the panel the image asks for, so the panel edit below starts
        // from a fitting baseline.
        rig.install(s);
        bool match = true;
        // The edit reaches the download through rig.job(), which copies rig.info. The simulated
        // panel keeps the info install gave it.
        c.panel(rig.info, match);
        DownloadJob job = rig.job();
        // rig.job() always sets resolutionMustMatch to true, so the case's choice has to be
        // written over it here.
        job.resolutionMustMatch = match;
        const bool ok = DownloadProjectThread(job, rig.flags);
        const std::string log = rig.log();
        // Only the first character is tested: an empty text means the download is expected to
        // succeed, and nothing else about the log is checked.
        if (*c.text == 0) {
            EXPECT_TRUE(ok) << log;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(contains(log, c.text)) << log;
        // A refusal must come before the first transfer, so the panel's transfer count stays at
        // zero.
        EXPECT_EQ(rig.panel->transferCount(), 0u) << "nothing sent";
    }
}

// One damage to the built image file, applied to a copy of the expected bytes.
struct DamageCase {
    const char* name;
    void (*damage)(Bytes& file);
    const char* why; // the reason in brackets after kBadImage
};

// The header holds one offset/length pair per window record, at 0x24 + 8w and 0x28 + 8w. Window
// 1's offset is read at 0x2C and its length at 0x30. The span aliases the file, so writes through
// it damage the file itself.
std::span<std::uint8_t> recordOf(Bytes& f, std::uint32_t w)
{
    return std::span(f).subspan(getU32(f, 0x24 + 8 * w), getU32(f, 0x28 + 8 * w));
}

// The start map's bytes at their fixed place in the file, again a view into the file so edits land
// in it.
std::span<std::uint8_t> mapOf(Bytes& f) { return std::span(f).subspan(image::kStartMapOffset, image::kStartMapSize); }

// The typical image's file ends with its variables, one page.
constexpr std::size_t kVariablePage = kPage;

// Drops the last n bytes; n must not exceed the file's size.
void cutEnd(Bytes& f, std::size_t n) { f.erase(f.end() - static_cast<std::ptrdiff_t>(n), f.end()); }

// Each damaged copy replaces the project's image. The log must hold kBadImage followed by the
// case's reason in brackets, and no transfer may have happened.
TEST(DownloadChecks, DamagedImagesAreRefusedBeforeAnyTransfer)
{
    // The variable slot rows pair with the limits test below. Word slot 13 is taken at 96 but
    // refused at 97 and 98. Byte slot 9 is taken at 99 but refused at 100. So a word ends four
    // bytes after its address and a byte one byte after.
    const DamageCase cases[] = {
        {"record past the header", [](Bytes& f) { putU32(f, 0x24, image::kStartMapOffset - 8); }, "窗口记录0超出文件头区"},
        {"item table past its record", [](Bytes& f) { putU16(recordOf(f, 0), 2, 0x7000); }, "窗口记录0的控件表超出记录"},
        {"item past its record", [](Bytes& f) { putU16(recordOf(f, 0), 4, 0x7FF0); }, "窗口记录0的控件0超出记录"},
        {"item field past its record",
         [](Bytes& f) {
             auto r = recordOf(f, 0);
             // A character item 8 bytes before the record's end: its +20 lies past it.
             putU16(r, 4 + 2 * 3, static_cast<std::uint16_t>(r.size() - 8));
             // The byte at the item's start is its type, here 13, the type named in the expected
             // reason.
             r[r.size() - 8] = 13;
         },
         "窗口记录0的控件3：类型13的控件数据超出窗口记录"},
        {"huge frame count", [](Bytes& f) { putU32(recordOf(f, 1), 4 + 2 * 3 + 16, 0x40000000); },
         "窗口记录1的控件0：类型4的控件数据超出窗口记录"},
        {"bad shared index", [](Bytes& f) { putU32(recordOf(f, 1), 4 + 2 * 3 + 40 + 40 + 20, 7); },
         "窗口记录1的控件2：共享数据区序号超出之前已写入的数据区"},
        {"window count past the table", [](Bytes& f) { putU16(f, image::kWindowCountOffset, 256); }, "窗口数量256错误"},
        // Each read against the file's end, one byte short of fitting.
        {"cursor block past the file",
         [](Bytes& f) { putU32(f, 0, static_cast<std::uint32_t>(f.size() - image::kHeaderAreaSize + 1)); },
         "光标数据超出文件末尾"},
        {"areas one byte past the file", [](Bytes& f) { cutEnd(f, kVariablePage + 1); }, "控件数据区超出文件末尾"},
        {"variables one byte past the file", [](Bytes& f) { cutEnd(f, 1); }, "变量存储区超出文件末尾"},
        {"variables without their page", [](Bytes& f) { cutEnd(f, kVariablePage); }, "变量存储区超出文件末尾"},
        {"short header", [](Bytes& f) { cutEnd(f, f.size() - 0x100000); }, "文件小于文件头区"},
        {"no start map", [](Bytes& f) { f[image::kStartMapOffset] = 0; }, "缺少启动参数表"},
        {"used header one byte into the start map", [](Bytes& f) { putU32(mapOf(f), sm::HeaderBytesUsed, image::kStartMapOffset + 1); },
         "文件头已用部分与启动参数表重叠"},
        {"variables over 64 KiB", [](Bytes& f) { putU32(mapOf(f), sm::VarExtent, 0x10001); }, "变量存储区大于64K字节"},
        {"variable slot outside", [](Bytes& f) { putU32(mapOf(f), sm::SysVarAddrs + 4 * 13, 98); }, "系统变量13超出变量存储区"},
        {"word slot one byte past the variables", [](Bytes& f) { putU32(mapOf(f), sm::SysVarAddrs + 4 * 13, 97); },
         "系统变量13超出变量存储区"},
        {"byte slot at the variables' end", [](Bytes& f) { putU32(mapOf(f), sm::SysVarAddrs + 4 * 9, 100); },
         "系统变量9超出变量存储区"},
        {"geometry differs", [](Bytes& f) { putU32(mapOf(f), sm::BlockSize, 0x20000); },
         "启动参数表的NandFlash块和页参数与FLASH容量设置不符"},
        // An image an older compile laid out for one chip under a two-chip code.
        {"two-chip FLASH size code", [](Bytes& f) { mapOf(f)[sm::FlashSizeCode] = 5; }, "FLASH容量设置5为两片NANDFLASH，不支持"},
        {"unknown FLASH size code", [](Bytes& f) { mapOf(f)[sm::FlashSizeCode] = 10; }, "未知的FLASH容量设置10"},
    };
    // Every case starts from a fresh typical image on an EzUsb panel, so each damage is the only
    // fault in its file.
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadRig rig(usb::UsbKind::EzUsb);
        rig.install(SyntheticImage::typical());
        Bytes file = rig.expected.file;
        c.damage(file);
        rig.project.image(file);
        EXPECT_FALSE(rig.runProject());
        const std::string log = rig.log();
        // The log is converted with gbkToUtf8Lossy only so a failure prints readably.
        EXPECT_TRUE(contains(log, std::string(text::kBadImage) + "(" + c.why + ")\r\n")) << gbkToUtf8Lossy(log);
        EXPECT_EQ(rig.panel->transferCount(), 0u);
    }
}

// An item type the table does not know has no areas: skipped, the download goes ahead.
TEST(DownloadChecks, UnknownItemTypesAreSkipped)
{
    // Types 14 and 0xFF go into the type byte of record 1's item 0, the same place the huge frame
    // count row edits 16 bytes ahead of.
    for (const std::uint8_t type : {14, 0xFF}) {
        // int{type} makes the trace show the number rather than a character.
        SCOPED_TRACE(int{type});
        DownloadRig rig(usb::UsbKind::EzUsb);
        rig.install(SyntheticImage::typical());
        Bytes file = rig.expected.file;
        recordOf(file, 1)[4 + 2 * 3] = type;
        rig.project.image(file);
        EXPECT_TRUE(rig.runProject()) << gbkToUtf8Lossy(rig.log());
        // Skipping the item must be silent: no bad-image line may appear in the log.
        EXPECT_FALSE(contains(rig.log(), std::string(text::kBadImage)));
    }
}

// Each limit reached but not passed: the download goes ahead.
TEST(DownloadChecks, ImagesAtTheirLimitsAreTaken)
{
    // Each row sets a limit exactly at its bound. The edit goes into rig.expected.file itself, so
    // the expectations and the installed image stay the same bytes.
    const struct {
        const char* name;
        void (*edit)(Bytes& file);
    } cases[] = {
        {"slots ending at the variables' end",
         [](Bytes& f) {
             putU32(mapOf(f), sm::SysVarAddrs + 4 * 9, 99);
             putU32(mapOf(f), sm::SysVarAddrs + 4 * 13, 96);
         }},
        {"used header up to the start map", [](Bytes& f) { putU32(mapOf(f), sm::HeaderBytesUsed, image::kStartMapOffset); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadRig rig(usb::UsbKind::EzUsb);
        rig.install(SyntheticImage::typical());
        c.edit(rig.expected.file);
        rig.project.image(rig.expected.file);
        EXPECT_TRUE(rig.runProject()) << gbkToUtf8Lossy(rig.log());
        EXPECT_FALSE(contains(rig.log(), text::kBadImage));
    }
}

// Nothing is installed, so the project has no image. The download fails and the only message shown
// is the one asking for a compile.
TEST(DownloadChecks, MissingImageAsksForACompile)
{
    DownloadRig rig(usb::UsbKind::EzUsb);
    EXPECT_FALSE(rig.runProject());
    EXPECT_EQ(rig.drain().messages, std::vector<std::string>{text::kNoImage});
}

} // namespace
} // namespace qv::device::test
