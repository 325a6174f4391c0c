#include "platform/files/atomic_file.h"
#include "platform/serial/com_port.h"
#include "platform/serial/com_resolver.h"
#include "platform/serial/serial_devices.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/no_com_ports.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace qv {
namespace {

TEST(ComResolver, ParsesEntriesAndSkipsMalformedOnes)
{
    const auto map = ParseComMap(" COM3 = /dev/ttyUSB0 # adapter\n"
                                 "com4=/dev/serial/by-id/usb-x-if00-port0\n"
                                 "\n# 5=/dev/commented\n"
                                 "COM0=/dev/zero\n"   // no port 0
                                 "COMx=/dev/bad\n"
                                 "7=\n"               // no path
                                 "8 /dev/no-equals\n"
                                 "2=/dev/ttyACM1\r\n",
                                 '\n');
    const std::map<int, std::string> expected{
        {2, "/dev/ttyACM1"}, {3, "/dev/ttyUSB0"}, {4, "/dev/serial/by-id/usb-x-if00-port0"}};
    EXPECT_EQ(map, expected);
    EXPECT_EQ(ParseComMap("1=/dev/pts/5;2=/dev/pts/6;", ';'),
              (std::map<int, std::string>{{1, "/dev/pts/5"}, {2, "/dev/pts/6"}}));
}

TEST(ComResolver, OverrideIsTheWholeMapThenFileThenDefault)
{
    ::unsetenv(kComMapEnv);
    std::filesystem::create_directories(ComMapFilePath().parent_path());
    ASSERT_TRUE(writeFileAtomically(ComMapFilePath(), "COM3=/dev/ttyUSB0\n"));
    EXPECT_EQ(ResolveComPort(3)->path, "/dev/ttyUSB0");
    EXPECT_EQ(ResolveComPort(1)->path, "/dev/ttyS0");
    EXPECT_EQ(ResolveComPort(10)->path, "/dev/ttyS9");

    const Result<ComDevice> zero = ResolveComPort(0);
    EXPECT_FALSE(zero);
    EXPECT_NE(zero.Message().find("COM0"), std::string::npos);

    // With the override set, an unlisted number reaches no device at all.
    ::setenv(kComMapEnv, "1=/dev/pts/9", 1);
    EXPECT_EQ(ResolveComPort(1)->path, "/dev/pts/9");
    EXPECT_FALSE(ResolveComPort(3));
    const Result<ComDevice> unlisted = ResolveComPort(10);
    EXPECT_FALSE(unlisted);
    EXPECT_NE(unlisted.Message().find(kComMapEnv), std::string::npos);
    test::mapNoComPorts();
}

TEST(ComResolver, MappingAChoiceReplacesItsLineAndKeepsTheRest)
{
    const std::string before = "# my adapters\nCOM3=/dev/ttyUSB0 # the blue one\nCOM2=/dev/ttyACM0\nCOM3=/dev/old\n";
    const std::string after = WithComMapping(before, 3, "/dev/ttyUSB1");
    EXPECT_EQ(after, "# my adapters\nCOM3=/dev/ttyUSB1\nCOM2=/dev/ttyACM0\n");
    EXPECT_EQ(ParseComMap(after, '\n'), (std::map<int, std::string>{{2, "/dev/ttyACM0"}, {3, "/dev/ttyUSB1"}}));
    EXPECT_EQ(WithComMapping("", 1, "/dev/ttyS1"), "COM1=/dev/ttyS1\n");
    EXPECT_EQ(WithComMapping("COM2=/dev/a", 1, "/dev/b"), "COM2=/dev/a\nCOM1=/dev/b\n");

    // Written into the user's file, the resolver then opens that device.
    ::unsetenv(kComMapEnv);
    std::filesystem::remove(ComMapFilePath());
    ASSERT_TRUE(WriteComMapping(4, "/dev/ttyUSB0"));
    ASSERT_TRUE(WriteComMapping(1, "/dev/ttyACM2"));
    EXPECT_EQ(ResolveComPort(4)->path, "/dev/ttyUSB0");
    EXPECT_EQ(ResolveComPort(1)->path, "/dev/ttyACM2");
    EXPECT_EQ(ResolveComPort(2)->path, "/dev/ttyS1");

    // A map whose presence cannot be told apart from absence (a link to nowhere) is not
    // replaced by a file of one line.
    const std::filesystem::path saved = ComMapFilePath().string() + ".saved";
    std::filesystem::rename(ComMapFilePath(), saved);
    std::filesystem::create_symlink(saved.string() + ".gone", ComMapFilePath());
    EXPECT_FALSE(WriteComMapping(2, "/dev/ttyUSB9"));
    EXPECT_TRUE(std::filesystem::is_symlink(ComMapFilePath()));
    std::filesystem::remove(ComMapFilePath());
    std::filesystem::rename(saved, ComMapFilePath());

    // With the override set the file would not count: refused, the file unchanged.
    ::setenv(kComMapEnv, "", 1);
    const Result<void> refused = WriteComMapping(2, "/dev/ttyUSB9");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Message().find(kComMapEnv), std::string::npos);
    std::string text;
    ASSERT_TRUE(readWholeFile(ComMapFilePath(), text));
    EXPECT_EQ(text.find("ttyUSB9"), std::string::npos);
    test::mapNoComPorts();
}

