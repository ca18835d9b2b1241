#pragma once

#include "icmp/NetLab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

// Runs the current case again inside a namespace of the lab: this binary,
// this case alone, with the variable `flag` set to 1 and behind `wrapper`
// (a command such as setpriv, or nothing); expects it to pass there. Lines
// the case writes that begin with "figure: " are passed on to this output.
inline void RunThisCaseInside(NetLab& lab, const std::string& ns, const char* flag, const std::string& wrapper = "") {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int status = -1;
    const std::string out = lab.Output(ns, std::string("env ") + flag + "=1 " + wrapper + (wrapper.empty() ? "" : " ") +
                                               self + " --gtest_filter=" + test->test_suite_name() + "." +
                                               test->name(),
                                       &status);
    EXPECT_EQ(status, 0) << out;
    for (size_t at = out.find("figure: "); at != std::string::npos; at = out.find("figure: ", at + 1))
        std::cout << out.substr(at, out.find('\n', at) - at) << '\n';
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}
