// Building IDF sections from element lists, from the placed components and
// their bodies, and header sections; taking over another object's sections.

#include "IDFfile.h"

#include "IdfPartPlacementObject.h"
#include "NumText.h"
#include "SysUtils.h"

#include <set>
#include <utility>
#include <vector>

namespace {

// Package names and part numbers in placement records are cut to this many characters with
// Utf8Left.
constexpr std::size_t kPartTextWidth = 255;

// Only the type, point and loop are set; every other field of the record keeps the value TDataRec
// starts with.
TDataRec Record(TRecordType type, double x, double y, int loop)
{
    TDataRec r;
    r.RecType = type;
    r.X = x;
    r.Y = y;
    r.Loop = loop;
    return r;
}

THoleType HoleTypeOf(TIdfHoleType t)
{
    switch (t) {
    case htIdfVia: return htVIA;
    case htIdfMounting: return htMTG;
    case htIdfTooling: return htTOOL;
    case htIdfOther: return htOTHER;
    // Any hole type not listed above, the pin type among them, becomes a pin hole.
    default: return htPIN;
    }
}

// The records of one loop, labelled Loop.
void SingleLoopListToSection(TSection& Section, const std::vector<const TOutlineObject*>& Elements, int Loop)
{
    // The first element's start point opens the loop, but not in a drilled-holes section or for a
    // one-element loop. For lines A to B and B to C this gives the records A, B, C.
    if (Section.SectType != stDRILLED_HOLES && Elements.size() > 1)
        Section.Add(Record(rtLINE, Elements.front()->X1, Elements.front()->Y1, Loop));
    for (const TOutlineObject* e : Elements) {
        switch (e->Element) {
        case etLine: Section.Add(Record(rtLINE, e->X2, e->Y2, Loop)); break;
        case etArc: {
            TDataRec r = Record(rtARC, e->X2, e->Y2, Loop);
            r.Xorig = e->xc;
            r.Yorig = e->yc;
            // A clockwise arc is recorded with direction -1 and any other arc with 1.
            r.Direction = e->IsCW ? -1 : 1;
            Section.Add(r);
            break;
        }
        case etCircle:
        case etCylinder:
        case etSphere: {
            // A circle, cylinder or sphere is recorded as its centre and then the point at angle
            // zero with its radius. A centre of (10, 5) and radius 2 give (10, 5) and then (12,
            // 5).
            Section.Add(Record(rtLINE, e->xc, e->yc, Loop));
            TDataRec r = Record(rtCIRCLE, e->xc + e->Rad, e->yc, Loop);
            r.Radius = e->Rad;
            Section.Add(r);
            break;
        }
        case etRectangle:
            // A rectangle writes all five of its corner points, returning to (X1, Y1), so it
            // closes itself without the opening record.
            for (const auto& [x, y] : {std::pair{e->X1, e->Y1}, std::pair{e->X2, e->Y1}, std::pair{e->X2, e->Y2},
                                       std::pair{e->X1, e->Y2}, std::pair{e->X1, e->Y1}})
                Section.Add(Record(rtLINE, x, y, Loop));
            break;
        case etHole: {
            TDataRec r = Record(rtDRILLED_HOLE, e->xc, e->yc, Loop);
            r.Radius = e->Rad;
            r.SetDesignator(e->Comment);
            r.SetHoleType(HoleTypeOf(e->IdfHoleType));
            r.SetPlatingStyle(e->Plated ? psPTH : psNPTH);
            // A hole with an empty comment belongs to the board; otherwise its comment is the
            // designator it belongs to.
            r.SetAssocPart(e->Comment.empty() ? apBOARD : apDESIGNATOR);
            // Pin and via holes are owned by ECAD, and mounting, tooling and other holes by MCAD.
            r.SetHoleOwner((r.HoleType() == htPIN || r.HoleType() == htVIA) ? otECAD : otMCAD);
            Section.Add(r);
            break;
        }
        default: break;  // pads, texts and the other shapes give no records
        }
    }
}

// The elements of each loop label 0 .. CountLoops - 1, in list order, in one
// pass (labels need not be in ascending order).
std::vector<std::vector<const TOutlineObject*>> LoopsOf(TBoardOutlineObjectList& List)
{
    // There is one bucket per loop that CountLoops reports. Null elements and elements whose
    // labels are negative or too large are dropped. With two loops and labels 1, 0, 1, bucket 0
    // holds the second element and bucket 1 holds the first and third.
    std::vector<std::vector<const TOutlineObject*>> loops(static_cast<std::size_t>(List.CountLoops()));
    for (const auto& e : List.Items())
        if (e && e->LoopLabel >= 0 && static_cast<std::size_t>(e->LoopLabel) < loops.size())
            loops[static_cast<std::size_t>(e->LoopLabel)].push_back(e.get());
    return loops;
}

// OTHER_OUTLINE and PLACE_REGION names end at their first "_".
std::string CutName(TSectionType type, const std::string& name)
{
    // Other outlines and place regions keep only the text before the first "_", so "KEEP_1"
    // becomes "KEEP"; other section types keep the whole name.
    if (type != stOTHER_OUTLINE && type != stPLACE_REGION) return name;
    const std::size_t cut = name.find('_');
    return cut == std::string::npos ? name : name.substr(0, cut);
}

std::shared_ptr<TSection> NewSection(TSectionType type, const std::string& name, TUnitsType units, TLayerType layer,
                                     const std::string& partNumber, double thickness)
{
    auto s = TSection::CreateNew();
    s->SectType = type;
    s->GeometryName = name;
    s->Units = units;
    s->LayerType = layer;
    s->PartNumber = partNumber;
    s->Thickness = thickness;
    return s;
}

}  // namespace

