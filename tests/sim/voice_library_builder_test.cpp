/*
 * Tests BuildVoiceLibrary, which speaks every library entry through a speech engine and packs the
 * waves into one YYK file in the drive folder. Also tests VoiceLibraryWorker, which runs that
 * build on another thread and reports through a ReportQueue. The fixture lays out a temporary
 * project with a drive folder and a cache folder that holds a stale file. It uses
 * FakeSpeechEngine, whose waves depend on a text's first byte, so the expected library size can be
 * worked out here. The checks cover entry order, storing each distinct wave once, keeping the old
 * library on failure or abort, refusing links, GBK messages, and the order of the worker's
 * reports.
 */
#include "sim/voice/voice_library_builder.h"
#include "platform/text/gbk.h"
#include "sim/voice/yyk_library.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/planted_files.h"
#include "tests/sim/voice_fake_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <set>

namespace qv::sim {
namespace {

class VoiceLibraryBuild : public ::testing::Test {
protected:
    VoiceLibraryBuild()
    {
        std::filesystem::create_directories(drive);
        std::filesystem::create_directories(cache);
        // A stale cache file. A successful build removes it; a failed or refused one keeps it.
        test::WriteBytes(cache / "1", {1});
        // In order: drive folder, library name "SOUND", cache folder, voice id, rate 0.
        request = {drive, "SOUND", cache, "fake-cmn", 0};
    }

    // Every path under the project, relative to it, so a test can prove that no stray or temporary
    // file is left.
    std::set<std::string> FolderListing() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(project.path()))
            names.insert(std::filesystem::relative(e.path(), project.path()).string());
        return names;
    }

    // Passes the fixture's abort flag and records each progress value in order.
    VoiceLibraryOutcome Build() { return BuildVoiceLibrary(engine, request, abort, [this](int p) { progress.push_back(p); }); }

    test::TempDir project;
    std::filesystem::path drive = project.path() / "UsbDisk";
    std::filesystem::path cache = project.path() / "temp" / "UsbDiskTemp";
    VoiceLibraryRequest request;
    test::FakeSpeechEngine engine;
    std::atomic<bool> abort{false};
    std::vector<int> progress;
};

TEST_F(VoiceLibraryBuild, ALinkedDriveOrCacheChangesNothingOutside)
{
    test::TempDir outside;
    test::writeText(outside / "SOUND.YYK", "their own file");
    test::writeText(outside / "KEEP", "kept");
    const auto before = test::snapshotOf(outside.path());
    std::filesystem::remove_all(drive);
    test::plantLink(outside.path(), drive);
    // A drive folder that is a link fails the build, and the outside library file keeps its bytes.
    EXPECT_EQ(Build().result, VoiceLibraryResult::BuildFailed);
    EXPECT_EQ(test::snapshotOf(outside.path()), before) << "no library written through the linked drive";

    // remove deletes only the link itself.
    std::filesystem::remove(drive);
    std::filesystem::create_directories(drive);
    std::filesystem::remove_all(cache);
    test::plantLink(outside.path(), cache);
    // A linked cache does not stop the build. Unlike a real cache, whose file is deleted, its
    // target is left alone.
    EXPECT_EQ(Build().result, VoiceLibraryResult::Built);
    EXPECT_EQ(test::snapshotOf(outside.path()), before) << "the linked cache is not emptied";
}