// A mapping file that is there but cannot be read is named with its reason wherever a port
// is resolved, and the port opens nothing: COM1 never falls back to /dev/ttyS0 in place of
// the device the file maps.
TEST(ComResolver, AMapThatCannotBeReadIsNamedAndNoPortOpens)
{
    ::unsetenv(kComMapEnv);
    const std::filesystem::path file = ComMapFilePath();
    std::filesystem::create_directories(file.parent_path());
    const std::string path = file.string();
    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason; // a part of the reason the message must carry (GBK)
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(file); }, "文件夹"},
        // Never opened: an open would let a writer waiting on the pipe go on.
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "命名管道"},
        {"a link loop", [&] { std::filesystem::create_symlink(file.filename(), file); }, "符号链接层数太多"},
        {"a link to nowhere", [&] { std::filesystem::create_symlink(path + ".gone", file); }, "文件不存在"},
        {"over 64 MiB", [&] {
             ASSERT_TRUE(writeFileAtomically(file, "COM1=/dev/ttyUSB0\n"));
             std::filesystem::resize_file(file, (64u << 20) + 1);
         }, "文件太大"},
        // Mode 0600 of another user: the superuser reads it anyway, so a file that opens and
        // then fails every read (the process's own memory at address 0) stands in for it there.
        {"unreadable", [&] {
             if (::geteuid() == 0) {
                 std::filesystem::create_symlink("/proc/self/mem", file);
             } else {
                 ASSERT_TRUE(writeFileAtomically(file, "COM1=/dev/ttyUSB0\n"));
                 std::filesystem::permissions(file, std::filesystem::perms::none);
             }
         }, ::geteuid() == 0 ? "输入输出错误" : "没有访问权限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(file);
        c.make();
        const ComMap map = ReadComMap();
        EXPECT_FALSE(map.entries);
        for (const int com : {1, 2}) {
            const Result<ComDevice> device = ResolveComPort(com);
            ASSERT_FALSE(device) << device->path;
            const std::string& message = device.Message();
            EXPECT_EQ(message.rfind("COM" + std::to_string(com) + " ", 0), 0u) << message;
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        CComPort port;
        EXPECT_FALSE(port.InitPort(nullptr, 1, 9600, 'N', 8, 1, 0, 16));
        EXPECT_EQ(port.LastError(), PortError::NotMapped);
        EXPECT_TRUE(port.DevicePath().empty()) << port.DevicePath();
        EXPECT_FALSE(port.IsOpen());
        // Nor is a choice written over it.
        EXPECT_FALSE(WriteComMapping(3, "/dev/ttyUSB3"));
    }
    std::filesystem::remove_all(file);
    // Only a file that is not there at all leaves the default.
    EXPECT_TRUE(ReadComMap().entries);
    EXPECT_EQ(ResolveComPort(1)->path, "/dev/ttyS0");
    test::mapNoComPorts();
}

TEST(SerialDevices, ListsAdaptersAndOnlyTheOnBoardPortsWithAUart)
{
    test::TempDir dir;
    const auto dev = dir.path() / "dev";
    const auto sys = dir.path() / "sys";
    std::filesystem::create_directories(dev);
    for (const char* name : {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB1", "ttyUSB0", "ttyACM0", "tty0", "ttyUSBx",
                             "ttySx", "null", "ttyS"})
        ASSERT_TRUE(writeFileAtomically(dev / name, ""));
    // ttyS0 and ttyS10 have a UART; ttyS1's type is 0 (no hardware); ttyS2 has no type file.
    // The kernel's attribute files say they hold a page, whatever their text: so do these.
    for (const auto& [name, type] : {std::pair{"ttyS0", "4\n"}, std::pair{"ttyS1", "0\n"}, std::pair{"ttyS10", "4"}}) {
        std::filesystem::create_directories(sys / name);
        std::string page(type);
        page.resize(4096, '\0');
        ASSERT_TRUE(writeFileAtomically(sys / name / "type", page));
    }
    const auto path = [&](const char* name) { return (dev / name).string(); };
    EXPECT_EQ(ListSerialDevices(dev, sys), (std::vector<std::string>{path("ttyS0"), path("ttyS10"), path("ttyUSB0"),
                                                                      path("ttyUSB1"), path("ttyACM0")}));
    EXPECT_TRUE(ListSerialDevices(dir.path() / "none", sys).empty());
}

} // namespace
} // namespace qv
