// The services of the user's 8051 program that reach the rest of the simulator: printed text
// to the ports, the refresh wait and its releases, timer 0's period, the saved variables
// across runs, and the seams of the PLC links.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/sim/panel_services_fixture.h"

namespace qv::sim::test {
namespace {

// Concatenates every piece written to one port, so a check sees the whole text however the sends
// split it.
std::string joined(const std::vector<std::vector<std::uint8_t>>& writes)
{
    std::string all;
    for (const auto& w : writes)
        all.append(w.begin(), w.end());
    return all;
}

// Calls 5 and 6 each append CmdAdr1 to a separate outgoing text, recorded here as writes[0] and
// writes[1]; put routes port 1 to call 5.
TEST(PanelLinkServices, PrintedTextIsSentAfterThirtyQuietPassesOrWhenLong)
{
    PanelFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load(R"(
void put(unsigned char port, unsigned char c) { CmdAdr1 = c; CALL(port == 1 ? 5 : 6); }
void main(void)
{
    const char *s = "hello";
    unsigned int i;
    while (*s) put(1, *s++);
    M8(0x2000) = 1;       /* the line is still waiting here */
    for (i = 0; i < 600; i++) M8(0x3000 + i) = '0' + i % 10;
    {
        /* a tight loop: far fewer than 30 passes between two appends */
        unsigned char __xdata *p = (unsigned char __xdata *)0x3000;
        while (p != (unsigned char __xdata *)(0x3000 + 600)) { CmdAdr1 = *p++; CmdAdr = 6; }
    }
    for (i = 0; i < 200; i++) M8(0x2001) = i;
    DONE();
}
)"));
    // Single passes run until the program has appended hello and stored its marker, far fewer than
    // 30 quiet passes, so nothing may have gone out yet.
    f.runner.resetForRun();
    while (f.live->byteAt(0x2000) != 1)
        ASSERT_TRUE(f.runner.runPass());
    EXPECT_TRUE(f.text.writes[0].empty()) << "sent only after 30 passes without an append";
    ASSERT_TRUE(f.runUntilDone());
    // The five bytes leave as one write once the program's later loops supply the quiet passes.
    ASSERT_EQ(f.text.writes[0].size(), 1u);
    EXPECT_EQ(joined(f.text.writes[0]), "hello");
    // 600 bytes: one piece of 501 when the buffer passes 500, the rest after the quiet passes.
    ASSERT_EQ(f.text.writes[1].size(), 2u);
    // The tight loop appends faster than the quiet count can run out, so only the size limit
    // splits the 600 bytes: 501 go first and the other 99 after the 200 plain stores.
    EXPECT_EQ(f.text.writes[1][0].size(), 501u);
    std::string digits;
    for (int i = 0; i < 600; ++i)
        digits.push_back(static_cast<char>('0' + i % 10));
    EXPECT_EQ(joined(f.text.writes[1]), digits);
}

// Call 1 with CmdAdr1 0 asks for no paint; with 1 it asks for one and, while a run-mode view is
// shown, waits for it. The three blocks end that wait by a paint, by a stop request and by having
// no view.
TEST(PanelLinkServices, RefreshWaitEndsWithThePaintTheStopOrNoView)
{
    const char* program = R"(
void main(void)
{
    CmdAdr1 = 0; CALL(1);
    M8(0x2000) = 1;
    CmdAdr1 = 1; CALL(1);
    M8(0x2001) = 1;
    DONE();
}
)";
    {
        // The view paints when asked: the program goes on after the paint.
        PanelFixture f;
        ASSERT_NO_FATAL_FAILURE(f.load(program));
        std::atomic<bool> quit{false};
        std::thread painter([&] {
            while (!quit) {
                // The gate is released only after the program has both asked for the paint and
                // entered the wait, so the release finds it already waiting.
                if (f.view.paintRequests.load() > 0 && MC8051RepaintWait.load() != 0) {
                    f.gate.paintDone();
                    return;
                }
                std::this_thread::yield();
            }
        });
        // start runs the program apart from this thread, which only watches for the done byte 0xA5
        // for up to 20 seconds.
        ASSERT_TRUE(f.runner.start());
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (f.live->byteAt(kDoneAddress) != 0xA5 && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        quit = true;
        painter.join();
        f.runner.stop();
        EXPECT_EQ(f.live->byteAt(kDoneAddress), 0xA5);
        // The last call leaves auto refresh at 1, and the paint clears the wait flag.
        EXPECT_EQ(f.view.autoRefresh.load(), 1);
        EXPECT_EQ(f.view.paintRequests.load(), 1);
        EXPECT_EQ(MC8051RepaintWait.load(), 0);
    }
    {
        // A shown view that never paints: the stop request ends the wait.
        PanelFixture f;
        ASSERT_NO_FATAL_FAILURE(f.load(program));
        ASSERT_TRUE(f.runner.start());
        // Spins until the program sits in the wait; no paint ever comes, so only stop can end it.
        while (MC8051RepaintWait.load() == 0)
            std::this_thread::yield();
        f.runner.stop();
        EXPECT_EQ(MC8051Running.load(), 0);
        EXPECT_EQ(f.live->byteAt(0x2000), 1);
        EXPECT_EQ(f.live->byteAt(0x2001), 0) << "stopped inside the wait";
    }
    {
        // No run-mode view shown: nothing waits.
        PanelFixture f;
        // With no shown view the paint is still requested once, but the program finishes without
        // anyone painting.
        f.view.shown = false;
        ASSERT_NO_FATAL_FAILURE(f.load(program));
        ASSERT_TRUE(f.runUntilDone());
        EXPECT_EQ(f.view.paintRequests.load(), 1);
    }
}

// The program spins on 0x2000 so the test can plant counted ticks first; call 3 then passes P1,
// 250, to the view as the period and resets the tick count to 0.
TEST(PanelLinkServices, TimerPeriodGoesToTheViewAndClearsCountedTicks)
{
    PanelFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load(R"(
void main(void)
{
    while (M8(0x2000) == 0) {}
    P1(250); CALL(3);
    DONE();
}
)"));
    f.runner.resetForRun();
    f.runner.runPasses(100);
    f.timer0 = 4; // IE is 0: the ticks are only counted
    f.live->setByteAt(0x2000, 1);
    ASSERT_TRUE(f.runUntilDone());
    EXPECT_EQ(f.view.period.load(), 250);
    EXPECT_EQ(f.timer0.load(), 0);
}

// Call 16 saves P2 bytes from P1 into the slot in CmdAdr1 and call 17 loads a slot back, each
// leaving 1 or 0 in CmdAdr1; byte 0x2100 picks the save branch on the first run and the load
// branch on the second.
TEST(PanelLinkServices, SavedRangeIsBackAfterARestart)
{
    const char* program = R"(
void main(void)
{
    unsigned char i;
    if (M8(0x2100) == 0) {
        for (i = 0; i < 16; i++) M8(0x3000 + i) = 0x40 + i;
        CmdAdr1 = 3; P1(0x3000); P2(16); CALL(16); M8(0x2000) = CmdAdr1;
        CmdAdr1 = 0; P1(0x3000); P2(16); CALL(16); M8(0x2001) = CmdAdr1; /* slot 0 is not reachable */
        CmdAdr1 = 31; P1(0x3000); P2(16); CALL(16); M8(0x2002) = CmdAdr1;
        CmdAdr1 = 3; P1(0x3000); P2(20); CALL(16); M8(0x2003) = CmdAdr1; /* another length */
    } else {
        CmdAdr1 = 3; CALL(17); M8(0x2000) = CmdAdr1;
        CmdAdr1 = 4; CALL(17); M8(0x2001) = CmdAdr1;
    }
    DONE();
}
)";
    PanelFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load(program));
    ASSERT_TRUE(f.runUntilDone());
    EXPECT_EQ(f.live->byteAt(0x2000), 1);
    // Slots 0 and 31 are refused, and so is a second save to slot 3 with 20 bytes instead of 16.
    EXPECT_EQ(f.live->byteAt(0x2001), 0);
    EXPECT_EQ(f.live->byteAt(0x2002), 0);
    EXPECT_EQ(f.live->byteAt(0x2003), 0);
    std::string file;
    // The file is expected at 528 bytes: 512 plus the 16 bytes of the one accepted save.
    ASSERT_TRUE(readWholeFile(f.project.path() / "NandFlash" / "VarToFlash.vtf", file));
    EXPECT_EQ(file.size(), 512u + 16u);

