// The address adjustment cut by SIGKILL while it rewrites the PLC map tables. A child process
// runs the adjustment on a project with a table for every protocol and port and kills itself
// just before one of the files it puts in place, each in turn. After each kill the project
// opens with every row pointing into the same variable at the same offset as before the
// adjustment or as after it: never an old address read against the new layout.
#include "config/adjust/var_adjust.h"
#include "config/plcmap/driver_commit.h"
#include "model/project/staged_commit.h"
#include "model/protocols/plc_master_files.h"
#include "tests/config/plcmap_follow_fixture.h"
#include "tests/config/rename_kills.h"

#include <map>

namespace qv::test {
namespace {

// Rows every table holds: in a short, in the string, over two shorts that stay side by side,
// in an int, at no variable.
constexpr std::uint16_t kRowAddresses[] = {64, 105, 140, 141, 202, 300};

// Where a row points: its variable's name and the offset in it ("" for no variable).
using Placement = std::pair<std::string, std::int64_t>;
using Placements = std::map<std::pair<int, int>, std::vector<Placement>>; // (protocol, port) -> rows

class PlcFollowKillTest : public PlcRowsFollowTest {
protected:
    void SetUp() override
    {
        skipFsync(true);
        plcmap::AddDriverFilesToCommits();
        PlcRowsFollowTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<plcmap::MappingRecord> rows;
        for (const std::uint16_t a : kRowAddresses)
            rows.push_back(RowAt(a));
        for (const auto& p : protocol::PlcMasters())
            for (int port : {1, 2})
                writeDriver(driver(p.protocol, port), p.tag, rows);
        ASSERT_TRUE(app->FindWindowDocByFileName("w.drw")->DoFileSave());
        app->CloseAllDocuments();
        pristine = base() / "pristine";
        fs::copy(folder, pristine, fs::copy_options::recursive);
    }
    void TearDown() override { skipFsync(false); }

    std::string resetProject()
    {
        fs::remove_all(folder);
        fs::copy(pristine, folder, fs::copy_options::recursive);
        return reopen();
    }

    // Every row of every table against the open project's layout.
    Placements placements()
    {
        // The bytes each variable holds now: its stored address and as many as its controls need.
        const auto preview = PreviewVarAdjust(*app);
        const auto bytes = preview ? std::optional<VarByteMap>(std::in_place, table(), preview->sizes) : std::nullopt;
        if (!bytes) {
            ADD_FAILURE() << "no variable layout to place the rows in";
            return {};
        }
        Placements out;
        for (const auto& p : protocol::PlcMasters())
            for (int port : {1, 2}) {
                auto& rows = out[{p.protocol, port}];
                for (const auto& row : readDriver(driver(p.protocol, port)).rows) {
                    const auto owner = bytes->OwnerOf(row.hmiAddress);
                    rows.push_back(owner ? Placement{table().name[static_cast<std::size_t>(owner->row)], owner->offset}
                                         : Placement{"", row.hmiAddress});
                }
            }
        return out;
    }

    bool leftovers() const
    {
        for (const auto& p : protocol::PlcMasters())
            for (int port : {1, 2})
                if (fs::exists(StagedPathOf(driver(p.protocol, port))))
                    return true;
        return fs::exists(CommitJournalPath(folder));
    }

    fs::path pristine;
};

TEST_F(PlcFollowKillTest, AKillAnywhereLeavesEveryRowWhereItsVariableIsBeforeOrAfter)
{
    resetProject();
    const Placements before = placements();
    const long renames = countRenames([&] { EXPECT_TRUE(AdjustVarAddresses(*app)); });
    reopen();
    const Placements after = placements();
    ASSERT_EQ(after, before); // the rows followed their variables
    ASSERT_NE(table().address[17], "64");
    ASSERT_GE(renames, 20);

    int kills = 0;
    for (long n = 1; n <= renames; ++n) {
        SCOPED_TRACE("killed before rename " + std::to_string(n) + " of " + std::to_string(renames));
        resetProject();
        ASSERT_TRUE(runKilledBeforeRename(n, [&] { (void)AdjustVarAddresses(*app); })) << "the child ended by itself";
        ++kills;
        reopen();
        EXPECT_EQ(placements(), before);
        EXPECT_FALSE(leftovers());
        EXPECT_TRUE(prompts.messages.empty());
    }
    EXPECT_EQ(kills, renames);
}

} // namespace
} // namespace qv::test
