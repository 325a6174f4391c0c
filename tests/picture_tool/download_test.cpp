// The picture download to the simulated panel over USB and over UDP on 127.0.0.1.
#include "device/virtual_panel/sim_panel.h"
#include "device/virtual_panel/sim_udp_panel.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/picture_tool/message_report.h"
#include "picture_tool/picture_download/picture_download.h"
#include "picture_tool/transport/udp_tool_link.h"
#include "picture_tool/transport/usb_tool_link.h"
#include "picture_tool/records/picture_record.h"
#include "compiler/image/le_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::picture_tool {
namespace {

using device::virtual_panel::SimPanel;
using device::virtual_panel::SimPanelSettings;
using device::virtual_panel::SimUdpPanel;
using device::virtual_panel::UdpFault;

using Recorder = test::MessageReport;

std::shared_ptr<SimPanel> makePanel(int type, std::uint32_t directory, std::set<std::uint32_t> bad = {})
{
    SimPanelSettings s;
    s.kind = usb::UsbKind::EzUsb;
    s.toolFlashType = static_cast<std::uint8_t>(type);
    s.toolDirectory = directory;
    if (auto chip = singleChipNand(static_cast<unsigned>(type)))
        s.nand = *chip;
    s.badBlocks = std::move(bad);
    return std::make_shared<SimPanel>(s);
}

PicturePtr picture(int w, int h, ColorRef c)
{
    auto p = std::make_shared<Picture>();
    p->pixels = Surface(w, h, c);
    return p;
}

// A download run against one panel over one transport.
struct DownloadRun {
    Recorder report;
    std::atomic<bool> abort{false};
    TransferContext context{&abort, {}};
    test::TempDir folder;
    std::optional<PanelStart> start;
    std::vector<std::string> paths; // host paths; pic0.jpg, pic1.jpg ... when empty
    bool ok = false;

