#pragma once
// The 2D element model of a board drawing (TOutlineObject) and the element list
// (TBoardOutlineObjectList) that forms one outline, cut-out, keepout, feature,
// package outline, body or group of holes. Lengths of the elements of one list
// are in one unit; angles are in degrees.
//
// Ownership: elements and lists are held by std::shared_ptr. A list never owns
// its elements in the sense of freeing them behind another holder's back: it
// holds shared references, and FreeListObjects drops them.
//
// Themes and the files that hold them:
//   TOutlineObject
//     construction, copying, angles, reversal, scaling, hole filter   PcbObjectListElements.cpp
//     rotation, arcs, lines, precision, rectangles and pads           PcbObjectListElementGeometry.cpp
//     conversion into closed polygon outlines, stroking               PcbObjectListPolygons.cpp
//     descriptions, text sizing and placement                          PcbObjectListTexts.cpp
//   TBoardOutlineObjectList
//     typed access, copying, loop count, scaling, mirroring, freeing  PcbObjectList.cpp
//     loops: chaining, direction, the outer loop                      PcbObjectListLoops.cpp
//     adding elements and points, shapes, gap closing, loop labels    PcbObjectListBuilding.cpp
//     moves, rotations, bottom-side transforms, element edits         PcbObjectListTransforms.cpp
//     shape builders, bounding rectangle and centroid                 PcbObjectListShapes.cpp
//     queries, shape tests, line geometry by index                    PcbObjectListQueries.cpp
//     gap repair at joints, arc centres, arc runs                     PcbObjectListRepair.cpp
//     component bodies                                                PcbObjectListBodies.cpp
//     point lists, PADS pours, polygons of every element, parabolas   PcbObjectListPointLists.cpp
//     labels, dumps, lists of lists, measures, IDF point lines,
//     clipboard pictures                                              PcbObjectListOutput.cpp
//     arcs and circles recovered from chords                          PcbObjectListRecovery.cpp
//     chunks, groups, silk-screen, cut-outs, moving between lists     PcbObjectListMerging.cpp
//   the end-point grid of the chaining operations (internal)          PcbObjectListEndGrid.h

#include "MathUtils.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sys {
class TStringList;
class TRegistryStore;
}  // namespace sys

// Element kinds. The order matters: loop building treats etCircle..etOctagonalPad
// and etHole..etSphere as closed by themselves.
enum TElementType {
    etLine,
    etArc,
    etCircle,
    etRectangle,
    etSquare,
    etOval,
    etSlot,
    etCircularPad,
    etRectangularPad,
    etOctagonalPad,
    etText,
    etHole,
    etCylinder,
    etSphere,
    etRoundedRectangle,
    etChampheredRectangle
};

// IDF hole kind of a hole element (the element side; the IDF side is THoleType).
enum TIdfHoleType { htIdfNONE, htIdfPin, htIdfVia, htIdfMounting, htIdfTooling, htIdfOther };

// Kind of outline a list stands for.
enum TOutlineType {
    otBoardOutline,
    otBoardCutOut,
    otPlaceKeepout,
    otPlaceOutline,
    otRouteKeepout,
    otRouteOutline,
    otViaKeepout,
    otPlaceRegion,
    otBodyExtruded,
    otBodyCylinder,
    otBodySphere
};

// Colours are 32-bit values laid out 0x00BBGGRR.
using TColor = std::int32_t;

// True for the kinds that form a closed loop by themselves.
bool IsSelfClosedElement(TElementType aElement);

class TOutlineObject;
class TBoardOutlineObjectList;
using TOutlineObjectPtr = std::shared_ptr<TOutlineObject>;
using TBoardOutlineObjectListPtr = std::shared_ptr<TBoardOutlineObjectList>;
// A list of element lists.
using TOutlineListList = std::vector<TBoardOutlineObjectListPtr>;

// Tolerance of the hole-size filter: 1e-5 metre in the given output unit. The
// IDF conversion that builds the hole lists and the import dialog that counts
// the holes passing the filter both use it, so that they agree.
double HoleFilterTolerance(TUnitsType aOutputUnits);

// One 2D element: a line, arc, circle, hole, pad shape, text or body primitive.
class TOutlineObject {
public:
    TElementType Element = etLine;
    double X1 = 0.0, Y1 = 0.0;  // end 1 (start point)
    double X2 = 0.0, Y2 = 0.0;  // end 2 (end point)
    double xc = 0.0, yc = 0.0;  // centre of an arc, circle, hole or pad; position of a text
    double Rad = 0.0;
    double StartAngle = 0.0, EndAngle = 0.0;  // degrees; a text's rotation is in StartAngle
    std::int32_t LoopLabel = 0;
    bool IsCW = false;
    bool IsMountingHole = false, IsVia = false, IsKeepout = false;
    std::string KeepoutType, Comment, FontName, LayerName, NetName;  // Comment: a text's text
    TIdfHoleType IdfHoleType = htIdfOther;
    bool Plated = false;
    double WidthOrHeight = 0.0;
    double HoleSize = 0.0;
    double TextHeight = 0.0;
    bool IsTtFont = false, TextIsBold = false, TextIsItalic = false;
    double TextWidthFactor = 1.0, TextHeightFactor = 1.0;

