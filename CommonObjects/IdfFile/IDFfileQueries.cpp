// Questions the IDF file object answers about its sections, and the parts of
// them it hands out: placed components with their package outlines, the board
// or panel outline as shapes, its cut-outs, holes made from circles. Every walk
// here goes over SectionList itself, so a caller's FindFirstSection /
// FindNextSection search is never disturbed.

#include "IDFfile.h"

#include "IdfImportFunctions.h"
#include "IdfPartPlacementObject.h"
#include "IdfStrUtils.h"
#include "NumText.h"
#include "StringList.h"
#include "SysUtils.h"

#include <cmath>
#include <set>
#include <utility>

namespace {

// 360 becomes 0, a negative angle gets 360 added, one above 360 loses 360; one step only.
double NormalisedRotation(double Rotation)
{
    if (Rotation == 360.0) return 0.0;
    if (Rotation < 0.0) return Rotation + 360.0;
    if (Rotation > 360.0) return Rotation - 360.0;
    return Rotation;
}

bool RecordsAgree(const TDataRec& a, const TDataRec& b)
{
    constexpr double tol = 1e-7;
    return std::fabs(a.X - b.X) <= tol && std::fabs(a.Y - b.Y) <= tol &&
           std::fabs(NormalisedRotation(a.Rotation) - NormalisedRotation(b.Rotation)) <= tol && a.Side == b.Side;
}

// Zero-length lines are dropped and shapes closed within this distance (output unit).
constexpr double ShapeTolerance = 0.00001;

// The word of the units a section was read in, for a line about a length;
// the section holds its lengths in its Units by then, UnitFactor of them to
// one file unit.
const char* FileUnitWord(const TSection& Section)
{
    const double metres = Section.UnitFactor() * MathUtils::IdfUnitFactor(Section.Units);
    for (const auto& [units, word] : {std::pair{utMM, "mm"}, std::pair{utTHOU, "thou"}, std::pair{utTNM, "x 10 nm"}})
        if (std::fabs(metres - MathUtils::IdfUnitFactor(units)) <= 1e-9 * MathUtils::IdfUnitFactor(units)) return word;
    return "m";
}

// "BOARD_OUTLINE>Line:N Board Outline loop L <what is wrong>" for a loop of the section.
std::string LoopFaultLine(const TSection& Section, const IdfImportFunctions::TOutlineLoop& Loop)
{
    using namespace IdfImportFunctions;
    std::string what;
    switch (Loop.Fault) {
    case lfOpen: {
        const double gap = Section.UnitFactor() > 0.0 ? Loop.Gap / Section.UnitFactor() : Loop.Gap;
        what =
            "does not close: its ends lie " + sys::FormatFloat("0.####", gap) + " " + FileUnitWord(Section) + " apart";
        break;
    }
    case lfNoArea: what = "encloses no area"; break;
    case lfOutside: what = "lies outside loop 0"; break;
    case lfNone: break;
    }
    const bool panel = Section.SectType == stPANEL_OUTLINE;
    return IdfKeyword(Section.SectType) + ">Line:" + sys::IntToStr(Loop.Line ? Loop.Line : Section.KeywordLine) +
           (panel ? " Panel" : " Board") + " Outline loop " + sys::IntToStr(Loop.Label) + " " + what;
}

}  // namespace

// ---------------------------------------------------------------- section queries

bool TSection::hasPackageName(const std::string& PackageName) const
{
    if (SectType != stPLACEMENT) return false;
    for (const TDataRec* r : Records())
        if (sys::SameText(r->PackageName(), PackageName)) return true;
    return false;
}

bool TSection::IsCyl(double& RotX, double& RotY, std::string& BasePlaneId) const
{
    RotX = 0.0;
    RotY = 0.0;
    if (CylOrSphereData.empty() || IsSphere()) return false;
    sys::TStringList parts;
    IdfStrUtils::DelimitedStringToList(CylOrSphereData, '|', parts);
    if (parts.Count() != 3) return false;
    RotX = IdfStrUtils::FixedNumber(parts[0]);
    RotY = IdfStrUtils::FixedNumber(parts[1]);
    BasePlaneId = parts[2];
    return true;
}

bool TSection::IsSphere() const { return sys::SameText(CylOrSphereData, "SPHERE"); }

std::string TSection::TypeName() const { return IdfKeyword(SectType); }

// ---------------------------------------------------------------- file queries

