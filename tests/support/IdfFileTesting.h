#pragma once
// Helpers for tests of the IDF file object: IDF text builders, section record
// builders, loading a pair from memory, and a private scratch folder for file
// fixtures.

#include "IDFfile.h"
#include "NumText.h"
#include "ScratchTesting.h"
#include "StringList.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace idf_testing {

// The lines of a text (LF-separated).
inline sys::TStringList Lines(const std::string& text)
{
    sys::TStringList list;
    list.SetText(text);
    return list;
}

// A record of an outline loop: a point of the given type (a line end by default).
inline TDataRec PointRecord(int loop, double x, double y, TRecordType type = rtLINE)
{
    TDataRec r;
    r.Loop = loop;
    r.X = x;
    r.Y = y;
    r.RecType = type;
    return r;
}

// An arc of an outline loop to (x, y) about (cx, cy); direction +1 counter-clockwise, -1 clockwise.
inline TDataRec ArcRecord(int loop, double x, double y, double cx, double cy, int direction)
{
    TDataRec r = PointRecord(loop, x, y, rtARC);
    r.Xorig = cx;
    r.Yorig = cy;
    r.Direction = static_cast<signed char>(direction);
    return r;
}

// A placement record of the given package.
inline TDataRec PlacementRecord(const std::string& des, double x, double y, double rotation = 0,
                                TLayerType side = ltTOP, const std::string& package = "PKG")
{
    TDataRec r;
    r.RecType = rtPLACEMENT;
    r.SetDesignator(des);
    r.SetPackageName(package);
    r.X = x;
    r.Y = y;
    r.Rotation = rotation;
    r.Side = side;
    return r;
}

// A version 3 board file in millimetres: header with the given name, then `body`.
inline std::string Board3(const std::string& body, const std::string& name = "demo", const std::string& units = "MM")
{
    return ".HEADER\nBOARD_FILE 3.0 \"Test Tool\" 2026/01/01.12:00:00 1\n" + name + " " + units + "\n.END_HEADER\n" +
           body;
}

inline std::string Board2(const std::string& body, const std::string& units = "THOU")
{
    return ".HEADER\nBOARD_FILE 2.0 \"Test Tool\" 2026/01/01.12:00:00 1\ndemo " + units + "\n.END_HEADER\n" + body;
}

inline std::string Library(const std::string& body)
{
    return ".HEADER\nLIBRARY_FILE 3.0 \"Test Tool\" 2026/01/01.12:00:00 1\n.END_HEADER\n" + body;
}

// A new file object with centimetres as output unit, "." as separator, loaded from text.
inline std::unique_ptr<TIDFfile> Load(const std::string& board, const std::string& library, bool* ok = nullptr)
{
    auto f = std::make_unique<TIDFfile>();
    f->OutputUnits = utCM;
    f->IgnoreRegionalDecPoint = true;
    f->BoardFile = TIDFfile::MakeFilePath("/boards/demo.emn");
    f->LibFile = TIDFfile::MakeFilePath("/boards/demo.emp");
    const bool result = f->LoadFiles(Lines(board), Lines(library));
    if (ok) *ok = result;
    return f;
}

// A new file object with the given output unit and "." as separator, loaded from
// lines as given (no file names); the load must succeed.
inline std::unique_ptr<TIDFfile> LoadFromLists(const sys::TStringList& board, const sys::TStringList& library,
                                               TUnitsType units = utCM)
{
    auto f = std::make_unique<TIDFfile>();
    f->OutputUnits = units;
    f->IgnoreRegionalDecPoint = true;
    EXPECT_TRUE(f->LoadFiles(board, library)) << f->ErrorLog.Text();
    return f;
}

inline std::vector<std::shared_ptr<TSection>> SectionsOf(const TIDFfile& f, TSectionType type)
{
    return f.SectionsOfType(type);
}

inline std::vector<std::string> LinesOf(const sys::TStringList& list) { return list.Lines(); }
inline std::vector<std::string> LinesOf(const TStatusTrail& trail) { return trail.Lines(); }
inline std::vector<std::string> LinesOf(const TIdfLog& log) { return log.Lines(); }

// A scratch folder of its own for each test, emptied first.
inline std::filesystem::path ScratchFolder() { return scratch_testing::ScratchFolder("scratch/idf"); }

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    sys::WriteFileAtomic(path.string(), text);
}

}  // namespace idf_testing
