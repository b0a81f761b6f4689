#pragma once
// The IDF enumerations, each with its name table, and the records of a
// section: a record's texts (TRecText), the block of its rarer fields
// (TRecExtras) and the record itself (TDataRec).

#include "IdfStrUtils.h"
#include "MathUtils.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// ---------------------------------------------------------------- enumerations
// Each value's keyword in a file is its name without the two-letter prefix.
// A text that names no value reads as -1, which no value equals. The values
// are held in one byte each. IdfEnumNames, beside each enumeration, gives its
// name table to the two generic helpers IdfKeyword and IdfEnumValue.

enum TSectionType : signed char {
    stNONE,
    stHEADER,
    stBOARD_OUTLINE,
    stPANEL_OUTLINE,
    stOTHER_OUTLINE,
    stROUTE_OUTLINE,
    stPLACE_OUTLINE,
    stROUTE_KEEPOUT,
    stVIA_KEEPOUT,
    stPLACE_KEEPOUT,
    stPLACE_REGION,
    stDRILLED_HOLES,
    stNOTES,
    stPLACEMENT,
    stELECTRICAL,
    stMECHANICAL,
    stALTIUMBODYELEMENT
};
inline constexpr std::array<std::string_view, 17> TSectionTypeNames = {
    "stNONE",          "stHEADER",        "stBOARD_OUTLINE", "stPANEL_OUTLINE", "stOTHER_OUTLINE",    "stROUTE_OUTLINE",
    "stPLACE_OUTLINE", "stROUTE_KEEPOUT", "stVIA_KEEPOUT",   "stPLACE_KEEPOUT", "stPLACE_REGION",     "stDRILLED_HOLES",
    "stNOTES",         "stPLACEMENT",     "stELECTRICAL",    "stMECHANICAL",    "stALTIUMBODYELEMENT"};
constexpr const auto& IdfEnumNames(TSectionType) { return TSectionTypeNames; }

enum TOwnerType : signed char { otNONE, otMCAD, otECAD, otUNOWNED, otPLACED, otUNPLACED };
inline constexpr std::array<std::string_view, 6> TOwnerTypeNames = {"otNONE",    "otMCAD",   "otECAD",
                                                                    "otUNOWNED", "otPLACED", "otUNPLACED"};
constexpr const auto& IdfEnumNames(TOwnerType) { return TOwnerTypeNames; }

enum TLayerType : signed char { ltNONE, ltTOP, ltBOTTOM, ltBOTH, ltINNER, ltALL };
inline constexpr std::array<std::string_view, 6> TLayerTypeNames = {"ltNONE", "ltTOP",   "ltBOTTOM",
                                                                    "ltBOTH", "ltINNER", "ltALL"};
constexpr const auto& IdfEnumNames(TLayerType) { return TLayerTypeNames; }

enum TPlatingStyle : signed char { psNONE, psPTH, psNPTH };
inline constexpr std::array<std::string_view, 3> TPlatingStyleNames = {"psNONE", "psPTH", "psNPTH"};
constexpr const auto& IdfEnumNames(TPlatingStyle) { return TPlatingStyleNames; }

enum THoleType : signed char { htNONE, htPIN, htVIA, htMTG, htTOOL, htOTHER };
inline constexpr std::array<std::string_view, 6> THoleTypeNames = {"htNONE", "htPIN",  "htVIA",
                                                                   "htMTG",  "htTOOL", "htOTHER"};
constexpr const auto& IdfEnumNames(THoleType) { return THoleTypeNames; }

// apDESIGNATOR stands for any component designator.
enum TAssocPart : signed char { apNONE, apBOARD, apNOREFDES, apPANEL, apDESIGNATOR };
inline constexpr std::array<std::string_view, 5> TAssocPartNames = {"apNONE", "apBOARD", "apNOREFDES", "apPANEL",
                                                                    "apDESIGNATOR"};
constexpr const auto& IdfEnumNames(TAssocPart) { return TAssocPartNames; }

enum TRecordType : signed char { rtNONE, rtLINE, rtARC, rtCIRCLE, rtDRILLED_HOLE, rtPLACEMENT, rtNOTE };
inline constexpr std::array<std::string_view, 7> TRecordTypeNames = {
    "rtNONE", "rtLINE", "rtARC", "rtCIRCLE", "rtDRILLED_HOLE", "rtPLACEMENT", "rtNOTE"};
