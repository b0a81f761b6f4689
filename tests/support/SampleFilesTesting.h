#pragma once
// The folder of real IDF files the sample-driven suites read in place
// (IDF_SAMPLES_DIR, else the folder the build names) and the board/library
// pairs in it, paired by the rules the import uses: the library has the
// board's base name with the library extension of the board's extension,
// found without regard to the case of a to z. Headers only.

#include "IDFfile.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sample_testing {

inline std::filesystem::path SamplesDir()
{
    if (const char* env = std::getenv("IDF_SAMPLES_DIR"); env && *env) return env;
    return PLATEWRIGHT_SAMPLES_DIR;
}

struct TSamplePair {
    std::filesystem::path Board;
    std::filesystem::path Library;  // empty when the board has none
    std::string Name;               // the board's path relative to the folder
};

// Every board file below `dir` (not following links to folders), by name.
inline std::vector<TSamplePair> SamplePairs(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    const TIDFfile rules;
    std::vector<TSamplePair> pairs;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = sys::AsciiLowerCase(it->path().extension().string());
        if (ext.size() < 2) continue;
        TSamplePair pair{it->path().lexically_normal(), {}, fs::relative(it->path(), dir).string()};
        bool board = false;
        for (const std::string& rule : rules.ExtensionMap().Lines()) {
            const auto eq = rule.find('=');
            if (eq == std::string::npos || rule.substr(0, eq) != ext.substr(1)) continue;
            board = true;
            if (!pair.Library.empty()) continue;
            fs::path library = pair.Board;
            library.replace_extension("." + rule.substr(eq + 1));
            const std::string found = TIDFfile::FindFileIgnoringCase(library.string());
            if (!found.empty()) pair.Library = found;
        }
        if (board) pairs.push_back(pair);
    }
    std::sort(pairs.begin(), pairs.end(), [](const TSamplePair& a, const TSamplePair& b) { return a.Name < b.Name; });
    return pairs;
}

// How the sample tests read: centimetres as output unit and "." as separator.
inline void UseSampleReading(TIDFfile& f)
{
    f.OutputUnits = utCM;
    f.IgnoreRegionalDecPoint = true;
}

// Loads a pair into `f` as the sample tests read.
inline bool LoadSamplePair(const TSamplePair& pair, TIDFfile& f)
{
    UseSampleReading(f);
    f.BoardFile = TIDFfile::MakeFilePath(pair.Board.string());
    if (!pair.Library.empty()) f.LibFile = TIDFfile::MakeFilePath(pair.Library.string());
    return f.LoadFiles();
}

// Runs `check` on every pair of the samples folder that loads (a pair that does
// not load is the reader's tests' concern), traced by the pair's name; the test
// is skipped when the folder holds no board file.
template <class TCheck>
void ForEachLoadedSamplePair(TCheck check)
{
    const auto dir = SamplesDir();
    const auto pairs = SamplePairs(dir);
    if (pairs.empty()) GTEST_SKIP() << "no IDF board file in " << dir.string();
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.Name);
        TIDFfile f;
        if (LoadSamplePair(pair, f)) check(f);
    }
}

// A copy of each given pair (paths relative to `from`) under a new base name in
// `to`, so that a suite can show it does not depend on the files' names.
inline void CopyPairsRenamed(const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::vector<std::pair<std::string, std::string>>& boardAndLibrary)
{
    namespace fs = std::filesystem;
    fs::create_directories(to);
    int n = 0;
    for (const auto& [board, library] : boardAndLibrary) {
        const std::string base = "renamed_" + std::to_string(++n);
        fs::copy_file(from / board, to / (base + fs::path(board).extension().string()),
                      fs::copy_options::overwrite_existing);
        if (!library.empty())
            fs::copy_file(from / library, to / (base + fs::path(library).extension().string()),
                          fs::copy_options::overwrite_existing);
    }
}

}  // namespace sample_testing
