// TBoardOutlineObjectList: loop labels and property copying, text dumps,
// transforms of single lists and of lists of lists, measures, a loop builder
// that keeps open chains, IDF point lines and clipboard pictures.

#include "PcbObjectList.h"

#include "Colours.h"
#include "NumText.h"
#include "Services.h"
#include "StringList.h"
#include "SysUtils.h"
#include "WinUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

void TBoardOutlineObjectList::SetLoopLabelsToZero()
{
    // NumLoops becomes 1 because every element now carries the same loop label.
    for (const auto& e : FItems) e->SetLoopLabelToZero();
    NumLoops = 1;
}

void TBoardOutlineObjectList::CopyPropertiesToList(TBoardOutlineObjectList& aList) const
{
    // AddListProperties is applied to a temporary that holds aList's elements. aList is then
    // cleared and refilled from it, so it keeps its elements and ends with properties taken from
    // this list.
    TBoardOutlineObjectList temp;
    temp.AddFromList(aList);
    temp.AddListProperties(*this);
    aList.Clear();
    aList.AddFromList(temp);
}

// ---------------------------------------------------------------- dumps

void TBoardOutlineObjectList::ShowOutlineObjectsToList(sys::TStringList& List) const
{
    List.Add("Name : " + ListName);
    List.Add("Attribute : " + AttributeName + " | " + "Height : " + sys::FloatToStr(BodyHeight) + " | " +
             "Offset : " + sys::FloatToStr(offset) + " | " + "Loops : " + std::to_string(NumLoops) + " | " +
             "Colour : " + sys::ColorToString(Colour) + " | " + "Layer : " + GetLayerStr() + " | " +
             "Layer Name : " + LayerName + " | " + "Reverse Dir : " + BoolText(ReverseExtrudeDir));
    // Each element line starts with its zero-based index, followed directly by the element's info
    // text.
    for (int i = 0; i < Count(); ++i) List.Add(std::to_string(i) + FItems[static_cast<std::size_t>(i)]->GetInfo());
    // An empty list stops after the header, before the length measures that need elements.
    if (Empty()) return;
    double length = 0.0;
    int index = 0;
    // GetMinLengthLine gives the length of the shortest element and its index.
    GetMinLengthLine(length, index);
    List.Add("Min Length : " + sys::FormatFloat("0.000000000", length) + " | " + " Index : " + std::to_string(index));
    List.Add("Average Length : " + sys::FormatFloat("0.000000000", GetAverageLength()));
}

void TBoardOutlineObjectList::FormattedOutputToList(sys::TStringList& List) const
{
    List.Add("Name=" + ListName);
    // Unlike the display dump, this uses key=value pairs with no spaces, adds the net name and
    // comment, and writes no length measures.
    List.Add("Attribute=" + AttributeName + "|" + "Height=" + sys::FloatToStr(BodyHeight) + "|" +
             "Offset=" + sys::FloatToStr(offset) + "|" + "Loops=" + std::to_string(NumLoops) + "|" +
             "Colour=" + sys::ColorToString(Colour) + "|" + "Layer=" + GetLayerStr() + "|" + "Layer Name=" + LayerName +
             "|" + "Net Name=" + ListNetName + "|" + "Comment=" + ListComment + "|" +
             "ReversDir=" + BoolText(ReverseExtrudeDir));
    for (int i = 0; i < Count(); ++i)
        List.Add(std::to_string(i) + FItems[static_cast<std::size_t>(i)]->FormattedOutput());
}

void TBoardOutlineObjectList::ShowOutlineObjects() const
{
    sys::TStringList list;
    ShowOutlineObjectsToList(list);
    WinUtils::DisplayStringListInMessageBoxWithClipboardOption(list);
}

