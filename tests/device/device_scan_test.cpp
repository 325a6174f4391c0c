// The scan over simulated panels: order and kind boundaries, what is left out, the choice.
#include "device/list/device_scan.h"
#include "device/tasks/device_texts.h"
#include "platform/text/gbk.h"
#include "platform/usb/open_failure_text.h"
#include "tests/device/sim_link_fixture.h"

#include <cerrno>

namespace qv::device::test {
namespace {

const std::vector<usb::UsbId> kEzIds{{0x04B4, 0x8613}};

// The panels are added disk, hid, ez, yet they are listed ez, hid, disk. Indexes below ezUsbCount
// (1) are EzUsb, indexes up to hidEnd (2) are Hid, and the rest are Disk, as the kindAt checks
// show. The chooser runs once and picks index 2, the disk.
TEST(DeviceScan, OnePanelOfEachKindInTheKindsOrder)
{
    virtual_panel::SimUsbHost host;
    host.add(settingsOfKind(usb::UsbKind::Disk, "disk"));
    host.add(settingsOfKind(usb::UsbKind::Hid, "hid"));
    host.add(settingsOfKind(usb::UsbKind::EzUsb, "ez"));
    UsbDeviceList list;
    int chooserRuns = 0;
    const ScanNotes notes = EnumDevicesAndSelect(host, list, kEzIds, [&](UsbDeviceList& l) {
        ++chooserRuns;
        l.Select(2);
    });
    EXPECT_TRUE(notes.lines.empty());
    const auto s = list.Get();
    ASSERT_EQ(s.devices.size(), 3u);
    EXPECT_EQ(s.devices[0].node, "ez");
    EXPECT_EQ(s.devices[1].node, "hid");
    EXPECT_EQ(s.devices[2].node, "disk");
    EXPECT_EQ(s.ezUsbCount, 1);
    EXPECT_EQ(s.hidEnd, 2);
    EXPECT_EQ(s.kindAt(0), usb::UsbKind::EzUsb);
    EXPECT_EQ(s.kindAt(1), usb::UsbKind::Hid);
    EXPECT_EQ(s.kindAt(2), usb::UsbKind::Disk);
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(list.Selected()->node, "disk");
    // Every scan starts again at the first entry.
    EnumDevices(host, list, kEzIds);
    EXPECT_EQ(list.Get().selected, 0);
}

TEST(DeviceScan, OnePanelNeedsNoChoice)
{
    virtual_panel::SimUsbHost host;
    host.add(settingsOfKind(usb::UsbKind::Hid));
    UsbDeviceList list;
    bool asked = false;
    // With a single panel the chooser is never called, and index 0 is selected.
    EnumDevicesAndSelect(host, list, kEzIds, [&](UsbDeviceList&) { asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get().selected, 0);
}

TEST(DeviceScan, DevicesThatAreNoPanelsAreLeftOut)
{
    virtual_panel::SimUsbHost host;
    // Three devices are refused: one with a different product id, one EzUsb whose ids are not in
    // kEzIds, and one disk without the signature. None of them leaves a note.
    auto otherProduct = settingsOfKind(usb::UsbKind::Hid, "otherProduct");
    otherProduct.id.product = 0x1257;
    host.add(otherProduct);
    auto unlisted = settingsOfKind(usb::UsbKind::EzUsb, "unlistedIds");
    unlisted.id = {0x04B4, 0x1004};
    host.add(unlisted);
    auto stick = settingsOfKind(usb::UsbKind::Disk, "memoryStick");
    stick.signature = false;
    host.add(stick);
    UsbDeviceList list;
    const ScanNotes notes = EnumDevices(host, list, kEzIds);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(notes.lines.empty());
    // With the list empty every command fails its open.
    EXPECT_FALSE(list.Selected().has_value());
}

TEST(DeviceScan, APanelThatDoesNotOpenIsNamedWithItsReason)
{
    struct Case {
        usb::UsbKind kind;
        usb::OpenFailure failure;
    };
    const Case cases[] = {{usb::UsbKind::EzUsb, usb::OpenFailure::Busy},
                          {usb::UsbKind::Hid, usb::OpenFailure::NoPermission},
                          {usb::UsbKind::Disk, usb::OpenFailure::NoPermission}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kindName(c.kind));
        virtual_panel::SimUsbHost host;
        host.add(settingsOfKind(c.kind, "locked"));
        // A panel that fails to open is not listed, but one note line names its node and the text
        // of its failure.
        host.refuseOpen("locked", c.failure);
        UsbDeviceList list;
        const ScanNotes notes = EnumDevices(host, list, kEzIds);
        EXPECT_EQ(list.Count(), 0);
        ASSERT_EQ(notes.lines.size(), 1u);
        EXPECT_NE(notes.lines[0].find("locked"), std::string::npos);
        EXPECT_NE(notes.lines[0].find(usb::openFailureText(c.failure)), std::string::npos);
    }
}

// A device node that does not open says why in the program's language, in GBK like the rest of
// the line, whatever the system's locale.
TEST(DeviceScan, ASystemRefusalIsToldInChinese)
{
    const struct {
        int error;
        usb::OpenFailure failure;
        const char* reason;
    } cases[] = {{EBUSY, usb::OpenFailure::Busy, "设备或资源正忙"},
                 {EACCES, usb::OpenFailure::NoPermission, "没有访问权限"},
                 {ENOENT, usb::OpenFailure::Missing, "文件不存在"}};
    for (const auto& c : cases) {
        // The errno maps to a failure and a GBK reason, which is shown converted only when the
        // check fails.
        const usb::OpenResult r = usb::openFailedErrno(c.error);
        EXPECT_EQ(r.failure, c.failure) << c.error;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << gbkToUtf8Lossy(r.reason);
    }
}

TEST(DeviceScan, ADeviceAnOperationHoldsStaysListed)
{
    virtual_panel::SimUsbHost host;
    host.add(settingsOfKind(usb::UsbKind::EzUsb, "ez"));
    UsbDeviceList list;
    EnumDevices(host, list, kEzIds);
    const auto device = *list.Selected();
    // The hold marks the device as in use. The connection below makes it fail to open again, yet
    // the next scan keeps it listed and writes no note.
    UsbDeviceHold hold(list, device);
    auto busy = PanelConnection::open(host, device).ValueOr(nullptr); // the operation's connection claims it
    ASSERT_TRUE(busy);
    const ScanNotes notes = EnumDevices(host, list, kEzIds);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(notes.lines.empty());
}

} // namespace
} // namespace qv::device::test
