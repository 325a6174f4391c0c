// The texts that name panels: the vendor-driver id list and the simulated panels' settings.
#include "device/list/ezusb_ids.h"
#include "device/virtual_panel/sim_usb_host.h"
#include "platform/files/atomic_file.h"
#include "tests/fixtures/planted_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qv::device::test {
namespace {

// Each entry is hex vendor:product in either case. '#' starts a comment, blanks and spaces are
// skipped, and entries that are not hex or exceed 16 bits (zz:1, 10000:1) are dropped, while
// repeats are kept.
TEST(EzUsbIds, ParsesListedPairsAndSkipsTheRest)
{
    struct Case {
        const char* text;
        char separator;
        std::vector<usb::UsbId> ids;
    };
    const Case cases[] = {
        {"04b4:8613,04B4:1004", ',', {{0x04B4, 0x8613}, {0x04B4, 0x1004}}},
        {"# panels\n 04b4:8613 \n\nzz:1\n10000:1\n04b4:8613 # again\n", '\n', {{0x04B4, 0x8613}, {0x04B4, 0x8613}}},
        {"", ',', {}},
        {"04b4", ',', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseEzUsbIds(c.text, c.separator), c.ids) << c.text;
}

// The user's list file: read when it is a file, none when absent, and refused, naming it,
// when something else stands there (a named pipe is never waited on).
TEST(EzUsbIds, TheListFileIsReadOnlyWhenItIsAFile)
{
    ::unsetenv(kEzUsbIdsEnv);
    const std::filesystem::path file = EzUsbIdsFilePath();
    // Nothing at the path: an absent list is no error, just no ids.
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file.parent_path());
    Result<std::vector<usb::UsbId>> ids = EzUsbPanelIds();
    ASSERT_TRUE(ids) << ids.Message();
    EXPECT_TRUE(ids->empty());

    ASSERT_TRUE(writeFileAtomically(file, "04b4:8613\n"));
    ids = EzUsbPanelIds();
    ASSERT_TRUE(ids) << ids.Message();
    EXPECT_EQ(*ids, (std::vector<usb::UsbId>{{0x04B4, 0x8613}}));

    std::filesystem::remove(file);
    qv::test::plantPipe(file);
    // The call must return without waiting on the pipe. The result is a refusal whose message
    // begins with the list-read prefix and names a named pipe.
    qv::test::expectNoBlock([&] { ids = EzUsbPanelIds(); }, {file});
    ASSERT_FALSE(ids);
    EXPECT_EQ(ids.Message().rfind("不能读取EZ-USB设备ID列表：", 0), 0u) << ids.Message();
    EXPECT_NE(ids.Message().find("命名管道"), std::string::npos) << ids.Message();
    std::filesystem::remove(file);
}

TEST(SimPanelSettings, ParsesKindsAndKeysAndRefusesTheUnknown)
{
    // Panels are split on ';' and keys on ','. Bad blocks are joined with '+', and refuse sets the
    // open failure returned as each pair's second member.
    const auto panels = virtual_panel::parseSimPanels("ezusb;hid,name=front,pid=1257,flashtest=0,busy=2;disk,signature=0,bad=3+9,"
                                       "refuse=permission");
    ASSERT_TRUE(panels) << panels.Message();
    ASSERT_EQ(panels->size(), 3u);
    EXPECT_EQ((*panels)[0].first.kind, usb::UsbKind::EzUsb);
    const auto& hid = (*panels)[1].first;
    EXPECT_EQ(hid.name, "front");
    // pid is read as hex and paired with vendor 0x5345 for this hid panel.
    EXPECT_EQ(hid.id, (usb::UsbId{0x5345, 0x1257}));
    EXPECT_EQ(hid.flashTestReply, 0);
    EXPECT_EQ(hid.busyReplies, 2);
    const auto& disk = (*panels)[2];
    EXPECT_FALSE(disk.first.signature);
    EXPECT_EQ(disk.first.badBlocks, (std::set<std::uint32_t>{3, 9}));
    EXPECT_EQ(disk.second, usb::OpenFailure::NoPermission);

    // An unknown kind, a pid past 16 bits, an unknown key, a key without a value and a non-numeric
    // bad block are each refused with a message.
    for (const char* bad : {"floppy", "hid,pid=10000", "hid,colour=1", "hid,busy", "disk,bad=1+x"}) {
        const auto refused = virtual_panel::parseSimPanels(bad);
        EXPECT_FALSE(refused) << bad;
        EXPECT_FALSE(refused.Message().empty()) << bad;
    }
}

} // namespace
} // namespace qv::device::test
