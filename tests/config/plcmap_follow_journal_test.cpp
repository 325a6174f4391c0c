// At open, a commit journal of staged driver files left by a kill is finished when the project
// file holds the table it was made for and undone otherwise; a journal or staged file that is
// malformed, or a link, is removed and never followed.
#include "config/adjust/var_adjust.h"
#include "config/plcmap/driver_commit.h"
#include "model/project/staged_commit.h"
#include "tests/config/plcmap_follow_fixture.h"

#include <fstream>

namespace qv::test {
namespace {

constexpr const char* kFinished = "上次“地址调整”被中断；工程文件已保存修改后的变量表，其余文件已随之完成："
                                  "ModbusMasterCom1.mod、MitsubishiFX2NCom2.mod";
constexpr const char* kUndone = "上次“地址调整”被中断；工程文件没有保存修改后的变量表，已撤销，各文件保持修改前的内容";
constexpr const char* kJournalBad = "工程的修改记录无效，已删除，没有按它改动任何文件：Project.qv-commit";
constexpr const char* kStagedBad = "待替换的文件无效，已删除，它没有随修改更新：ModbusMasterCom1.mod.qv-staged";

class PlcFollowJournalTest : public PlcRowsFollowTest {
protected:
    void SetUp() override
    {
        plcmap::AddDriverFilesToCommits();
        PlcRowsFollowTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [id, tag] : tables) {
            writeDriver(driver(id.protocol, id.port), tag, {RowAt(64)});
            oldBytes.push_back(readText(driver(id.protocol, id.port)));
            newBytes.push_back(plcmap::EncodeDriverFile(tag, {RowAt(48)}));
        }
        outside = folder.parent_path() / "outside";
        fs::create_directories(outside);
    }

    fs::path staged(std::size_t i) const
    {
        return StagedPathOf(driver(tables[i].first.protocol, tables[i].first.port));
    }
    fs::path journal() const { return CommitJournalPath(folder); }
    static std::string journalFor(std::uint64_t table)
    {
        return EncodeCommitJournal({"adjust", table, {"NandFlash/ModbusMasterCom1.mod", "NandFlash/MitsubishiFX2NCom2.mod"}});
    }

    const std::vector<std::pair<plcmap::DriverTableId, std::string>> tables{{{3, 1}, "Modbus"}, {{5, 2}, "FX2N  "}};
    std::vector<std::string> oldBytes, newBytes;
    fs::path outside;
};

TEST_F(PlcFollowJournalTest, AnOpenFinishesOrUndoesWhatAKillLeft)
{
    enum class Journal { None, SameLayout, OtherLayout, Garbage, UnknownTable, LinkOutside };
    enum class Staged { Both, FirstMoved, FirstDamaged, FirstLinkOutside };
    struct Case {
        const char* what;
        Journal journal;
        Staged staged;
        bool firstNew, secondNew; // which driver files end with the staged bytes
        const char* line;         // the output bar's first line; nullptr: nothing said
    };
    const Case cases[] = {
        {"saved before the kill: finished", Journal::SameLayout, Staged::Both, true, true, kFinished},
        {"killed between the moves: the rest finished", Journal::SameLayout, Staged::FirstMoved, true, true, kFinished},
        {"not saved before the kill: undone", Journal::OtherLayout, Staged::Both, false, false, kUndone},
        {"no journal: staged files never committed", Journal::None, Staged::Both, false, false, nullptr},
        {"a journal of garbage", Journal::Garbage, Staged::Both, false, false, kJournalBad},
        {"a journal naming no table", Journal::UnknownTable, Staged::Both, false, false, kJournalBad},
        {"a journal that is a link out of the folder", Journal::LinkOutside, Staged::Both, false, false, kJournalBad},
        {"a damaged staged file", Journal::SameLayout, Staged::FirstDamaged, false, true, kFinished},
        {"a staged file that is a link out of the folder", Journal::SameLayout, Staged::FirstLinkOutside, false, true,
         kFinished},
    };
    const std::uint64_t layout = VarTableFingerprint(table());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            writeText(driver(tables[i].first.protocol, tables[i].first.port), oldBytes[i]);
            fs::remove(staged(i));
            writeText(staged(i), newBytes[i]);
        }
        fs::remove(journal());
        const std::string outsideFile = newBytes[0];
        writeText(outside / "file", outsideFile);
        switch (c.staged) {
        case Staged::Both: break;
        case Staged::FirstMoved:
            writeText(driver(3, 1), newBytes[0]);
            fs::remove(staged(0));
            break;
        case Staged::FirstDamaged: writeText(staged(0), newBytes[0].substr(0, 20)); break;
        case Staged::FirstLinkOutside:
            fs::remove(staged(0));
            fs::create_symlink(outside / "file", staged(0));
            break;
        }
        switch (c.journal) {
        case Journal::None: break;
        case Journal::SameLayout: writeText(journal(), journalFor(layout)); break;
        case Journal::OtherLayout: writeText(journal(), journalFor(layout + 1)); break;
        case Journal::Garbage: writeText(journal(), "QV-COMMIT 1\nedit adjust\ntable 12\n"); break;
        case Journal::UnknownTable: writeText(journal(), journalFor(layout) + "file NandFlash/Other.mod\n"); break;
        case Journal::LinkOutside:
            writeText(outside / "journal", journalFor(layout));
            fs::create_symlink(outside / "journal", journal());
            break;
        }

