// The crash dump, in child processes: each death test installs the handler in its own child.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/pc/applications/crash_dump.h"

namespace {

// Reads the whole file in one go. A file that can't be opened gives an empty string, so a missing
// report shows up as a failed find and not as an exception.
std::string read_text(const std::string &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes a wait status and accepts a death by signal as well as a non-zero exit code. Only a normal
// exit with 0 is refused.
bool died_abnormally(int status)
{
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Called through a volatile pointer, so that the compiler can neither see nor remove the recursion.
int overflow_stack(int depth);
int (*volatile g_recurse)(int) = overflow_stack;

int overflow_stack(int depth)
{
    // Being volatile, the array really takes its 512 bytes in each call, so an 8 MiB stack is used
    // up after at most 16384 calls.
    volatile char frame[512];
    frame[0] = (char)depth;
    // Reading the frame after the call keeps it in use, so the call can't become a jump that
    // reuses the same stack space.
    return g_recurse(depth + 1) + frame[0];
}

void prev_sigill_handler(int)
{
    // The code 42 comes from nowhere else here, so seeing it proves that this handler ran. _exit
    // may be called from a signal handler, unlike exit.
    _exit(42);
}

class CrashDump : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // In this style the child starts the test program anew and runs the test up to its death
        // statement, SetUp included. The folder must therefore be the same in both processes,
        // which is why it is built from the test name and nothing random.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        dir_ = ::testing::TempDir() + "crash_dump_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A dump from an earlier run would otherwise pass for the report of this one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = dir_ + "/dump.dmp";
    }
    std::string dir_, path_;
};

TEST_F(CrashDump, AbortIsReportedThenEndsTheProcessWithTheSameSignal)
{
    EXPECT_EXIT(
        {
            crash_dump_init(path_.c_str());
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    std::string report = read_text(path_);
    EXPECT_NE(report.find("signal: 6 (SIGABRT)"), std::string::npos) << report;
    EXPECT_NE(report.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(report.find("end of report\n"), std::string::npos);
}

TEST_F(CrashDump, ThePreviousHandlerGetsTheSignal)
{
    // The earlier handler is set before crash_dump_init, so that it is already in place for the
    // dump to pass the signal on to.
    EXPECT_EXIT(
        {
            signal(SIGILL, prev_sigill_handler);
            crash_dump_init(path_.c_str());
            raise(SIGILL);
        },
        ::testing::ExitedWithCode(42), "");
    // The earlier handler ends the process at once, so the report must be written before the
    // signal is passed on.
    EXPECT_NE(read_text(path_).find("(SIGILL)"), std::string::npos);
}

TEST_F(CrashDump, InvalidAccessReportsTheFaultAddress)
{
    // Address 0x40 lies in the unmapped first page, so the write faults. The volatile variable
    // keeps the compiler from reasoning about the constant.
    EXPECT_EXIT(
        {
            crash_dump_init(path_.c_str());
            volatile uintptr_t addr = 0x40;
            *reinterpret_cast<volatile int *>(addr) = 1;
        },
        died_abnormally, "");
    std::string report = read_text(path_);
    EXPECT_NE(report.find("(SIGSEGV)"), std::string::npos) << report;
    EXPECT_NE(report.find("address: 0x0000000000000040"), std::string::npos) << report;
}

TEST_F(CrashDump, StackOverflowIsReportedFromTheAlternateStack)
{
    // An overflowed stack has no room left for the handler, so without a stack of its own it
    // couldn't run at all.
    EXPECT_EXIT(
        {
            crash_dump_init(path_.c_str());
            overflow_stack(0);
        },
        died_abnormally, "");
    std::string report = read_text(path_);
    EXPECT_NE(report.find("(SIGSEGV)"), std::string::npos) << report;
    // The closing line shows that the handler got through the whole report and did not fault
    // midway.
    EXPECT_NE(report.find("end of report\n"), std::string::npos);
}

TEST_F(CrashDump, SecondInitKeepsTheFirstPath)
{
    std::string other = dir_ + "/other.dmp";
    EXPECT_EXIT(
        {
            crash_dump_init(path_.c_str());
            crash_dump_init(other.c_str());
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_TRUE(std::filesystem::exists(path_));
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(CrashDump, DefaultPathIsDumpDmpInTheCurrentFolder)
{
    // The folder changes only in the child, so the parent reads the file by its full path.
    EXPECT_EXIT(
        {
            if (chdir(dir_.c_str()) != 0) {
                // Exit code 3 isn't the expected SIGABRT, so a failed chdir fails the test and no
                // dump lands in another folder.
                _exit(3);
            }
            crash_dump_init(nullptr);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_NE(read_text(dir_ + "/dump.dmp").find("(SIGABRT)"), std::string::npos);
}

} // namespace
