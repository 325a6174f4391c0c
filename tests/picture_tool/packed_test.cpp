// "PicZiku.zip": what packing writes and what the reader accepts.
#include "picture_tool/packed/packed_file.h"
#include "picture_tool/records/picture_record.h"
#include "picture_tool/runs/no_memory.h"
#include "picture_tool/runs/pack_run.h"
#include "platform/surface/bmp_file.h"
#include "platform/files/atomic_file.h"
#include "picture_tool/picture_download/picture_download.h"
#include "tests/fixtures/held_memory_peak.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/picture_tool/message_report.h"

#include <gtest/gtest.h>

namespace qv::picture_tool {
namespace {

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}

std::vector<std::uint8_t> onePictureFile()
{
    static const Surface s(2, 1, rgb(255, 255, 255));
    PackInput in;
    in.pictures = {&s};
    in.fonts = {{2, std::vector<std::uint8_t>(1000, 7)}, {30, {8, 0, 16, 0, 1, 2, 3}}};
    return buildPackedFile(in, *flashGeometry(0));
}

TEST(PackedFile, OnePictureAndFontsLayOutAsThePanelReadsThem)
{
    const auto f = onePictureFile();
    EXPECT_EQ(f.size(), 0x40000u + 1024 + 1024 + 512);
    EXPECT_EQ(le(f, 2, 2), 0x100u);
    EXPECT_EQ(le(f, 6, 2), 1u);
    EXPECT_EQ(f[0x40001], 0xDF); // white as the substitute
    EXPECT_EQ(f[0x40002], 0xFF);
    EXPECT_EQ(le(f, 0x20000 + 12 * 2, 4), 0x40400u);
    EXPECT_EQ(le(f, 0x20000 + 12 * 2 + 8, 4), 1024u);
    EXPECT_EQ(le(f, 0x20000 + 12 * 30 + 4, 2), 8u);
    EXPECT_EQ(le(f, 0x20000 + 12 * 30 + 6, 2), 16u);
    EXPECT_EQ(f[0x40800], 1); // the user font without its prefix
    const auto c = readPackedHeader(f, f.size());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->pictures.size(), 1u);
    EXPECT_EQ(c->pictures[0].offset, 0x40000u);
    EXPECT_EQ(c->fonts.size(), 2u);
}

// Slot 27 is the last predefined one: its file is data from the first byte and its cell is the
// fixed 0 x 0. From slot 28 to the last, 58, the file begins with width and height, which the
// table takes and the data leave out.
TEST(PackedFile, UserFontsFromSlot28ToTheLastGiveTheirPrefixToTheTable)
{
    std::vector<std::uint8_t> fixed(512, 0x27);
    fixed[0] = 5, fixed[1] = 0, fixed[2] = 6, fixed[3] = 0;
    std::vector<std::uint8_t> first{10, 0, 20, 0};
    first.resize(4 + 513, 0x28);
    first[4] = 0xC8;
    std::vector<std::uint8_t> last{30, 1, 40, 0, 0x3A, 0x3B, 0x3C};
    PackInput in;
    in.fonts = {{27, fixed}, {28, first}, {58, last}};
    const auto f = buildPackedFile(in, *flashGeometry(0));
    struct Expect {
        int slot;
        std::uint32_t offset, width, height, length;
        std::uint8_t firstByte;
    };
    const std::vector<Expect> expected{
        {27, 0x40000, 0, 0, 512, 5},          // one page exactly
        {28, 0x40200, 10, 20, 1024, 0xC8},    // 513 bytes after the prefix: two pages
        {58, 0x40600, 0x11E, 40, 512, 0x3A},
    };
    ASSERT_EQ(f.size(), 0x40800u);
    for (const Expect& e : expected) {
        const std::size_t at = 0x20000 + 12 * static_cast<std::size_t>(e.slot);
        EXPECT_EQ(le(f, at, 4), e.offset) << "slot " << e.slot;
        EXPECT_EQ(le(f, at + 4, 2), e.width) << "slot " << e.slot;
        EXPECT_EQ(le(f, at + 6, 2), e.height) << "slot " << e.slot;
        EXPECT_EQ(le(f, at + 8, 4), e.length) << "slot " << e.slot;
        EXPECT_EQ(f[e.offset], e.firstByte) << "slot " << e.slot;
    }
    EXPECT_EQ(f[0x40600 - 1], 0) << "slot 28's second page is filled with zeros";
    // The fixed cells, written whether or not a slot is packed, end with slot 22's 2 x 2.
    for (const auto& [slot, w, h] : std::vector<std::tuple<std::size_t, std::uint32_t, std::uint32_t>>{
             {0, 12, 12}, {20, 32, 64}, {21, 0, 0}, {22, 2, 2}, {23, 0, 0}}) {
        EXPECT_EQ(le(f, 0x20000 + 12 * slot + 4, 2), w) << "slot " << slot;
        EXPECT_EQ(le(f, 0x20000 + 12 * slot + 6, 2), h) << "slot " << slot;
    }
    // The reader gives back the same three, the last slot included.
    const auto c = readPackedHeader(f, f.size());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->fonts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(c->fonts[i].slot, expected[i].slot);
        EXPECT_EQ(c->fonts[i].offset, expected[i].offset);
        EXPECT_EQ(c->fonts[i].length, expected[i].length);
        EXPECT_EQ(c->fonts[i].width, expected[i].width);
        EXPECT_EQ(c->fonts[i].height, expected[i].height);
    }
}