    // Stores the values given and completes arcs (ends from the angles when all
    // four end coordinates are 0; radius and angles from centre and ends when
    // all three are 0) and circles (corners, angles 0 and 360).
    TOutlineObject(TElementType aElement, double aX1, double aY1, double aX2, double aY2, double aXC, double aYC,
                   double aRad, double aStartAngle, double aEndAngle, bool aIsCw);
    TOutlineObject(const TOutlineObject&) = default;
    TOutlineObject& operator=(const TOutlineObject&) = default;

    static TOutlineObjectPtr Create(TElementType aElement, double aX1, double aY1, double aX2, double aY2, double aXC,
                                    double aYC, double aRad, double aStartAngle, double aEndAngle, bool aIsCw);
    // A new element made by Create from aRec's kind and geometry, then AddProperties(aRec).
    static TOutlineObjectPtr CreateFromRecord(const TOutlineObject& aRec);

    // Copies every non-geometry field of aRec (the kind and geometry stay).
    void AddProperties(const TOutlineObject& aRec);
    // Copies the kind and geometry unchanged, then AddProperties(aRec): every field.
    void AsssignFromObject(const TOutlineObject& aRec);

    // -1 when IsCW, else 1.
    int SwArcDir() const { return IsCW ? -1 : 1; }

    // Exchanges the ends, inverts IsCW and recomputes both angles (any kind).
    void SwapPoints();
    // Exchanges the ends and inverts IsCW; recomputes the angles with aTol for an arc only.
    void ReversePointsWithTolerance(double aTol);
    void ReversePoints();

    static int GetQuadrant(double xp, double yp, double xc, double yc);
    static double GetAngleOnAxis(double xp, double yp, double xc, double yc, double tol);
    // Angle in degrees (0 up to 360) of (xp, yp) about (xc, yc); -1 for the centre itself.
    static double CalculateAngle(double xp, double yp, double xc, double yc, double tol);

    void CalculateArcAnglesUsingEndPointsWithTolerance(double aTol);
    void CalculateArcAnglesUsingEndPoints();
    void CalculateAltiumArcAnglesUsingEndPoints();
    void CalculateArcEndPointsUsingAngles();
    void CalculateCircleData();

    // Multiplies the lengths by aFactor. A result that is not finite shows a
    // message box and leaves that field and the ones after it unscaled; returns
    // false then.
    bool ScaleObject(double aFactor);
    void MirrorObject(bool AroundX, bool AroundY, bool ReverseArcs);
    // True when the hole passes the size filter (see the implementation).
    bool HoleFilterTest(bool aIsGreaterThan, double aHoleFilerDiameterValue, double aTolerance) const;

    // --- rotation and offset ---
    // (xi, yi) turned counter-clockwise about (xo, yo); relative to the pivot
    // unless offset.
    static void RotatePoint(double xi, double yi, double xo, double yo, double AngleInRadians, bool offset, double& x,
                            double& y);
    // Ends and centre turned about (axo, ayo); an arc recomputes its angles with aTol.
    void RotateObjectWithTolerance(double axo, double ayo, double aAngleInDegrees, double aTol);
    void RotateObject(double xo, double yo, double AngleInDegrees);
    void OffsetObject(double x, double y);

    // --- arcs ---
    void CalcRadius();
    void CalcaluateArcCenterPointFromEndPoints() {}
    void MakeAnglesPositive();
    void CorrectAltiumArcAngles();
    void SetArcDirection();

    // --- lines (on the two ends) ---
    void CalcCenterPointOfLine(double& xc, double& yc) const;
    // Length of a line; -1 for every other kind.
    double CalcLineLength() const;
    // dy / dx; 999999 (upwards) or -999999 for a vertical line.
    double CalcGradient() const;
    // False, c = 0, for a vertical line.
    bool CalcEquationOfLine(double& m, double& c) const;
    bool CalcEquationOfLineAtRightAngleThroughPoint(double px, double py, double& m, double& c) const;
    bool CalcEquationOfBisector(double& m, double& c) const;
    bool ZeroLengthCheck(double aTol) const;
    bool ZeroLengthArcCheck(double aTol) const;

    // --- precision, scaling and labels ---
    // As ScaleObject, in extended precision and without a message; a product
    // that is not finite leaves that field and the ones after it alone (false).
    bool ScaleObjectExtended(double aFactor);
    // The lengths written with a float format ("0.000") and read back.
    void ApplyPrecisionToObject(const std::string& aFormat);
    void ApplyRoundingToObject();
    void SetLoopLabelToZero() { LoopLabel = 0; }

