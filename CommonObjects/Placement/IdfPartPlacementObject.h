#pragma once
// The components of a board as the import places them: one
// TIdfPartPlacementObject per placed component and the list that holds them in
// placement order. Components are held by std::shared_ptr; the list never frees
// a component behind another holder's back.
//
// Beyond what the import uses, the two classes offer copies, offsets, scaling
// and bodies (IdfPartPlacementObjectCopies.cpp), display texts, tree entries
// and schematic parameters (...Display.cpp), lookups, part-file checks and
// clean-ups (...Lookups.cpp), sorting, sub-assemblies and unique package names
// (...Sorting.cpp), and placement comparison with difference reports
// (...Compare.cpp).

#include "ControlSinks.h"
#include "PcbObjectList.h"
#include "StringList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What an update must do with a component.
enum TUpdateAction { uaNONE, uaMOVE, uaPLACE, uaDELETE, uaCHANGE };
// Result of the last comparison of two placement lists.
enum TCompareStatus { csNONE, csMOVEDINOTHERLIST, csMISSINGFROMTHISLIST, csMISSINGFROMOTHERLIST, csCHANGEDINOTHERLIST };
// Sort keys of a placement list.
enum TSortMethod { smNONE, smDESIGNATOR, smIDFPACKAGENAME, smIDFPARTNUMBER, smPARTNAME, smFOOTPRINT };

class TIdfPartPlacementObject;
using TIdfPartPlacementObjectPtr = std::shared_ptr<TIdfPartPlacementObject>;

// An element list a component owns, made when it is first written to. Until
// then it reads as its blank (an empty list with the owner's name for it), so
// a component that never gets an outline or silk-screen costs no list of its
// own. Access is deep-const: through a const component the list is read and
// never made; a non-const access makes it. It is never null, and each owner's
// list is its own.
class TOwnedOutlineList {
public:
    explicit TOwnedOutlineList(const TBoardOutlineObjectList& aBlank) : fBlank(&aBlank) {}
    TOwnedOutlineList(const TOwnedOutlineList&) = delete;
    TOwnedOutlineList& operator=(const TOwnedOutlineList&) = delete;

    TBoardOutlineObjectList& operator*() { return Made(); }
    const TBoardOutlineObjectList& operator*() const { return fList ? *fList : *fBlank; }
    TBoardOutlineObjectList* operator->() { return &Made(); }
    const TBoardOutlineObjectList* operator->() const { return &**this; }
    // The list as a shared reference (made if it was not).
    const TBoardOutlineObjectListPtr& Shared()
    {
        Made();
        return fList;
    }
    explicit operator bool() const { return true; }
    // True once the list is made; a blank list reads as empty with default properties.
    bool IsMade() const { return fList != nullptr; }
    // Back to a new blank list; whoever shares the old one keeps it.
    void Reset() { fList.reset(); }

    friend bool operator==(const TOwnedOutlineList&, std::nullptr_t) { return false; }
    // The same list: the same owner's, or one both share.
    friend bool operator==(const TOwnedOutlineList& a, const TOwnedOutlineList& b)
    {
        return &a == &b || (a.fList && a.fList == b.fList);
    }

private:
    TBoardOutlineObjectList& Made();

    const TBoardOutlineObjectList* fBlank;
    TBoardOutlineObjectListPtr fList;
};

// A value a component rarely has, held out of line and made when it is first
// written to; until then it reads as the type's empty value, so components
// without one carry a pointer only. Access is deep-const as for
// TOwnedOutlineList; a copy copies the value.
template <class T>
class TMadeOnWrite {
public:
    TMadeOnWrite() = default;
    TMadeOnWrite(const TMadeOnWrite& other) : fValue(other.fValue ? std::make_unique<T>(*other.fValue) : nullptr) {}
    TMadeOnWrite& operator=(const TMadeOnWrite& other)
    {
        if (this != &other) fValue = other.fValue ? std::make_unique<T>(*other.fValue) : nullptr;
        return *this;
    }

