#pragma once
// A project whose variables the address adjustment moves (two side by side that stay so, two
// it moves apart), with the driver files of its PLC map tables at hand.
#include "config/plcmap/plc_map_table.h"
#include "config/plcmap/rows_follow.h"
#include "platform/files/atomic_file.h"
#include "tests/config/manager_fixture.h"

namespace qv::test {

// Two holding registers (four bytes) unless told.
inline plcmap::MappingRecord RowAt(std::uint16_t address, std::uint16_t count = 2, std::uint8_t type = 3)
{
    plcmap::MappingRecord r;
    r.elementType = type;
    r.elementNumber = 7;
    r.count = count;
    r.hmiAddress = address;
    r.port = 1;
    r.timeout5 = 200;
    r.reserved = 0x5A; // kept as read
    return r;
}

class PlcRowsFollowTest : public VarProjectTest {
protected:
    // m_Text (a 20-character string), m_Word and m_Far sit at addresses not laid out yet;
    // the layout puts them at 28 (20 bytes), 48 and 52. The shorts m_A and m_B lie side by
    // side and move together (140 -> 58, 142 -> 60); m_C and m_D lie side by side and are
    // moved apart (160 -> 62, 162 -> 56).
    void SetUp() override
    {
        table().AppendRow("100", "unsigned char", "m_Text", "0", "");
        table().AppendRow("64", "unsigned short", "m_Word", "0", "");
        table().AppendRow("200", "unsigned int", "m_Far", "0", "");
        table().AppendRow("162", "unsigned short", "m_D", "0", "");
        table().AppendRow("140", "unsigned short", "m_A", "0", "");
        table().AppendRow("142", "unsigned short", "m_B", "0", "");
        table().AppendRow("160", "unsigned short", "m_C", "0", "");
        ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
        addWindow("w.drw")->AddObject(stringControl(16, 20));
    }
    fs::path driver(int protocol, int port) const { return plcmap::DriverFilePath(folder, protocol, port); }
    void writeDriver(const fs::path& file, std::string_view tag, const std::vector<plcmap::MappingRecord>& rows)
    {
        const Result<void> written = plcmap::WriteDriverFile(folder, file, plcmap::EncodeDriverFile(tag, rows));
        ASSERT_TRUE(written) << written.Message();
    }
    plcmap::MappingTable readDriver(const fs::path& file)
    {
        std::string bytes;
        EXPECT_TRUE(readWholeFile(file, bytes));
        const Result<plcmap::MappingTable> t = plcmap::DecodeDriverFile(bytes);
        EXPECT_TRUE(t);
        return t.ValueOr({});
    }
};

} // namespace qv::test