    // --- rectangles and pads ---
    void GetRectangleVertices(double& X1, double& Y1, double& X2, double& Y2, double& x3, double& y3, double& x4,
                              double& y4) const;
    void ExpandPadsRectangularPadPad(double aGap);
    void ExpandPadsOvalPad(double aGap);
    void ExpandPadsCircularCopperPad(double aGap);
    void PadsLineToCircle(double x, double y);
    bool CoordsMatch(const TOutlineObject& aObj, double aTol) const;

    // --- polygon conversion: each appends result lists to List ---
    bool ElementToPolygon(double aTol, TOutlineListList& List);
    // Strokes an arc, circle or pad into lines of aSweepAngle degrees; the index
    // of the new list in List, or -1 (nothing added) for a sweep that is not
    // positive and finite.
    int ArcObjectToListInObjectList(double aTol, double aSweepAngle, TOutlineListList& List);
    bool LineToPolygonSimple(double aTol, TOutlineListList& List);
    bool ArcToPolygon(double aTol, TOutlineListList& List);
    bool CircleToPolygon(double aTol, TOutlineListList& List);
    bool OvalPadToPolygon(double aTol, TOutlineListList& List);
    bool CircularPadToPolygon(double aTol, TOutlineListList& List);
    bool RectangularPadToPolygon(double aTol, TOutlineListList& List);
    bool RoundedRectanglePadToPolygon(double aTol, TOutlineListList& List);
    bool ChampheredRectanglePadToPolygon(double aTol, TOutlineListList& List);

    // --- descriptions (numbers with the current decimal separator) ---
    // "Line", "Arc", ..., "UnKnown" for the rectangle kinds without a name.
    static std::string ElementName(TElementType aElement);
    std::string GetElementName() const { return ElementName(Element); }
    // "Pin", "Via", "Mtg", "Tooling", "Other"; empty for htIdfNONE.
    static std::string HoleTypeWord(TIdfHoleType aHoleType);
    // "Plated" or "Non-Plated".
    std::string PlatingWord() const;
    // "Cw" or "Counter_Cw".
    std::string DirectionWord() const;
    // Kind, ends, centre, radius, angles and texts in "0.000".
    std::string ShowAll() const;
    // The kind's geometry in "0.000000000" (angles in "0.00"), then layer and width.
    std::string InfoByElement() const;
    // " : " label " | " kind " > " InfoByElement, plating of a hole, direction of an arc, comment.
    std::string GetInfo() const;
    // Every field after "|", in "0.0000".
    std::string FormattedOutput() const;

    // --- text sizing and placement (TextHeight and results in metres) ---
    // TextHeightFactor and TextWidthFactor from the "FontData" value below
    // aRegKey (below "\Software\Brennic\"; the default store when aStore is
    // null); the default value is written when it is missing or empty.
    void SetTextScaleFactors(const std::string& aRegKey, std::shared_ptr<sys::TRegistryStore> aStore = nullptr);
    // TextWidthFactor from the fixed table of fonts.
    void SetTextWidthFactor();
    void SetAltiumTextHeightAndWidthFactors(double& HeightFactor, double& WidthFactor) const;
    // The text measured at one pixel per thou (FontUtils): the length of
    // Comment by the widest character, and the ascent. WidthFactor is not set.
    void GetSwTextSize(double& aTextHeight, double& aTextLength, double& WidthFactor) const;
    // Average character width times TextWidthFactor; ascent times TextHeightFactor.
    void GetAltiumTtTextSize(double& aTextHeight, double& aTextLength) const;
    // Average character width times 2.1; the whole cell height.
    void GetAltiumStrokeTextSize(double& aTextHeight, double& aTextLength) const;
    // Start and end of the text line, its height and flips (0 or 1).
    void GetSwTextParams(bool aTop, double& aX1, double& aY1, double& aX2, double& aY2, double& SwTextHeight,
                         int& VerticalFlip, int& HorizontalFlip) const;
    // As GetSwTextParams for the stroke or TrueType text of this system; a
    // StartAngle of 360 becomes 0.
    void GetSwPlatewrightTextParams(bool aTop, double& aX1, double& aY1, double& aX2, double& aY2, double& SwTextHeight,
                                    int& VerticalFlip, int& HorizontalFlip);
    // StartAngle snapped to a right angle for the side; JustifyLeft false at 180.
    void AdjustInventorTextBox(bool aTop, bool& JustifyLeft);

private:
    double TextCharacterCount() const;
    void TextLineEnds(double aAngle, double aLength, double& aX1, double& aY1, double& aX2, double& aY2) const;
};

// The properties of an element list: what the host needs to build a feature
// from it. A list takes another's properties whole (AddListProperties).
struct TOutlineListProperties {
    std::int32_t LineCount = 0;
    std::int32_t ArcCount = 0;
    std::int32_t NumLoops = 0;
    double offset = 0.0;
    double BodyHeight = 0.0;
    std::string ListName;
    std::string AttributeName;
    std::string MlBaseFeatureAttributeName;
    bool Top = true;
    bool ExtrudeSingleDir = true;
    bool ReverseExtrudeDir = false;
    TColor Colour = 0;
    double Opacity = 0.0;
    TOutlineType OutlineType = otBoardOutline;
    std::string LogStr;
    double CylRx = 0.0, CylRy = 0.0, CylRz = 0.0;
    std::string BodyBasePlaneId, FolderName, LayerName, ListNetName, ListComment;
    std::int32_t Priority = 0;
};

