#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tintwell::test {

// Names each case of a parameterised test after the case's `name`, so that a
// test's name reads as what it checks and stays the same from run to run.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

}  // namespace tintwell::test