int TIDFfile::AddSectionToList(const std::shared_ptr<TSection>& Section)
{
    SectionList.push_back(Section);
    // The index of the section just appended is returned, and callers use it to change that
    // section afterwards.
    return static_cast<int>(SectionList.size()) - 1;
}

void TIDFfile::OutlineObjectListToSection(TSection& Section, TBoardOutlineObjectList& OutlineList)
{
    const auto loops = LoopsOf(OutlineList);
    // Each loop's records carry its index, so loop numbers in the section match the list's loop
    // labels.
    for (std::size_t n = 0; n < loops.size(); ++n) SingleLoopListToSection(Section, loops[n], static_cast<int>(n));
}

void TIDFfile::AddTextToNotesSectionFromList(TSection& Section, const TBoardOutlineObjectList& List)
{
    // Any section other than NOTES is left unchanged.
    if (Section.SectType != stNOTES) return;
    for (const auto& e : List.Items()) {
        TDataRec r = Record(rtNOTE, e->xc, e->yc, 0);
        r.TextHeight = e->TextHeight;
        // The text length is the per-character width times the UTF-8 character count, so a width
        // of 1.5 and "ABCD" give 6.0.
        r.TextLength = e->WidthOrHeight * static_cast<double>(sys::Utf8Length(e->Comment));
        r.SetDesignator(e->Comment);
        Section.Add(r);
    }
}

int TIDFfile::CreateSectionFromOutlineList(TSectionType SectionType, const std::string& GeometryName, TUnitsType Units,
                                           TBoardOutlineObjectList& Outline, double Thickness, TLayerType Layer,
                                           const std::string& Comment)
{
    // The Comment argument becomes the section's part number.
    auto s = NewSection(SectionType, GeometryName, Units, Layer, Comment, Thickness);
    s->NumLoops = Outline.CountLoops();
    if (SectionType == stNOTES)
        AddTextToNotesSectionFromList(*s, Outline);
    else
        OutlineObjectListToSection(*s, Outline);
    return AddSectionToList(s);
}

