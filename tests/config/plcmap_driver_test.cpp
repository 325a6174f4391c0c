/*
 * Checks the PLC map driver file format and the protocol lookup tables. A file is a 12-byte head
 * followed by 16-byte records, and encoding then decoding must give back the same tag and rows,
 * reserved byte included. Decoding must refuse, with a message, any file whose byte length
 * disagrees with its count. The lookups map each protocol number to its driver file path, its
 * six-character tag and its element type names.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/plcmap/driver_file.h"
#include "model/protocols/plc_master_files.h"

namespace qv::plcmap {
namespace {

// Each int is stored as one char, so values above 127 keep only their low byte: 0xCD becomes
// '\xCD'.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

MappingRecord SampleRecord()
{
    MappingRecord r;
    r.station = 7;
    r.elementType = 3;
    r.elementNumber = 0x1234;
    r.count = 60;
    r.hmiAddress = 0xABCD;
    r.screen = 255;
    r.port = 2;
    r.commDelay5 = 2;
    r.ackDelay5 = 6;
    r.timeout5 = 200;
    r.flags = 1;
    return r;
}

TEST(PlcMapDriverFile, RecordBytesSitAtTheirOffsets)
{
    const std::string file = EncodeDriverFile("Modbus", {SampleRecord()});
    // The head is the 6-byte tag, two zero bytes, then count 1 as four little-endian bytes. The
    // record runs station, type, elementNumber 0x1234 low byte first, count 60, hmiAddress 0xABCD
    // low byte first, screen, port, the two delays, timeout 200 (0xC8), flags and reserved 0,
    // which makes 16 bytes.
    const std::string expected = std::string("Modbus") + Bytes({0, 0, 1, 0, 0, 0}) +
                                 Bytes({7, 3, 0x34, 0x12, 60, 0, 0xCD, 0xAB, 255, 2, 2, 6, 0xC8, 0, 1, 0});
    EXPECT_EQ(file, expected);
}

TEST(PlcMapDriverFile, SizeIsHeadPlusSixteenPerRecordAndDecodeRoundTrips)
{
    std::vector<MappingRecord> rows(3, SampleRecord());
    rows[1].flags = 0;
    rows[2].reserved = 0x5A; // unknown bytes survive a load and a save
    const std::string file = EncodeDriverFile("FX2N  ", rows);
    // A 12-byte head plus three records of 16 bytes gives 12 + 48 = 60.
    ASSERT_EQ(file.size(), 60u);
    EXPECT_EQ(file.substr(8, 4), Bytes({3, 0, 0, 0}));
    const Result<MappingTable> decoded = DecodeDriverFile(file);
    ASSERT_TRUE(decoded) << decoded.Message();
    const MappingTable& table = *decoded;
    EXPECT_EQ(table.tag, "FX2N  ");
    EXPECT_EQ(table.rows, rows);
    EXPECT_EQ(EncodeDriverFile(table.tag, table.rows), file);
}

TEST(PlcMapDriverFile, DamagedFilesAreRefused)
{
    const std::string good = EncodeDriverFile("Modbus", {SampleRecord(), SampleRecord()});
    std::string negative = good;
    // Count bytes of 0xFF each, or 0x10 only in byte 11, make an out-of-range count; overstated
    // claims three records where the bytes hold two.
    negative.replace(8, 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    std::string huge = good;
    huge.replace(8, 4, Bytes({0, 0, 0, 0x10}));
    std::string overstated = good;
    overstated[8] = 3;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short head", good.substr(0, 11)},
        {"truncated record", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"negative count", negative},
        {"huge count", huge},
        {"count above the bytes", overstated},
    };
    for (const auto& c : cases) {
        const Result<MappingTable> decoded = DecodeDriverFile(c.bytes);
        EXPECT_FALSE(decoded) << c.what;
        EXPECT_FALSE(decoded.Message().empty()) << c.what;
    }
}

TEST(PlcMapProtocols, FileNamesTagsAndTypes)
{
    const struct {
        int protocol;
        const char* file;
        const char* tag;
        std::size_t types;
    } cases[] = {
        {3, "\\NandFlash\\ModbusMasterCom1.mod", "Modbus", 5},
        {5, "\\NandFlash\\MitsubishiFX2NCom2.mod", "FX2N  ", 7},
        {6, "\\NandFlash\\SiemensS7-200PPICom1.mod", "S7-PPI", 9},
        {7, "\\NandFlash\\DeltaDVPCom1.mod", "Delta ", 7},
        {9, "\\NandFlash\\FATEK_FB_SeriesCom1.mod", "FAT_FB", 7},
        {10, "\\NandFlash\\OMRON_CJ_CS_CPCom1.mod", "OMR_CJ", 6},
    };
    for (const auto& c : cases) {
        // Only the FX2N case, protocol 5, is checked on port 2, which is why its file name ends in
        // Com2.
        const int port = c.protocol == 5 ? 2 : 1;
        EXPECT_EQ(protocol::DriverFileName(c.protocol, port), c.file);
        ASSERT_NE(protocol::PlcMasterOf(c.protocol), nullptr);
        EXPECT_EQ(protocol::PlcMasterOf(c.protocol)->tag, c.tag);
        EXPECT_EQ(protocol::PlcMasterOf(c.protocol)->tag.size(), 6u);
        ASSERT_EQ(protocol::ElementTypesOf(c.protocol).size(), c.types);
        EXPECT_EQ(protocol::ElementTypesOf(c.protocol)[0], "无");
    }
    // Protocol 8 has no PLC master, so it gets no file name and its element types hold only the
    // "无" entry.
    EXPECT_EQ(protocol::DriverFileName(8, 1), "");
    EXPECT_EQ(protocol::ElementTypesOf(8).size(), 1u);
}

} // namespace
} // namespace qv::plcmap