TEST_F(VoiceLibraryBuild, SpeaksEveryEntryInOrderAndStoresEachWaveOnce)
{
    // A slower rate was asked for, but every engine call is checked below to have received 0.
    request.rate = -4; // the library is never spoken slower than normal
    const auto outcome = Build();
    ASSERT_EQ(outcome.result, VoiceLibraryResult::Built) << outcome.error;
    // One call per entry, plus the blank spoken first. Entry n is therefore engine call n + 1.
    ASSERT_EQ(engine.texts.size(), 1u + kYykEntries); // the blank that prepares the engine first
    EXPECT_EQ(engine.texts[0], " ");
    struct Case { int entry; const char8_t* text; };
    for (const Case& c : {Case{0, u8"\u3000"}, Case{15, u8"\u201c"}, Case{94, u8"\u2170"}, Case{1410, u8"\u554a"}, Case{6767, u8"\u68f9"},
                          Case{6768, u8" 0"}, Case{6845, u8" }"}})
        EXPECT_EQ(engine.texts[static_cast<std::size_t>(c.entry) + 1], reinterpret_cast<const char*>(c.text)) << c.entry;
    EXPECT_TRUE(std::all_of(engine.rates.begin(), engine.rates.end(), [](int r) { return r == 0; }));

    // Since a wave depends only on the first byte, many entries share one. The map's keys count
    // the distinct ones.
    std::map<std::vector<std::uint8_t>, int> distinct;
    for (std::size_t i = 1; i < engine.texts.size(); ++i)
        distinct.emplace(test::FakeSpeechEngine::WaveOf(engine.texts[i]), 0);
    EXPECT_EQ(outcome.distinctWaves, static_cast<int>(distinct.size()));
    // The file is the data offset plus each distinct wave once. Duplicates would make it larger.
    std::uintmax_t expectedSize = kYykDataOffset;
    for (const auto& [wave, unused] : distinct)
        expectedSize += wave.size();
    EXPECT_EQ(std::filesystem::file_size(outcome.library), expectedSize);
    EXPECT_EQ(outcome.library, drive / "SOUND.YYK");

    const auto reader = YykReader::Open(ConfinedFolder(project.path()), outcome.library);
    ASSERT_TRUE(reader);
    for (int n : {0, 1, 94, 6767, 6768, 6845})
        EXPECT_EQ(reader->Wave(n), test::FakeSpeechEngine::WaveOf(engine.texts[static_cast<std::size_t>(n) + 1])) << n;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(std::filesystem::exists(cache / "1")); // the simulator re-extracts from the new library
    // Only the library and the now empty cache folder remain.
    EXPECT_EQ(FolderListing(), (std::set<std::string>{"UsbDisk", "UsbDisk/SOUND.YYK", "temp", "temp/UsbDiskTemp"}));
}

