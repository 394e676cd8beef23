// A fresh folder for one test, named after it and removed with everything
// in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace windows_test {

struct TestFolder {
    std::filesystem::path path;

    TestFolder() {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        path = std::filesystem::temp_directory_path() /
               ("ketlap_" + std::to_string(platform::processId()) + "_" + name);
        std::filesystem::create_directories(path);
    }
    ~TestFolder() { std::filesystem::remove_all(path); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
};

}  // namespace windows_test