    T& operator*()
    {
        if (!fValue) fValue = std::make_unique<T>();
        return *fValue;
    }
    const T& operator*() const { return fValue ? *fValue : Blank(); }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }
    // Back to the empty value, held by no storage.
    void Reset() { fValue.reset(); }
    bool IsMade() const { return fValue != nullptr; }

private:
    static const T& Blank()
    {
        static const T blank{};
        return blank;
    }

    std::unique_ptr<T> fValue;
};

// One line of the assembly drawing: a caption and its shape.
struct TAssemblyDataEntry {
    std::string Caption;
    TBoardOutlineObjectListPtr Shape;
};

// One placed component.
class TIdfPartPlacementObject {
public:
    std::string Des;          // reference designator
    std::string PackageName;  // IDF package (geometry) name
    std::string Comment;      // IDF part number
    double X = 0.0, Y = 0.0;
    double Z = 0.0;
    double Rotation = 0.0;  // degrees
    double Height = 0.0;
    // The flags and small numbers sit together, so that the entry has no padding.
    bool Top = true;
    bool AutoPart = false;
    bool IsElectrical = true;
    bool IsOffset = false;
    std::int32_t PlaceSectionIndex = 0;
    TUpdateAction UpdateAction = uaNONE;
    TCompareStatus CompareStatus = csNONE;
    std::int32_t SubAssyIndex = 0;
    std::int32_t PartColour = 0;  // 0x00BBGGRR
    std::string PartFolder;
    std::string PartName;  // part file name without folder and extension
    std::string PartExt;
    std::string PartConfig;
    TMadeOnWrite<std::string> PdmKey;
    std::string AttributeName;
    std::string ActualPart;  // full path of the part file actually used
    double IdfOffset = 0.0;
    TOwnedOutlineList OutlineList;  // package outline
    std::string Footprint;
    TMadeOnWrite<std::string> SchParams;  // name=value pairs separated by "|"
    TMadeOnWrite<std::string> StepFileName;
    double StepOriginOffsetX = 0.0, StepOriginOffsetY = 0.0;
    TMadeOnWrite<std::string> UniqueId;
    TMadeOnWrite<std::string> BomData;
    // Designators grouped with this entry (made when first filled).
    TMadeOnWrite<sys::TStringList> DesListByComment;
    TMadeOnWrite<sys::TStringList> DesListByFootprint;
    TMadeOnWrite<sys::TStringList> DesListByParameter;
    double XOffset = 0.0, YOffset = 0.0, ZOffset = 0.0;
    double XRot = 0.0, YRot = 0.0, ZRot = 0.0;
    TOutlineListList Bodies;
    TOwnedOutlineList SilkScreen;  // named "SilkScreen"
    std::vector<TAssemblyDataEntry> AssemblyData;

    // A component at (aX, aY); a negative rotation is wrapped once by 360.
    // An allocation failure propagates to the caller.
    TIdfPartPlacementObject(std::string_view aDes, std::string_view aPackageName, std::string_view aComment, double aX,
                            double aY, double aRot, bool aTop);
    static TIdfPartPlacementObjectPtr Create(std::string_view aDes, std::string_view aPackageName,
                                             std::string_view aComment, double aX, double aY, double aRot, bool aTop);

    // The defaults that do not come from the arguments, and new owned lists.
    void InitObject();

    const std::string& UniquePackageName() const { return *FUniquePackageName; }
    void SetUniquePackageName(const std::string& value) { *FUniquePackageName = value; }
    // "Top" or "Bottom".
    std::string TopAsString() const;
    // True exactly for "Top" (a to z without regard to case).
    void SetTopAsString(const std::string& value);
    // "Electrical" or "Mechanical".
    std::string IsElectricalAsString() const;
    // True exactly for "Electrical" (a to z without regard to case).
    void SetIsElectricalAsString(const std::string& value);

