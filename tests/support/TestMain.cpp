// Test entry point shared by every test program: a Qt application exists for
// the tests that build real widgets (on the offscreen platform, with the
// tests' screen of 1280 x 1024), and the
// settings store is pointed at a file of the test run's own, and fontconfig at
// the build's font configuration (only the fonts scripts/deps installs), so
// that text measures alike on every machine. A FONTCONFIG_FILE already set is
// kept (to try the forms under other fonts).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", PLATEWRIGHT_TEST_PLATFORM, 1);
    if (!std::getenv("BRENNIC_REGISTRY_FILE")) {
        std::string file = std::string(PLATEWRIGHT_BUILD_DIR) + "/test-registry-default.reg";
        setenv("BRENNIC_REGISTRY_FILE", file.c_str(), 1);
    }
    if (!std::getenv("FONTCONFIG_FILE")) {
        std::string file = std::string(PLATEWRIGHT_BUILD_DIR) + "/test-fonts/fonts.conf";
        setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