// Packing takes as many pictures as one directory block holds, and refuses one more before it
// writes anything.
TEST(PackedFile, PackingTakesAsManyPicturesAsTheDirectoryHolds)
{
    for (const std::size_t count : {682u, 683u}) {
        SCOPED_TRACE(count);
        test::TempDir dir;
        ASSERT_TRUE(SaveBitmapFile(Surface(1, 1, rgb(0, 0, 0)), Rect{0, 0, 1, 1}, dir / "a.bmp"));
        PackRequest request;
        request.paths.assign(count, (dir / "a.bmp").string());
        request.geometry = *flashGeometry(0);
        test::MessageReport report;
        const bool packed = packToFolder(request, dir.path(), report);
        EXPECT_EQ(packed, count == 682);
        EXPECT_EQ(report.said(withNumber(text::kTooMany, 682)), count == 683);
        EXPECT_EQ(std::filesystem::exists(dir / "PicZiku.zip"), count == 682);
        if (packed) {
            EXPECT_EQ(std::filesystem::file_size(dir / "PicZiku.zip"), 0x40000u + 682 * 1024);
        }
    }
}

// Packing writes each picture and font as it is made: the most it holds at once is far below
// the pack, where building the pack whole held it several times over (every picture decoded,
// the file, its copy for the write).
TEST(PackedFile, PackingHoldsFarLessThanThePack)
{
    test::TempDir dir;
    ASSERT_TRUE(SaveBitmapFile(Surface(1000, 1000, rgb(10, 20, 30)), Rect{0, 0, 1000, 1000}, dir / "big.bmp"));
    std::filesystem::create_directories(fontPath(dir.path(), 2).parent_path());
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 2), std::string(2u << 20, '\x11')));
    PackRequest request;
    request.paths.assign(16, (dir / "big.bmp").string());
    request.geometry = *flashGeometry(0);
    request.fonts.chosen[2] = true;
    request.fontSlots = {2};
    test::MessageReport report;
    const auto peak = test::heldPeakBytes([&] { return packToFolder(request, dir.path(), report); });
    ASSERT_TRUE(peak) << (report.messages.empty() ? "" : report.messages.back());
    const auto pack = static_cast<long long>(std::filesystem::file_size(dir / "PicZiku.zip"));
    EXPECT_GT(pack, 16 * 2000000LL + (2 << 20));
    EXPECT_LT(*peak, pack / 2) << "bytes held at most, for a pack of " << pack;
}

// The progress moves on with every listed picture as it is decoded and with every chosen font
// slot, one that does not open included, and is said along with the font that was skipped.
TEST(PackedFile, ProgressCountsEachPictureAndEachChosenFont)
{
    struct ProgressReport final : DownloadReport {
        std::vector<int> steps;
        std::vector<std::string> messages;
        void status(int) override {}
        void progress(int p) override { steps.push_back(p); }
        void message(const std::string& m) override { messages.push_back(m); }
    };
    test::TempDir dir;
    for (const char* name : {"a.bmp", "b.bmp"})
        ASSERT_TRUE(SaveBitmapFile(Surface(2, 1, rgb(1, 2, 3)), Rect{0, 0, 2, 1}, dir / name));
    std::filesystem::create_directories(fontPath(dir.path(), 2).parent_path());
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 2), std::string(600, '\x11')));
    ASSERT_TRUE(writeFileAtomically(fontPath(dir.path(), 30), std::string("\x08\x00\x10\x00\x01\x02", 6)));

    PackRequest request;
    request.paths = {(dir / "a.bmp").string(), (dir / "b.bmp").string()};
    request.geometry = *flashGeometry(0);
    for (const int slot : {2, 5, 30})
        request.fonts.chosen[static_cast<std::size_t>(slot)] = true;
    const std::size_t items = packItems(request.paths.size(), request.fonts);
    EXPECT_EQ(items, 5u);

    ProgressReport report;
    const auto fonts = readPackFonts(request.paths.size(), request.fonts, request.geometry, dir.path(), report);
    ASSERT_TRUE(fonts);
    EXPECT_TRUE(report.steps.empty()) << "looking for the fonts first moves nothing";
    request.fontSlots = *fonts;
    ASSERT_TRUE(packToFolder(request, dir.path(), report));
    EXPECT_EQ(report.steps, (std::vector<int>{20, 40, 60, 80, 100, 100}));
    ASSERT_EQ(report.messages.size(), 3u);
    EXPECT_EQ(report.messages[0], "字库文件无法打开: " + gbkPath(fontPath(dir.path(), 5)));
    EXPECT_EQ(report.messages[1], "生成的PicZiku.zip文件中包含了图片和字库");
    EXPECT_EQ(report.messages[2], "压缩完毕!!!");
}