    // --- copies ---
    // Every field at its zero value (IsElectrical False, Footprint ""), new
    // empty owned lists.
    static TIdfPartPlacementObjectPtr CreateEmpty();
    // A copy of the identity, position and part fields with a copy of the
    // outline and of the designator lists; no bodies, silk-screen or assembly data.
    static TIdfPartPlacementObjectPtr CreateFromObject(const TIdfPartPlacementObject& aPartObject);
    // Takes the source's identity, position and part fields and a copy of its
    // outline; appends its designator lines, silk-screen and copies of its
    // bodies. The source may be this component.
    void UpdateFromObject(const TIdfPartPlacementObject& PlaceObject);
    void ExchangePackageNameAndPartNumber();

    // --- position and scale ---
    void OffsetToObject(double aXOffset, double aYOffset);
    void OffsetToObjectOutlines(double aXOffset, double aYOffset);
    void AddOffsetData(double aXo, double aYo, double aZo, double aXr, double aYr, double aZr);
    // X, Y, Z, Height, IdfOffset and the model offsets times the factor.
    void ApplyScaleFactor(double aScaleFactor);
    // Outline and silk-screen.
    void ApplyScaleFactorToOutline(double aScaleFactor);
    void ApplyScaleFactorToBodies(double aScaleFactor);

    // --- bodies ---
    // The rectangle around all bodies becomes an outline list (PackageName +
    // "_Default_Brect", height of the highest body); the bodies are dropped.
    void PopulateOutlineFromBodies();
    // Merges the bodies that can be built as one feature and orders each group into loops.
    void GroupBodies();

    // --- display ---
    // The header line of DisplayObject.
    std::string ShowFields() const;
    // One line of every field, " [n]" at the end when the outline holds n elements.
    std::string DisplayObject() const;
    void DisplayObjectInList(sys::TStringList& aList) const;
    void DisplayPartOutline(sys::TStringList& aList) const;
    void DisplayBodies(sys::TStringList& aList) const;
    void DisplayAssemblyData(sys::TStringList& aList) const;
    void DisplayObjectShapesToList(sys::TStringList& aList) const;
    // The shapes in a message box that offers to copy them to the clipboard.
    void ShowObjectShapes() const;

    // --- schematic parameters (SchParams: name=value items) ---
    // The first item named aParameterName has the value aParameterValue (a to
    // z without regard to case).
    bool CheckForParameter(const std::string& aParameterName, const std::string& aParameterValue) const;
    // The value of the first item named aParameterName; "" when there is none.
    std::string GetParamValue(const std::string& aParameterName) const;

    // --- tree entries (children of aNode) ---
    void AddPlacementTreeViewNodeEntry(sys::ITreeSink& aTreeView1, sys::ITreeSink::THandle aNode) const;
    void AddPartsTreeViewNodeEntry(sys::ITreeSink& aTreeView1, sys::ITreeSink::THandle aNode) const;

private:
    TMadeOnWrite<std::string> FUniquePackageName;
};

// One line of a list of packages: the package name and the entry it stands for.
struct TPackageEntry {
    std::string Name;
    TIdfPartPlacementObjectPtr Part;
};
using TPackageEntries = std::vector<TPackageEntry>;

// The placed components in placement order. Clearing the list or deleting an
// entry drops the list's reference only.
class TIdfPartPlacementObjectList {
public:
    double DefaultHeight = 0.0;
    sys::TStringList SubAssemblyNameList;
    std::int32_t PartsPerSubAssembly = 0;
    sys::TStringList SubAssemblyPartIndexList;
    sys::TStringList AutoPartLog;  // sorted, duplicates ignored

    TIdfPartPlacementObjectList();

