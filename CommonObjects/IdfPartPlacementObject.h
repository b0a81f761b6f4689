#pragma once
// The components of a board as the import places them: one
// TIdfPartPlacementObject per placed component and the list that holds them in
// placement order. Components are held by std::shared_ptr; the list never frees
// a component behind another holder's back.

#include "PcbObjectList.h"
#include "StringList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What an update must do with a component.
enum TUpdateAction { uaNONE, uaMOVE, uaPLACE, uaDELETE, uaCHANGE };
// Result of the last comparison of two placement lists.
enum TCompareStatus { csNONE, csMOVEDINOTHERLIST, csMISSINGFROMTHISLIST, csMISSINGFROMOTHERLIST, csCHANGEDINOTHERLIST };
// Sort keys of a placement list.
enum TSortMethod { smNONE, smDESIGNATOR, smIDFPACKAGENAME, smIDFPARTNUMBER, smPARTNAME, smFOOTPRINT };

class TIdfPartPlacementObject;
using TIdfPartPlacementObjectPtr = std::shared_ptr<TIdfPartPlacementObject>;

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
    bool Top = true;
    std::string PartFolder;
    std::string PartName;  // part file name without folder and extension
    std::string PartExt;
    std::string PartConfig;
    std::string PdmKey;
    std::string AttributeName;
    std::string ActualPart;  // full path of the part file actually used
    bool AutoPart = false;
    bool IsElectrical = true;
    std::int32_t PlaceSectionIndex = 0;
    double IdfOffset = 0.0;
    TBoardOutlineObjectListPtr OutlineList;  // package outline
    TUpdateAction UpdateAction = uaNONE;
    TCompareStatus CompareStatus = csNONE;
    std::string Footprint;
    std::int32_t SubAssyIndex = 0;
    std::string SchParams;  // name=value pairs separated by "|"
    std::string StepFileName;
    double StepOriginOffsetX = 0.0, StepOriginOffsetY = 0.0;
    std::int32_t PartColour = 0;  // 0x00BBGGRR
    std::string UniqueId;
    std::string BomData;
    sys::TStringList DesListByComment;
    sys::TStringList DesListByFootprint;
    sys::TStringList DesListByParameter;
    bool IsOffset = false;
    double XOffset = 0.0, YOffset = 0.0, ZOffset = 0.0;
    double XRot = 0.0, YRot = 0.0, ZRot = 0.0;
    TOutlineListList Bodies;
    TBoardOutlineObjectListPtr SilkScreen;
    std::vector<TAssemblyDataEntry> AssemblyData;

    // A component at (aX, aY); a negative rotation is wrapped once by 360.
    // An allocation failure propagates to the caller.
    TIdfPartPlacementObject(const std::string& aDes, const std::string& aPackageName, const std::string& aComment,
                            double aX, double aY, double aRot, bool aTop);
    static TIdfPartPlacementObjectPtr Create(const std::string& aDes, const std::string& aPackageName,
                                             const std::string& aComment, double aX, double aY, double aRot,
                                             bool aTop);

    // The defaults that do not come from the arguments, and new owned lists.
    void InitObject();

    const std::string& UniquePackageName() const { return FUniquePackageName; }
    // "Top" or "Bottom".
    std::string TopAsString() const;
    // "Electrical" or "Mechanical".
    std::string IsElectricalAsString() const;

private:
    std::string FUniquePackageName;
};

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

private:
    std::vector<TIdfPartPlacementObjectPtr> FItems;
};
