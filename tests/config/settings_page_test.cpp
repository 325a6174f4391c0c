/*
 * Checks the serial-port settings page against a project document. LoadPage reads the document's
 * settings bytes and serial parameters into a ComSetPage, and CommitPage checks the page and
 * either writes it back or refuses with a message. ViewOf and OnProtocolChanged shape the page
 * from its protocol choices. Each test loads, edits and commits, then compares bytes, reloaded
 * fields or the refusal, using a fresh document wherever one case must not see another's commit.
 */
#include <gtest/gtest.h>
#include "tests/fixtures/settings_bytes.h"

#include "model/document/draw_doc.h"
#include "config/settings/com_set_page.h"
#include "model/protocols/serial_protocols.h"

namespace qv::settings_page {
namespace {

// A project document with the slots a new project gets and a few values in the shared slots.
struct PageFixture : ::testing::Test {
    // Protocol and length of port 1 go at 112 and 116, and of port 2 at 120 and 124, as
    // EachPortFieldLiesAtItsInt shows; the int at 164 holds port 1's communication delay, read
    // back as 10 ms from the stored 2.
    PageFixture()
    {
        test::storeInt(doc, 112, 1);
        test::storeInt(doc, 116, 128);
        test::storeInt(doc, 120, 8);
        test::storeInt(doc, 124, 128);
        doc.m_ProjectSettings[71] = 1;
        test::storeInt(doc, 84, 7);
        test::storeInt(doc, 144, -5);
        test::storeInt(doc, 260, 1000);
        test::storeInt(doc, 268, 2);
        doc.m_ProjectSettings[69] = 0x5A;   // not the page's: must survive
        doc.m_ProjectSettings[900] = 0xA5;
    }
    ComSetPage Load() { return LoadPage(doc, "p\\x"); }
    CDrawDoc doc;
};

TEST_F(PageFixture, LoadThenCommitWithoutChangeIsByteIdentical)
{
    const ProjectSettings before = doc.m_ProjectSettings;
    const SerialParams serial = doc.m_serial;
    // An unchanged page must raise neither note and write back exactly the bytes and serial values
    // it read.
    const Result<CommitNotes> r = CommitPage(Load(), doc);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->touchNote);
    EXPECT_FALSE(r->resolutionChanged);
    EXPECT_EQ(doc.m_ProjectSettings, before);
    EXPECT_EQ(doc.m_serial, serial);
}

TEST_F(PageFixture, EachFieldRoundTrips)
{
    ComSetPage page = Load();
    EXPECT_EQ(page.ports[0].commDelayMs, 10); // stored 2, shown in ms
    EXPECT_TRUE(page.uploadKeys);
    page.ports[0].com = 3;
    page.ports[0].baud = 115200;
    page.ports[0].dataBits = 1;
    page.ports[0].parity = 1;
    page.ports[0].stopBits = 1;
    page.ports[0].length = 256;
    page.ports[0].deviceAddress = 9;
    page.ports[0].commDelayMs = 13;
    page.ports[0].timeoutMs = 2000;
    page.ports[0].ackDelayMs = 55;
    page.ports[1].protocol = protocol::ModbusMaster;
    page.ports[1].com = 4;
    page.ports[1].baud = 38400;
    page.ports[1].dataBits = 0;
    page.ports[1].parity = 2;
    page.ports[1].length = 129;
    for (const SharedSlot& slot : SharedSlots())
        page.shared[slot.offset] = static_cast<int>(slot.offset) % 200 + 1;
    page.uploadKeys = false;
    page.uploadOnHmiChange = true;
    ASSERT_TRUE(CommitPage(page, doc));

    // The page is then brought to what a reload should give: values the commit rounds or derives
    // are set by hand before the comparison.
    ComSetPage again = Load();
    page.ports[0].commDelayMs = 10;    // cut to a multiple of 5
    page.ports[0].panelBaud = 115200;  // the PC baud goes to the panel's too
    page.ports[1].panelBaud = 38400;
    page.ports[1].length = 132;        // raised to a multiple of 4
    // With uploadKeys off and uploadOnHmiChange on, the commit writes 4 into the upload-mode slot,
    // over the value the loop gave it.
    page.Shared(settings::kUploadMode) = 4;
    for (std::size_t i = 0; i < 2; ++i) {
        const PortFields& a = page.ports[i];
        const PortFields& b = again.ports[i];
        EXPECT_EQ(std::tie(a.com, a.baud, a.panelBaud, a.dataBits, a.parity, a.stopBits, a.protocol, a.length,
                           a.deviceAddress, a.commDelayMs, a.timeoutMs, a.ackDelayMs),
                  std::tie(b.com, b.baud, b.panelBaud, b.dataBits, b.parity, b.stopBits, b.protocol, b.length,
                           b.deviceAddress, b.commDelayMs, b.timeoutMs, b.ackDelayMs))
            << "port " << i + 1;
    }
    EXPECT_EQ(again.shared, page.shared);
    EXPECT_TRUE(again.uploadOnHmiChange);
    // 13 ms is kept as 13 / 5 = 2, which reloads as 10.
    EXPECT_EQ(test::storedInt(doc, 164), 2);
    EXPECT_EQ(doc.m_serial[2], 2);   // the second address field keeps the address as opened
    EXPECT_EQ(doc.m_serial[3], 9);
    EXPECT_EQ(doc.m_ProjectSettings[69], 0x5A);
    EXPECT_EQ(doc.m_ProjectSettings[900], 0xA5);
}

// Each port field lands in its own int of the settings block, where the panel and the
// simulator read it, and nothing else changes.
TEST_F(PageFixture, EachPortFieldLiesAtItsInt)
{
    // Each case sets one field of one port and gives the int expected at its offset. Lengths round
    // up to a multiple of 4 (201 becomes 204, 300 stays), and all three times are kept in steps of
    // 5 ms (35 gives 7, 555 gives 111).
    const struct {
        std::size_t port;
        int PortFields::*field;
        int value;
        std::size_t offset;
        std::int32_t stored;
    } cases[] = {
        {0, &PortFields::protocol, 3, 112, 3},      {1, &PortFields::protocol, 3, 120, 3},
        {0, &PortFields::length, 201, 116, 204},    {1, &PortFields::length, 300, 124, 300},
        {0, &PortFields::dataBits, 1, 128, 1},      {1, &PortFields::dataBits, 1, 132, 1},
        {0, &PortFields::parity, 2, 148, 2},        {1, &PortFields::parity, 2, 152, 2},
        {0, &PortFields::stopBits, 1, 156, 1},      {1, &PortFields::stopBits, 1, 160, 1},
        {0, &PortFields::commDelayMs, 35, 164, 7},  {1, &PortFields::commDelayMs, 40, 188, 8},
        {0, &PortFields::ackDelayMs, 45, 168, 9},   {1, &PortFields::ackDelayMs, 50, 192, 10},
        {0, &PortFields::timeoutMs, 555, 172, 111}, {1, &PortFields::timeoutMs, 600, 196, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "port " << c.port + 1 << " at " << c.offset);
        // A new document per case keeps one case's commit out of the next case's expected bytes.
        CDrawDoc d;
        d.m_ProjectSettings = doc.m_ProjectSettings;
        ComSetPage page = LoadPage(d, "");
        page.ports[c.port].*c.field = c.value;
        ProjectSettings expected = d.m_ProjectSettings;
        ASSERT_TRUE(CommitPage(page, d));
        // The expected int is laid out low byte first.
        for (int b = 0; b < 4; ++b)
            expected[c.offset + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(c.stored >> (8 * b));
        EXPECT_EQ(d.m_ProjectSettings, expected);
    }
}

// The ten serial parameters by their stored places: COM, PC baud, serial parameter, station
// and panel baud of port 1, then serial parameter and station of port 2, its COM, PC baud and
// panel baud. Both address fields load from the station; the PC baud is stored as the panel's.
TEST_F(PageFixture, SerialParametersByTheirPlaces)
{
    // Distinct values show which index each field reads.
    doc.m_serial = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
    ComSetPage page = Load();
    EXPECT_EQ(std::tie(page.ports[0].com, page.ports[0].baud, page.ports[0].deviceAddress,
                       page.ports[0].openedDeviceAddress, page.ports[0].panelBaud),
              std::make_tuple(101, 102, 104, 104, 105));
    EXPECT_EQ(std::tie(page.ports[1].com, page.ports[1].baud, page.ports[1].deviceAddress,
                       page.ports[1].openedDeviceAddress, page.ports[1].panelBaud),
              std::make_tuple(108, 109, 107, 107, 110));
    page.ports[0].com = 3;
    page.ports[0].baud = 115200;
    page.ports[0].deviceAddress = 9;
    page.ports[0].openedDeviceAddress = 21;
    page.ports[1].com = 4;
    page.ports[1].baud = 38400;
    page.ports[1].deviceAddress = 11;
    page.ports[1].openedDeviceAddress = 22;
    ASSERT_TRUE(CommitPage(page, doc));
    // Indexes 2 and 5 take the opened addresses 21 and 22, and indexes 3 and 6 the edited ones 9
    // and 11, though a load fills both address fields from 3 and 6; indexes 4 and 9 get the PC
    // bauds.
    EXPECT_EQ(doc.m_serial, (SerialParams{3, 115200, 21, 9, 115200, 22, 11, 4, 38400, 38400}));
}

TEST_F(PageFixture, AcceptRulesRefuseAndStoreNothing)
{
    // Every case also sets port 1's COM to 9, so a refusal shows as com1 still reading 1 on the
    // new document.
    auto with = [this](auto change) {
        ComSetPage p = Load();
        change(p);
        p.ports[0].com = 9; // a change that must not be stored on a refusal
        return p;
    };
    // Sets the FX line format; only the baud varies, with 9600 accepted and 19200 refused.
    auto fx = [](PortFields& p, int baud) {
        p.protocol = protocol::MitsubishiFx;
        p.baud = baud;
        p.dataBits = 1;
        p.stopBits = 0;
        p.parity = 2;
    };
    const struct {
        const char* what;
        ComSetPage page;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"copy on both", with([](ComSetPage& p) { p.ports[0].protocol = p.ports[1].protocol = 12; }),
         "只能设置其中一个串口为《HMI变量拷贝协议》"},
        {"FX 19200 on port 1", with([&](ComSetPage& p) { fx(p.ports[0], 19200); }),
         "串口1选择的三菱FX系列PLC的通信格式必须是：9600波特率，7位数据位，1位停止位，偶校验"},
        {"FX 9600/7/1/E on port 1", with([&](ComSetPage& p) { fx(p.ports[0], 9600); }), nullptr},
        {"Delta 8 bits on port 2", with([](ComSetPage& p) { p.ports[1].protocol = 7; p.ports[1].baud = 9600; }),
         "串口2选择的台达DeltaDVP系列PLC的通信格式必须是：9600波特率，7位数据位，1位停止位，偶校验"},
        {"I2C short on port 1", with([](ComSetPage& p) { p.ports[0].protocol = 4; p.ports[0].length = 64; }),
         "串口1选择的协议长度太短，应该大于127为好"},
        {"I2C short on port 2", with([](ComSetPage& p) { p.ports[1].protocol = 4; p.ports[1].length = 64; }), nullptr},
        {"slave short on port 2", with([](ComSetPage& p) { p.ports[1].length = 127; }),
         "串口2选择的协议长度太短，应该大于127为好"},
        // The FX line is refused before Delta's, whichever port each is on.
        {"Delta wrong on port 1, FX wrong on port 2",
         with([&](ComSetPage& p) { fx(p.ports[1], 19200); p.ports[0].protocol = 7; p.ports[0].baud = 19200; }),
         "串口2选择的三菱FX系列PLC的通信格式必须是：9600波特率，7位数据位，1位停止位，偶校验"},
        {"free protocol, no length", with([](ComSetPage& p) { p.ports[0].protocol = 0; p.ports[0].length = -1; }), nullptr},
    };
    // Each case commits to its own copy of the fixture's bytes. Accepted cases are only checked
    // for success; refused ones are checked for the exact message and for leaving the bytes and
    // COM untouched.
    for (const auto& c : cases) {
        CDrawDoc fresh;
        fresh.m_ProjectSettings = doc.m_ProjectSettings;
        const ProjectSettings before = fresh.m_ProjectSettings;
        const Result<CommitNotes> r = CommitPage(c.page, fresh);
        if (!c.message) {
            EXPECT_TRUE(r) << c.what;
            continue;
        }
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.Message(), c.message) << c.what;
        EXPECT_EQ(fresh.m_ProjectSettings, before) << c.what;
        EXPECT_EQ(fresh.m_serial.com1, 1) << c.what;
    }
}