    void usb(SimPanel& panel, const std::vector<PicturePtr>& pics)
    {
        auto raw = panel.connect();
        UsbToolLink link(std::move(raw.pipes), context);
        start = startPicturesUsb(link, pics.size(), report);
        if (start)
            ok = writePictures(paths.empty() ? names(pics.size()) : paths, pics, *start, link, context, folder.path(), report);
    }
    void udp(SimUdpPanel& peer, const std::vector<PicturePtr>& pics, UdpOptions options = {})
    {
        auto opened = UdpToolLink::open({{127, 0, 0, 1}, peer.port()}, 0, context, options);
        ASSERT_TRUE(opened) << opened.Message();
        UdpToolLink& link = **opened;
        start = startPicturesUdp(link, pics.size(), report);
        if (start)
            ok = writePictures(paths.empty() ? names(pics.size()) : paths, pics, *start, link, context, folder.path(), report);
    }
    static std::vector<std::string> names(std::size_t n)
    {
        std::vector<std::string> v;
        for (std::size_t i = 0; i < n; ++i)
            v.push_back("/p/pic" + std::to_string(i) + ".jpg");
        return v;
    }
};

std::vector<std::uint8_t> expectedRecord(const PicturePtr& p, int type)
{
    return pictureRecord(p->pixels, *flashGeometry(type), WhiteRule::Keep).Value();
}

std::uint16_t word(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

enum class Transport { Usb, Udp };

class PictureDownload : public ::testing::TestWithParam<Transport> {
protected:
    void run(DownloadRun& r, const std::shared_ptr<SimPanel>& panel, const std::vector<PicturePtr>& pics)
    {
        if (GetParam() == Transport::Usb) {
            r.usb(*panel, pics);
        } else {
            SimUdpPanel peer(panel);
            r.udp(peer, pics);
        }
    }
};

TEST_P(PictureDownload, RecordsAndDirectoryLandAtTheComputedAddresses)
{
    auto panel = makePanel(0, 0x8000);
    const std::vector<PicturePtr> pics{picture(2, 1, rgb(255, 0, 0)), picture(40, 30, rgb(0, 255, 0))};
    DownloadRun r;
    run(r, panel, pics);
    ASSERT_TRUE(r.ok) << (r.report.messages.empty() ? "" : r.report.messages.back());
    EXPECT_TRUE(r.report.said(text::kPicturesDone));
    const std::uint32_t first = 0x8000 + 0x20000;
    const auto rec0 = expectedRecord(pics[0], 0), rec1 = expectedRecord(pics[1], 0);
    EXPECT_EQ(panel->readNand(first, rec0.size()), rec0);
    EXPECT_EQ(panel->readNand(first + static_cast<std::uint32_t>(rec0.size()), rec1.size()), rec1);
    const auto dir = panel->readNand(0x8000, 0x4000);
    EXPECT_EQ(word(dir, 2), first >> 10);
    EXPECT_EQ(word(dir, 24 + 2), (first + rec0.size()) >> 10);
    EXPECT_EQ(word(dir, 0x4000 - 6), 2);
    EXPECT_EQ(dir[0x4000 - 1], 0xA5);
    EXPECT_EQ(test::fileContents(r.folder / "pic.h").substr(64),
              "#define        pic0              0\r\n#define        pic1              1\r\n");
}

TEST_P(PictureDownload, NamesReachThePanelAndPicHInGbk)
{
    auto panel = makePanel(0, 0);
    DownloadRun r;
    r.paths = {reinterpret_cast<const char*>(u8"/p/图片/按钮.jpg")};
    run(r, panel, {picture(2, 1, 0)});
    ASSERT_TRUE(r.ok);
    const std::string gbk = "按钮"; // narrow literals are GBK here
    const auto dir = panel->readNand(0, 0x4000);
    EXPECT_EQ(std::string(dir.begin() + 8, dir.begin() + 8 + 8), gbk + ".jpg");
    EXPECT_EQ(test::fileContents(r.folder / "pic.h").substr(64), "#define        " + gbk + std::string(14, ' ') + "0\r\n");
}

TEST_P(PictureDownload, BadBlockMovesThePictureToTheNextBlock)
{
    const std::uint32_t first = 0x20000;
    auto panel = makePanel(0, 0, {first / 0x4000});
    const std::vector<PicturePtr> pics{picture(2, 1, rgb(1, 2, 3)), picture(2, 1, rgb(4, 5, 6))};
    DownloadRun r;
    run(r, panel, pics);
    ASSERT_TRUE(r.ok);
    const auto dir = panel->readNand(0, 0x4000);
    EXPECT_EQ(word(dir, 2), (first + 0x4000) >> 10);
    EXPECT_EQ(word(dir, 24 + 2), (first + 0x4000 + 1024) >> 10);
    EXPECT_EQ(panel->readNand(first + 0x4000, 1024), expectedRecord(pics[0], 0));
}

TEST_P(PictureDownload, EightBadDirectoryPositionsEndWithoutTheCompletionMessage)
{
    // Block 0 is not used: a bad block there would report the status word 0.
    auto panel = makePanel(0, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8});
    DownloadRun r;
    run(r, panel, {picture(2, 1, 0)});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.report.said(text::kBadDirectory));
    EXPECT_FALSE(r.report.said(text::kPicturesDone));
}

// "pic.h" is made anew before the first picture: one that cannot be made stops the download
// before any picture reaches the panel.
TEST_P(PictureDownload, APicHThatCannotBeMadeStopsBeforeAnyPicture)
{
    auto panel = makePanel(0, 0);
    DownloadRun r;
    std::filesystem::create_directories(r.folder / "pic.h" / "taken");
    run(r, panel, {picture(2, 1, rgb(1, 2, 3))});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.report.said(text::kCannotCreate));
    EXPECT_EQ(panel->readNand(0x20000, 1), std::vector<std::uint8_t>{0xFF});
    EXPECT_EQ(panel->readNand(0, 1), std::vector<std::uint8_t>{0xFF}) << "no directory either";
}

TEST_P(PictureDownload, PanelRefusalsComeBeforeAnyWrite)
{
    struct Case {
        const char* what;
        int type;
        std::uint32_t directory;
        std::size_t pictures;
        std::string message;
    };
    const std::vector<Case> cases{
        {"more pictures than a 16 KiB directory holds", 0, 0, 683, withNumber(text::kTooMany, 682)},
        {"two-chip flash type", GetParam() == Transport::Usb ? 9 : 5, 0, 1, text::kNoGeometry},
        {"directory address inside a block", 0, 0x100, 1, text::kBadDirectoryAddress},
        {"directory address that wraps", 0, 0xFFFFC000u, 1, text::kBadDirectoryAddress},
    };
    for (const Case& c : cases) {
        auto panel = makePanel(c.type, c.directory);
        DownloadRun r;
        run(r, panel, std::vector<PicturePtr>(c.pictures, picture(1, 1, 0)));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.report.said(c.message)) << c.what;
        for (const auto& t : panel->transfers())
            EXPECT_FALSE(t.out && t.pipe == 1 && !t.bytes.empty() && t.bytes[0] == 0x01) << c.what;
    }
}

