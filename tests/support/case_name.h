// Names for the cases of GoogleTest's parameterised suites, which allow only letters, digits and
// underscores in a name.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace test_names {

// `text` with every character but letters and digits written as '_'.
inline std::string cleaned(std::string_view text) {
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Names a parameterised case after its parameter's `name` field.
struct case_name {
    template <class T> std::string operator()(const testing::TestParamInfo<T>& info) const {
        return cleaned(info.param.name);
    }
};

// Names a parameterised case after another field of its parameter:
// case_name_of<&console_case::what>().
template <auto field> struct case_name_of {
    template <class T> std::string operator()(const testing::TestParamInfo<T>& info) const {
        return cleaned(info.param.*field);
    }
};

} // namespace test_names
