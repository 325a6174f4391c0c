#include <gtest/gtest.h>

#include <string>

#include "platform/files/atomic_file.h"
#include "tests/fixtures/sparse_file.h"
#include "tests/fixtures/planted_files.h"
#include "config/plcmap/plc_map_table.h"
#include "model/protocols/serial_protocols.h"

namespace qv::plcmap {
namespace {

std::string FileBytes(const std::filesystem::path& p)
{
    std::string bytes;
    (void)readWholeFile(p, bytes); // a missing file reads as empty
    return bytes;
}

MappingEdit Edit(int type, int number, int address, int count = 1)
{
    MappingEdit e;
    e.elementType = type;
    e.elementNumber = number;
    e.hmiAddress = address;
    e.count = count;
    return e;
}

// Every element rule of every protocol, at each type it covers and the types beside it,
// through the dialog's add: a refusal names its rule and adds nothing, the first failing rule
// of a row is the one named.
TEST(PlcMapTable, ElementRulesOfEachProtocol)
{
    const std::string modbus = "ModBus寄存器类型的元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，.....";
    const std::string fxXY = "PLC三菱FX系列X（输入）Y（输出）类型元件编号必须是10的整数倍，比如0，10，20，.....";
    const std::string fxM = "PLC三菱FX系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，.....";
    const std::string fxDCT = "PLC三菱FX系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，.....";
    const std::string vwN = "PLC西门子S7-200系列VW类型元件编号必须是2的整数倍，比如0，2，4，.....";
    const std::string vwA = "PLC西门子S7-200系列VW类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，.....";
    const std::string vdN = "PLC西门子S7-200系列VD类型元件编号必须是4的整数倍，比如0，4，8，.....";
    const std::string vdA = "PLC西门子S7-200系列VD类型元件对应的HMI变量起始地址必须是4的整数倍，比如0，4，8，.....";
    const std::string s7CT = "PLC西门子S7-200系列C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，.....";
    const std::string deltaXY = "台达DeltaDVP系列X（输入）Y（输出）类型元件编号必须是10的整数倍，比如0，10，20，.....";
    const std::string deltaM = "台达DeltaDVP系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，.....";
    const std::string deltaDCT = "台达DeltaDVP系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，.....";
    const std::string fatekXY = "FATEK_FB_Series系列X（输入）Y（输出）类型元件编号必须是8的整数倍，比如0，8，16，.....";
    const std::string fatekM = "FATEK_FB_Series系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，.....";
    const std::string fatekDCT = "FATEK_FB_Series系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，.....";
    const std::string omron = "OMRON_CJ_CS_CP系列元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，.....";
    const struct {
        int protocol;
        MappingEdit edit;
        std::string refusal; // empty: accepted
    } cases[] = {
        {3, Edit(1, 1, 3), ""},           // coils and discrete inputs have no rule
        {3, Edit(2, 1, 3), ""},
        {3, Edit(3, 1, 3), modbus},       // holding registers
        {3, Edit(3, 1, 2), ""},
        {3, Edit(4, 1, 3), modbus},       // input registers alike
        {3, Edit(4, 1, 4), ""},
        {5, Edit(1, 15, 0), fxXY},
        {5, Edit(1, 20, 1), ""},          // X and Y may sit at any address
        {5, Edit(2, 5, 0), fxXY},
        {5, Edit(3, 12, 0), fxM},
        {5, Edit(3, 16, 1), ""},
        {5, Edit(4, 3, 65), fxDCT},       // D, C and T need an even address, any number
        {5, Edit(5, 3, 1), fxDCT},
        {5, Edit(6, 3, 1), fxDCT},
        {5, Edit(6, 3, 2), ""},
        {6, Edit(1, 7, 13), ""},          // IB, QB, MB and VB have no rule
        {6, Edit(2, 7, 13), ""},
        {6, Edit(3, 7, 13), ""},
        {6, Edit(4, 7, 13), ""},
        {6, Edit(5, 3, 0), vwN},
        {6, Edit(5, 2, 3), vwA},
        {6, Edit(5, 2, 2), ""},
        {6, Edit(6, 6, 6), vdN},          // the number's rule before the address's
        {6, Edit(6, 8, 6), vdA},
        {6, Edit(6, 8, 8), ""},
        {6, Edit(7, 3, 3), s7CT},
        {6, Edit(8, 3, 3), s7CT},
        {6, Edit(7, 3, 2), ""},
        {7, Edit(1, 5, 0), deltaXY},
        {7, Edit(2, 15, 0), deltaXY},
        {7, Edit(2, 20, 1), ""},
        {7, Edit(3, 12, 0), deltaM},
        {7, Edit(3, 16, 1), ""},
        {7, Edit(4, 3, 1), deltaDCT},
        {7, Edit(5, 3, 1), deltaDCT},
        {7, Edit(6, 3, 1), deltaDCT},
        {7, Edit(6, 3, 2), ""},
        {9, Edit(1, 10, 0), fatekXY},     // FATEK X and Y in eights
        {9, Edit(2, 4, 0), fatekXY},
        {9, Edit(2, 16, 1), ""},
        {9, Edit(3, 12, 0), fatekM},
        {9, Edit(4, 3, 1), fatekDCT},
        {9, Edit(5, 3, 1), fatekDCT},
        {9, Edit(6, 3, 1), fatekDCT},
        {9, Edit(6, 3, 2), ""},
        {10, Edit(1, 1, 5), omron},       // every OMRON type
        {10, Edit(5, 1, 3), omron},
        {10, Edit(3, 1, 2), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("protocol " + std::to_string(c.protocol) + " type " + std::to_string(c.edit.elementType) +
                     " number " + std::to_string(c.edit.elementNumber) + " address " + std::to_string(c.edit.hmiAddress));
        test::TempDir dir;
        PlcMapTable table(dir.path(), 1, c.protocol);
        const Result<void> added = table.Add(c.edit);
        EXPECT_EQ(added.Ok(), c.refusal.empty());
        if (!added) {
            EXPECT_EQ(added.Message(), c.refusal);
        }
        EXPECT_EQ(table.rows().size(), c.refusal.empty() ? 1u : 0u);
    }
    EXPECT_TRUE(CheckEdit(3, Edit(1, 0, 0, 60)).Ok());
    EXPECT_EQ(CheckEdit(3, Edit(1, 0, 0, 61)).Message(), "影射数量不得大于60，大于60的可以拆分成几条分别影射!!!");
    // The count's limit comes before the element range's end, after the element rules.
    EXPECT_EQ(CheckEdit(5, Edit(3, 63480, 0, 61)).Message(), "影射数量不得大于60，大于60的可以拆分成几条分别影射!!!");
    EXPECT_EQ(CheckEdit(5, Edit(3, 63484, 0, 60)).Message(), fxM);
    EXPECT_EQ(CheckEdit(5, Edit(3, 63480, 0, 9)).Message(), "PLC三菱FX系列M（中间继电器）类型元件编号加映射数量不得大于63488");
    EXPECT_FALSE(CheckEdit(3, Edit(9, 0, 0)).Ok()); // no such element type
}

// The address and the count each in range can still reach past the 64 KiB variable memory:
// the row is refused by the bytes it fills there (bits eight to a byte, Delta's long counters
// four bytes each).
TEST(PlcMapTable, ARowMustEndInsideTheVariableMemory)
{
    using protocol::ElementTypeOf;
    constexpr int holding = ElementTypeOf(protocol::ModbusMaster, "保持寄存器");
    constexpr int coils = ElementTypeOf(protocol::ModbusMaster, "线圈");
    constexpr int counters = ElementTypeOf(protocol::DeltaDvp, "C");
    const struct {
        int protocol;
        MappingEdit edit;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {protocol::ModbusMaster, Edit(holding, 0, 65534, 60), "HMI变量地址65534起的120字节超出HMI变量内存（65536字节）"},
        {protocol::ModbusMaster, Edit(holding, 0, 65416, 60), nullptr},
        {protocol::ModbusMaster, Edit(holding, 0, 65418, 60), "HMI变量地址65418起的120字节超出HMI变量内存（65536字节）"},
        {protocol::ModbusMaster, Edit(holding, 0, 65534, 1), nullptr},
        {protocol::ModbusMaster, Edit(coils, 0, 65528, 60), nullptr},
        {protocol::ModbusMaster, Edit(coils, 0, 65529, 60), "HMI变量地址65529起的8字节超出HMI变量内存（65536字节）"},
        {protocol::ModbusMaster, Edit(coils, 0, 65535, 8), nullptr},
        {protocol::DeltaDvp, Edit(counters, 198, 65532, 2), nullptr},
        {protocol::DeltaDvp, Edit(counters, 200, 65532, 2), "HMI变量地址65532起的8字节超出HMI变量内存（65536字节）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("protocol " + std::to_string(c.protocol) + " type " + std::to_string(c.edit.elementType) + " at " +
                     std::to_string(c.edit.hmiAddress));
        const Result<void> checked = CheckEdit(c.protocol, c.edit);
        EXPECT_EQ(checked.Ok(), c.refusal == nullptr);
        EXPECT_EQ(checked.Message(), c.refusal ? c.refusal : "");
    }
}

// The dialog's fields take what the rules accept: one range per field, the station's the same
// for every protocol (0..247, whatever the port's own slave address may be).
TEST(PlcMapTable, FieldRangesAreTheRulesOwn)
{
    using E = MappingEdit;
    for (int E::*field : {&E::station, &E::elementNumber, &E::count, &E::hmiAddress, &E::screen, &E::commDelayMs,
                          &E::timeoutMs, &E::ackDelayMs}) {
        const FieldRange range = RangeOf(field);
        MappingEdit e;
        e.*field = range.low - 1;
        EXPECT_FALSE(CheckEdit(protocol::ModbusMaster, e).Ok()) << range.low;
        e.*field = range.high + 1;
        const Result<void> above = CheckEdit(protocol::ModbusMaster, e);
        EXPECT_NE(above.Message().find(".. " + std::to_string(range.high)), std::string::npos) << above.Message();
    }
    EXPECT_EQ(RangeOf(&E::station).low, 0);
    EXPECT_EQ(RangeOf(&E::station).high, 247);
    for (const protocol::PlcMaster& m : protocol::PlcMasters()) {
        MappingEdit e;
        e.station = 247;
        EXPECT_TRUE(CheckEdit(m.protocol, e).Ok()) << m.protocol;
        e.station = 248;
        EXPECT_EQ(CheckEdit(m.protocol, e).Message(), "PLC设备地址: 0 .. 247") << m.protocol;
    }
}

TEST(PlcMapTable, EveryChangeRewritesTheFile)
{
    test::TempDir dir;
    PlcMapTable table(dir.path(), 1, 3);
    ASSERT_TRUE(table.Load());
    EXPECT_TRUE(table.rows().empty());
    MappingEdit e = DefaultEdit(3);
    e.commDelayMs = 13;
    e.timeoutMs = 1000;
    ASSERT_TRUE(table.Add(e));
    ASSERT_TRUE(table.Add(Edit(3, 100, 200)));
    table.Select(0);
    ASSERT_TRUE(table.Add(Edit(4, 300, 400))); // goes below the selection
    EXPECT_EQ(table.selection(), 1);

    const auto file = dir.path() / "NandFlash" / "ModbusMasterCom1.mod";
    std::string bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(bytes.substr(0, 6), "Modbus");
    EXPECT_EQ(bytes[12 + 10], 2);                        // 13 ms stored as 2
    EXPECT_EQ(static_cast<unsigned char>(bytes[12 + 12]), 0xC8u);
    EXPECT_EQ(bytes[12 + 9], 1);                         // the table's port
    EXPECT_EQ(bytes[12 + 16 + 1], 4);                    // the inserted row
    EXPECT_EQ(table.RowTexts(0)[5], "10");

    table.MoveUp();
    EXPECT_EQ(table.selection(), 0);
    EXPECT_EQ(FileBytes(file)[12 + 1], 4);

    PlcMapTable reloaded(dir.path(), 1, 3);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.rows(), table.rows());
    ASSERT_TRUE(reloaded.Save());
    EXPECT_EQ(FileBytes(file), EncodeDriverFile("Modbus", table.rows()));

    EXPECT_EQ(table.Clear("123").Message(), "密码错误!!!");
    EXPECT_EQ(table.rows().size(), 3u);
    EXPECT_TRUE(table.Clear(kClearPassword));
    EXPECT_EQ(FileBytes(file).size(), 12u);
}

TEST(PlcMapTable, RefusalsLeaveTableAndFileAlone)
{
    test::TempDir dir;
    PlcMapTable table(dir.path(), 2, 5);
    ASSERT_TRUE(table.Add(Edit(3, 16, 0)));
    const auto file = dir.path() / "NandFlash" / "MitsubishiFX2NCom2.mod";
    const std::string before = FileBytes(file);
    EXPECT_EQ(before[12], 0); // no station for this protocol
    EXPECT_FALSE(table.Add(Edit(1, 15, 0)));
    table.Select(0);
    EXPECT_FALSE(table.Modify(Edit(4, 0, 65)));
    EXPECT_EQ(table.rows().size(), 1u);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(table.RowTexts(0).size(), ColumnsOf(5).size());
    EXPECT_EQ(ColumnsOf(5).size(), 9u);
    EXPECT_EQ(ColumnsOf(3).size(), 10u);
}

TEST(PlcMapTable, TwoThousandRowsAtMost)
{
    test::TempDir dir;
    std::vector<MappingRecord> rows(kMaxRows);
    rows[5].port = 2; // rewritten with the table's own port
    std::filesystem::create_directories(dir.path() / "NandFlash");
    ASSERT_TRUE(writeFileAtomically(dir.path() / "NandFlash" / "ModbusMasterCom1.mod", EncodeDriverFile("S7-PPI", rows)));
    PlcMapTable table(dir.path(), 1, 3);
    ASSERT_TRUE(table.Load()); // a foreign tag is still read into this table
    EXPECT_EQ(table.rows().size(), 2000u);
    EXPECT_EQ(table.Add(DefaultEdit(3)).Message(), "最多支持两千条影射");
    ASSERT_TRUE(table.Save());
    rows[5].port = 1;
    EXPECT_EQ(FileBytes(table.file()), EncodeDriverFile("Modbus", rows));
}

TEST(PlcMapTable, AFileIsReadOnlyUnderATagItsProtocolTakes)
{
    // The FX table reads only its own tag; the others read any tag but the FX one.
    const struct {
        int protocol;
        const char* tag;
        bool read;
    } cases[] = {
        {5, "FX2N  ", true},  {5, "Modbus", false}, {5, "Delta ", false}, {3, "Modbus", true},
        {3, "OMR_CJ", true},  {6, "FAT_FB", true},  {10, "S7-PPI", true}, {7, "FX2N  ", false},
        {9, "FX2N ", false},  {3, "MODBUS", false}, {3, "Modbu\0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.protocol) + " '" + c.tag + "'");
        test::TempDir dir;
        std::filesystem::create_directories(dir.path() / "NandFlash");
        const auto file = DriverFilePath(dir.path(), c.protocol, 1);
        const std::string bytes = EncodeDriverFile(std::string_view(c.tag, 6), {MappingRecord{}, MappingRecord{}});
        ASSERT_TRUE(writeFileAtomically(file, bytes));
        PlcMapTable table(dir.path(), 1, c.protocol);
        const Result<void> loaded = table.Load();
        const std::string& error = loaded.Message();
        EXPECT_EQ(loaded.Ok(), c.read) << error;
        EXPECT_EQ(table.rows().size(), c.read ? 2u : 0u);
        // The first row is selected, so a new row goes below it.
        EXPECT_EQ(table.selection(), c.read ? 0 : -1);
        if (!c.read)
            EXPECT_NE(error.find(file.filename().string()), std::string::npos) << error;
        EXPECT_EQ(FileBytes(file), bytes);
    }
}

// A count that disagrees with the bytes there loads the records the file holds, never past its
// end, and the file stays as it is until a change; a file shorter than its head, or under a
// foreign tag, loads nothing and says why.
TEST(PlcMapTable, TheRecordsAFileHoldsAreLoadedWhateverItsCount)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "NandFlash");
    const auto file = dir.path() / "NandFlash" / "DeltaDVPCom1.mod";
    MappingRecord first{}, second{};
    first.hmiAddress = 10;
    second.hmiAddress = 20;
    const std::string two = EncodeDriverFile("Delta ", {first, second});
    const auto withCount = [&](std::uint8_t low, std::uint8_t high) {
        std::string bytes = two;
        bytes[8] = static_cast<char>(low);
        bytes[11] = static_cast<char>(high);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        std::size_t rows;
    } cases[] = {
        {"a count of 5 and no record", std::string("Delta \0\0\x05\0\0\0", 12), 0},
        {"a count above the records", withCount(3, 0), 2},
        {"a count past two thousand", withCount(0xFF, 0xFF), 2},
        {"a count below the records", withCount(1, 0), 1},
        {"a record cut short", two.substr(0, two.size() - 1), 1},
        {"bytes after the records", two + "xyz", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileAtomically(file, c.bytes));
        PlcMapTable table(dir.path(), 1, 7);
        const Result<void> loaded = table.Load();
        EXPECT_TRUE(loaded) << loaded.Message();
        ASSERT_EQ(table.rows().size(), c.rows);
        for (std::size_t i = 0; i < c.rows; ++i)
            EXPECT_EQ(table.rows()[i].hmiAddress, 10 * (i + 1));
        EXPECT_EQ(FileBytes(file), c.bytes);
    }

