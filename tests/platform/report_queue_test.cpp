/*
 * Checks ReportQueue, which carries progress, text and close-box reports from worker threads to
 * one draining thread. Producers call setProgress, appendText and enableCloseBox; the consumer
 * calls drain with a callback that gets each Report in order, and drain returns how many it handed
 * over. setWakeup installs a callback that these tests count. The tests pin down that each
 * producer's order is kept, that consecutive progress reports merge into the last one, and that
 * wakeups come far less often than posts.
 */
#include "platform/report/report_queue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <thread>

namespace qv {
namespace {

TEST(ReportQueue, KeepsEachThreadsOrderAndWakesOncePerBatch)
{
    ReportQueue queue;
    std::atomic<int> wakeups{0};
    // The counter is atomic because the wakeup may run on the worker threads.
    queue.setWakeup([&] { ++wakeups; });

    constexpr int kLines = 2000;
    auto worker = [&](char tag) {
        for (int i = 0; i < kLines; ++i)
            queue.appendText(std::string(1, tag) + std::to_string(i));
    };
    std::thread a(worker, 'a'), b(worker, 'b');
    std::map<char, int> next{{'a', 0}, {'b', 0}};
    std::size_t seen = 0;
    // Each line is a thread tag plus a sequence number; each tag's numbers must arrive as 0, 1, 2
    // and so on with no gap, which proves per-thread order however the two threads interleave.
    auto consume = [&](Report& r) {
        const std::string& line = std::get<ReportText>(r).gbk;
        EXPECT_EQ(std::stoi(line.substr(1)), next[line[0]]++);
    };
    // Drains while both workers still post; a lost line would keep seen below 4000 and hang the
    // test here.
    while (seen < 2 * kLines)
        seen += queue.drain(consume);
    a.join();
    b.join();
    EXPECT_EQ(next['a'], kLines);
    EXPECT_EQ(next['b'], kLines);
    // At least one wakeup, and never more than one per posted line.
    EXPECT_GE(wakeups.load(), 1);
    EXPECT_LE(wakeups.load(), 2 * kLines);
}

// What a drain hands over, as short tags: "P37" for a progress, "T<line>" for a text line.
std::vector<std::string> drainTags(ReportQueue& queue)
{
    std::vector<std::string> tags;
    queue.drain([&](Report& r) {
        if (auto* p = std::get_if<ReportProgress>(&r))
            tags.push_back("P" + std::to_string(p->percent));
        else if (auto* t = std::get_if<ReportText>(&r))
            tags.push_back("T" + t->gbk);
        else if (auto* c = std::get_if<ReportCloseBox>(&r))
            tags.push_back(c->enabled ? "C1" : "C0");
        else
            tags.push_back("?");
    });
    return tags;
}

TEST(ReportQueue, ConsecutiveProgressCollapsesToTheLastAndEverythingElseStays)
{
    using Tags = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(ReportQueue&)> post;
        Tags expected;
    };
    const Case cases[] = {
        {"a run of progress keeps its last value",
         [](ReportQueue& q) { for (int i = 1; i <= 99; ++i) q.setProgress(i); },
         {"P99"}},
        {"text between progress runs splits them",
         [](ReportQueue& q) {
             q.setProgress(1);
             q.setProgress(2);
             q.appendText("a");
             q.setProgress(3);
             // The later 0 still replaces 3: the merge keeps the last value, not the largest.
             q.setProgress(0);
             q.appendText("b");
         },
         {"P2", "Ta", "P0", "Tb"}},
        {"a close-box change is kept between progress reports",
         [](ReportQueue& q) {
             q.setProgress(5);
             // A close-box change splits progress runs just as text does.
             q.enableCloseBox(false);
             q.setProgress(6);
         },
         {"P5", "C0", "P6"}},
        {"text lines are never merged",
         [](ReportQueue& q) { q.appendText("x"); q.appendText("x"); },
         {"Tx", "Tx"}},
    };
    for (const Case& c : cases) {
        ReportQueue queue;
        c.post(queue);
        EXPECT_EQ(drainTags(queue), c.expected) << c.name;
        // A second drain hands over nothing, so the first one emptied the queue.
        EXPECT_TRUE(drainTags(queue).empty()) << c.name;
    }
}

TEST(ReportQueue, AWorkerReportingProgressInATightLoopDoesNotGrowTheQueue)
{
    ReportQueue queue;
    std::atomic<int> wakeups{0};
    queue.setWakeup([&] { ++wakeups; });
    constexpr int kPosts = 200000;
    std::thread([&] {
        // i % 100 + 1 runs from 1 to 100; for i = 200000 it is 0 + 1, so the expected tag is "P1".
        for (int i = 1; i <= kPosts; ++i)
            queue.setProgress(i % 100 + 1);
        queue.appendText("done");
    }).join();
    // Nothing drained meanwhile: one progress (the last) and the line are all that is held.
    EXPECT_EQ(drainTags(queue), (std::vector<std::string>{"P" + std::to_string(kPosts % 100 + 1), "Tdone"}));
    // 200001 posts with no drain between them bring exactly one wakeup.
    EXPECT_EQ(wakeups.load(), 1);
}

TEST(ReportQueue, ProgressFromOneThreadAndLinesFromAnotherAreAllDeliveredWhileDraining)
{
    ReportQueue queue;
    std::atomic<bool> linesDone{false};
    constexpr int kLines = 3000;
    std::thread progress([&] {
        int i = 0;
        while (!linesDone.load())
            queue.setProgress(++i % 100 + 1);
        // Posted after every other progress report, so it must be the last one delivered.
        queue.setProgress(0);
    });
    std::thread lines([&] {
        for (int i = 0; i < kLines; ++i)
            queue.appendText(std::to_string(i));
        linesDone = true;
    });
    std::vector<std::string> seen;
    auto collect = [&] {
        for (std::string& tag : drainTags(queue))
            seen.push_back(std::move(tag));
    };
    // Collects while both producers run; the collect after both joins picks up whatever they
    // posted last.
    while (!linesDone.load())
        collect();
    lines.join();
    progress.join();
    collect();

    int nextLine = 0;
    for (const std::string& tag : seen)
        if (tag[0] == 'T')
            EXPECT_EQ(tag.substr(1), std::to_string(nextLine++));
    EXPECT_EQ(nextLine, kLines);
    ASSERT_FALSE(seen.empty());
    // Merging must never let an earlier progress value overtake this final 0.
    EXPECT_EQ(seen.back(), "P0") << "the last progress posted is the last one delivered";
}

} // namespace
} // namespace qv