    // A new simulation: fresh memory, the same project.
    f.live->clear();
    f.shown->clear();
    f.dirty = 0;
    f.live->setByteAt(0x2100, 1);
    ASSERT_TRUE(f.runUntilDone());
    EXPECT_EQ(f.live->byteAt(0x2000), 1);
    EXPECT_EQ(f.live->byteAt(0x2001), 0) << "a free slot loads nothing";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(f.live->byteAt(static_cast<std::uint16_t>(0x3000 + i)), 0x40 + i);
        EXPECT_EQ(f.shown->byteAt(static_cast<std::uint16_t>(0x3000 + i)), 0x40 + i) << "into both banks";
    }
    // The load marks the memory for a repaint once.
    EXPECT_EQ(f.dirty.load(), 1);
}

// Records each queued write as link, station, count, register and memory address, and accepts it
// unless busy is set; busy also makes link 2, and only link 2, report a pending request.
class RecordingPlc : public Mc8051PlcRequests {
public:
    std::vector<std::tuple<int, int, int, int, int>> queued;
    bool busy = false;
    bool QueueSerialWrite(int link, std::uint8_t station, std::uint8_t count, std::uint16_t reg, std::uint16_t mem) override
    {
        if (busy)
            return false;
        queued.emplace_back(link, station, count, reg, mem);
        return true;
    }
    bool IsSerialRequestBusy(int link) override { return busy && link == 2; }
};