void TBoardOutlineObjectList::ShowLists(const TOutlineListList& aLists) const
{
    // With no lists given, this list itself is shown, or an information box naming it when it is
    // empty.
    if (aLists.empty()) {
        if (Empty()) {
            sys::MessageDlg("No Objects in List for : " + ListName, sys::TMsgDlgType::mtInformation,
                            sys::TMsgDlgButtons::OK);
            return;
        }
        ShowOutlineObjects();
        return;
    }
    sys::TStringList list;
    for (std::size_t i = 0; i < aLists.size(); ++i) {
        // A null entry adds a marker line with its index in place of a dump.
        if (!aLists[i]) {
            list.Add("Exception for index : " + std::to_string(i));
            continue;
        }
        aLists[i]->ShowOutlineObjectsToList(list);
    }
    // The box appears only when at least one line was collected.
    if (!list.Empty()) WinUtils::DisplayStringListInMessageBoxWithClipboardOption(list);
}

// ---------------------------------------------------------------- single lists

void TBoardOutlineObjectList::ReverseArcs()
{
    // Only arcs change, by inverting their direction flag.
    for (const auto& e : FItems)
        if (e->Element == etArc) e->IsCW = !e->IsCW;
}

void TBoardOutlineObjectList::ReverseDirection()
{
    // Swaps the start and end angles of every element, arcs or not; the end points and the IsCW
    // flag stay as they are.
    for (const auto& e : FItems) std::swap(e->StartAngle, e->EndAngle);
}

void TBoardOutlineObjectList::MakeAllAnglesPositive()
{
    for (const auto& e : FItems) e->MakeAnglesPositive();
}

void TBoardOutlineObjectList::ApplyFactorExtended(double aFactor)
{
    for (const auto& e : FItems) e->ScaleObjectExtended(aFactor);
    // A product that is not finite leaves the value as it was.
    for (double* value : {&offset, &BodyHeight}) {
        const double scaled = *value * aFactor;
        if (std::isfinite(scaled)) *value = scaled;
    }
}

void TBoardOutlineObjectList::ApplyPrecision(const std::string& aFormat)
{
    for (const auto& e : FItems) e->ApplyPrecisionToObject(aFormat);
    for (double* value : {&offset, &BodyHeight}) {
        double read = 0.0;
        // offset and BodyHeight are rounded by formatting them with aFormat and reading the text
        // back; text that does not parse leaves the value unchanged.
        if (sys::TryStrToFloat(sys::FormatFloat(aFormat, *value), read)) *value = read;
    }
}

void TBoardOutlineObjectList::ApplyRounding()
{
    for (const auto& e : FItems) e->ApplyRoundingToObject();
    offset = std::nearbyint(offset);  // halves to the even neighbour
    BodyHeight = std::nearbyint(BodyHeight);
}

void TBoardOutlineObjectList::SetAltiumBodyCylinderOrigin()
{
    // Only the first element moves, by half its WidthOrHeight: along y when CylRx is within 0.1 of
    // 90 or 270 degrees, otherwise along x when CylRy is. For example, a WidthOrHeight of 4 raises
    // yc by 2.
    if (FItems.empty()) return;
    TOutlineObject& e = *FItems[0];
    const auto upright = [](double angle) {
        return MathUtils::SameWithin(angle, 90.0, 0.1) || MathUtils::SameWithin(angle, 270.0, 0.1);
    };
    if (upright(CylRx))
        e.yc += e.WidthOrHeight / 2.0;
    else if (upright(CylRy))
        e.xc += e.WidthOrHeight / 2.0;
}