    int Count() const { return static_cast<int>(FItems.size()); }
    // The entry at an index; raises sys::Exception ("List index out of bounds (n)") outside 0..Count-1.
    const TIdfPartPlacementObjectPtr& GetPartRecord(int index) const;
    const TIdfPartPlacementObjectPtr& Records(int index) const { return GetPartRecord(index); }
    const std::vector<TIdfPartPlacementObjectPtr>& Items() const { return FItems; }
    int Add(TIdfPartPlacementObjectPtr aPart);
    void Insert(int index, TIdfPartPlacementObjectPtr aPart);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    void Move(int from, int to);
    void Exchange(int a, int b);

    // Index of the first entry whose PackageName equals aPackageName without
    // regard to the case of a to z; -1 when there is none.
    int GetIndexOfPackageName(const std::string& aPackageName) const;
    // Marks every entry of that package as mechanical.
    void SetAsMechPart(const std::string& PackageName);

    // --- lookups: the first matching entry, or -1 ---
    int GetIndexOfDes(const std::string& Designator) const;  // exact
    // The rest compare the letters a to z without regard to case.
    int GetIndexOfFootprint(const std::string& aFootprint) const;
    int GetIndexOfPartName(const std::string& aPartName) const;
    int GetIndexOfComment(const std::string& aComment) const;
    int GetIndexOfUniqueId(const std::string& aUniqueId) const;
    int GetIndexOfActualPart(const std::string& aActualPartName) const;
    // Matches ActualPart without its extension.
    int GetIndexOfActualPartNoExt(const std::string& aActualPartNameNoExt) const;
    int GetIndexOfPartBySchParameterNameAndValue(const std::string& aParameterName,
                                                 const std::string& aParameterValue) const;
    // A field of the entry with the designator; an unknown designator raises
    // "List index out of bounds (-1)".
    std::string GetCommentForDes(const std::string& aDes) const;
    std::string GetPackageNameForDes(const std::string& Des) const;
    std::string GetConfigForDes(const std::string& Des) const;
    std::string GetFootprintForDes(const std::string& aDes) const;
    // The designator of the last entry with that part name (footprint); "" when none.
    std::string GetDesForPartName(const std::string& PartName) const;
    std::string GetDesForFootprint(const std::string& aFootprint) const;

    // --- tests of the list ---
    bool AttributeNameExists(const std::string& TestAttributeName) const;
    bool DesPrefixInUse(char Prefix) const;
    // Z of the first bottom-side entry; -1.0 when there is none.
    double GetZValForFirstBottomPart() const;

    // --- clean-ups ---
    void AssignAllAsAutoParts();
    // A package name that begins with the IDF comment character "#" begins with "_" instead; one log line each.
    void CheckPackagesNamesForCommentCharAndFix(sys::TStringList& Log);
    // Removes the entries whose part file does not exist (highest index first,
    // each logged); true when none is left.
    bool RemoveObjectsWithNoActualPart(sys::TStringList& RemovedLog);
    // Drops the list's references to every component.
    void FreeObjectsInList();

    // --- part-file checks ---
    // Searches the folder trees of DirList (always below them: SearchSubFolders has no effect).
    bool PartExistsCheck(int index, const sys::TStringList& DirList, const std::string& PartExt,
                         const std::string& AssyExt, bool UseXref, bool SearchSubFolders, std::string& ActualPartDir,
                         std::string& ActualExt) const;
    // Searches the folders of FolderList themselves; the part extension before the assembly one.
    bool PartExistsCheckAlt(int index, const sys::TStringList& FolderList, const std::string& PartExt,
                            const std::string& AssyExt, bool UseXref, std::string& ActualPartDir,
                            std::string& ActualExt) const;