TEST_F(PageFixture, SameTouchProtocolOnBothPortsKeepsProtocolsButStoresTheRest)
{
    const struct {
        int p1, p2;
        // Only the mixed pair 2 and 13 is stored as given; each same-number pair keeps the old
        // protocol 1 and length 128 and returns a touch note.
        bool kept;
    } cases[] = {{2, 13, false}, {11, 11, true}, {2, 2, true}, {13, 13, true}};
    for (const auto& c : cases) {
        CDrawDoc d;
        test::storeInt(d, 112, 1);
        test::storeInt(d, 116, 128);
        ComSetPage p = LoadPage(d, "");
        p.ports[0].protocol = c.p1;
        p.ports[1].protocol = c.p2;
        p.ports[0].length = 301;
        p.ports[0].baud = 4800;
        const Result<CommitNotes> r = CommitPage(p, d);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->touchNote.has_value(), c.kept);
        EXPECT_EQ(test::storedInt(d, 112), c.kept ? 1 : c.p1);
        // A length of 301 that is stored is rounded up to 304.
        EXPECT_EQ(test::storedInt(d, 116), c.kept ? 128 : 304);
        // The baud is stored in every case, whether the protocols are kept or not.
        EXPECT_EQ(d.m_serial.baud1, 4800);
    }
}