int TBoardOutlineObjectList::MakeListForProtelAscii(TBoardOutlineObjectList& theList, double tolerance)
{
    // Both differences within the tolerance; a value that is not finite never matches.
    const auto same = [tolerance](double xa, double ya, double xb, double yb) {
        return std::fabs(xa - xb) <= tolerance && std::fabs(ya - yb) <= tolerance;
    };
    // Counts the loops that get back to their start point; this count is the return value.
    int closed = 0;
    TOutlineListList loops;
    while (!theList.Empty()) {
        auto loop = Create();
        // Each loop starts from the first remaining element, and its end 1 is the point a later
        // element must reach to close the loop.
        TOutlineObjectPtr current = theList.Extract(0);
        loop->Add(current);
        const double startX = current->X1, startY = current->Y1;
        int i = 0;
        while (i < theList.Count()) {
            TOutlineObject& k = *theList[i];
            // An element that joins at end 1 is taken as it is; one that joins at end 2 is flipped
            // first so that it runs on from the current end.
            if (same(k.X1, k.Y1, current->X2, current->Y2)) {
            } else if (same(k.X2, k.Y2, current->X2, current->Y2)) {
                k.SwapPoints();
            } else {
                // The index advances only past elements that do not join, so a match is taken as
                // soon as it is found.
                ++i;
                continue;
            }
            current = theList.Extract(i);
            loop->Add(current);
            // Reaching the start point counts a closed loop and ends this loop. Otherwise the
            // search restarts at index 0, because the extraction shifted the remaining elements.
            if (same(current->X2, current->Y2, startX, startY)) {
                ++closed;
                break;
            }
            i = 0;
        }
        // Open loops are kept as well, and theList is drained completely by the time the outer
        // loop ends.
        loops.push_back(loop);
    }
    SortLoopLists(loops);
    return closed;
}

// ---------------------------------------------------------------- lists of lists

void TBoardOutlineObjectList::AddOffsetToListsInObjectList(double x, double y, const TOutlineListList& aList)
{
    for (const auto& l : aList)
        if (l) l->AddOffsetToList(x, y);
}

void TBoardOutlineObjectList::RotateListsInObjectList(double angle, double xo, double yo, const TOutlineListList& aList)
{
    for (const auto& l : aList)
        if (l) l->RotateAroundPoint(angle, xo, yo);
}

void TBoardOutlineObjectList::MirrorListsInObjectList(bool AroundX, bool AroundY, bool ReverseArcs,
                                                      const TOutlineListList& aList)
{
    for (const auto& l : aList)
        if (l) l->Mirror(AroundX, AroundY, ReverseArcs);
}

void TBoardOutlineObjectList::ReverseArcsInObjectLists(const TOutlineListList& aLists)
{
    for (const auto& l : aLists)
        if (l) l->ReverseArcs();
}

void TBoardOutlineObjectList::ApplyFactorToObjectLists(const TOutlineListList& aList, double aFactor)
{
    ScaleLists(aList, aFactor);
}

void TBoardOutlineObjectList::FreeObjectListObjects(const TOutlineListList& aList)
{
    for (const auto& l : aList)
        if (l) l->FreeListObjects();
}

int TBoardOutlineObjectList::AddListToObjectList(const TBoardOutlineObjectList& aList, TOutlineListList& TargetList)
{
    // Adds a copy of aList's elements and returns its index; for example, the result is 3 when
    // TargetList held 3 lists.
    auto copy = Create();
    copy->AddFromList(aList);
    TargetList.push_back(std::move(copy));
    return static_cast<int>(TargetList.size()) - 1;
}

void TBoardOutlineObjectList::AddListsToObjectListFromObjectList(const TOutlineListList& aList,
                                                                 TOutlineListList& TargetList)
{
    // A list appended to itself is copied as it was.
    const TOutlineListList source = aList;
    for (const auto& l : source)
        if (l) AddListToObjectList(*l, TargetList);
}

void TBoardOutlineObjectList::InsertListIntoObjectLists(const TBoardOutlineObjectList& aListToInsert,
                                                        TOutlineListList& TargetObjectList)
{
    AddListToObjectList(aListToInsert, TargetObjectList);
    // The new copy, appended last, is rotated to the front, and the earlier lists each move up by
    // one.
    std::rotate(TargetObjectList.begin(), TargetObjectList.end() - 1, TargetObjectList.end());
}

// ---------------------------------------------------------------- measures