// One outline, feature, body or group of holes: an ordered list of elements
// with its properties.
class TBoardOutlineObjectList : public TOutlineListProperties {
public:
    TBoardOutlineObjectList() = default;
    static TBoardOutlineObjectListPtr Create() { return std::make_shared<TBoardOutlineObjectList>(); }

    // --- the list itself (shared references to elements) ---
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    // The element at an index; raises sys::Exception ("List index out of bounds (n)") outside 0..Count-1.
    const TOutlineObjectPtr& GetRecord(int index) const;
    const TOutlineObjectPtr& operator[](int index) const { return GetRecord(index); }
    const std::vector<TOutlineObjectPtr>& Items() const { return FItems; }
    int Add(TOutlineObjectPtr aRec);
    void Insert(int index, TOutlineObjectPtr aRec);
    void Delete(int index);
    // Takes the element out of the list and returns it.
    TOutlineObjectPtr Extract(int index);
    void Exchange(int a, int b);
    void Move(int from, int to);
    // Drops the list's references without touching the elements.
    void Clear() { FItems.clear(); }
    void ClearList();  // FreeListObjects
    // Drops the list's references to its elements (last to first).
    void FreeListObjects();

    // --- copying and properties ---
    // Appends a copy of aRec (TOutlineObject::CreateFromRecord); returns its index.
    int AddFromRecord(const TOutlineObject& aRec);
    void AddDataFromList(const TBoardOutlineObjectList& aList);
    void AddListProperties(const TBoardOutlineObjectList& List);
    void AddFromList(const TBoardOutlineObjectList& aList);
    // aList takes this list's properties; it then holds copies of its former
    // elements (not the elements themselves).
    void CopyPropertiesToList(TBoardOutlineObjectList& aList) const;
    // Copies of aList's elements at the front, in their order.
    void InsertList(const TBoardOutlineObjectList& aList);
    // Appends copies of the text elements to List.
    void AddTextToList(TBoardOutlineObjectList& List) const;
    void TextElementsToList(TBoardOutlineObjectList& List) const { AddTextToList(List); }

    // --- adding single elements (index of the new element, or -1) ---
    int AddLine(double X1, double Y1, double X2, double Y2);
    int AddPoint0(double x, double y);
    int AddArc(double X1, double Y1, double X2, double Y2, double xc, double yc, double Rad, double StartAngle,
               double EndAngle);
    int AddAltiumAsciiArc(double X1, double Y1, double X2, double Y2, double xc, double yc, double Rad,
                          double StartAngle, double EndAngle);
    int AddCircle(double xc, double yc, double Rad);
    int AddHole(double xc, double yc, double Rad, bool aPlated, TIdfHoleType aHoleType);
    int AddText(double x, double y, double aRotation, double aHeight, const std::string& aFontName,
                const std::string& aText, bool aIsTtFont, bool aIsBold, bool aIsItalic);

    // --- shape builders ---
    // Four lines of the rectangle (xl, yl)-(xh, yh), turned about its centre.
    void AddRectangleAsLines(double xl, double yl, double xh, double yh, double RotInDegrees);
    void AddRectangle(double length, double width) { AddRectangleAsLines(0.0, 0.0, length, width, 0.0); }
    void AddBoundingRectangle(double xl, double yl, double xh, double yh);
    void AddRoundedRectangle(double x, double y, double Xsize, double Ysize, double AngleInDegrees,
                             double CornerRadiusPercent, bool aTop);
    void AddOctagon(double x, double y, double Xsize, double Ysize, double AngleInDegrees);
    void AddPadsPadShape(double aX, double aY, double aWidth, double aLength, double aCornerRadius);
    void AddPadsOvalShape(double aX, double aY, double aWidth, double aLength);
    void AddPadsRoundThermalShape(double aXC, double aYC, int aSpokeOri, double aPadSize, double aOutsize,
                                  double aSpokeWidth, int aSpokeNum);
    void CreateOvalShape(double x, double y, double Xsize, double Ysize, double aRot, bool aTop);
    void AddAltiumOvalShape(double x, double y, double Xsize, double Ysize, double aRot, bool aTop);
    void AddOvalShape(double p1x, double p1y, double p2x, double p2y, double p3x, double p3y, double p4x, double p4y,
                      double p5x, double p5y, double p6x, double p6y, double aTol);
    // Appends the outline of every etSlot element of List to this list.
    void AddSlotsFromListAsShapes(const TBoardOutlineObjectList& List);
    // The elements replaced by one etRectangle of their box (nothing for an empty list).
    void MakeBoundingRectangle();
    // Appends an etRectangle of aList's box (none for an empty list) and takes aList's properties.
    void AddFromBoundingRectangle(const TBoardOutlineObjectList& aList);
    void OutlineFromLists(const TOutlineListList& aLists);
    void ConvertRectanglesToLines();

