#pragma once
// The scratch folder of the running test: below the build folder, one per
// area and test ("test-<area>/<suite>.<test>"), emptied when asked for.
// Every folder helper of the tests starts from it. Headers only.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace scratch_testing {

inline std::filesystem::path ScratchFolder(const std::string& area)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = std::filesystem::path(PLATEWRIGHT_BUILD_DIR) / ("test-" + area) /
                                      (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace scratch_testing