    ASSERT_TRUE(writeFileAtomically(file, two.substr(0, 11)));
    PlcMapTable table(dir.path(), 1, 7);
    EXPECT_EQ(table.Load().Message(), "映射表文件已损坏：DeltaDVPCom1.mod（文件短于12字节的文件头）");
    EXPECT_TRUE(table.rows().empty());
    ASSERT_TRUE(writeFileAtomically(file, EncodeDriverFile("FX2N  ", {MappingRecord{}})));
    EXPECT_EQ(table.Load().Message(), "映射表文件已损坏：DeltaDVPCom1.mod（协议标记不属于此映射表）");
}

// A named pipe at the driver file is refused at once, naming the file and saying why; reading
// it never waits for a writer.
TEST(PlcMapTable, APipeAtTheDriverFileIsRefusedWithItsReason)
{
    test::TempDir dir;
    const auto file = dir.path() / "NandFlash" / "ModbusMasterCom1.mod";
    test::plantPipe(file);
    test::expectNoBlock(
        [&] {
            PlcMapTable piped(dir.path(), 1, 3);
            const Result<void> refused = piped.Load();
            EXPECT_FALSE(refused);
            EXPECT_TRUE(piped.rows().empty());
            EXPECT_NE(refused.Message().find("ModbusMasterCom1.mod"), std::string::npos);
            EXPECT_NE(refused.Message().find("命名管道"), std::string::npos) << gbkToUtf8Lossy(refused.Message());
        },
        {file});
}

// A saved table is built anew from its rows: flag bits other than "write only" and the
// reserved byte 15 of rows nobody edited are written as 0, whatever the file held.
TEST(PlcMapTable, ASaveBuildsEveryRecordAnew)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "NandFlash");
    const auto file = dir.path() / "NandFlash" / "ModbusMasterCom1.mod";
    std::vector<MappingRecord> rows(2);
    rows[0].flags = 0xFF; // write only, and bits 1..7
    rows[0].reserved = 0x55;
    rows[1].flags = 0xFE; // bits 1..7 without write only
    rows[1].reserved = 0xAA;
    ASSERT_TRUE(writeFileAtomically(file, EncodeDriverFile("Modbus", rows)));
    PlcMapTable table(dir.path(), 1, 3);
    ASSERT_TRUE(table.Load());
    table.Select(1);
    ASSERT_TRUE(table.Add(DefaultEdit(3))); // a change to another row saves the whole table
    const std::string bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), 12u + 3 * 16);
    const int flags[] = {1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<unsigned char>(bytes[12 + 16 * i + 14]), flags[i]);
        EXPECT_EQ(bytes[12 + 16 * i + 15], 0);
    }
    EXPECT_EQ(table.RowTexts(0).back(), "是");
}