// As many pictures as one directory block holds are taken (one more is refused above).
TEST(PictureDownloadStart, AsManyPicturesAsTheDirectoryHoldsAreTaken)
{
    for (const auto& [type, entries] : {std::pair{0, std::size_t{682}}, std::pair{1, std::size_t{5460}}}) {
        auto panel = makePanel(type, 0);
        std::atomic<bool> abort{false};
        TransferContext context{&abort, {}};
        UsbToolLink link(panel->connect().pipes, context);
        Recorder report;
        EXPECT_TRUE(startPicturesUsb(link, entries, report)) << "type " << type;
        EXPECT_FALSE(report.said(withNumber(text::kTooMany, static_cast<long long>(entries)))) << "type " << type;
    }
}

TEST_P(PictureDownload, FullAreaKeepsTheStoredPicturesAndTheCount)
{
    // The first picture fills the last block below the reserved top; the second would start
    // at the area's end, whose block is bad, and has no room.
    const auto g = *flashGeometry(0);
    const std::uint32_t directory = g.pictureAreaEnd() - g.baseOffset - 0x4000;
    auto panel = makePanel(0, directory, {g.pictureAreaEnd() / 0x4000});
    DownloadRun r;
    run(r, panel, {picture(100, 80, 0), picture(100, 80, 0)});
    EXPECT_TRUE(r.report.said(withNumber(text::kAreaFull, 64)));
    const auto dir = panel->readNand(directory, 0x4000);
    EXPECT_NE(word(dir, 2), 0);
    EXPECT_EQ(word(dir, 24 + 2), 0);
    EXPECT_EQ(word(dir, 0x4000 - 6), 2);
}

TEST_P(PictureDownload, APictureMayStartAtTheAreaEndAndTheEndAddressIsRoundedToABlock)
{
    // A 100 x 80 record is one 16 KiB block: placed in the last block below the reserved top it
    // ends on a block boundary, which is the end address as it is. A second picture starts at
    // the area's end, a good block, is stored there and ends inside that block.
    const auto g = *flashGeometry(0);
    const std::uint32_t end = g.pictureAreaEnd();
    const std::uint32_t directory = end - g.baseOffset - 0x4000;
    for (const std::size_t count : {1u, 2u}) {
        SCOPED_TRACE(count);
        auto panel = makePanel(0, directory);
        DownloadRun r;
        const std::vector<PicturePtr> pics{picture(100, 80, 0), picture(1, 1, 0)};
        run(r, panel, {pics.begin(), pics.begin() + static_cast<std::ptrdiff_t>(count)});
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.report.said(withNumber(text::kAreaFull, 64)));
        const auto dir = panel->readNand(directory, 0x4000);
        EXPECT_EQ(word(dir, 2), (end - 0x4000) >> g.unitShift);
        EXPECT_EQ(image::getU32(dir, 0x4000 - 12), count == 1 ? end : end + 0x4000);
        if (count == 2) {
            EXPECT_EQ(word(dir, 24 + 2), end >> g.unitShift);
            EXPECT_EQ(panel->readNand(end, 1024), expectedRecord(pics[1], 0));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, PictureDownload, ::testing::Values(Transport::Usb, Transport::Udp));

// The block writes a USB download sends, in order: (flash address, length).
std::vector<std::pair<std::uint32_t, std::uint32_t>> blockWrites(const SimPanel& panel)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    for (const auto& t : panel.transfers())
        if (t.out && t.pipe == 1 && t.bytes.size() == 9 && t.bytes[0] == 0x01)
            writes.emplace_back(image::getU32(t.bytes, 1), image::getU32(t.bytes, 5));
    return writes;
}

TEST(PictureDownloadOrder, ABadSecondBlockMovesTheRecordPastIt)
{
    // A 120 x 80 record (19 KiB on 16 KiB blocks) at 0x20000 covers blocks 8 and 9; block 9 is
    // bad, so the record goes again at block 10 and the next picture follows it there.
    auto panel = makePanel(0, 0, {9});
    DownloadRun r;
    r.usb(*panel, {picture(120, 80, rgb(9, 8, 7)), picture(2, 1, 0)});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(blockWrites(*panel), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                                       {0x20000, 19456}, {0x28000, 19456}, {0x2CC00, 1024}, {0x0, 0x4000}}));
    const auto dir = panel->readNand(0, 0x4000);
    EXPECT_EQ(word(dir, 2), 0xA0);      // 0x28000 >> 10
    EXPECT_EQ(word(dir, 24 + 2), 0xB3); // 0x2CC00 >> 10
    EXPECT_EQ(image::getU32(dir, 0x4000 - 12), 0x30000u);
}