    // --- points ---
    static void RotatePoint(double xi, double yi, double xo, double yo, double angle, bool offset, double& x,
                            double& y);
    // (xi, yi) turned by -angle about (xo, yo) with its y negated.
    static void TransformPointFromBottom(double xi, double yi, double xo, double yo, double angle, bool offset,
                                         double& x, double& y);
    static int GetQuadrant(double xp, double yp, double xc, double yc);
    static double CalculateAngle(double xp, double yp, double xc, double yc, double tol);
    // |X1 - X2| <= tol and |Y1 - Y2| <= tol (tol 0 compares exactly).
    static bool PointsEqual(double X1, double Y1, double X2, double Y2, double tol);
    // dy / dx, each difference within 1e-6 of 0 taken as 0; 1e8 when dx is 0.
    static double GetGradient(double X1, double Y1, double X2, double Y2);

    // --- loops ---
    // Orders the elements of theList into closed loops in this list: the outer
    // loop first and counter-clockwise (label 0), then the inner loops clockwise
    // (labels 1, 2, ...). False, with the elements left as the chaining left
    // them, when a chain does not close or there is nothing to order.
    bool MakeListWithTolerance(TBoardOutlineObjectList& theList, double tolerance, double closetolerance);
    bool CreateLoops(TBoardOutlineObjectList& theList, double tolerance, double closetolerance,
                     TOutlineListList& Temp_List);
    bool MatchObjectAtEitherEndAndClose(TOutlineObject& NextRec, const TOutlineObject& Rec, double StartX,
                                        double StartY, double tolerance, double closetolerance, bool& LoopClosed) const;
    void SortLoopLists(TOutlineListList& Loops);
    static int GetOuterLoopIndex(const TOutlineListList& Loops);
    static bool IsLoopCW(const TBoardOutlineObjectList& iList, int LoopNumber);
    // The top-right element (null for an empty list).
    static TOutlineObjectPtr GetTopRightObject(const TBoardOutlineObjectList& List);
    // False, leaving xt and yt alone, for an empty list.
    static bool GetTopRightCoordsFromLoop(const TBoardOutlineObjectList& List, double& xt, double& yt);
    static void GetTopRightCoordsFromObject(const TOutlineObject& Rec, double& x, double& y);
    static void GetTopRightCoordOfArc(const TOutlineObject& Rec, double& x, double& y);
    // Signed area enclosed by the elements taken as one chained loop, arcs
    // counted by their sweep (positive: counter-clockwise).
    static double SignedLoopArea(const TBoardOutlineObjectList& iList);
    int CountLoops();
    void AssignLoopLabels(const TOutlineListList& Loops);
    // Every LoopLabel 0, NumLoops 1.
    void SetLoopLabelsToZero();
    int GetStartIndexOfLoop(int LoopNum) const;
    int GetLoopPointCount(int index) const;
    bool GetLoopByIndex(int index, TBoardOutlineObjectList& OutList) const;
    bool GetLoopZero(TBoardOutlineObjectList& OutList) const { return GetLoopByIndex(0, OutList); }
    bool IgnoreLoopZero(TBoardOutlineObjectList& OutList) const;
    void DeleteLoopByIndex(int index);
    void DeleteLoopZero();
    // Chains the elements of theList (moved out) into loops, open chains kept,
    // ordered into this list; the number of closed loops.
    int MakeListForProtelAscii(TBoardOutlineObjectList& theList, double tolerance);

    // --- shapes, gap closing and end-point repair ---
    void SortShapes(TOutlineListList& aShapes);
    static bool PointsTest(const TBoardOutlineObjectList& tmpList, int index, int idx, double tol);
    bool MatchObjectAtEitherEnd(TOutlineObject& NextRec, const TOutlineObject& StartRec, const TOutlineObject& Rec,
                                double tolerance, double closetolerance, bool& LoopClosed) const;
    // Splits copies of the elements into closed shapes appended to Lists (this
    // list is not changed); false at the first shape that does not close.
    bool CreateShapes(double aTolerance, double aCloseTolerance, TOutlineListList& Lists) const;
    void CloseGapsForShape();
    bool CloseGapsSimple(double aTolerance);
    // Closes the joints of aList taken as one shape; the number still open.
    static int CloseGapsInSingleShapeList(TBoardOutlineObjectList& aList, double aTolerance);
    int FixSingleShape(double aTol);
    bool CorrectEndPoints(double tolerance);
    bool ReCalculateEndPoints(double aTolerance);
    // Marks (IsVia) and counts the elements whose end 2 misses the next element's end 1.
    int CheckForGapsSimple(double aTol);
    bool JointArcsAtIntersectionPoint(int aIndex1, int aIndex2);
    bool CorrectArcCentrePoint(int index, double tol);
    void CorrectArcCentrePoints(double tol);
    bool ConsolidateArcsAndReCalcCenterPoints(double aTolerance);