int TIDFfile::AddGeometrySection(std::shared_ptr<TSection>& Section, TSectionType SectionType,
                                 const std::string& GeometryName, TUnitsType Units, TBoardOutlineObjectList& Outline,
                                 double Thickness, TLayerType Layer, const std::string& Comment)
{
    // The factor converts from Units to OutputUnits as the ratio of their IdfUnitFactor values,
    // and the thickness is scaled by it as well.
    const double factor = MathUtils::IdfUnitFactor(Units) / MathUtils::IdfUnitFactor(OutputUnits);
    // The data are scaled into the output unit, so the section records that unit.
    Section =
        NewSection(SectionType, CutName(SectionType, GeometryName), OutputUnits, Layer, Comment, Thickness * factor);
    // The caller's own list is passed to ApplyFactor before its records are made, not a copy of
    // it.
    Outline.ApplyFactor(factor);
    OutlineObjectListToSection(*Section, Outline);
    return AddSectionToList(Section);
}

int TIDFfile::AddOutlineSectionFromOutlineObjectList(const std::string& SectionName, TSectionType SectionType,
                                                     TLayerType LayerType, TBoardOutlineObjectList& List,
                                                     double Thickness, TUnitsType Units)
{
    // An empty list adds no section and gives -1, which callers test before using the index.
    if (List.Empty()) return -1;
    auto s = NewSection(SectionType, CutName(SectionType, SectionName), Units, LayerType, std::string(), Thickness);
    OutlineObjectListToSection(*s, List);
    return AddSectionToList(s);
}

int TIDFfile::AddMultipleOutlineSectionsFromOutlineObjectList(const std::string& SectionName, TSectionType SectionType,
                                                              TLayerType LayerType, TBoardOutlineObjectList& List,
                                                              double Thickness, TUnitsType Units)
{
    // Each non-empty loop becomes a section of its own with loop label 0. The result is the index
    // of the last section added, or -1 when every loop is empty.
    int result = -1;
    const std::string name = CutName(SectionType, SectionName);
    for (const auto& loop : LoopsOf(List)) {
        if (loop.empty()) continue;
        auto s = NewSection(SectionType, name, Units, LayerType, std::string(), Thickness);
        SingleLoopListToSection(*s, loop, 0);
        result = AddSectionToList(s);
    }
    return result;
}

int TIDFfile::AddHeader(const std::string& aGeometryName, TUnitsType aUnits)
{
    auto s = TSection::CreateNew();
    s->SectType = stHEADER;
    s->GeometryName = aGeometryName;
    s->Units = aUnits;
    return AddSectionToList(s);
}

void TIDFfile::CreateHeader(const std::string& IdfBoardName, TUnitsType Units)
{
    std::shared_ptr<TSection> s;
    // The header is made through AddSection, which fills s, not through AddHeader.
    AddSection(s, stHEADER, IdfBoardName, Units);
}

void TIDFfile::CreatePlacementSectionFromPartPlacementList(const TIdfPartPlacementObjectList& PlaceList,
                                                           TUnitsType Units)
{
    std::shared_ptr<TSection> s;
    // All placements go into one section named "Unknown", and each part becomes one placed record
    // at its X and Y.
    AddSection(s, stPLACEMENT, "Unknown", Units);
    for (const auto& part : PlaceList.Items()) {
        TDataRec r = Record(rtPLACEMENT, part->X, part->Y, 0);
        r.SetDesignator(part->Des);
        r.SetPackageName(sys::Utf8Left(part->PackageName, kPartTextWidth));
        r.SetPartNo(sys::Utf8Left(part->Comment, kPartTextWidth));
        r.Offset = part->IdfOffset;
        r.Rotation = part->Rotation;
        r.Side = part->Top ? ltTOP : ltBOTTOM;
        r.SetStatus(otPLACED);
        s->Add(r);
    }
}

void TIDFfile::CreateLibraryFileDataFromPartPlacementList(const TIdfPartPlacementObjectList& aPlaceList,
                                                          TUnitsType aUnits)
{
    std::set<std::string> handled;  // folded package names
    for (const auto& part : aPlaceList.Items()) {
        // Package names are compared upper-cased, so only the first part with a given name makes
        // library entries. A later part with that name is skipped even if it has bodies.
        if (!handled.insert(sys::AsciiUpperCase(part->PackageName)).second) continue;
        // A part with bodies is written from its bodies, and its component outline is used only
        // when it has none.
        if (!part->Bodies.empty())
            CreateLibEntriesForBodies(*part, aUnits);
        else if (!std::as_const(*part).OutlineList->Empty())
            CreateLibEntryFromCompOutline(*part, aUnits);
    }
}