TEST(PictureDownloadOrder, TheEighthDirectoryPositionIsTheLastTried)
{
    // Directory at block 1; blocks 1 to 7 are bad, so the eighth try (block 8) takes it.
    auto panel = makePanel(0, 0x4000, {1, 2, 3, 4, 5, 6, 7});
    DownloadRun r;
    r.usb(*panel, {picture(2, 1, 0)});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.report.said(text::kPicturesDone));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{0x24000, 1024}};
    for (std::uint32_t k = 0; k < 8; ++k)
        expected.emplace_back(0x4000 + k * 0x4000, 0x4000);
    EXPECT_EQ(blockWrites(*panel), expected);
    const auto dir = panel->readNand(0x20000, 0x4000);
    EXPECT_EQ(word(dir, 2), 0x24000 >> 10);
    EXPECT_EQ(dir[0x4000 - 2], 'Z');
    EXPECT_EQ(dir[0x4000 - 1], 0xA5);
}

TEST(BlockWrite, ThreeThousandBytesInPiecesOfEachTransport)
{
    const std::vector<std::uint8_t> block(3000, 0x5A);
    std::atomic<bool> abort{false};
    TransferContext context{&abort, {}};
    {
        auto panel = makePanel(0, 0);
        auto raw = panel->connect();
        UsbToolLink link(std::move(raw.pipes), context);
        std::uint32_t status = 1;
        ASSERT_TRUE(link.writeBlock(block, 0x20000, status));
        EXPECT_EQ(status, 0u);
        std::vector<std::pair<int, std::size_t>> shape;
        for (const auto& t : panel->transfers())
            shape.emplace_back(t.pipe, t.out ? t.bytes.size() : 4);
        EXPECT_EQ(shape, (std::vector<std::pair<int, std::size_t>>{
                             {1, 9}, {3, 512}, {3, 512}, {3, 512}, {3, 512}, {3, 512}, {3, 440}, {0, 4}}));
    }
    {
        auto panel = makePanel(0, 0);
        SimUdpPanel peer(panel);
        auto link = UdpToolLink::open({{127, 0, 0, 1}, peer.port()}, 0, context).ValueOr(nullptr);
        ASSERT_TRUE(link);
        std::uint32_t status = 1;
        ASSERT_TRUE(link->writeBlock(block, 0x20000, status));
        std::vector<std::size_t> datagrams;
        for (const auto& t : panel->transfers())
            if (t.out && t.pipe == 3)
                datagrams.push_back(t.bytes.size() + kUdpHeader);
        EXPECT_EQ(datagrams, (std::vector<std::size_t>{1289, 1289, 449}));
        EXPECT_EQ(panel->readNand(0x20000, 3000), block);
    }
}

TEST(UdpFaults, WithinTheRetryBudgetTheFlashIsRight)
{
    // Datagrams: 0 'X', 1 'Y', 2 'Z', 3 busy, 4.. data, then the directory.
    const std::vector<std::pair<const char*, std::vector<std::pair<std::size_t, UdpFault>>>> cases{
        {"lost datagram", {{4, UdpFault::Drop}}},
        {"answered twice", {{4, UdpFault::Duplicate}, {1, UdpFault::Duplicate}}},
        {"answered late", {{4, UdpFault::Late}}},
        {"foreign sender first", {{4, UdpFault::Foreign}, {5, UdpFault::Foreign}}},
    };
    const std::vector<PicturePtr> pics{picture(40, 40, rgb(9, 9, 9)), picture(30, 30, rgb(200, 100, 50))};
    for (const auto& [what, faults] : cases) {
        auto panel = makePanel(0, 0);
        SimUdpPanel peer(panel);
        for (const auto& [index, fault] : faults)
            peer.injectFault(index, fault);
        DownloadRun r;
        r.udp(peer, pics);
        ASSERT_TRUE(r.ok) << what;
        const auto rec0 = expectedRecord(pics[0], 0), rec1 = expectedRecord(pics[1], 0);
        EXPECT_EQ(panel->readNand(0x20000, rec0.size()), rec0) << what;
        EXPECT_EQ(panel->readNand(0x20000 + static_cast<std::uint32_t>(rec0.size()), rec1.size()), rec1) << what;
        const auto dir = panel->readNand(0, 0x4000);
        EXPECT_EQ(word(dir, 2), 0x20000 >> 10) << what;
        EXPECT_EQ(word(dir, 24 + 2), (0x20000 + rec0.size()) >> 10) << what;
    }
}

