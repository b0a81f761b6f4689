#pragma once
// Helpers for tests of the placed components and their list: components with
// the fields a test names, lists of them, their designators in order, and the
// placement list of a real sample board.

#include "IDFfile.h"
#include "IdfPartPlacementObject.h"
#include "SampleFilesTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace placement_testing {

inline TIdfPartPlacementObjectPtr Part(const std::string& des, const std::string& package = "PKG",
                                       const std::string& comment = "PN", double x = 0, double y = 0, double rot = 0,
                                       bool top = true)
{
    return TIdfPartPlacementObject::Create(des, package, comment, x, y, rot, top);
}

// A list holding the components given (shared, not copied).
inline std::unique_ptr<TIdfPartPlacementObjectList> ListOf(const std::vector<TIdfPartPlacementObjectPtr>& parts)
{
    auto list = std::make_unique<TIdfPartPlacementObjectList>();
    for (const auto& p : parts) list->Add(p);
    return list;
}

// The designators of the list, in its order.
inline std::vector<std::string> Designators(const TIdfPartPlacementObjectList& list)
{
    std::vector<std::string> result;
    for (const auto& p : list.Items()) result.push_back(p->Des);
    return result;
}

inline std::vector<std::string> Lines(const sys::TStringList& list) { return list.Lines(); }

// The components of the PLACEMENT section of a sample board, in file order;
// empty when the file is not there or does not load.
inline std::unique_ptr<TIdfPartPlacementObjectList> SamplePlacement(const std::string& board)
{
    auto list = std::make_unique<TIdfPartPlacementObjectList>();
    const std::filesystem::path path = sample_testing::SamplesDir() / board;
    if (!std::filesystem::exists(path)) return list;
    TIDFfile f;
    f.OutputUnits = utMM;
    f.IgnoreRegionalDecPoint = true;
    f.BoardFile = TIDFfile::MakeFilePath(path.string());
    if (f.LoadFiles()) f.LoadPlacementList(*list);
    return list;
}

}  // namespace placement_testing
