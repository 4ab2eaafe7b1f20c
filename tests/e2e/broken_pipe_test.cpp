// SIGPIPE as a write to a display connection that the server has just closed raises it: on the
// thread that writes. The threads that talk to the display do not die of it, so that the broken
// connection is reported as such; the program's own thread does, as a program whose standard
// output's reader has gone always has.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace e2e;

// The ids of the process's threads, the main one (the process's own id) first or left out.
std::vector<pid_t> threads_of(pid_t pid, bool main_thread) {
    std::vector<pid_t> tids;
    if (main_thread) {
        tids.push_back(pid);
        return tids;
    }
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            const pid_t tid = std::atoi(entry->d_name);
            if (tid > 0 && tid != pid)
                tids.push_back(tid);
        }
        closedir(d);
    }
    return tids;
}

struct pipe_case {
    const char* name;
    bool main_thread; // SIGPIPE to the program's own thread; otherwise to every other thread
};

void PrintTo(const pipe_case& c, std::ostream* os) {
    *os << c.name;
}

class broken_pipe : public dialogue, public testing::WithParamInterface<pipe_case> {};

TEST_P(broken_pipe, ends_only_the_program_s_own_thread) {
    const pipe_case& c = GetParam();
    koch_session run("2\n");
    ASSERT_TRUE(run.open());
    const std::vector<pid_t> tids = threads_of(run.proc().pid(), c.main_thread);
    ASSERT_FALSE(tids.empty());
    for (pid_t tid : tids)
        ASSERT_EQ(syscall(SYS_tgkill, run.proc().pid(), tid, SIGPIPE), 0) << "thread " << tid;
    // The window thread handles the close only after a SIGPIPE that it had not blocked.
    run.close();
    const auto status = run.wait_exit(10s);
    ASSERT_TRUE(status) << "still running; stderr: " << run.proc().stderr_text();
    if (c.main_thread) {
        EXPECT_FALSE(status->exited) << status->describe();
        EXPECT_EQ(status->signal, SIGPIPE) << status->describe();
    } else {
        EXPECT_TRUE(status->success()) << status->describe();
        EXPECT_EQ(run.proc().stderr_text(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(signal, broken_pipe,
                         testing::Values(pipe_case{"on_the_window_s_threads", false},
                                         pipe_case{"on_the_program_s_own_thread", true}),
                         case_name());

} // namespace