void TBoardOutlineObjectList::GetCentroidLocal(double& xc, double& yc) const
{
    // Gives the centroid relative to the bottom-left corner of the bounding box; for example, a
    // centroid at (15, 8) in a box from (10, 5) gives (5, 3).
    GetCentroid(xc, yc);
    double xl = 0.0, yl = 0.0, xh = 0.0, yh = 0.0;
    GetBoundingRectangle(xl, yl, xh, yh);
    xc -= xl;
    yc -= yl;
}

void TBoardOutlineObjectList::GetOffsetFromCentroid(double x, double y, double& xo, double& yo) const
{
    double xc = 0.0, yc = 0.0;
    GetCentroid(xc, yc);
    // The sign differs from GetOffsetFromBottomLeft: here the result is the centroid minus the
    // point, there it is the point minus the corner.
    xo = xc - x;
    yo = yc - y;
}

void TBoardOutlineObjectList::GetOffsetFromBottomLeft(double x, double y, double& xo, double& yo) const
{
    double xl = 0.0, yl = 0.0, xh = 0.0, yh = 0.0;
    GetBoundingRectangle(xl, yl, xh, yh);
    xo = x - xl;
    yo = y - yl;
}

void TBoardOutlineObjectList::MakeBoundingRectangle()
{
    // An empty list stays empty rather than being given a rectangle.
    if (FItems.empty()) return;
    double xl = 0.0, yl = 0.0, xh = 0.0, yh = 0.0;
    GetBoundingRectangle(xl, yl, xh, yh);
    // The elements are replaced by a rectangle built from their own bounds, which were read before
    // the free.
    FreeListObjects();
    AddBoundingRectangle(xl, yl, xh, yh);
}

void TBoardOutlineObjectList::AddFromBoundingRectangle(const TBoardOutlineObjectList& aList)
{
    if (!aList.Empty()) {
        double xl = 0.0, yl = 0.0, xh = 0.0, yh = 0.0;
        aList.GetBoundingRectangle(xl, yl, xh, yh);
        AddBoundingRectangle(xl, yl, xh, yh);
    }
    // Properties are taken even from an empty list, but never from this list itself.
    if (&aList != this) AddListProperties(aList);
}

void TBoardOutlineObjectList::GetClosestEndPointsByIndex(int i1, int i2, bool& Ele1IsEnd2, bool& Ele2IsEnd2) const
{
    Ele1IsEnd2 = Ele2IsEnd2 = false;
    const TOutlineObject& a = *GetRecord(i1);
    const TOutlineObject& b = *GetRecord(i2);
    // The distances are in the order a1-b1, a1-b2, a2-b1, a2-b2.
    const double d[4] = {MathUtils::VectMag(a.X1, a.Y1, b.X1, b.Y1), MathUtils::VectMag(a.X1, a.Y1, b.X2, b.Y2),
                         MathUtils::VectMag(a.X2, a.Y2, b.X1, b.Y1), MathUtils::VectMag(a.X2, a.Y2, b.X2, b.Y2)};
    const double least = std::min(std::min(d[0], d[1]), std::min(d[2], d[3]));
    for (int k = 0; k < 4; ++k) {
        // The first distance within 0.01 of the least sets the flags from its index: k of 2 or
        // more means end 2 of element 1, and an odd k means end 2 of element 2. For example, the
        // least at d[1] gives false and true.
        if (!MathUtils::SameWithin(d[k], least, 0.01)) continue;
        Ele1IsEnd2 = k >= 2;
        Ele2IsEnd2 = k % 2 == 1;
        return;
    }
}

