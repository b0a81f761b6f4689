// Every committed fuzz input (the seed corpus and each reproducer of a
// finding) run through its fuzz target as an ordinary test, so that the
// normal and the sanitizer builds check them on every run; and every real
// sample pair through the round trip at each precision it can draw.

#include "FuzzTargets.h"
#include "SampleFilesTesting.h"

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

std::string BytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

const std::uint8_t* Data(const std::string& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

void Replay(const std::string& name, TTarget target)
{
    const auto files = InputsOf(name);
    ASSERT_FALSE(files.empty()) << "no committed inputs for " << name;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = BytesOf(file);
        EXPECT_EQ(target(Data(bytes), bytes.size()), 0);
    }
    // The empty input too.
    EXPECT_EQ(target(nullptr, 0), 0);
}

}  // namespace

TEST(FuzzReplay, BoardLoad) { Replay("board", fuzz_targets::FuzzBoardLoad); }
TEST(FuzzReplay, LibraryLoad) { Replay("library", fuzz_targets::FuzzLibraryLoad); }
TEST(FuzzReplay, ImportLists) { Replay("lists", fuzz_targets::FuzzImportLists); }

// The round trip's own inputs, and every board and pair input of the others:
// what loads is written and read back with its sections.
TEST(FuzzReplay, RoundTrip)
{
    const auto files = InputsOf("roundtrip");
    ASSERT_FALSE(files.empty()) << "no committed inputs for roundtrip";
    std::vector<fs::path> all = files;
    for (const char* other : {"board", "lists"})
        for (const auto& file : InputsOf(other)) all.push_back(file);
    for (const auto& file : all) {
        const std::string bytes = BytesOf(file);
        EXPECT_EQ(fuzz_targets::RoundTripFault(Data(bytes), bytes.size()), "") << file.string();
    }
    EXPECT_EQ(fuzz_targets::RoundTripFault(nullptr, 0), "");
}

// Every sample pair as a round-trip input (board, zero byte, library), with
// 0 to 8 blank lines after it, which the reader drops: so at each precision
// the round trip draws from the input's length.
TEST(FuzzReplay, RoundTripOfEverySamplePairAtEveryPrecision)
{
    const fs::path dir = sample_testing::SamplesDir();
    if (!fs::is_directory(dir)) GTEST_SKIP() << "IDF samples folder " << dir.string() << " not found";
    const auto pairs = sample_testing::SamplePairs(dir);
    ASSERT_FALSE(pairs.empty()) << dir.string();
    for (const auto& pair : pairs) {
        const std::string input =
            BytesOf(pair.Board) + (pair.Library.empty() ? "" : std::string(1, '\0') + BytesOf(pair.Library));
        for (int blank = 0; blank < 9; ++blank) {
            const std::string bytes = input + std::string(blank, '\n');
            EXPECT_EQ(fuzz_targets::RoundTripFault(Data(bytes), bytes.size()), "")
                << pair.Name << " at precision " << bytes.size() % 9;
        }
    }
}