bool TIDFfile::LibrarySectionExists(const std::string& PackageName) const
{
    for (const auto& s : SectionList)
        if (s && (s->SectType == stELECTRICAL || s->SectType == stMECHANICAL) &&
            sys::SameText(s->GeometryName, PackageName))
            return true;
    return false;
}

void TIDFfile::FindPartFromIDFPlacement(TSection& IdfPlaceSection, TSection& MCadPlaceSection,
                                        int MCadPlaceSectionIndex)
{
    TDataRec& model = MCadPlaceSection[MCadPlaceSectionIndex];
    for (TDataRec* idf : IdfPlaceSection.Records()) {
        model.SetUpdatePlacementAction(upDELETE);
        if (idf->Designator() != model.Designator()) continue;
        if (RecordsAgree(*idf, model)) {
            model.SetUpdatePlacementAction(upNONE);
        } else {
            model.X = idf->X;
            model.Y = idf->Y;
            model.Offset = idf->Offset;
            model.Rotation = idf->Rotation;
            model.Side = idf->Side;
            model.SetPackageName(idf->PackageName());
            model.SetUpdatePlacementAction(upMOVE);
        }
        idf->Tag = true;
        return;
    }
}

void TIDFfile::GetDesVsPackageName(sys::TStringList& List) const
{
    const auto placement = FirstSection(stPLACEMENT);
    if (!placement) return;
    for (const TDataRec* r : placement->Records())
        if (List.IndexOfName(r->PackageName()) < 0) List.Add(r->PackageName() + "=" + r->Designator());
}

void TIDFfile::GetDesVsPackageNameExt() { GetDesVsPackageName(PackageNameVDesList); }

int TIDFfile::SectionCount(TSectionType SectionType) const
{
    int count = 0;
    for (const auto& s : SectionList)
        if (s && s->SectType == SectionType) ++count;
    return count;
}

// ---------------------------------------------------------------- placed components

void TIDFfile::LoadPlacementList(TIdfPartPlacementObjectList& PlaceList) const
{
    for (const auto& s : SectionList) {
        if (!s || s->SectType != stPLACEMENT) continue;
        for (const TDataRec* r : s->Records()) {
            const bool top = r->Side != ltBOTTOM;
            auto part = TIdfPartPlacementObject::Create(r->Designator(), r->PackageName(), r->PartNo(), r->X, r->Y,
                                                        top ? r->Rotation : 360.0 - r->Rotation, top);
            part->IdfOffset = r->Offset;
            PlaceList.Add(std::move(part));
        }
    }
}

void TIDFfile::AddOutlinesToPlacementList(TIdfPartPlacementObjectList& PlaceList) const
{
    for (const TSectionType kind : {stELECTRICAL, stMECHANICAL}) {
        // A component is known by its part name; one without a part name by its
        // package, so that every package still gets its outline.
        std::set<std::pair<bool, std::string>> handled;
        for (const auto& s : SectionList) {
            if (!s || s->SectType != kind) continue;
            const int index = PlaceList.GetIndexOfPackageName(s->GeometryName);
            if (index < 0) continue;
            TIdfPartPlacementObject& part = *PlaceList.GetPartRecord(index);
            const bool byPackage = part.PartName.empty();
            if (!handled.emplace(byPackage, sys::AsciiLowerCase(byPackage ? part.PackageName : part.PartName)).second)
                continue;
            part.Height = s->Thickness;
            TBoardOutlineObjectList outline;
            IdfImportFunctions::SectionToOutlineList(*s, outline, 1.0);
            part.OutlineList->AddFromList(outline);
        }
    }
}

// ---------------------------------------------------------------- board or panel outline

std::string TIDFfile::UnusableOutlineLine() const
{
    // The board part takes its shape from the first loop of the first
    // BOARD_OUTLINE and, in a panel file, its name from the first
    // PANEL_OUTLINE: the first loop of each kind the file has must close and
    // enclose an area, judged as the host builds it. A section the reader
    // dropped gives none.
    for (const TSectionType kind : {stBOARD_OUTLINE, stPANEL_OUTLINE}) {
        for (const TUnreadOutline& unread : UnreadOutlines)
            if (unread.Kind == kind) return unread.ErrorLine;
        const auto outline = FirstSection(kind);
        if (!outline) continue;
        const auto loops = IdfImportFunctions::OutlineLoops(*outline, IdfImportFunctions::SketchHealTolerance);
        if (loops.empty()) {
            IdfImportFunctions::TOutlineLoop none;
            none.Fault = IdfImportFunctions::lfNoArea;
            return LoopFaultLine(*outline, none);
        }
        if (loops.front().Fault != IdfImportFunctions::lfNone) return LoopFaultLine(*outline, loops.front());
    }
    return {};
}