bool TBoardOutlineObjectList::GetIntersectionOfLinesByIndex(int i1, int i2, double& xi, double& yi) const
{
    const TOutlineObject& a = *GetRecord(i1);
    const TOutlineObject& b = *GetRecord(i2);
    double m1 = 0.0, c1 = 0.0, m2 = 0.0, c2 = 0.0;
    // CalcEquationOfLine returns false for a vertical line, which has no slope; m and c are used
    // only when it succeeds.
    const bool e1 = a.CalcEquationOfLine(m1, c1);
    const bool e2 = b.CalcEquationOfLine(m2, c2);
    double x = 0.0, y = 0.0;
    if (!e1 && !e2) return false;  // two vertical lines
    if (!e1 || !e2) {
        // A vertical line has no equation: its x gives the point on the other line.
        x = e1 ? b.X1 : a.X1;
        y = e1 ? m1 * x + c1 : m2 * x + c2;
    } else {
        // Equal slopes give no point. For example, y = 2x + 1 and y = -x + 4 meet at x = (4 - 1) /
        // (2 + 1) = 1, y = 3.
        if (m1 == m2) return false;
        x = (c2 - c1) / (m1 - m2);
        y = m1 * x + c1;
    }
    // A result that is not finite leaves xi and yi unchanged and returns false.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    xi = x;
    yi = y;
    return true;
}

// ---------------------------------------------------------------- IDF point lines

void TBoardOutlineObjectList::FormatForIDF(sys::TStringList& IdfList, double IDFFactor, const std::string& sep) const
{
    // Nothing is written for an empty list.
    if (FItems.empty()) return;
    // IDF text takes "." whatever the process-wide separator.
    const sys::TDecimalSeparatorGuard dot('.');
    const auto angleOf = [](const TOutlineObject& e) {
        // ArcAngle is given -1 for a clockwise arc and 1 otherwise; a circle's sweep is 360 and
        // any other element's is 0.
        if (e.Element == etArc) return MathUtils::ArcAngle({e.X1, e.Y1}, {e.xc, e.yc}, {e.X2, e.Y2}, e.IsCW ? -1 : 1);
        return e.Element == etCircle ? 360.0 : 0.0;
    };
    const auto write = [&](int label, double x, double y, double angle) {
        // Coordinates are divided by IDFFactor and written with five decimals; for example, x =
        // 2540 with IDFFactor 100 writes 25.40000.
        IdfList.Add(std::to_string(label) + sep + sys::FormatFloat("0.00000", x / IDFFactor) + sep +
                    sys::FormatFloat("0.00000", y / IDFFactor) + sep + sys::FormatFloat("0.00000", angle));
    };
    // A loop starts at end 1, a circle at its centre.
    const auto start = [&](const TOutlineObject& e) {
        if (e.Element == etCircle)
            write(e.LoopLabel, e.xc, e.yc, 0.0);
        else
            write(e.LoopLabel, e.X1, e.Y1, 0.0);
    };
    // A loop ends at its last end 2 with that element's sweep, a circle at
    // the point (xc + Rad, yc) with 360.
    const auto close = [&](const TOutlineObject& e) {
        if (e.Element == etCircle)
            write(e.LoopLabel, e.xc + e.Rad, e.yc, 360.0);
        else
            write(e.LoopLabel, e.X2, e.Y2, angleOf(e));
    };
    // Elements are walked in order, and a change of LoopLabel ends one loop and starts the next,
    // so the elements of a loop must be next to each other. For example, two lines A and B in loop
    // 0 write A's end 1 with 0, B's end 1 with A's sweep, and B's end 2 with B's sweep.
    std::int32_t current = FItems[0]->LoopLabel;
    start(*FItems[0]);
    for (std::size_t i = 1; i < FItems.size(); ++i) {
        const TOutlineObject& e = *FItems[i];
        const TOutlineObject& previous = *FItems[i - 1];
        if (e.LoopLabel == current) {
            // Within a loop, each element's end 1 is written with the previous element's sweep,
            // the sweep that arrives at that point.
            write(e.LoopLabel, e.X1, e.Y1, angleOf(previous));
            continue;
        }
        close(previous);
        start(e);
        current = e.LoopLabel;
    }
    close(*FItems.back());
}