// A pack that cannot be written leaves nothing half-made and says so once.
TEST(PackedFile, AFailedWriteLeavesNoPartFileAndSaysSoOnce)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "PicZiku.zip" / "taken"); // no file lands there
    const test::TempDir pictures;
    ASSERT_TRUE(SaveBitmapFile(Surface(1, 1, rgb(0, 0, 0)), Rect{0, 0, 1, 1}, pictures / "a.bmp"));
    PackRequest request;
    request.paths = {(pictures / "a.bmp").string()};
    request.geometry = *flashGeometry(0);
    test::MessageReport report;
    EXPECT_TRUE(readPackFonts(1, request.fonts, request.geometry, dir.path(), report));
    EXPECT_FALSE(packToFolder(request, dir.path(), report));
    EXPECT_EQ(report.messages,
              (std::vector<std::string>{"生成的PicZiku.zip文件中只有图片没有字库哦!!!", "请检查磁盘空间是否充足!!!"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "PicZiku.zip" / "taken"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pic.h"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "PicZiku.zip") << "no temporary is left behind";
}

// Memory running out in a command's work ends the command with its message, not the program;
// work that ends well says nothing more.
TEST(PackedFile, MemoryRunningOutEndsTheCommandWithItsMessage)
{
    test::MessageReport report;
    bool ran = false;
    runTellingNoMemory(report, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(report.messages.empty());
    runTellingNoMemory(report, [&] {
        report.message("before");
        throw std::bad_alloc();
    });
    EXPECT_EQ(report.messages, (std::vector<std::string>{"before", "计算机内存不足!!!"}));
}

TEST(PackedFile, ReaderRefusesWhatPointsOutsideTheFile)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> change;
        std::uint64_t size;
    };
    const auto base = onePictureFile();
    const std::vector<Case> cases{
        {"short file", [](auto&) {}, 0x3FFFF},
        {"two-chip flash type", [](auto& f) { f[0x1FFFD] = 7; }, base.size()},
        {"picture past the end", [](auto& f) { f[4] = 0xFF; f[5] = 0xFF; }, base.size()},
        {"picture not where the last one ended", [](auto& f) { f[24 + 2] = 0x01; f[24 + 3] = 0x02; f[24 + 4] = 1; f[24 + 6] = 1; },
         base.size()},
        {"height above 1024", [](auto& f) { f[7] = 0x08; }, base.size()},
        {"font length past the end", [](auto& f) { f[0x20000 + 12 * 2 + 10] = 0x10; }, base.size()},
        {"font over the pictures", [](auto& f) { f[0x20000 + 12 * 2 + 1] = 0; f[0x20000 + 12 * 2 + 2] = 0; }, base.size()},
    };
    for (const Case& c : cases) {
        auto f = base;
        c.change(f);
        const auto read = readPackedHeader(f, c.size);
        EXPECT_FALSE(read) << c.what;
        EXPECT_EQ(read.Message(), "PicZiku.zip文件出错") << c.what;
    }
}

// A picture keeps at most 1024 rows: the reader takes an entry of 1024 and refuses 1025, whose
// record would be as long.
TEST(PackedFile, ReaderTakesPicturesUpTo1024Rows)
{
    static const Surface tall(1, 1024, rgb(0, 0, 0));
    PackInput in;
    in.pictures = {&tall};
    auto f = buildPackedFile(in, *flashGeometry(0));
    ASSERT_EQ(f.size(), 0x40000u + 3072);
    const auto c = readPackedHeader(f, f.size());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->pictures.size(), 1u);
    EXPECT_EQ(c->pictures[0].height, 1024u);
    f[6] = 0x01; // 1025, still three units long
    EXPECT_FALSE(readPackedHeader(f, f.size()));
}

TEST(PackedFile, EntriesStopAtTheDirectoryCapacity)
{
    // Every entry filled: the reader looks at no more than one block's entries.
    std::vector<std::uint8_t> f(0x40000, 0);
    for (std::size_t i = 0; i < 0x20000 / 24; ++i)
        f[24 * i + 2] = 1;
    EXPECT_FALSE(readPackedHeader(f, f.size()));
}

} // namespace
} // namespace qv::picture_tool