TEST_F(VoiceLibraryBuild, AFailedOrAbortedBuildLeavesTheOldLibrary)
{
    test::WriteBytes(drive / "SOUND.YYK", {'o', 'l', 'd'});
    const auto before = FolderListing();
    struct Case { const char* name; int failAt; int abortAt; VoiceLibraryResult result; };
    // failAt 0 fails the preparing blank, giving EngineFailed. abortAt sets the abort flag during
    // call 2000. failAt kYykEntries is the last entry's call.
    for (const Case& c : {Case{"engine", 0, -1, VoiceLibraryResult::EngineFailed}, Case{"midway", 3000, -1, VoiceLibraryResult::BuildFailed},
                          Case{"abort", -1, 2000, VoiceLibraryResult::Aborted}, Case{"last entry", kYykEntries, -1, VoiceLibraryResult::BuildFailed}}) {
        engine.texts.clear();
        engine.failAtCall = c.failAt;
        engine.abortAtCall = c.abortAt;
        engine.abortFlag = &abort;
        abort.store(false);
        EXPECT_EQ(Build().result, c.result) << c.name;
        // The old three-byte library stays in place. The listing shows the cache file also
        // survives a failed build.
        EXPECT_EQ(test::ReadBytes(drive / "SOUND.YYK"), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << c.name;
        EXPECT_EQ(FolderListing(), before) << c.name;
    }
    // The last case really reached the final call. The fake records the failing call too.
    EXPECT_EQ(engine.texts.size(), static_cast<std::size_t>(kYykEntries) + 1);
}

// A refusal says why in GBK, naming the folder the system refused.
TEST_F(VoiceLibraryBuild, RefusesAMissingFolderOrABadName)
{
    request.folder = project.path() / "missing";
    VoiceLibraryOutcome missing = Build();
    EXPECT_EQ(missing.result, VoiceLibraryResult::BuildFailed);
    // The error names the refused folder. On a failed check it is printed converted from GBK.
    EXPECT_NE(missing.error.find("missing"), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find("文件不存在"), std::string::npos) << gbkToUtf8Lossy(missing.error);
    request.folder = drive;
    // A one-byte name that the builder rejects.
    request.name = "\x81";
    VoiceLibraryOutcome badName = Build();
    EXPECT_EQ(badName.result, VoiceLibraryResult::BuildFailed);
    EXPECT_EQ(badName.error, "语音库名称无效");
    // Both refusals leave the cache untouched.
    EXPECT_TRUE(std::filesystem::exists(cache / "1"));
}

TEST(VoiceLibraryText, MessagesAndTheWaveCount)
{
    EXPECT_EQ(VoiceLibraryMessage(VoiceLibraryResult::Built), "成功创建语音库");
    EXPECT_EQ(VoiceLibraryMessage(VoiceLibraryResult::EngineFailed), "创建语音库失败0");
    EXPECT_EQ(VoiceLibraryMessage(VoiceLibraryResult::BuildFailed), "创建语音库失败1");
    EXPECT_EQ(VoiceLibraryMessage(VoiceLibraryResult::Aborted), "");
    // Four bytes, lowest first, in lowercase hex without zero padding, each followed by a space.
    EXPECT_EQ(DistinctWavesHex(0x1A2B), "2b 1a 0 0 ");
}

// Runs a build on the worker and drains its reports as the GUI would, until it has finished;
// the output lines in their order.
struct WorkerRun {
    std::vector<std::string> lines;
    std::vector<int> shown;
    std::optional<VoiceLibraryOutcome> finished;
};

// The wakeup only sets a flag. This thread waits for it and then drains, so the progress and
// finish callbacks run here, as they would on a GUI thread. The WorkerRun is only ever written
// here.
WorkerRun RunWorker(SpeechEngine& engine, const VoiceLibraryRequest& request, bool startTwice = false)
{
    WorkerRun run;
    ReportQueue reports;
    std::mutex mutex;
    std::condition_variable woken;
    bool pending = false;
    reports.setWakeup([&] {
        std::lock_guard lock(mutex);
        pending = true;
        woken.notify_one();
    });
    VoiceLibraryWorker worker;
    EXPECT_TRUE(worker.Start(engine, request, reports, [&](int p) { run.shown.push_back(p); },
                             [&](const VoiceLibraryOutcome& o) { run.finished = o; }));
    // A second Start while a build runs is refused.
    if (startTwice)
        EXPECT_FALSE(worker.Start(engine, request, reports, nullptr, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    while (!run.finished) {
        {
            std::unique_lock lock(mutex);
            // The wait returns false only when the 45 s deadline passes. The build is then aborted
            // and the loop left.
            if (!woken.wait_until(lock, deadline, [&] { return pending; })) {
                ADD_FAILURE() << "the worker did not finish within 45 s";
                worker.Abort();
                break;
            }
            // Cleared before the drain, so a wakeup that arrives during the drain starts another
            // round.
            pending = false;
        }
        reports.drain([&](Report& r) {
            if (auto* call = std::get_if<ReportCall>(&r))
                call->run();
            else if (auto* text = std::get_if<ReportText>(&r))
                run.lines.push_back(text->gbk);
        });
    }
    // By the time the finish callback has run, the worker reports it is no longer running.
    EXPECT_FALSE(worker.Running());
    return run;
}

// The worker reports through the queue; its calls run where the queue is drained.
TEST_F(VoiceLibraryBuild, TheWorkerReportsThroughTheQueue)
{
    const auto [lines, shown, finished] = RunWorker(engine, request, true);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->result, VoiceLibraryResult::Built);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 100);
    // Every percent from 0 to 100 is shown exactly once.
    EXPECT_EQ(shown.size(), 101u); // one report per percent, 0 to 100
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "成功创建语音库\r\n");
    EXPECT_EQ(lines[1], DistinctWavesHex(finished->distinctWaves)) << "the count as one text, no line end";
}

// A failed build's message is followed by its reason.
TEST_F(VoiceLibraryBuild, TheWorkerTellsWhyABuildFailed)
{
    request.folder = project.path() / "missing";
    const WorkerRun run = RunWorker(engine, request);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0], "创建语音库失败1\r\n");
    // The reason is the outcome's error with CRLF added.
    EXPECT_EQ(run.lines[1], run.finished->error + "\r\n");
    EXPECT_NE(run.lines[1].find("missing"), std::string::npos);
}

} // namespace
} // namespace qv::sim