void TBoardOutlineObjectList::FormatForIdfKeepout(sys::TStringList& IdfList, double IDFFactor,
                                                  const std::string& sep) const
{
    // Keep-out outlines use exactly the same point lines.
    FormatForIDF(IdfList, IDFFactor, sep);
}

// ---------------------------------------------------------------- moving and copying

bool TBoardOutlineObjectList::OrderIntoLoops(double aTol)
{
    // The ordering takes its elements from a separate list; what it cannot
    // chain stays in this list after the loops it made.
    TBoardOutlineObjectList work;
    work.ListName = ListName;
    // Moving the vector out leaves this list empty for MakeListWithTolerance to fill with loops,
    // and the clear makes the moved-from vector definitely empty.
    work.FItems = std::move(FItems);
    FItems.clear();
    const bool ok = MakeListWithTolerance(work, aTol, aTol);
    FItems.insert(FItems.end(), work.FItems.begin(), work.FItems.end());
    return ok;
}

bool TBoardOutlineObjectList::PopulateFromObjectLists(const TOutlineListList& aLists, double aTol)
{
    const TOutlineListList source = aLists;  // this list may be one of them
    // Copies are gathered before anything is inserted, so walking this list's own items is not
    // disturbed.
    std::vector<TOutlineObjectPtr> copies;
    for (const auto& l : source)
        if (l)
            for (const auto& e : l->Items()) copies.push_back(TOutlineObject::CreateFromRecord(*e));
    FItems.insert(FItems.end(), copies.begin(), copies.end());
    return OrderIntoLoops(aTol);
}

// ---------------------------------------------------------------- clipboard pictures

namespace {

// A drawing value rounded to a whole number (halves to even); raises for a
// value that is not finite or beyond the range of the drawing's integers.
long long Whole(double value, long long limit)
{
    const double r = std::nearbyint(value);
    if (!std::isfinite(r)) throw sys::Exception("Invalid floating point operation");
    // The limit bounds the magnitude on both sides; for example, Coordinate passes INT_MAX, so any
    // value past plus or minus INT_MAX raises instead of being cast.
    if (r < -static_cast<double>(limit) || r > static_cast<double>(limit))
        throw sys::Exception("Value out of range: " + sys::FloatToStr(value));
    return static_cast<long long>(r);
}

int Coordinate(double value) { return static_cast<int>(Whole(value, INT_MAX)); }

sys::TVectorPoint Point(double x, double y) { return {Coordinate(x), Coordinate(y)}; }

void ErrorBox(const std::string& text, const std::exception& e)
{
    sys::MessageDlg(text + e.what(), sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK);
}

}  // namespace