// Call 80 queues a write with the port in CmdAdr1, the station in CmdAdr2, the count in CmdAdr3,
// the register in P2 and the memory address in P3, leaving 1 when queued; call 81 asks whether a
// port's link is busy.
TEST(PanelLinkServices, PlcWriteRequestsGoToTheLinkOfTheirPort)
{
    PanelFixture f;
    RecordingPlc plc;
    f.services.state().context.plc = &plc;
    ASSERT_NO_FATAL_FAILURE(f.load(R"(
void main(void)
{
    unsigned char port;
    for (port = 0; port < 4; port++) {
        CmdAdr1 = port; CmdAdr2 = 7; CmdAdr3 = 2; P2(0x1234); P3(0x0100 + port); CALL(80);
        M8(0x2000 + port) = CmdAdr1;
    }
    CmdAdr1 = 1; CALL(81); M8(0x2010) = CmdAdr1;
    CmdAdr1 = 3; CALL(81); M8(0x2011) = CmdAdr1;
    DONE();
}
)"));
    plc.busy = false;
    ASSERT_TRUE(f.runUntilDone());
    ASSERT_EQ(plc.queued.size(), 4u);
    const int links[] = {2, 1, 2, 2}; // port values 0 and 3 are link 2, as any value but 1
    for (int port = 0; port < 4; ++port) {
        SCOPED_TRACE(port);
        EXPECT_EQ(plc.queued[static_cast<std::size_t>(port)],
                  std::make_tuple(links[port], 7, 2, 0x1234, 0x0100 + port));
        EXPECT_EQ(f.live->byteAt(static_cast<std::uint16_t>(0x2000 + port)), 1);
    }
    // With busy false, the busy query leaves 0 for both ports.
    EXPECT_EQ(f.live->byteAt(0x2010), 0);
    EXPECT_EQ(f.live->byteAt(0x2011), 0);
}

// Media services that do nothing, so requests routed to sound or pictures leave only the marks the
// served request itself makes.
class QuietMedia : public Mc8051MediaServices {
public:
    void serveSound(Mc8051Request&) override {}
    void servePicture(Mc8051Request&) override {}
    bool soundInProgress() const override { return false; }
    void checkSoundProgress(std::uint64_t) override {}
    void CloseSound() override {}
};

// A served request marks the memory for the view's repaint only where its table row says so:
// reading a file does not, reading a record or saved variables does; the sound service only
// for its progress, the picture service never.
TEST(PanelLinkServices, OnlyTheServicesThatChangeWhatIsShownAskForARepaint)
{
    // Each case is a request code, its sub-code and the dirty count expected after serving it
    // once.
    const struct {
        std::uint8_t code;
        std::uint8_t subCode;
        int dirty;
    } cases[] = {{30, 0, 0}, {21, 0, 1}, {17, 5, 1}, {65, 3, 1}, {65, 1, 0}, {65, 2, 0}, {97, 11, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << "/" << int(c.subCode));
        // A fresh fixture per case, so no case sees the marks of another.
        PanelFixture f;
        QuietMedia media;
        f.services.state().context.media = &media;
        // The code goes into internal RAM at 0xC0 and the sub-code at 0xC1, and serveRequest takes
        // them from there without any program running.
        f.cpu.setRam(0xC0, c.code);
        f.cpu.setRam(0xC1, c.subCode);
        f.services.serveRequest(f.cpu, 0);
        EXPECT_EQ(f.dirty.load(), c.dirty);
    }
}

} // namespace
} // namespace qv::sim::test
