// The test programs' watchdog: one process runs many tests, so a hung one must be named.
#include "tests/fixtures/child_wait.h"
#include "tests/fixtures/test_watchdog.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace qv::test {
namespace {

TEST(TestWatchdog, AHungTestIsNamedAndEndsItsProgram)
{
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDERR_FILENO);
        TestWatchdog watchdog(std::chrono::milliseconds(50));
        watchdog.OnTestStart(*::testing::UnitTest::GetInstance()->current_test_info());
        for (;;)
            ::pause(); // the hang
    }
    ::close(out[1]);
    const std::optional<int> status = waitChild(child);
    std::string said;
    char buffer[512];
    while (waitReadable(out[0])) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    ASSERT_TRUE(status) << "the watchdog never ended the hung program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 124);
    EXPECT_NE(said.find("TestWatchdog.AHungTestIsNamedAndEndsItsProgram"), std::string::npos) << said;
}

TEST(TestWatchdog, TheLimitIsReadAsPositiveSeconds)
{
    struct Case {
        const char* value;
        long long ms;
    };
    const Case cases[] = {{"60", 60000}, {"0.5", 500}, {"0", 0}, {"-3", 0}, {"", 0}, {"5s", 0}, {nullptr, 0}};
    const char* saved = std::getenv("QV_TEST_TIME_LIMIT");
    const std::string keep = saved ? saved : "";
    for (const Case& c : cases) {
        if (c.value)
            ::setenv("QV_TEST_TIME_LIMIT", c.value, 1);
        else
            ::unsetenv("QV_TEST_TIME_LIMIT");
        EXPECT_EQ(TestWatchdog::limitFromEnvironment().count(), c.ms) << (c.value ? c.value : "unset");
    }
    if (saved)
        ::setenv("QV_TEST_TIME_LIMIT", keep.c_str(), 1);
    else
        ::unsetenv("QV_TEST_TIME_LIMIT");
}

} // namespace
} // namespace qv::test