std::vector<std::string> TIDFfile::LostCutOutLines() const
{
    std::vector<std::string> lines;
    const auto outline = FirstSection(stBOARD_OUTLINE);
    if (!outline) return lines;
    const auto loops = IdfImportFunctions::OutlineLoops(*outline, IdfImportFunctions::SketchHealTolerance);
    for (std::size_t i = 1; i < loops.size(); ++i)
        if (loops[i].Fault != IdfImportFunctions::lfNone)
            lines.push_back(LoopFaultLine(*outline, loops[i]) + ": no cut-out is made of it");
    return lines;
}

bool TIDFfile::IdfBoardOutlineToList(TBoardOutlineObjectList& aList, bool aIsPanelFile) const
{
    const auto outline = FirstSection(aIsPanelFile ? stPANEL_OUTLINE : stBOARD_OUTLINE);
    if (!outline) return false;
    IdfImportFunctions::SectionToOutlineList(*outline, aList, 1.0);
    return true;
}

void TIDFfile::GetBoardOutlineOrPanelToList(TBoardOutlineObjectList& aList) const
{
    IdfBoardOutlineToList(aList, IsPanelFile);
}

bool TIDFfile::GetBoardOutlineorPanelData(TOutlineListList& aList) const
{
    TBoardOutlineObjectList work;
    GetBoardOutlineOrPanelToList(work);
    work.DeleteZeroLengthLines(ShapeTolerance);
    const double thickness = work.BodyHeight;
    const std::size_t first = aList.size();
    if (!work.CreateShapes(ShapeTolerance, ShapeTolerance, aList) || aList.size() == first) return false;
    TBoardOutlineObjectList& outer = *aList[first];
    outer.BodyHeight = thickness;
    outer.SetLoopLabelsToZero();
    outer.ListName = IsPanelFile ? "Panel" : "BoardOutline";
    return true;
}

bool TIDFfile::BoardOutlineOrPanelToList(TBoardOutlineObjectList& aList) const
{
    TOutlineListList shapes;
    if (!GetBoardOutlineorPanelData(shapes)) return false;
    aList.AddFromList(*shapes.front());
    return true;
}

void TIDFfile::CutOutsToList(TOutlineListList& aLists)
{
    TOutlineListList shapes;
    if (!GetBoardOutlineorPanelData(shapes) || shapes.size() < 2) return;
    VerifyLog.Add("Cut Outs from IdfFile");
    for (std::size_t i = 1; i < shapes.size(); ++i) {
        auto cutOut = TBoardOutlineObjectList::Create();
        cutOut->AddFromList(*shapes[i]);
        if (cutOut->Empty()) continue;
        const std::string k = sys::IntToStr(static_cast<long long>(aLists.size()));
        aLists.push_back(cutOut);
        VerifyLog.Add("Loop " + sys::IntToStr(static_cast<long long>(i)) + " | Index : " + k);
        cutOut->ListName = "tmpCutOut_" + k;
        cutOut->SetLoopLabelsToZero();
        OutlineListToVerifyLog(*cutOut);
    }
}

void TIDFfile::OutlineListToVerifyLog(const TBoardOutlineObjectList& aList)
{
    // An element's description carries its name, which may come from the file.
    sys::TStringList lines;
    aList.ShowOutlineObjectsToList(lines);
    for (int i = 0; i < lines.Count(); ++i) VerifyLog.Add("", lines.View(i), "");
}

void TIDFfile::AddDrilledHoleCirclesToList(const TOutlineListList& aShapes, TIdfHoleType aHoleType,
                                           TPlatingStyle aPlatingStyle, TBoardOutlineObjectList& List)
{
    // The element's hole kinds run in the order of the file's.
    List.ListName = BuildHoleId(static_cast<THoleType>(aHoleType), aPlatingStyle);
    for (std::size_t i = 1; i < aShapes.size(); ++i) {
        const TBoardOutlineObjectList& shape = *aShapes[i];
        if (shape.Empty() || shape.GetRecord(0)->Element != etCircle) continue;
        TOutlineObject& hole = *List.GetRecord(List.AddFromRecord(*shape.GetRecord(0)));
        hole.Element = etHole;
        hole.Plated = IdfImportFunctions::TranslatePlatingStyleToBoolean(aPlatingStyle);
        hole.IdfHoleType = aHoleType;
    }
}