TEST_F(PageFixture, ProtocolChoiceShapesThePage)
{
    ComSetPage page = Load();
    EXPECT_TRUE(ViewOf(page).autoUploadVisible);
    EXPECT_TRUE(ViewOf(page).ports[1].deviceAddressVisible);

    page.ports[0].protocol = protocol::MitsubishiFx;
    page.ports[0].length = 100;
    // The FX choice forces length 256, locks the length field and hides the automatic upload
    // option.
    OnProtocolChanged(page, 0, 300);
    EXPECT_EQ(page.ports[0].length, 256);
    EXPECT_FALSE(ViewOf(page).ports[0].lengthEnabled);
    EXPECT_FALSE(ViewOf(page).autoUploadVisible);

    page.ports[1].protocol = protocol::HmiVarCopy;
    page.Shared(settings::kCopyIntervalMs) = 0;
    // Worked: the copy length takes the call's 300, port 2's length becomes 324, and a zero copy
    // interval is filled with 1000.
    OnProtocolChanged(page, 1, 300);
    EXPECT_EQ(page.Shared(settings::kCopyLength), 300);
    EXPECT_EQ(page.ports[1].length, 324);
    EXPECT_EQ(page.Shared(settings::kCopyIntervalMs), 1000);

    page.Shared(settings::kCopyCustomRange) = 1;
    page.Shared(settings::kCopyLength) = 40;
    // With a custom range, the page's own copy length of 40 is used instead, giving 64; both cases
    // land 24 above the copy length.
    OnProtocolChanged(page, 1, 300);
    EXPECT_EQ(page.ports[1].length, 64);

    page.ports[1].protocol = protocol::CapacitiveTouch;
    EXPECT_FALSE(ViewOf(page).ports[1].lengthVisible);
    EXPECT_FALSE(ViewOf(page).ports[1].deviceAddressVisible);
    // StoredLength rounds up to a multiple of 4: 129 gives 132, and 128 stays.
    EXPECT_EQ(StoredLength(129), 132);
    EXPECT_EQ(StoredLength(128), 128);
}

TEST(ProtocolNumbers, GroupsAndTexts)
{
    // Each of the 15 entries must be found again by its own number; 15 and -1 fall outside and
    // give nullptr.
    ASSERT_EQ(protocol::AllProtocols().size(), 15u);
    for (const auto& p : protocol::AllProtocols())
        EXPECT_EQ(protocol::FindProtocol(p.number), &p);
    // List texts keep their trailing spaces.
    EXPECT_EQ(protocol::FindProtocol(9)->listText, "FATEK_FB_Series    ");
    EXPECT_EQ(protocol::FindProtocol(10)->listText, "OMRON_CJ_CS_CP     ");
    for (int n : {3, 5, 6, 7, 9, 10})
        EXPECT_TRUE(protocol::IsPlcMaster(n)) << n;
    for (int n : {0, 2, 11, 13})
        EXPECT_FALSE(protocol::HasLengthSettings(n)) << n;
    EXPECT_EQ(protocol::FindProtocol(15), nullptr);
    EXPECT_EQ(protocol::FindProtocol(-1), nullptr);
}

} // namespace
} // namespace qv::settings_page
