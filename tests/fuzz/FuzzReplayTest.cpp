// Every committed fuzz input (the seed corpus and each reproducer of a
// finding) run through its fuzz target as an ordinary test, so that the
// normal and the sanitizer builds check them on every run.

#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TTarget = int (*)(const std::uint8_t*, std::size_t);

// The files of fuzz/corpus/<name> and fuzz/reproducers/<name>, in name order.
std::vector<fs::path> InputsOf(const std::string& name)
{
    std::vector<fs::path> files;
    for (const char* folder : {"corpus", "reproducers"}) {
        const fs::path dir = fs::path(PLATEWRIGHT_SOURCE_DIR) / "fuzz" / folder / name;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Replay(const std::string& name, TTarget target)
{
    const auto files = InputsOf(name);
    ASSERT_FALSE(files.empty()) << "no committed inputs for " << name;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    // The empty input too.
    EXPECT_EQ(target(nullptr, 0), 0);
}

}  // namespace

TEST(FuzzReplay, BoardLoad) { Replay("board", fuzz_targets::FuzzBoardLoad); }
TEST(FuzzReplay, LibraryLoad) { Replay("library", fuzz_targets::FuzzLibraryLoad); }
TEST(FuzzReplay, ImportLists) { Replay("lists", fuzz_targets::FuzzImportLists); }