        const auto lines = FinishOrUndoCommit(folder, table(), {});

        EXPECT_EQ(readText(driver(3, 1)), c.firstNew ? newBytes[0] : oldBytes[0]);
        EXPECT_EQ(readText(driver(5, 2)), c.secondNew ? newBytes[1] : oldBytes[1]);
        EXPECT_FALSE(fs::exists(fs::symlink_status(staged(0))));
        EXPECT_FALSE(fs::exists(fs::symlink_status(staged(1))));
        EXPECT_FALSE(fs::exists(fs::symlink_status(journal())));
        EXPECT_EQ(readText(outside / "file"), outsideFile); // never followed
        if (!c.line) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.line) << gbkToUtf8Lossy(lines[0]);
        const bool stagedBad = c.staged == Staged::FirstDamaged || c.staged == Staged::FirstLinkOutside;
        EXPECT_EQ(lines.size(), stagedBad ? 2u : 1u);
        if (stagedBad && lines.size() == 2)
            EXPECT_EQ(lines[1], kStagedBad) << gbkToUtf8Lossy(lines[1]);
    }
}

TEST_F(PlcFollowJournalTest, AnAdjustmentFirstFinishesACommitStillWaiting)
{
    // The last adjustment's files wait beside the tables (the rename was refused): m_Word's
    // row at 64 is staged, the table still holds an address of the layout before.
    writeText(driver(3, 1), plcmap::EncodeDriverFile("Modbus", {RowAt(99)}));
    writeText(staged(0), plcmap::EncodeDriverFile("Modbus", {RowAt(64)}));
    writeText(journal(), EncodeCommitJournal({"adjust", VarTableFingerprint(table()), {"NandFlash/ModbusMasterCom1.mod"}}));

    ASSERT_TRUE(AdjustVarAddresses(*app));
    const plcmap::MappingTable followed = readDriver(driver(3, 1));
    ASSERT_FALSE(followed.rows.empty());
    EXPECT_EQ(followed.rows.front().hmiAddress, 48);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(staged(0)));
}

TEST(CommitJournal, ReadsBackWhatItWritesAndNothingElse)
{
    plcmap::AddDriverFilesToCommits();
    const CommitJournal journal{"delete", 0x0123456789abcdefull, {"window/画面1.drw", "NandFlash/ModbusMasterCom2.mod"}};
    const std::string text = EncodeCommitJournal(journal);
    EXPECT_EQ(DecodeCommitJournal(text), journal);
    // The user code following the table, with and without the saved values, and alone.
    for (const CommitJournal& withUserCode :
         {CommitJournal{"import", 7, journal.files, UserCodeFollowUp{}},
          CommitJournal{"adjust", 7, {}, UserCodeFollowUp{.savedVars = true}},
          CommitJournal{"modify", 7, journal.files, UserCodeFollowUp{}, true}}) {
        const std::string encoded = EncodeCommitJournal(withUserCode);
        EXPECT_EQ(DecodeCommitJournal(encoded), withUserCode) << encoded;
        EXPECT_FALSE(DecodeCommitJournal(encoded + "user-code\n")) << encoded;
    }
    const std::string head = text.substr(0, text.find("file "));
    for (const std::string bad :
         {text.substr(0, text.size() - 1), text + "file window/画面1.drw\n", text + "file NandFlash/x.mod\n",
          text + "file window/../x.drw\n", text + "file ../x.drw\n", text + "file /tmp/x.drw\n",
          text + "file window/a/x.drw\n", text + "file window/x.txt\n", text + "file UserCode/x.drw\n",
          text + "\n", text + "saved-vars\n", text + "moved\n", text.substr(1), "QV-COMMIT 1\nedit erase\n" + head.substr(head.find("table "))})
        EXPECT_FALSE(DecodeCommitJournal(bad)) << bad;

    // The size the writer refuses past is the size the reader takes: exactly at it, a journal
    // reads back; one byte more, it is refused.
    CommitJournal large{"delete", 1, {}};
    // What a file's line adds beside its name, so the journal grows without encoding it anew
    // for every line (a megabyte encoded thousands of times outlasts the test's time-out).
    const std::size_t empty = EncodeCommitJournal(large).size();
    const std::size_t lineExtra = EncodeCommitJournal({"delete", 1, {"window/x.drw"}}).size() - empty - 12;
    std::size_t size = empty;
    for (int n = 0; size < kMaxCommitJournalBytes; ++n) {
        const std::size_t room = kMaxCommitJournalBytes - size;
        // Lines of about 230 bytes ("file window/<n>yyy...drw\n") while there is room for
        // two more; then one that fills what is left exactly.
        large.files.push_back(room < 500 ? "window/" + std::string(room - 11 - lineExtra, 'x') + ".drw"
                                         : "window/" + std::to_string(n) + std::string(200, 'y') + ".drw");
        size += lineExtra + large.files.back().size();
    }
    const std::string encoded = EncodeCommitJournal(large);
    ASSERT_EQ(encoded.size(), kMaxCommitJournalBytes);
    EXPECT_EQ(DecodeCommitJournal(encoded), large);
    large.files.back().insert(7, "z");
    EXPECT_FALSE(DecodeCommitJournal(EncodeCommitJournal(large)));
}

} // namespace
} // namespace qv::test