// Waits as long as it takes for the first `answered` replies and not at all after them: the
// exchanges the panel answers never time out on a busy machine, the dropped ones at once.
class AnsweredFirstClock final : public ReplyClock {
public:
    explicit AnsweredFirstClock(int answered) : answered_(answered) {}
    bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::chrono::milliseconds,
                 const std::function<bool()>& ready) override
    {
        if (calls_++ < answered_)
            return cv.wait_for(lock, std::chrono::seconds(60), ready);
        return ready();
    }

private:
    int answered_;
    int calls_ = 0;
};

TEST(UdpFaults, BeyondTheBudgetTheDownloadFails)
{
    auto panel = makePanel(0, 0);
    SimUdpPanel peer(panel);
    peer.dropFrom(5);
    DownloadRun r;
    AnsweredFirstClock clock(5); // one wait per datagram until the panel falls silent
    r.udp(peer, {picture(40, 40, 0)}, UdpOptions{std::chrono::milliseconds(30), std::chrono::milliseconds(5), &clock});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.report.said(text::kCommFailed));
    EXPECT_FALSE(r.report.said(text::kPicturesDone));
}

// Sends the panel's answers from inside the wait, while the sender holds its lock: the
// answers are queued before the sender can look at any of them.
class AnsweringClock final : public ReplyClock {
public:
    std::function<void(int)> answer; // the call's number, from 0
    bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::chrono::milliseconds limit,
                 const std::function<bool()>& ready) override
    {
        answer(calls_++);
        return cv.wait_for(lock, limit, ready);
    }

private:
    int calls_ = 0;
};

// A bare panel socket on loopback that answers from inside the link's wait, and the link to it.
struct AnsweringPeer {
    AnsweringClock clock;
    std::atomic<bool> abort{false};
    TransferContext context{&abort, {}};
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in tool{};
    std::unique_ptr<UdpToolLink> link;

    AnsweringPeer()
    {
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof self;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) != 0)
            return;
        // A generous limit: the answers are already queued, the limit only ends a failing run.
        link = UdpToolLink::open({{127, 0, 0, 1}, ntohs(self.sin_port)}, 0, context,
                                 UdpOptions{std::chrono::seconds(20), std::chrono::milliseconds(5), &clock})
                   .ValueOr(nullptr);
        if (!link)
            return;
        tool.sin_family = AF_INET;
        tool.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        tool.sin_port = htons(link->localPort());
    }
    ~AnsweringPeer()
    {
        link.reset();
        if (fd >= 0)
            ::close(fd);
    }
    void answerWith(const std::vector<std::uint8_t>& d)
    {
        ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&tool), sizeof tool);
    }
};

// A start-up reply repeats its command whole, sequence included: an answer carrying another
// sequence does not give the panel's flash type.
TEST(UdpLink, AStartReplyWithAnotherSequenceDoesNotRepeatTheCommand)
{
    AnsweringPeer peer;
    ASSERT_TRUE(peer.link);
    peer.clock.answer = [&](int) { peer.answerWith({code::UdpMark, code::FlashType, 7, 1}); };
    test::MessageReport report;
    EXPECT_FALSE(startPicturesUdp(*peer.link, 1, report));
    EXPECT_EQ(report.messages, std::vector<std::string>{text::kFlashTypeFailed});
}

TEST(UdpLink, ALateAnswerToThePreviousCommandDoesNotCrowdOutTheAnswerBehindIt)
{
    AnsweringPeer peer;
    ASSERT_TRUE(peer.link);
    peer.clock.answer = [&](int call) {
        if (call == 0) {
            peer.answerWith({code::UdpMark, code::FlashType, 0, 1});
        } else {
            peer.answerWith({code::UdpMark, code::FlashType, 0, 1}); // the first command's answer, again and late
            peer.answerWith({code::UdpMark, code::PictureDirectory, 1, 0x44, 0x33, 0x22, 0x11});
        }
    };
    ASSERT_TRUE(peer.link->exchange(code::FlashType, 1));
    const auto dir = peer.link->exchange(code::PictureDirectory, 1);
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, (std::vector<std::uint8_t>{code::UdpMark, code::PictureDirectory, 1, 0x44, 0x33, 0x22, 0x11}));
}