constexpr const auto& IdfEnumNames(TRecordType) { return TRecordTypeNames; }

enum TUpdatePlacementAction : signed char { upNONE, upMOVE, upDELETE, upPLACE };
inline constexpr std::array<std::string_view, 4> TUpdatePlacementActionNames = {"upNONE", "upMOVE", "upDELETE",
                                                                                "upPLACE"};
constexpr const auto& IdfEnumNames(TUpdatePlacementAction) { return TUpdatePlacementActionNames; }

enum TFileType : signed char { ftNONE, ftBOARD_FILE, ftPANEL_FILE, ftLIBRARY_FILE };
inline constexpr std::array<std::string_view, 4> TFileTypeNames = {"ftNONE", "ftBOARD_FILE", "ftPANEL_FILE",
                                                                   "ftLIBRARY_FILE"};
constexpr const auto& IdfEnumNames(TFileType) { return TFileTypeNames; }

constexpr const auto& IdfEnumNames(TUnitsType) { return TUnitsTypeNames; }

// The keyword of a value (its name less the prefix); empty for -1 and unknown values.
template <typename E>
std::string IdfKeyword(E value)
{
    return IdfStrUtils::EnumName(IdfEnumNames(value), static_cast<int>(value));
}
// The value whose keyword equals Text without regard to case, or -1.
template <typename E>
E IdfEnumValue(std::string_view Text)
{
    return static_cast<E>(IdfStrUtils::EnumValue(IdfEnumNames(E{}), Text));
}

// ---------------------------------------------------------------- records

// A text of a record as its accessors give it: a view into the record, valid
// until the record is next written to. It reads as a std::string_view and
// becomes a std::string where one is asked for.
class TRecText : public std::string_view {
public:
    TRecText() = default;
    TRecText(std::string_view text) : std::string_view(text) {}
    operator std::string() const { return std::string(*this); }

    friend std::string operator+(TRecText a, std::string_view b) { return std::string(a).append(b); }
    friend std::string operator+(TRecText a, const char* b) { return std::string(a).append(b); }
    friend std::string operator+(TRecText a, char b) { return std::string(a).append(1, b); }
    friend std::string operator+(std::string a, TRecText b) { return a.append(b); }
    friend std::string operator+(const char* a, TRecText b) { return std::string(a).append(b); }
};

// What a record holds besides its position and shape: the four texts and the
// enumerations that only holes, placements and notes use. They live in one
// block out of line, sized to what it holds (a small head with the texts'
// lengths and the enumerations, then the texts' bytes one after another),
// made on the first write of a value other than the default; a record of an
// outline point carries a null pointer only. A copy copies the block.
class TRecExtras {
public:
    enum TText : unsigned char { txDesignator, txUserHoleType, txPackageName, txPartNo, txCount };
    enum TByte : unsigned char {
        byPlatingStyle,
        byAssocPart,
        byHoleType,
        byHoleOwner,
        byRefDesignator,
        byUpdatePlacementAction,
        byStatus,
        byCount
    };

    TRecExtras() = default;
    TRecExtras(const TRecExtras& other);
    TRecExtras(TRecExtras&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    TRecExtras& operator=(const TRecExtras& other);
    TRecExtras& operator=(TRecExtras&& other) noexcept;
    ~TRecExtras() { Free(block_); }

    // A view into the block: valid until the next write to this record.
    TRecText Text(TText which) const
    {
        if (!block_) return {};
        const char* at = reinterpret_cast<const char*>(block_ + 1);
        for (int k = 0; k < which; ++k) at += block_->lengths[k];
        return std::string_view(at, block_->lengths[which]);
    }
    // The text may be a view into this very block.
    void SetText(TText which, std::string_view text);
    // All four at once, in the order of TText, in one new block (none while all are empty and none is held).
    void SetTexts(const std::string_view (&texts)[txCount]);
    signed char Byte(TByte which) const { return block_ ? block_->bytes[which] : 0; }
    void SetByte(TByte which, signed char value)
    {
        if (!block_) {
            if (value == 0) return;
            block_ = Allocate(0);
        }
        block_->bytes[which] = value;
    }

private:
    struct THead {
        std::uint32_t lengths[txCount];
        signed char bytes[byCount];
    };
    static std::size_t TextBytes(const THead& head);
    // A head with every length and value zero, and room for that many text bytes after it.
    static THead* Allocate(std::size_t textBytes);
    static void Free(THead* block);

    THead* block_ = nullptr;
};

// One record of a section. Only the fields of the record's own kind are
// meaningful, and the kinds share storage: the arc's centre, the radius of a
// circle or hole, the offset and rotation of a placement and the height and
// length of a note. The texts and the enumerations of holes and placements
// are held out of line (TRecExtras) and reached through their accessors, so
// a point record of a file of many short lines costs 48 bytes.
struct TDataRec {
    // common
    double X = 0.0;
    double Y = 0.0;
    union {
        double Xorig = 0.0;  // arc
        double Radius;       // circle, hole
        double Offset;       // placement
        double TextHeight;   // note
    };
    union {
        double Yorig = 0.0;  // arc
        double Rotation;     // placement
        double TextLength;   // note
    };
    int Loop = 0;
    TRecordType RecType = rtNONE;
    bool Tag = false;
    // arc, circle
    signed char Direction = 0;  // +1 counter-clockwise, -1 clockwise
    // placement; outline points are given ltTOP too
    TLayerType Side = ltNONE;