    // --- transforms of the whole list or one element ---
    void ApplyFactor(double aFactor);
    // ScaleObjectExtended on every element, then offset and BodyHeight; a
    // product that is not finite leaves its value alone.
    void ApplyFactorExtended(double aFactor);
    // ApplyPrecisionToObject on every element, then offset and BodyHeight.
    void ApplyPrecision(const std::string& aFormat);
    void ApplyRounding();
    void Mirror(bool AroundX, bool AroundY, bool ReverseArcs);
    void MirrorAlt(int Xm, int Ym);
    void AddOffsetToList(double x, double y);
    void RotateAroundPointWithTolerance(double aAngleInDegress, double axo, double ayo, double aTol);
    void RotateAroundPoint(double AngleInDegress, double xo, double yo);
    void TransformFromBottom(double AngleInDegress, double xo, double yo);
    void TransformFromBottomForAltiumAscii(double AngleInDegress, double xo, double yo);
    void RotateRecord(int index, double xp, double yp, double rotangle);
    void TransformRecordFromBottom(int index, double xp, double yp, double AngleInRadians);
    // Inverts IsCW of every arc.
    void ReverseArcs();
    // Exchanges StartAngle and EndAngle of every element (ends and IsCW stay).
    void ReverseDirection();
    void ReverseDirectionOfSingleLoopList();
    void ReverseDirectionOfList();
    void MakeAllAnglesPositive();

    // --- element edits ---
    void CalcArcEndPoints(int index);
    void CalcArcAnglesFromEndPoints(int index);
    void CalcCircleData(int index);
    void ApplyWidth(double width);
    void UpdateArcEndPoints();
    void ExpandCirclesByWidth();
    void UpdateIdfDrilledHoleData();
    int FindZeroLengthLines(double MaxLength);
    int DeleteZeroLengthLines(double MaxLength);

    // --- queries ---
    bool ListHasSlots() const;
    bool HasSlots() const { return ListHasSlots(); }
    bool ContainsArcs() const;
    bool ContainsArcsOnly() const;
    bool ContainsLinesOnly() const;
    bool ContainsDrilledHolesOnly() const;
    void CountElements();
    void CountHoles();
    // Appends each element's LayerName unless List already holds it (List's own lookup).
    void GetLayerList(sys::TStringList& List) const;
    int CenterCoordExists(double NewXc, double NewYc) const;
    int GetIndexOfMatchingHoleCoords(const TOutlineObject& aObj, double aTol) const;
    // The greatest BodyHeight, from 0.
    static double HeightFromLists(const TOutlineListList& aLists);

    // --- measures ---
    // The box of the elements: lines and arcs by both ends (an arc's bulge is
    // not counted), circles, circular pads and holes by centre and radius,
    // texts by their position, other kinds by their smallest end 1 and largest
    // end 2. An empty list leaves the values alone.
    void GetBoundingRectangle(double& xl, double& yl, double& xh, double& yh) const;
    void GetCentroid(double& xc, double& yc) const;
    // The next three count an empty list's box corner as (0, 0).
    void GetCentroidLocal(double& xc, double& yc) const;
    void GetOffsetFromCentroid(double x, double y, double& xo, double& yo) const;
    void GetOffsetFromBottomLeft(double x, double y, double& xo, double& yo) const;
    // Lengths of lines and arc chords.
    void GetMinLengthLine(double& length, int& index) const;
    double GetAverageLength() const;

    // --- line geometry by index ---
    // GetGradient of a line; 1e8 for every other kind.
    double CalcGradientOfLine(int index) const;
    // Length of a line; 0 for every other kind.
    double CalcLengthOfLine(int index) const;
    // Intersection of the perpendicular bisectors of two elements' ends; false,
    // xi and yi unchanged, when they are parallel.
    bool GetIntersectionOfLineBiSectorsByIndex(int i1, int i2, double& xi, double& yi) const;
    bool CalcInterSectionLinesByIndex(int index1, int index2, double& x, double& y) const;
    double CalcAngleBetweenLinesByIndex(int index1, int index2) const;
    bool CalcInterSectionOfBiSectors(int index1, int index2, double& x, double& y) const;
    // Which ends of two elements are closest (the first of start-start,
    // start-end, end-start, end-end within 0.01 of the least).
    void GetClosestEndPointsByIndex(int i1, int i2, bool& Ele1IsEnd2, bool& Ele2IsEnd2) const;
    // Intersection of two lines (a vertical one by its x); false, xi and yi
    // unchanged, for parallel lines.
    bool GetIntersectionOfLinesByIndex(int i1, int i2, double& xi, double& yi) const;