void TBoardOutlineObjectList::CopyToClipboard() const
{
    if (FItems.empty()) return;  // nothing to draw, no box to size the picture by
    TBoardOutlineObjectList copy;
    copy.AddFromList(*this);
    // The copy is scaled by 0.0001 before drawing, so one drawing unit is 10000 list units;
    // CopyToClipboardInputInThou first scales by 10000, so its input values come through as
    // drawing units.
    copy.ApplyFactor(0.0001);

    sys::TVectorPicture picture;
    try {
        double bxl = 0.0, byl = 0.0, bxh = 0.0, byh = 0.0;
        copy.GetBoundingRectangle(bxl, byl, bxh, byh);
        // A limit of 2^52 keeps the bounds inside the range where a double holds every whole
        // number exactly.
        constexpr long long kLimit = 1LL << 52;
        const long long xl = Whole(bxl, kLimit), yl = Whole(byl, kLimit);
        const long long dx = std::llabs(Whole(bxh, kLimit) - xl), dy = std::llabs(Whole(byh, kLimit) - yl);
        // The frame in hundredths of a millimetre, and the mapping: the drawing
        // y upwards with a margin of 10 units.
        const long long width = dx * 40 + 400, height = dy * 40 + 400;
        // Checks that the frame size and the window origin fit in int before the casts; for
        // example, a box of 100 by 50 units gives a frame of 4400 by 2400.
        if (width > INT_MAX || height > INT_MAX || xl - 10 < INT_MIN || yl + dy + 10 > INT_MAX)
            throw sys::Exception("The picture is too large: " + std::to_string(dx) + " x " + std::to_string(dy));
        picture.Width = static_cast<int>(width);
        picture.Height = static_cast<int>(height);
        picture.Creator = "Brennic";
        picture.Description = "Object List Data";
        picture.ViewportOrg = {0, 0};
        picture.ViewportExt = {static_cast<int>(dx), static_cast<int>(dy)};
        // The window origin is the top-left corner plus a 10-unit margin, and the negative y
        // extent flips y so that larger drawing y is drawn higher.
        picture.WindowOrg = {static_cast<int>(xl - 10), static_cast<int>(yl + dy + 10)};
        picture.WindowExt = {static_cast<int>(dx), -static_cast<int>(dy)};
        picture.PenWidth = 5;
        // The pen colour comes from this list's Colour, not from the scaled copy.
        picture.Colour = Colour;
    } catch (const std::exception& e) {
        ErrorBox("Exception in Create Metafile or Metafile Canvas : ", e);
        return;
    }

    try {
        for (const auto& item : copy.Items()) {
            const TOutlineObject& e = *item;
            // Only lines, arcs, circles, circular pads and holes are drawn; every other element
            // kind is skipped.
            switch (e.Element) {
            case etLine: picture.Polylines.push_back({Point(e.X1, e.Y1), Point(e.X2, e.Y2)}); break;
            case etArc: {
                // Arcs are drawn counter-clockwise: a clockwise one from end 2 to end 1.
                sys::TVectorArc arc;
                arc.Box = {Point(e.xc - e.Rad, e.yc - e.Rad), Point(e.xc + e.Rad, e.yc + e.Rad)};
                arc.Start = e.IsCW ? Point(e.X2, e.Y2) : Point(e.X1, e.Y1);
                arc.End = e.IsCW ? Point(e.X1, e.Y1) : Point(e.X2, e.Y2);
                picture.Arcs.push_back(arc);
                break;
            }
            case etCircle:
            case etCircularPad:
            case etHole:
                // Round items are drawn as discs inside their bounding square.
                picture.Discs.push_back({Point(e.xc - e.Rad, e.yc - e.Rad), Point(e.xc + e.Rad, e.yc + e.Rad)});
                break;
            default: break;
            }
        }
    } catch (const std::exception& e) {
        // What was drawn goes to the clipboard all the same.
        ErrorBox("Exception writing elements to clipboard : ", e);
    }

    try {
        // The picture is handed over once every element has been drawn, or once drawing stopped at
        // the first element that raised.
        sys::Services().Clipboard->SetPicture(picture);
    } catch (const std::exception& e) {
        ErrorBox("Exception in EMF transfer to clipboard : ", e);
    }
}

void TBoardOutlineObjectList::CopyToClipboardInputInThou() const
{
    TBoardOutlineObjectList copy;
    copy.AddFromList(*this);
    copy.ApplyFactor(10000.0);
    copy.CopyToClipboard();
}

void TBoardOutlineObjectList::CopyListsToClipboard(const TOutlineListList& aLists, bool aInThou)
{
    TBoardOutlineObjectList all;
    // The combined list has its own properties, so the picture colour comes from it and not from
    // any source list.
    for (const auto& l : aLists)
        if (l) all.AddDataFromList(*l);
    if (aInThou) all.ApplyFactor(10000.0);
    all.CopyToClipboard();
}

void TBoardOutlineObjectList::CopyObjectListToClipboardInputInThou(const TOutlineListList& aList)
{
    TBoardOutlineObjectList all;
    // A tolerance of 0 is passed to the ordering, and the copies are drawn whatever its result,
    // after being scaled by 10000 in CopyToClipboardInputInThou.
    all.PopulateFromObjectLists(aList, 0.0);
    all.CopyToClipboardInputInThou();
}
