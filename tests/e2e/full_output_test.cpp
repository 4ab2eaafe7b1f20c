// The help and the version written to a full device (/dev/full): the failed write is told on
// standard error and the status is 2, not the 0 of an answer given.
#include "case_name.h"
#include "child_process.h"
#include "program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <string>

using namespace std::chrono_literals;
using process_support::child_process;

namespace {

struct full_case {
    const char* name;
    const char* argument;
};

void PrintTo(const full_case& c, std::ostream* os) {
    *os << c.name;
}

const full_case full_cases[] = {{"help", "--help"}, {"short_help", "-h"}, {"version", "--version"}};

class full_output : public testing::TestWithParam<full_case> {};

TEST_P(full_output, ends_with_a_message_and_status_2) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" > /dev/full", "sh"};
    for (const std::string& part : e2e::program_command())
        argv.push_back(part);
    argv.push_back(GetParam().argument);
    child_process koch(argv);
    ASSERT_TRUE(koch.started()) << koch.error();
    koch.close_stdin();
    const auto status = koch.wait_for_exit(10s);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(status->exited) << status->describe();
    EXPECT_EQ(status->code, 2);
    EXPECT_EQ(koch.stderr_text(), "koch: cannot write to standard output: " +
                                      std::string(std::strerror(ENOSPC)) + "\n");
}

INSTANTIATE_TEST_SUITE_P(arguments, full_output, testing::ValuesIn(full_cases),
                         test_names::case_name());

} // namespace