TEST(PlcMapTable, ATerabyteFileIsRefusedBeforeItIsRead)
{
    test::TempDir dir;
    const auto file = dir.path() / "NandFlash" / "DeltaDVPCom1.mod";
    test::makeSparseFile(file);
    PlcMapTable table(dir.path(), 1, 7);
    const Result<void> loaded = table.Load();
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(table.rows().empty());
    EXPECT_EQ(loaded.Message(), "映射表文件已损坏：DeltaDVPCom1.mod（文件大于32012字节）");
    EXPECT_EQ(std::filesystem::file_size(file), test::kOneTebibyte) << "the file is left as it is";
}

// A stranger's project: a driver table that is a link is replaced by the table (the file it
// led to stays), and a linked "NandFlash" folder is refused by name with nothing written.
TEST(PlcMapTable, ASaveNeverGoesThroughALinkInTheProjectFolder)
{
    test::PlantedProject p;
    const auto before = test::snapshotOf(p.outside.path());
    const auto file = p.project / "NandFlash" / "ModbusMasterCom1.mod";
    test::plantLink(p.outside / "SECRET.TXT", file);
    PlcMapTable table(p.project.path(), 1, 3);
    EXPECT_TRUE(table.Add(Edit(3, 100, 200)));
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(FileBytes(file), EncodeDriverFile("Modbus", table.rows()));

    std::filesystem::remove_all(p.project / "NandFlash");
    test::plantLink(p.outside.path(), p.project / "NandFlash");
    const Result<void> saved = table.Save();
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.Message().find("NandFlash"), std::string::npos) << saved.Message();
    EXPECT_EQ(test::snapshotOf(p.outside.path()), before);
}

} // namespace
} // namespace qv::plcmap