    // --- shape tests ---
    bool IsRect(double tol, bool& DoSidesZeroAndTwo);
    // Four lines whose opposite sides have equal gradients (a vertical side
    // counts as one gradient, whichever way it runs).
    bool IsRectExt(double aTolerance);
    void CalcRectangleDetails(bool DoSidesZeroAndTwo, double& xc, double& yc, double& Length1, double& Length2,
                              double& angle);
    bool RectangleTest(double tol, double& xc, double& yc, double& Length1, double& Length2, double& angle);
    bool SquareTest(double tol, double& xc, double& yc, double& Size, double& angle);
    bool SlottedHoleTest(int tol, double& xc, double& yc, double& HoleSize, double& holelength, double& angle);
    bool RoundedRectangleTest(int tol, double& xc, double& yc, double& Xsize, double& Ysize, double& angle,
                              double& CornerRad);
    bool CircleTest() const;
    // Overwrites WidthOrHeight of every element with its length.
    bool IsCircleTestUsingLength(double aTolerance);
    bool IsCircleMadeFromLines(double aTolerance) const;
    bool IsOvalShapeTest(int& aLineIndex1, int& aLineIndex2, double aTol, int aElementCount) const;
    bool StartOfArcTest(int aIndex, double aArcCenterTol) const;

    // --- stroking, point lists and polygons ---
    void ArcObjectToLines(int aIndex, double aTol, double aSweepAngle, TBoardOutlineObjectList& List);
    void StrokeArcsWithSweepAngle(double aTol, double aSweepAngle);
    void StrokeArcs(double aTol) { StrokeArcsWithSweepAngle(aTol, 5.0); }
    static void StrokeObjectLists(const TOutlineListList& aLists, double aTol);
    // Point lists hold one point per element, in end 1.
    void SeEdgesToLines();
    bool PolygonPointsToNormalList(double aTol);
    // Always false.
    bool PadsPourPointsToNormalList();
    // ElementToPolygon of every element (its LayerName set to ListName); false
    // at the first that fails.
    bool ElementsToPolygons(double aTol, TOutlineListList& List);
    // The parabola element at aIndex (apex in the centre, focus in the two
    // angles) replaced by lines about aTol apart in x.
    void SwParabolaToLines(int aIndex, double aTol);

    // --- arcs and circles recovered from chords (lengths in the list's unit) ---
    // The list replaced by one circle about the crossing of the bisectors of
    // lines 0 and 1 through end 1 of line 0; false, the list unchanged, when
    // there is no such centre or no radius.
    bool LinesToCircle();
    // Every loop of arcs alone becomes one circle (labels kept); true when one did.
    bool ConvertMultiArcShapesToCircles();
    // One shape: a 12-gon becomes a circle, an oval of 14 (10 for traces)
    // elements two lines and two semicircles; else unchanged.
    bool LinesToArcs(double aTolerance, bool aTraces);
    // Does nothing.
    bool LinesToArcsForTraces(double aTolerance);
    // The oval whose straight sides are the two lines rebuilt from them (top
    // side only); false, unchanged, when it does not close.
    bool OvalShapeLinesToArcs(int aLineIndex1, int aLineIndex2, double aTolerance);
    // Runs of equal chords about one centre become arcs; whether the result
    // splits into closed shapes.
    bool InterpolatedLinesToArcs(double aTolerance);
    // LinesToArcs on every closed shape; false, unchanged, when the list does
    // not split into closed shapes.
    bool UnStrokeArcs(double aTol, bool aForTraces);
    // InterpolatedLinesToArcs on every list; true when every one succeeded.
    static bool UnStrokeArcsInLists(const TOutlineListList& List, double aTol);

    // --- component bodies (the first element tells the kind) ---
    // The sphere of element 0 becomes its upper half arc and the diameter; true
    // when the list held the sphere alone. False for an empty list.
    bool ConvertSphereToElements();
    void SetAltiumBodyCylinderBasePlaneId(double CompRotationInDegrees, bool Top);
    // Nothing for an empty list.
    void SetCylinderCenterHeightAndPlaneOffset(bool aOrientationIsFront, double& PlaneOffset);
    // Moves the centre of the first element by half its WidthOrHeight when the
    // cylinder lies along y or x; nothing for an empty list.
    void SetAltiumBodyCylinderOrigin();
    // Merges the bodies that can be built as one feature; Bodies receives the new lists.
    static void GroupBodies(TOutlineListList& Bodies);

