// The application's output operations and its list of the project's flash-disk files.
#include "model/app/editor_app.h"
#include "platform/files/atomic_file.h"
#include "tests/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace qv::test {
namespace {

std::string drainText(CEditorApp& app)
{
    std::string text;
    app.m_reports.drain([&](Report& r) {
        if (auto* t = std::get_if<ReportText>(&r))
            text += t->gbk + "|";
    });
    return text;
}

TEST(AppOutput, HexBytesAreOneTextOfLowerCaseNumbersEachFollowedByABlank)
{
    TempDir dir;
    CEditorApp app(dir.path());
    const std::uint8_t bytes[] = {0x0A, 0xFF, 0x00, 0x10};
    app.AppendOutputHex(bytes);
    app.AppendOutputHex({});
    app.AppendOutput("编译\r\n");
    EXPECT_EQ(drainText(app), "a ff 0 10 ||编译\r\n|");
}

TEST(AppOutput, FlashDiskFilesAreTheFilesOfTheProjectsFolderInItsOwnOrder)
{
    TempDir dir;
    CEditorApp app(dir.path());
    app.ListFDiskFiles();
    EXPECT_TRUE(app.m_FDiskFiles.empty()) << "no project";

    app.m_strProjectDir = dir.path() / "p";
    std::filesystem::create_directories(app.m_strProjectDir);
    app.m_FDiskFiles = {"stale"};
    app.ListFDiskFiles();
    EXPECT_TRUE(app.m_FDiskFiles.empty()) << "no FDisk folder";

    const auto disk = app.m_strProjectDir / "fdisk";   // the folder's letter case may differ
    std::filesystem::create_directories(disk / "sub");
    // Files are added until the folder's own order is not the name order, so that a list
    // put in name order shows.
    std::vector<std::filesystem::path> searched; // the order the folder's search gives
    for (int n = 0; n < 64 && std::is_sorted(searched.begin(), searched.end()); ++n) {
        ASSERT_TRUE(writeFileAtomically(disk / ("f" + std::to_string(n) + ".dat"), "x"));
        searched.clear();
        for (const auto& entry : std::filesystem::directory_iterator(disk))
            if (entry.is_regular_file())
                searched.push_back(entry.path());
    }
    if (std::is_sorted(searched.begin(), searched.end()))
        GTEST_SKIP() << "this file system lists a folder in name order: a sorted list cannot be told apart";
    app.ListFDiskFiles();
    EXPECT_EQ(app.m_FDiskFiles, searched);
}

TEST(AppOutput, FlashDiskListsNoLinksAndNoPipes)
{
    // Links would send the panel files from outside the project; a pipe would never end.
    TempDir dir;
    CEditorApp app(dir.path());
    app.m_strProjectDir = dir.path() / "p";
    const auto disk = app.m_strProjectDir / "FDisk";
    std::filesystem::create_directories(disk);
    ASSERT_TRUE(writeFileAtomically(dir.path() / "secret.txt", "private"));
    ASSERT_TRUE(writeFileAtomically(disk / "own.txt", "x"));
    std::filesystem::create_symlink(dir.path() / "secret.txt", disk / "link.txt");
    std::filesystem::create_symlink(disk / "own.txt", disk / "inner.txt");
    ASSERT_EQ(::mkfifo((disk / "pipe").c_str(), 0600), 0);
    app.ListFDiskFiles();
    EXPECT_EQ(app.m_FDiskFiles, (std::vector<std::filesystem::path>{disk / "own.txt"}));
}

} // namespace
} // namespace qv::test
