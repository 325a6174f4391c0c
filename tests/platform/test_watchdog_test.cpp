// The test programs' watchdog: one process runs many tests, so a hung one must be named.
#include "tests/fixtures/child_wait.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/test_watchdog.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qv::test {
namespace {

constexpr const char* kChildMark = "QV_WATCHDOG_CHILD";

// Run only by the test below, in a program of its own: it hangs until the watchdog ends it.
TEST(TestWatchdogChild, HangsUntilTheWatchdogEndsIt)
{
    if (!std::getenv(kChildMark))
        GTEST_SKIP() << "started by TestWatchdog.AHungTestIsNamedAndEndsItsProgram";
    for (;;)
        ::pause();
}

// The program is started again (exec, so no thread is started after a fork) with a short
// limit and only the hanging test.
TEST(TestWatchdog, AHungTestIsNamedAndEndsItsProgram)
{
    TempDir tmp;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("QV_TEST_TIME_LIMIT=") && !entry.starts_with("TMPDIR="))
            env.push_back(entry);
    }
    env.push_back("QV_TEST_TIME_LIMIT=0.2");
    env.push_back(std::string(kChildMark) + "=1");
    env.push_back("TMPDIR=" + tmp.path().string());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=TestWatchdogChild.HangsUntilTheWatchdogEndsIt";
    char* argv[] = {self.data(), filter.data(), nullptr};

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execve(self.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string said;
    char buffer[512];
    while (waitReadable(out[0])) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::optional<int> status = waitChild(child);
    ASSERT_TRUE(status) << "the watchdog never ended the hung program";
    ASSERT_TRUE(WIFEXITED(*status)) << said;
    EXPECT_EQ(WEXITSTATUS(*status), 124) << said;
    EXPECT_NE(said.find("TestWatchdogChild.HangsUntilTheWatchdogEndsIt"), std::string::npos) << said;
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