    // --- splitting, grouping, merging and moving between lists ---
    // Chunks of NumPerList copies named ListName_1, _2, ... (one chunk below 1).
    void CreateMultipleLists(int NumPerList, TOutlineListList& Lists) const;
    // Groups of aShapesPerGroup closed shapes with this list's properties,
    // named and attributed with "_1", "_2", ...
    void GroupLists(double aTolerance, int aShapesPerGroup, TOutlineListList& Lists) const;
    // Lists of the holes of one type by plating and size text ("PlatedPin_0.4").
    void GroupHolesByTypeSizeAndPlating(TOutlineListList& aLists, TIdfHoleType aHoleType,
                                        const std::string& aHoleSizeFormat) const;
    // The closed shapes of a drawing whose chains may be open; an open chain
    // goes on into the next shape, the last open one is dropped.
    void CreateSilkScreenOutline(TOutlineListList& List, double tolerance) const;
    // The first shape with copies of the cut-outs of aLists ordered into its
    // loops; the cut-out lists are emptied. False, everything unchanged, when
    // the list does not split into shapes or the ordering fails.
    bool MoveCutOutsToBoardOrPanelOutline(const TOutlineListList& aLists, double aTol);
    // Every shape after the first (the outline) as one circle.
    bool ConvertShapesToDrilledHoleElements(double aTol);
    // Every shape after the first, ordered into loops.
    bool ConvertShapesToCutOutElements(double aTol);
    // Moves the elements of aList (the same objects) to the end of this list.
    void ExtractObjectsFromList(TBoardOutlineObjectList& aList);
    bool ExtractObjectsFromObjectLists(const TOutlineListList& aLists, double aTol);
    // Empties aList (its lists are not touched).
    static void ExtractObjectsFromObjectList(TOutlineListList& aList);
    // Copies of aList's elements appended and the whole ordered; false, and
    // nothing added, for an empty list.
    bool AppendFromList(const TBoardOutlineObjectList& aList, double aTol);
    // Appends copies of the elements of every list, then orders the list into loops.
    bool PopulateFromObjectLists(const TOutlineListList& aLists, double aTol);

    // --- lists of lists (null entries are passed over) ---
    static void AddOffsetToListsInObjectList(double x, double y, const TOutlineListList& aList);
    static void RotateListsInObjectList(double angle, double xo, double yo, const TOutlineListList& aList);
    static void MirrorListsInObjectList(bool AroundX, bool AroundY, bool ReverseArcs, const TOutlineListList& aList);
    static void ReverseArcsInObjectLists(const TOutlineListList& aLists);
    static void ApplyFactorToObjectLists(const TOutlineListList& aList, double aFactor);
    static void ScaleLists(const TOutlineListList& aLists, double aFactor);
    static void FreeObjectListObjects(const TOutlineListList& aList);
    // Appends a new list with copies of aList's elements and its properties;
    // its index.
    static int AddListToObjectList(const TBoardOutlineObjectList& aList, TOutlineListList& TargetList);
    static void AddListsToObjectListFromObjectList(const TOutlineListList& aList, TOutlineListList& TargetList);
    // As AddListToObjectList, at position 0.
    static void InsertListIntoObjectLists(const TBoardOutlineObjectList& aListToInsert,
                                          TOutlineListList& TargetObjectList);
    // Does nothing.
    static void MoveObjectListObjects(const TOutlineListList&, const TOutlineListList&) {}

    // --- names, dumps and IDF point lines ---
    // "Top" or "Bottom".
    std::string GetLayerStr() const { return Top ? "Top" : "Bottom"; }
    // "Top" or "Bottom", then ListName.
    std::string BuildSpecialPcbFeatureName() const;
    // Name, properties, one line per element (its index and GetInfo), and for
    // a non-empty list the shortest and the average length.
    void ShowOutlineObjectsToList(sys::TStringList& List) const;
    // Name, properties as "Key=value" fields, one line per element (FormattedOutput).
    void FormattedOutputToList(sys::TStringList& List) const;
    // The dump in a message box that offers to copy it to the clipboard (also
    // for an empty list).
    void ShowOutlineObjects() const;
    // The dumps of aLists in one box; with no lists this list's dump, or
    // "No Objects in List for : " and its name when it is empty.
    void ShowLists(const TOutlineListList& aLists) const;
    // ShowOutlineObjects of every list; "No Objects in List" for an empty one.
    static void ShowShapes(const TOutlineListList& aList);
    // IDF outline point lines: "label sep x sep y sep angle".
    void FormatForIDF(sys::TStringList& IdfList, double IDFFactor, const std::string& sep) const;
    void FormatForIdfKeepout(sys::TStringList& IdfList, double IDFFactor, const std::string& sep) const;

    // --- clipboard pictures (the clipboard service's SetPicture) ---
    // The drawing of the list, lengths times 0.0001; nothing for an empty list.
    void CopyToClipboard() const;
    void CopyToClipboardInputInThou() const;
    // The elements of every list in one drawing, in black.
    static void CopyListsToClipboard(const TOutlineListList& aLists, bool aInThou);
    static void CopyObjectListToClipboardInputInThou(const TOutlineListList& aList);

private:
    // MakeListWithTolerance of the list's elements through a separate working
    // list; what cannot be chained stays after the loops.
    bool OrderIntoLoops(double aTol);
    // After a chaining of theList that did not close: the chained elements go
    // to the front of this list, the ones not taken stay in theList.
    void TakeBackFailedChaining(TBoardOutlineObjectList& theList, const std::vector<TOutlineObjectPtr>& chained,
                                const std::vector<char>& taken);

    std::vector<TOutlineObjectPtr> FItems;
};