// Replies that do not repeat a data datagram's header (another sequence, another command, too
// short to hold one) reach the tool first: none of them is taken for "written", and the
// answer behind them, a bad block, is what the write reports.
TEST(UdpLink, OnlyAReplyRepeatingTheHeaderAnswersAWrite)
{
    AnsweringPeer peer;
    ASSERT_TRUE(peer.link);
    int waits = 0;
    peer.clock.answer = [&](int call) {
        waits = call + 1;
        peer.answerWith({code::UdpMark, 0x01, 1, 0, 0, 0, 0});
        peer.answerWith({code::UdpMark, code::FlashType, 0, 0, 0, 0, 0});
        peer.answerWith({code::UdpMark, 0x01});
        peer.answerWith({code::UdpMark, 0x01, 0, 0x00, 0x40, 0x02, 0x00});
    };
    std::uint32_t status = 0;
    ASSERT_TRUE(peer.link->writeBlock(std::vector<std::uint8_t>(100, 0x5A), 0x20000, status));
    EXPECT_EQ(status, 0x24000u);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(peer.link->sequence(), 1);
}

// A block over two datagrams whose first piece met a bad block: the second piece's answer of
// 0 does not make the block written.
TEST(UdpLink, ABadBlockAnyPieceMetIsTheBlocksStatus)
{
    AnsweringPeer peer;
    ASSERT_TRUE(peer.link);
    peer.clock.answer = [&](int call) {
        if (call == 0)
            peer.answerWith({code::UdpMark, 0x01, 0, 0x00, 0x40, 0x02, 0x00});
        else
            peer.answerWith({code::UdpMark, 0x01, 1, 0, 0, 0, 0});
    };
    std::uint32_t status = 0;
    ASSERT_TRUE(peer.link->writeBlock(std::vector<std::uint8_t>(kUdpPiece + 100, 0x5A), 0x20000, status));
    EXPECT_EQ(status, 0x24000u);
    EXPECT_EQ(peer.link->sequence(), 2);
}

TEST(UdpLink, RefusesAnotherPanelUnderTheTestRunner)
{
    std::atomic<bool> abort{false};
    TransferContext context{&abort, {}};
    ::setenv(kLoopbackOnlyEnv, "1", 1);
    const auto elsewhere = UdpToolLink::open({{192, 168, 1, 18}, 8088}, 0, context);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(elsewhere.Message().rfind("socket初始化错误", 0), 0u);
    EXPECT_EQ(elsewhere.Message().find("only"), std::string::npos) << "the whole text is Chinese";
}

// A PC port another program holds is no failure: the link talks to the panel from a free port.
TEST(UdpLink, APortHeldElsewhereLeavesTheLinkOnAFreePort)
{
    std::atomic<bool> abort{false};
    TransferContext context{&abort, {}};
    auto panel = makePanel(0, 0);
    SimUdpPanel peer(panel);
    auto first = UdpToolLink::open({{127, 0, 0, 1}, peer.port()}, 0, context);
    ASSERT_TRUE(first) << first.Message();
    const std::uint16_t held = (*first)->localPort();
    auto second = UdpToolLink::open({{127, 0, 0, 1}, peer.port()}, held, context);
    ASSERT_TRUE(second) << second.Message();
    EXPECT_NE((*second)->localPort(), held);
    const std::vector<std::uint8_t> block(1280, 0x3C);
    std::uint32_t status = 1;
    ASSERT_TRUE((*second)->writeBlock(block, 0x20000, status));
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(panel->readNand(0x20000, block.size()), block);
}

std::size_t openDescriptors()
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// A receive thread the system refuses ends the link with its message instead of the
// program, and leaves neither the socket nor the wake-up descriptor open.
TEST(UdpLink, AReceiveThreadThatDoesNotStartSaysSoAndLeavesNoDescriptor)
{
    std::atomic<bool> abort{false};
    TransferContext context{&abort, {}};
    auto panel = makePanel(0, 0);
    SimUdpPanel peer(panel);
    UdpOptions refused;
    refused.startThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    const std::size_t before = openDescriptors();
    const auto link = UdpToolLink::open({{127, 0, 0, 1}, peer.port()}, 0, context, refused);
    ASSERT_FALSE(link);
    EXPECT_EQ(link.Message(), "计算机内存不足\r\n");
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
} // namespace qv::picture_tool
