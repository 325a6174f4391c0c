// Leaving run mode while the user's code waits for a picture: the stop joins the emulator
// thread, and the thread must not wait for the decode (a stranger's picture may take long).
#include "sim/services/panel_media.h"
#include "tests/sim/panel_services_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

namespace qv::sim::test {
namespace {

TEST(PictureServiceStop, AStopDuringADecodeDoesNotWaitForIt)
{
    PanelFixture f;
    const std::filesystem::path pictures =
        f.project.path() / "images" / std::filesystem::path(u8"其它工具软件") / std::filesystem::path(u8"Tessolin软件") / "Pic";
    std::filesystem::create_directories(pictures);
    std::ofstream(pictures / "SLOW.BMP") << "a slow picture";

    // A decode that runs until the test lets it end, whatever it is told.
    std::mutex lock;
    std::condition_variable changed;
    bool started = false, release = false;
    PictureServiceContext context;
    context.baseFolder = f.project.path();
    Surface canvas(200, 160, 0x00FF0000);
    context.canvas = [&canvas](const std::function<void(Surface&)>& draw) {
        draw(canvas);
        return true;
    };
    PanelMediaServices media(nullptr, context, [&](std::string_view, const std::atomic<bool>&) -> PicturePtr {
        std::unique_lock held(lock);
        started = true;
        changed.notify_all();
        changed.wait(held, [&] { return release; });
        return nullptr;
    });
    media.SetScreenSize(100, 80);
    f.services.state().context.media = &media;
    ASSERT_NO_FATAL_FAILURE(f.load(R"(
void main(void)
{
    const char *name = "SLOW.BMP";
    unsigned char i;
    M16(0x500) = 0; M16(0x502) = 0; M16(0x504) = 4; M16(0x506) = 4;
    for (i = 0; i < 16; i++)
        M8(0x508 + i) = i < 8 ? name[i] : 0;
    CmdAdr1 = 11; P1(0x500); CALL(97);
    DONE();
}
)"));
    ASSERT_TRUE(f.runner.start());
    {
        std::unique_lock held(lock);
        ASSERT_TRUE(changed.wait_for(held, std::chrono::minutes(1), [&] { return started; }));
    }
    // The decode is held until after the stop: a stop that waited for it would not end.
    auto stopped = std::async(std::launch::async, [&] { f.runner.stop(); });
    const bool stopEnded = stopped.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    {
        std::lock_guard held(lock);
        release = true;
    }
    changed.notify_all();
    stopped.wait();
    EXPECT_TRUE(stopEnded) << "the stop waited for the decode";
    EXPECT_NE(f.live->byteAt(kDoneAddress), 0xA5);
    EXPECT_EQ(canvas.getPixel(0, 0), 0x00FF0000u) << "nothing drawn";
}

} // namespace
} // namespace qv::sim::test