    // Views into the record: valid until the record is next written to.
    TRecText Designator() const { return extras_.Text(TRecExtras::txDesignator); }      // hole, placement, note
    TRecText UserHoleType() const { return extras_.Text(TRecExtras::txUserHoleType); }  // at most 12 characters
    TRecText PackageName() const { return extras_.Text(TRecExtras::txPackageName); }    // at most 255 characters
    TRecText PartNo() const { return extras_.Text(TRecExtras::txPartNo); }              // at most 255 characters
    void SetDesignator(std::string_view text) { extras_.SetText(TRecExtras::txDesignator, text); }
    void SetUserHoleType(std::string_view text) { extras_.SetText(TRecExtras::txUserHoleType, text); }
    void SetPackageName(std::string_view text) { extras_.SetText(TRecExtras::txPackageName, text); }
    void SetPartNo(std::string_view text) { extras_.SetText(TRecExtras::txPartNo, text); }
    // The four texts at once, as a reader of a line sets them.
    void SetTexts(std::string_view designator, std::string_view userHoleType, std::string_view packageName,
                  std::string_view partNo)
    {
        extras_.SetTexts({designator, userHoleType, packageName, partNo});
    }

    // circle, hole
    TPlatingStyle PlatingStyle() const { return Get<TPlatingStyle>(TRecExtras::byPlatingStyle); }
    TAssocPart AssocPart() const { return Get<TAssocPart>(TRecExtras::byAssocPart); }
    THoleType HoleType() const { return Get<THoleType>(TRecExtras::byHoleType); }
    TOwnerType HoleOwner() const { return Get<TOwnerType>(TRecExtras::byHoleOwner); }
    void SetPlatingStyle(TPlatingStyle value) { extras_.SetByte(TRecExtras::byPlatingStyle, value); }
    void SetAssocPart(TAssocPart value) { extras_.SetByte(TRecExtras::byAssocPart, value); }
    void SetHoleType(THoleType value) { extras_.SetByte(TRecExtras::byHoleType, value); }
    void SetHoleOwner(TOwnerType value) { extras_.SetByte(TRecExtras::byHoleOwner, value); }
    // placement
    TAssocPart RefDesignator() const { return Get<TAssocPart>(TRecExtras::byRefDesignator); }
    TUpdatePlacementAction UpdatePlacementAction() const
    {
        return Get<TUpdatePlacementAction>(TRecExtras::byUpdatePlacementAction);
    }
    TOwnerType Status() const { return Get<TOwnerType>(TRecExtras::byStatus); }
    void SetRefDesignator(TAssocPart value) { extras_.SetByte(TRecExtras::byRefDesignator, value); }
    void SetUpdatePlacementAction(TUpdatePlacementAction value)
    {
        extras_.SetByte(TRecExtras::byUpdatePlacementAction, value);
    }
    void SetStatus(TOwnerType value) { extras_.SetByte(TRecExtras::byStatus, value); }

private:
    template <typename E>
    E Get(TRecExtras::TByte which) const
    {
        return static_cast<E>(extras_.Byte(which));
    }

    TRecExtras extras_;
};
static_assert(sizeof(TDataRec) <= 48, "a point record of an outline costs at most 48 bytes");
