// The automatic address adjustment: the layout rules, sizes from every window (a closed one
// too), no write when nothing moved, and a layout past the 64 KiB memory refused.
#include "tests/config/manager_fixture.h"
#include "config/adjust/var_adjust.h"
#include "config/adjust/var_layout.h"

namespace qv::test {
namespace {

// Each variable occupies the larger of its element count and its type's width, aligned to that
// width. For example, a signed short sized 6 ends at 6, so the int moves up to 8, takes 9 bytes
// and puts the char at 17, which ends the layout at 18. Progress is reported once per row and ends
// at 100.
TEST(VarLayout, AlignsByTypeAndGivesEachVariableItsSize)
{
    struct Case {
        const char* what;
        std::vector<std::string> types;
        std::vector<std::uint64_t> sizes;
        std::vector<std::int64_t> addresses;
        std::int64_t end;
    };
    const Case cases[] = {
        {"one element each", {"unsigned char", "unsigned short", "unsigned char", "unsigned int"}, {1, 1, 1, 1},
         {0, 2, 4, 8}, 12},
        {"a 20-byte string", {"signed char", "unsigned char"}, {20, 1}, {0, 20}, 21},
        {"sizes beyond the type", {"signed short", "signed int", "unsigned char"}, {6, 9, 1}, {0, 8, 17}, 18},
        {"unknown type takes the previous size", {"unsigned short", "word", "unsigned char"}, {2, 1, 1}, {0, 4, 6}, 7},
        {"empty table", {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<int> progress;
        const VarLayout layout = LayOutVarAddresses(c.types, c.sizes, [&](int p) { progress.push_back(p); });
        EXPECT_EQ(layout.addresses, c.addresses) << c.what;
        EXPECT_EQ(layout.end, c.end) << c.what;
        EXPECT_EQ(progress.size(), c.types.size()) << c.what;
        if (!progress.empty())
            EXPECT_EQ(progress.back(), 100) << c.what;
    }
}

// The open window whose first object's cached address the headers' writer notes when it runs.
const CDrawDoc* g_watched = nullptr;
// A value of -1 means the header writer never ran, or found no watched window with objects.
std::int32_t g_cachedAtHeaders = -1;

class VarAdjustTest : public VarProjectTest {
protected:
    VarAdjustTest()
    {
        // Swaps in a header writer that only counts writes and records the watched window's first
        // cached address, so a test can tell whether the headers were written before or after the
        // open windows were updated.
        SetHeaderWriters({nullptr, [](const fs::path&, const HmiVarTable&) -> Result<void> {
                              ++g_managerHeaderWrites;
                              if (g_watched && !g_watched->m_objects.empty())
                                  g_cachedAtHeaders = numberValueRef().addressIn(g_watched->m_objects.front()->m_Params);
                              return Done();
                          }});
        // Both globals outlive each fixture, so they are reset for every test.
        g_watched = nullptr;
        g_cachedAtHeaders = -1;
    }
};

TEST_F(VarAdjustTest, SystemRowsAreAlreadyLaidOutAndNothingIsWritten)
{
    // A table holding only system rows is already laid out, so the file stays byte for byte the
    // same and no header write happens.
    const std::string before = readText(hmi());
    EXPECT_TRUE(AdjustVarAddresses(*app));
    EXPECT_EQ(readText(hmi()), before);
    EXPECT_EQ(g_managerHeaderWrites, 0);
    EXPECT_TRUE(sameTable(table(), systemRowsTable()));
}

TEST_F(VarAdjustTest, AStringInAClosedWindowReservesItsBytes)
{
    // These three rows follow the 16 system rows; their placeholder address 64 is meant to be
    // moved.
    table().AppendRow("64", "unsigned char", "m_Text", "0", "");
    table().AppendRow("64", "unsigned short", "m_After", "0", "");
    table().AppendRow("64", "unsigned int", "m_Curve", "0", "");
    ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
    const fs::path closed = closedWindowWith("closed.drw", stringControl(16, 20));
    CDrawDoc* open = addWindow("open.drw");
    open->AddObject(numberBoundTo(18));
    g_watched = open;
    writeText(folder / "NandFlash" / "VarToFlash.vtf", std::string(512, '\0'));

    ASSERT_TRUE(AdjustVarAddresses(*app));
    // The new variables start at 28. The closed window's string control reserves 20 bytes for
    // m_Text (28 to 48), m_After takes 2 bytes (48 to 50), and the int aligns up to 52.
    EXPECT_EQ(std::vector<std::string>(table().address.begin() + 16, table().address.end()),
              (std::vector<std::string>{"28", "48", "52"}));
    EXPECT_TRUE(sameTable(load(hmi())->m_varTable, table()));
    EXPECT_EQ(g_managerHeaderWrites, 1);
    EXPECT_FALSE(fs::exists(folder / "NandFlash" / "VarToFlash.vtf"));
    // The open window's cached address follows the new layout; its edit, not saved by the
    // user, stays out of its file.
    const auto& ref = numberValueRef();
    ASSERT_FALSE(open->m_objects.empty());
    EXPECT_EQ(ref.addressIn(open->m_objects.front()->m_Params), 52);
    EXPECT_EQ(g_cachedAtHeaders, 52) << "the headers were written before the objects took the new addresses";
    // The open window's in-memory object now has the new address, but its file on disk still holds
    // no objects.
    EXPECT_TRUE(load(open->GetPathName())->m_objects.empty());
    EXPECT_TRUE(fs::exists(closed));
}

TEST_F(VarAdjustTest, ALayoutPastTheMemoryIsRefusedWithTheTableKept)
{
    // A string of 0x10000 bytes starting at 28 runs past the 64 KiB limit, so the whole layout is
    // refused.
    table().AppendRow("28", "unsigned char", "m_Big", "0", "");
    table().AppendRow("32", "unsigned char", "m_Next", "0", "");
    ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
    addWindow("w.drw")->AddObject(stringControl(16, 0x10000));
    const HmiVarTable before = table();
    EXPECT_FALSE(AdjustVarAddresses(*app));
    EXPECT_TRUE(sameTable(table(), before));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_TRUE(prompts.messages.back().starts_with("HMI变量需要的存储空间超过64K字节"));
    EXPECT_EQ(g_managerHeaderWrites, 0);
}

TEST_F(VarAdjustTest, ATableEditedWhileTheWorkerRunsKeepsItsAddresses)
{
    table().AppendRow("64", "unsigned char", "m_A", "0", "");
    ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
    ReportQueue queue;
    VarAdjustJob job;
    // Start launches the worker on a snapshot of the table; the row appended afterwards makes
    // Finish notice the change and apply nothing.
    ASSERT_TRUE(job.Start(*app, queue));
    table().AppendRow("100", "unsigned short", "m_Added", "0", "");
    const HmiVarTable before = table();
    EXPECT_FALSE(job.Finish(*app));
    EXPECT_TRUE(sameTable(table(), before));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back(), "变量表在地址调整期间被修改，变量地址没有调整");
    EXPECT_EQ(g_managerHeaderWrites, 0);
}

TEST_F(VarAdjustTest, AnUnreadableWindowIsReportedAndTheRestLaidOut)
{
    table().AppendRow("64", "unsigned char", "m_A", "0", "");
    ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
    const fs::path closed = closedWindowWith("broken.drw", stringControl(16, 8));
    // Overwriting the file makes the window unreadable: the other variables are still laid out
    // (m_A at 28), but the call returns false and the first output line names the read failure.
    writeText(closed, "not a window");
    EXPECT_FALSE(AdjustVarAddresses(*app)) << "the broken window could not be fixed either";
    EXPECT_EQ(table().address[16], "28");
    const auto lines = outputLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("无法读取窗口文件")) << gbkToUtf8Lossy(lines.front());
}

TEST_F(VarAdjustTest, ProgressReachesTheQueueFromTheWorker)
{
    // There are 50 one-byte variables, so the last one sits at 28 + 49.
    for (int i = 0; i < 50; ++i)
        table().AppendRow("0", "unsigned char", "v" + std::to_string(i), "0", "");
    ReportQueue queue;
    VarAdjustJob job;
    ASSERT_TRUE(job.Start(*app, queue));
    ASSERT_TRUE(job.Finish(*app)); // joins the worker
    EXPECT_TRUE(job.Done());
    int last = -1;
    // Drain hands over each queued report in turn; only the last progress percentage is kept.
    queue.drain([&](Report& r) {
        if (auto* p = std::get_if<ReportProgress>(&r))
            last = p->percent;
    });
    EXPECT_EQ(last, 100);
    EXPECT_EQ(table().address.back(), std::to_string(28 + 49));
}

} // namespace
} // namespace qv::test
