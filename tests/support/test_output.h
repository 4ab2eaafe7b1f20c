// What a failed test leaves behind to be looked at, in a folder of its own:
// test-output/SUITE/CASE under the folder that the test runs in (CTest runs each test in its
// build folder).
#pragma once

#include "case_name.h"
#include "page_pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace test_output {

inline std::string folder() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return "test-output/outside_a_test";
    return "test-output/" + test_names::cleaned(test->test_suite_name()) + "/" +
           test_names::cleaned(test->name());
}

// Pictures of the two pages of a failed comparison in the running test's folder; their paths
// for the failure message.
inline std::string page_pictures(const page_compare::lit_at& actual,
                                 const page_compare::lit_at& expected) {
    return page_pictures::write(actual, expected, folder());
}

} // namespace test_output