void TIDFfile::CreateLibEntryFromCompOutline(TIdfPartPlacementObject& aObj, TUnitsType aUnits)
{
    if (!aObj.OutlineList) return;
    const int index = AddOutlineSectionFromOutlineObjectList(
        aObj.PackageName, aObj.IsElectrical ? stELECTRICAL : stMECHANICAL, TopOrBottomLayerFromBoolean(aObj.Top),
        *aObj.OutlineList, aObj.Height, aUnits);
    // The part's comment becomes the part number only when a section was actually added.
    if (index >= 0) SectionList[static_cast<std::size_t>(index)]->PartNumber = aObj.Comment;
}

int TIDFfile::BodyOutlineListToIdf(TIdfPartPlacementObject& aObj, TUnitsType aUnits, int aIndex)
{
    if (aIndex < 0 || aIndex >= static_cast<int>(aObj.Bodies.size())) return -1;
    const auto& body = aObj.Bodies[static_cast<std::size_t>(aIndex)];
    if (!body) return -1;
    if (!body->Empty()) {
        TOutlineObject& first = *body->GetRecord(0);
        // Only the first element is checked. A cylinder or sphere is rewritten as a circle in the
        // part's own body list, so the section gets circle records.
        if (first.Element == etCylinder || first.Element == etSphere) first.Element = etCircle;
    }
    return AddOutlineSectionFromOutlineObjectList(
        aObj.PackageName, stALTIUMBODYELEMENT, TopOrBottomLayerFromBoolean(aObj.Top), *body, body->BodyHeight, aUnits);
}

void TIDFfile::CreateLibEntriesForBodies(TIdfPartPlacementObject& aObj, TUnitsType aUnits)
{
    for (std::size_t i = 0; i < aObj.Bodies.size(); ++i) {
        // The body pointer is copied, so the body stays held while its section is built and
        // changed.
        const auto body = aObj.Bodies[i];
        if (!body) continue;
        // The kind is read before BodyOutlineListToIdf turns a leading cylinder or sphere into a
        // circle. Read afterwards, it would never give the shape text below.
        const int kind = body->Empty() ? -1 : body->GetRecord(0)->Element;
        const int index = BodyOutlineListToIdf(aObj, aUnits, static_cast<int>(i));
        if (index < 0) continue;
        TSection& s = *SectionList[static_cast<std::size_t>(index)];
        // The body's height, offset and colour are set on the new section after it is built.
        s.Thickness = body->BodyHeight;
        s.Offset = body->offset;
        s.BodyColour = body->Colour;
        if (kind == etCylinder) {
            // Shape text is IDF text: "." whatever the process-wide separator.
            const sys::TDecimalSeparatorGuard dot('.');
            // The shape text has the form "CylRx|CylRy|BodyBasePlaneId".
            s.CylOrSphereData =
                sys::FloatToStr(body->CylRx) + "|" + sys::FloatToStr(body->CylRy) + "|" + body->BodyBasePlaneId;
        } else if (kind == etSphere) {
            s.CylOrSphereData = "Sphere";
        }
    }
}

void TIDFfile::AssignFromIdfFile(const TIDFfile& IDFfile)
{
    // Taking over its own sections would append the list to itself, so a self-assignment returns
    // at once.
    if (&IDFfile == this) return;
    // The sections are shared: each is freed when its last holder lets it go.
    const auto other = IDFfile.SectionList;
    // Sections already held are kept and the other file's sections are appended after them, so
    // repeated calls add the same sections again.
    SectionList.insert(SectionList.end(), other.begin(), other.end());
    // The board file description is taken over along with the sections.
    BoardFile = IDFfile.BoardFile;
}

TPlatingStyle TIDFfile::PlatingStyleFromBoolean(bool aPlated) { return aPlated ? psPTH : psNPTH; }

TLayerType TIDFfile::TopOrBottomLayerFromBoolean(bool aTop) { return aTop ? ltTOP : ltBOTTOM; }