    // --- sorting, sub-assemblies and unique package names ---
    // Exchange sort by the key of aSortMethod (CompareAlphaNumeric); smNONE and
    // smIDFPARTNUMBER leave the list as it is. Always true.
    bool SortListAlphaNumeric(TSortMethod aSortMethod);
    bool SortByDesignator() { return SortListAlphaNumeric(smDESIGNATOR); }
    bool SortByPackageName() { return SortListAlphaNumeric(smIDFPACKAGENAME); }
    bool SortByPartName() { return SortListAlphaNumeric(smPARTNAME); }
    bool SortByFootprint() { return SortListAlphaNumeric(smFOOTPRINT); }
    bool SortByIdfPartNumber() { return SortListAlphaNumeric(smIDFPARTNUMBER); }
    // By designator through the designator-list sort.
    bool SortBydesignatorComplex();
    void AssignObjectsToSubAssemblies();
    void GetPartsForSubAssy(int aSubAssyindex);
    // Every sub-assembly's name and part files in one message box.
    void TestPlaceBySubAssy();
    void AssignUniquePackageNames();

    // --- copies, offsets, scaling and bodies ---
    // A new entry made from Rec and updated from it; its index.
    int AddFromRecord(const TIdfPartPlacementObject& Rec);
    // AddFromRecord of every entry of List (which may be this list).
    void AddFromList(const TIdfPartPlacementObjectList& List);
    void ApplyFactor(double aFactor);
    void ApplyScaleFactorToOutlines(double aFactor);
    // Scales the bodies of the first entry of each package; a body list shared
    // by several entries is scaled once.
    void ApplyScaleFactorToPartBodies(double aFactor);
    void ApplyOffset(double aXOffset, double aYOffset);
    void ApplyOffsetToOutlines(double aXOffset, double aYOffset);
    void XformOutline(int index, double xo, double yo);
    void AddSilkScreenByPackageName(const std::string& aPackageName, TBoardOutlineObjectList& aList);
    void UpdateOtherPackageNamesWithHeight(int index);
    void UpdateOtherCommentsWithHeight(int index);
    void UpdateOtherPartsWithOriginAdjustment(int aIndex);
    void UpdateOtherEntriesWithOutlinesByPartName();
    void PopulateOutlinesFromBodies();
    void ExchangePackageNameAndPartNumbers();

    // --- display ---
    void ShowList(bool Detail, sys::TStringList& List) const;
    void DisplayList() const;
    void ListToMemo(sys::ILineSink& aMemo) const;
    // The first entry of each package not yet in List, with its package name.
    void GetPlaceListOfParts(TPackageEntries& List) const;
    void ShowAllOutlinesToList(sys::TStringList& List) const;
    void ShowAllOutlines() const;
    void PopulateDesListsByComment();
    void PopulateDesListsByFootprint();
    // "Placement" and "Parts" below aNode; reorders the list by footprint.
    void PopulateTreeView(sys::ITreeSink& aTreeView1, sys::ITreeSink::THandle aNode);

    // --- placement comparison and difference reports ---
    bool CompareObjects(int index, const TIdfPartPlacementObject& PlacementObject, double Tolerance);
    bool CompareDesAndPackageName(int index, const TIdfPartPlacementObject& PlacementObject) const;
    bool CompareDesAndFootprint(int index, const TIdfPartPlacementObject& PlacementObject) const;
    // Entry index takes the placement, part fields and a copy of the outline of
    // PlacementObject (which may be that entry); Des and PackageName stay.
    void UpdateFromObject(int index, const TIdfPartPlacementObject& PlacementObject);
    void ComparePlacementLists(TIdfPartPlacementObjectList& OtherList, double Tolerance);
    bool ComparePlacementListsForAltium(TIdfPartPlacementObjectList& aAssemblyList, double aTolerance,
                                        bool aUpdatePcbFromAssembly, bool aHaveSelectedComponents);
    void SetTopPartsToMove();
    void SetBottomPartsToMove();
    void ReportAssemblyIdfCompareResult(sys::TStringList& List) const;
    void ReportIdfAssemblyCompareResult(sys::TStringList& List) const;
    void ReportDifferences(sys::TStringList& ReportList) const;
    void GetDifferenceReport(TIdfPartPlacementObjectList& OtherList, double Tolerance, sys::TStringList& ReportList);

private:
    std::vector<TIdfPartPlacementObjectPtr> FItems;
};
