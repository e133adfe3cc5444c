// The window program with --demo, ended by the signals a system sends a program: the demo
// device's temporary folder goes with it, as after the window is closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Whether a demo folder is under `temp`.
bool DemoFolderLeft(const fs::path& temp) {
    for (const fs::directory_entry& entry : fs::directory_iterator(temp)) {
        if (entry.path().filename().string().starts_with("tunewise-demo-"))
            return true;
    }
    return false;
}

// The demo's folder under `temp`, once its device is up (its serial link is there).
bool DemoIsUp(const fs::path& temp) {
    for (const fs::directory_entry& entry : fs::directory_iterator(temp)) {
        if (entry.path().filename().string().starts_with("tunewise-demo-") &&
            fs::is_symlink(entry.path() / "ttyDEMO"))
            return true;
    }
    return false;
}

TEST(DemoFolder, EndingSignalsRemoveTheDemoFolder) {
    std::string pattern = (fs::temp_directory_path() / "tunewise-demo-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path temp = pattern;
    for (const int signal : {SIGTERM, SIGHUP}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("TMPDIR", temp.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(TUNEWISE_WINDOW, TUNEWISE_WINDOW, "--demo", static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto upBy = Clock::now() + std::chrono::seconds(30);
        while (!DemoIsUp(temp) && Clock::now() < upBy)
            usleep(10000);
        const bool up = DemoIsUp(temp);
        kill(pid, up ? signal : SIGKILL);
        int status = 0;
        const auto endBy = Clock::now() + std::chrono::seconds(30);
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < endBy)
            usleep(10000);
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(up) << "the demo did not come up";
        EXPECT_NE(ended, 0) << signal;
        EXPECT_TRUE(WIFEXITED(status)) << signal;
        // (Qt may put a runtime folder of its own there.)
        EXPECT_FALSE(DemoFolderLeft(temp)) << signal;
        for (const fs::directory_entry& entry : fs::directory_iterator(temp))
            fs::remove_all(entry.path());
    }
    fs::remove_all(temp);
}

}  // namespace
