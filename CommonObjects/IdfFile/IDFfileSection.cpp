// One IDF section: the data lines of every section kind read into records,
// with lengths converted into the output unit, and the section's own log.

#include "IDFfileSection.h"
#include "IDFfile.h"

#include "NumText.h"
#include "SysUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

using IdfStrUtils::TIdfFields;

namespace {

constexpr std::size_t kUserHoleTypeWidth = 12;
constexpr std::size_t kPartTextWidth = 255;
// A thickness or height at or above this many metres is reported.
constexpr double kLargestThicknessMetres = 1.0;

double Number(std::string_view field) { return IdfStrUtils::FixedNumber(field); }

// A length read and converted: one whose product is no finite number (a
// value near the largest in metres read into centimetres) cannot be read,
// as a field that is no number cannot.
double Finite(double value, std::string_view field)
{
    if (!std::isfinite(value)) throw sys::EConvertError("'" + std::string(field) + "' is no length in the output unit");
    return value;
}

// The first Width characters of Text; a text of at most Width bytes is taken
// whole, a longer one is cut into Cut.
std::string_view Left(std::string_view Text, std::size_t Width, std::string& Cut)
{
    if (Text.size() <= Width) return Text;
    Cut = sys::Utf8Left(Text, Width);
    return Cut;
}

// A package name as a file name (ValidateFileName), held to the width of a
// record's package name; only that much of a longer one is read.
std::string PartTextName(std::string_view Name)
{
    std::string cut;
    return IdfStrUtils::ValidateFileName(Left(Name, kPartTextWidth, cut));
}

bool IsOutlineKind(TSectionType kind)
{
    return (kind >= stBOARD_OUTLINE && kind <= stPLACE_REGION) || kind == stELECTRICAL || kind == stMECHANICAL ||
           kind == stALTIUMBODYELEMENT;
}

// "<prefix><line>" as a status line: the lines of a section step evenly, so
// the trail holds them as one run.
void AddLineStatus(TIDFfile& IDFParent, const std::string& prefix, int line)
{
    IDFParent.StatusLog.AddNumbered(prefix, line);
}

// IdfEnumValue of a field, remembering the last short text and its value:
// the lines of a section mostly repeat their keywords.
template <typename E>
class TLastKeyword {
public:
    E operator()(std::string_view Text)
    {
        if (size_ == Text.size() && std::memcmp(text_, Text.data(), size_) == 0) return value_;
        const E value = IdfEnumValue<E>(Text);
        if (Text.size() <= sizeof text_) {
            std::memcpy(text_, Text.data(), Text.size());
            size_ = Text.size();
            value_ = value;
        }
        return value;
    }

private:
    char text_[16] = {};
    std::size_t size_ = std::string_view::npos;  // nothing remembered
    E value_{};
};

// The fields of a line of a section's data (none beyond the list).
TIdfFields FieldsOf(const TSearchStringList& DataStrings, int i)
{
    return i >= 0 && i < DataStrings.Count() ? TIdfFields(DataStrings.View(i)) : TIdfFields();
}

}  // namespace

// ---------------------------------------------------------------- the out-of-line part of a record

TRecExtras::TRecExtras(const TRecExtras& other)
{
    if (!other.block_) return;
    const std::size_t bytes = sizeof(THead) + TextBytes(*other.block_);
    block_ = Allocate(bytes - sizeof(THead));
    std::memcpy(block_, other.block_, bytes);
}

TRecExtras& TRecExtras::operator=(const TRecExtras& other)
{
    if (this != &other) *this = TRecExtras(other);
    return *this;
}

TRecExtras& TRecExtras::operator=(TRecExtras&& other) noexcept
{
    if (this != &other) {
        Free(block_);
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

std::size_t TRecExtras::TextBytes(const THead& head)
{
    std::size_t bytes = 0;
    for (const std::uint32_t length : head.lengths) bytes += length;
    return bytes;
}

TRecExtras::THead* TRecExtras::Allocate(std::size_t textBytes)
{
    auto* head = static_cast<THead*>(::operator new(sizeof(THead) + textBytes));
    return new (head) THead{};
}

void TRecExtras::Free(THead* block) { ::operator delete(block); }

void TRecExtras::SetText(TText which, std::string_view text)
{
    if (text.size() > UINT32_MAX) throw std::length_error("record text too long");
    if (!block_) {
        if (text.empty()) return;
        block_ = Allocate(0);
    }
    std::size_t before = 0;
    for (int k = 0; k < which; ++k) before += block_->lengths[k];
    const std::size_t oldSize = block_->lengths[which];
    char* const at = reinterpret_cast<char*>(block_ + 1) + before;
    if (text.size() == oldSize) {
        if (!text.empty()) std::memmove(at, text.data(), text.size());
        return;
    }
    // A new block of the new size: the texts before this one, this one, the texts after it.
    const std::size_t after = TextBytes(*block_) - before - oldSize;
    THead* const block = Allocate(before + text.size() + after);
    *block = *block_;
    block->lengths[which] = static_cast<std::uint32_t>(text.size());
    char* out = reinterpret_cast<char*>(block + 1);
    std::memcpy(out, block_ + 1, before);
    if (!text.empty()) std::memcpy(out + before, text.data(), text.size());
    std::memcpy(out + before + text.size(), at + oldSize, after);
    Free(std::exchange(block_, block));
}

void TRecExtras::SetTexts(const std::string_view (&texts)[txCount])
{
    std::size_t bytes = 0;
    for (const std::string_view text : texts) {
        if (text.size() > UINT32_MAX) throw std::length_error("record text too long");
        bytes += text.size();
    }
    if (!block_ && bytes == 0) return;
    THead* const block = Allocate(bytes);
    if (block_) std::memcpy(block->bytes, block_->bytes, sizeof block->bytes);
    char* out = reinterpret_cast<char*>(block + 1);
    for (int k = 0; k < txCount; ++k) {
        block->lengths[k] = static_cast<std::uint32_t>(texts[k].size());
        if (!texts[k].empty()) std::memcpy(out, texts[k].data(), texts[k].size());
        out += texts[k].size();
    }
    Free(std::exchange(block_, block));
}

// ---------------------------------------------------------------- the section

TSection::TSection() = default;

TSection::TSection(TIDFfile& IDFParent, TSectionType SectionType, TOwnerType Owner, TLayerType LayerType_,
                   std::string_view Name, std::string_view PartNumber_, std::string_view Units_,
                   std::string_view aThickness, const TSearchStringList& DataStrings, int DataStart, int DataEnd)
    : SectType(SectionType), OwnerType(Owner),
      // A package name is held to the width of a placement's package name, so
      // that the same name, however long, is the same on both sides.
      GeometryName(SectionType == stELECTRICAL || SectionType == stMECHANICAL || SectionType == stALTIUMBODYELEMENT
                       ? PartTextName(Name)
                       : IdfStrUtils::ValidateFileName(Name)),
      PartNumber(PartNumber_), Thickness(0.0), LayerType(LayerType_)
{
    SetUnitFactor(IDFParent, Units_);
    if (!aThickness.empty()) {
        Thickness = Finite(Number(aThickness) * unitFactor_, aThickness);
        CheckThickness(IDFParent, aThickness);
    }

    // The first chunk has room for as many records as the data lines can
    // give (one per line, one per pair of placement lines), so a section read
    // from a file is stored in one piece of its own size.
    if (DataEnd >= DataStart) {
        const std::size_t lines = static_cast<std::size_t>(DataEnd - DataStart) + 1;
        chunks_.emplace_back().reserve(SectType == stPLACEMENT ? (lines + 1) / 2 : lines);
    }

    if (IsOutlineKind(SectType)) {
        if (!ReadOutline(IDFParent, DataStrings, DataStart, DataEnd)) return;  // ended early: file units stay
    } else if (SectType == stDRILLED_HOLES) {
        ReadDrilledHoles(IDFParent, DataStrings, DataStart, DataEnd);
    } else if (SectType == stNOTES) {
        ReadNotes(IDFParent, DataStrings, DataStart, DataEnd);
    } else if (SectType == stPLACEMENT) {
        ReadPlacement(IDFParent, DataStrings, DataStart, DataEnd);
    }
    WriteLog(IDFParent, Name);
    Units = IDFParent.OutputUnits;
}

void TSection::CheckThickness(TIDFfile& IDFParent, std::string_view Text)
{
    // Zero has warnings of its own (see ReadOutline).
    if (std::fabs(Thickness) <= 1e-7) return;
    const double metres = Thickness * MathUtils::ConvertToUnits(IDFParent.OutputUnits, utMETRE, 1.0);
    if (std::isfinite(metres) && metres > 0.0 && metres < kLargestThicknessMetres) return;
    IDFParent.WarningLog.Add(IDFParent.CurrentStatus() + " thickness ", Text,
                             " is not a finite positive number below 1 m");
}

TDataRec& TSection::operator[](int index)
{
    sys::CheckListIndex(index, Count());
    return *At(static_cast<std::size_t>(index));
}

const TDataRec& TSection::operator[](int index) const { return const_cast<TSection&>(*this)[index]; }

TDataRec& TSection::Add(const TDataRec& record) { return Add(TDataRec(record)); }

void TSection::Index()
{
    if (indexed_) return;
    if (!chunks_.empty()) {
        records_.reserve(chunks_[0].size());
        for (TDataRec& rec : chunks_[0]) records_.push_back(&rec);
    }
    indexed_ = true;
}

TDataRec& TSection::NewRecord()
{
    if (!indexed_) {
        if (chunks_.empty()) chunks_.emplace_back().reserve(16);
        if (chunks_[0].size() < chunks_[0].capacity()) return chunks_[0].emplace_back();
        Index();
    }
    // Chunks grow with the section, so at most half of the room is unused.
    if (chunks_.back().size() == chunks_.back().capacity())
        chunks_.emplace_back().reserve(std::max<std::size_t>(16, records_.size()));
    TDataRec& stored = chunks_.back().emplace_back();
    records_.push_back(&stored);
    return stored;
}

void TSection::DropLastRecord()
{
    chunks_.back().pop_back();
    if (indexed_) records_.pop_back();
}

TDataRec& TSection::Add(TDataRec&& record) { return NewRecord() = std::move(record); }

void TSection::Delete(int index)
{
    (void)(*this)[index];
    const std::size_t at = static_cast<std::size_t>(index);
    if (!indexed_) {
        chunks_[0].erase(chunks_[0].begin() + index);
        return;
    }
    // The record leaves its chunk; the records after it in that chunk, which
    // follow it in records_, move down one place.
    TDataRec* const gone = records_[at];
    const std::less<const TDataRec*> before;
    for (std::vector<TDataRec>& chunk : chunks_) {
        TDataRec* const first = chunk.data();
        if (before(gone, first) || !before(gone, first + chunk.size())) continue;
        const std::size_t following = static_cast<std::size_t>(first + chunk.size() - gone) - 1;
        chunk.erase(chunk.begin() + (gone - first));
        for (std::size_t k = 1; k <= following; ++k) --records_[at + k];
        break;
    }
    records_.erase(records_.begin() + index);
}

void TSection::SetUnitFactor(TIDFfile& IDFParent, std::string_view UnitsText)
{
    Units = IdfEnumValue<TUnitsType>(UnitsText);
    // The file units a section may name; any other reads as metres.
    if (Units != utMM && Units != utTHOU && Units != utTNM) Units = utNONE;
    unitFactor_ = MathUtils::IdfUnitFactor(Units) / MathUtils::IdfUnitFactor(IDFParent.OutputUnits);
}

double TSection::Length(std::string_view field) const { return Finite(Number(field) * unitFactor_, field); }

bool TSection::ReadOutline(TIDFfile& IDFParent, const TSearchStringList& DataStrings, int DataStart, int DataEnd)
{
    if (DataEnd <= DataStart) {
        IDFParent.WarningLog.Add(IDFParent.CurrentPlace(), " No outline data");
        return false;
    }
    if (std::fabs(Thickness) <= 1e-7) {
        switch (SectType) {
        case stBOARD_OUTLINE:
        case stPANEL_OUTLINE:
        case stOTHER_OUTLINE:
        case stELECTRICAL:
        case stMECHANICAL: IDFParent.WarningLog.Add(IDFParent.CurrentPlace(), " thickness is zero"); break;
        case stPLACE_OUTLINE:
            IDFParent.VerifyLog.Add(IDFParent.CurrentPlace(), " thickness is zero, no height restriction");
            Thickness = 0.0;
            break;
        case stPLACE_KEEPOUT:
        case stPLACE_REGION:
            IDFParent.VerifyLog.Add(IDFParent.CurrentPlace(), " thickness is zero, applies to all Parts");
            Thickness = 1e-5;
            break;
        default: break;
        }
    }
    const std::string prefix = IdfKeyword(SectType) + "> Line:";
    // An arc starts at the point of the line before it only where that line
    // gave the record before it (so the start is that record's point):
    // written back, an arc follows its previous record, so a start taken from
    // a head line, a property line or a line that was not read would not read
    // back.
    bool previousGaveRecord = false;
    const bool keepLines = SectType == stBOARD_OUTLINE || SectType == stPANEL_OUTLINE;
    for (int i = DataStart; i <= DataEnd; ++i) {
        AddLineStatus(IDFParent, prefix, i + 1);
        const TIdfFields fields(DataStrings.View(i));
        if (fields.empty()) {
            IDFParent.ErrorLog.Add(IDFParent.CurrentPlace(), " No outline data");
            return false;
        }
        if (sys::SameText(fields[0], "PROP")) {
            Properties.Add(fields.CommaText());
            previousGaveRecord = false;
        } else if (fields.size() == 4) {
            TDataRec& rec = NewRecord();
            rec.Loop = sys::StrToInt(fields[0]);
            rec.X = Length(fields[1]);
            rec.Y = Length(fields[2]);
            const double angle = Number(fields[3]);
            rec.Side = ltTOP;
            bool keep = true;
            if (angle == 0.0) {
                rec.RecType = rtLINE;
                if (i != DataStart) ++NumLines;
            } else if (angle == 360.0 || angle == -360.0) {
                // A full turn about the record before (the centre point); -360
                // is the circle drawn clockwise.
                rec.RecType = rtCIRCLE;
                rec.Direction = angle > 0 ? 1 : -1;
                if (Size() < 2) throw sys::Exception("Circle without a centre point");
                const TDataRec& centre = *At(Size() - 2);
                rec.Radius = Finite(MathUtils::VectMag(centre.X, centre.Y, rec.X, rec.Y), fields[1]);
                ++numCircles_;
            } else {
                rec.RecType = rtARC;
                rec.Direction = angle > 0 ? 1 : -1;
                // No centre between coincident points, nor for any other whole
                // number of turns (ArcOrigin).
                T2DFloatPoint centre;
                bool usable = previousGaveRecord;
                if (usable) {
                    const TDataRec& start = *At(Size() - 2);
                    centre = MathUtils::ArcOrigin({start.X, start.Y}, {rec.X, rec.Y}, MathUtils::Radians(angle));
                    usable = MathUtils::IsFinitePoint(centre);
                }
                if (usable) {
                    rec.Xorig = centre.X;
                    rec.Yorig = centre.Y;
                    ++NumArcs;
                } else {
                    IDFParent.ErrorLog.Add(IDFParent.CurrentPlace(), " invalid arc definition");
                    keep = false;
                }
            }
            if (!keep)
                DropLastRecord();
            else if (keepLines)
                RecordLines.push_back(i + 1);
            previousGaveRecord = keep;
        } else {
            IDFParent.ErrorLog.Add(IDFParent.CurrentPlace(), " incorrect number of fields");
            previousGaveRecord = false;
        }
    }
    const auto records = Records();
    if (records.empty()) throw sys::Exception("No outline points");
    // Labels count from the first one; a label or a loop count that does not
    // fit in 32 bits cannot be read. Every label is counted as loops up to it
    // (label + 1, as the element lists count them), wherever it stands, so
    // none may be the highest 32-bit number.
    const long long firstLoop = records.front()->Loop;
    for (TDataRec* rec : records) {
        const long long relative = rec->Loop - firstLoop;
        if (relative < INT_MIN || relative > INT_MAX) throw sys::Exception("Loop label out of range");
        if (relative == INT_MAX) throw sys::Exception("Too many loops");
        rec->Loop = static_cast<int>(relative);
    }
    NumLoops = records.back()->Loop + 1;
    return true;
}

void TSection::ReadDrilledHoles(TIDFfile& IDFParent, const TSearchStringList& DataStrings, int DataStart, int DataEnd)
{
    const std::string prefix = IdfKeyword(SectType) + "> Line:";
    const bool v3 = IDFParent.BrdFileVersion > 2;
    TLastKeyword<TPlatingStyle> platingStyle;
    TLastKeyword<TAssocPart> assocPart;
    TLastKeyword<THoleType> holeType;
    TLastKeyword<TOwnerType> holeOwner;
    for (int i = DataStart; i <= DataEnd; ++i) {
        AddLineStatus(IDFParent, prefix, i + 1);
        const TIdfFields f(DataStrings.View(i));
        if (f.size() != (v3 ? 7u : 5u)) {
            IDFParent.ErrorLog.Add(IDFParent.CurrentPlace(), " incorrect number of fields");
            continue;
        }
        TDataRec& rec = NewRecord();
        rec.RecType = rtDRILLED_HOLE;
        ++NumDrilledHoles;
        rec.Radius = Length(f[0]) / 2.0;
        rec.X = Length(f[1]);
        rec.Y = Length(f[2]);
        TAssocPart assoc = assocPart(f[4]);
        std::string_view designator;
        if (assoc < 0) {
            assoc = apDESIGNATOR;
            designator = f[4];
        }
        THoleType type = htPIN;
        TOwnerType owner = otUNOWNED;
        std::string_view userType;
        std::string cut;
        if (v3) {
            type = holeType(f[5]);
            if (type < 0) {
                type = htOTHER;
                userType = Left(f[5], kUserHoleTypeWidth, cut);
            }
            owner = holeOwner(f[6]);
        }
        // The texts first, so that the record's block is made once.
        rec.SetTexts(designator, userType, {}, {});
        rec.SetPlatingStyle(platingStyle(f[3]));
        rec.SetAssocPart(assoc);
        rec.SetHoleType(type);
        rec.SetHoleOwner(owner);
    }
    NumLoops = NumDrilledHoles;
}

void TSection::ReadNotes(TIDFfile& IDFParent, const TSearchStringList& DataStrings, int DataStart, int DataEnd)
{
    const std::string prefix = IdfKeyword(SectType) + "> Line:";
    for (int i = DataStart; i <= DataEnd; ++i) {
        AddLineStatus(IDFParent, prefix, i + 1);
        const TIdfFields f(DataStrings.View(i));
        if (f.size() != 5) {
            IDFParent.ErrorLog.Add(IDFParent.CurrentPlace(), " incorrect number of fields");
            continue;
        }
        TDataRec& rec = NewRecord();
        rec.RecType = rtNOTE;
        rec.X = Length(f[0]);
        rec.Y = Length(f[1]);
        rec.TextHeight = Length(f[2]);
        rec.TextLength = Length(f[3]);
        rec.SetDesignator(f[4]);
        ++numNotes_;
    }
}

int TSection::PlacementSectionRecordValidation(int R1Count, int R2Count, int IdfVer)
{
    int result = -1;
    if (R1Count != 3) result = 1;
    if (R2Count != (IdfVer < 3 ? 5 : 6)) result = 2;
    return result;
}

void TSection::ReadPlacement(TIDFfile& IDFParent, const TSearchStringList& DataStrings, int DataStart, int DataEnd)
{
    const std::string prefix = IdfKeyword(SectType) + "> Line:";
    const int version = IDFParent.BrdFileVersion;
    const int p = (DataEnd - DataStart - 1) / 2;  // rounded toward zero
    const int pairs = p < 0 ? 0 : p + 1;
    TLastKeyword<TAssocPart> refDesignator;
    TLastKeyword<TLayerType> side;
    TLastKeyword<TOwnerType> status;
    for (int k = 0; k < pairs; ++k) {
        const int line1 = DataStart + 2 * k;
        const int line2 = line1 + 1;
        AddLineStatus(IDFParent, prefix, line1 + 1);
        const TIdfFields f1(DataStrings.View(line1));
        const TIdfFields f2 = FieldsOf(DataStrings, line2);
        const int check =
            PlacementSectionRecordValidation(static_cast<int>(std::min<std::size_t>(f1.size(), INT_MAX)),
                                             static_cast<int>(std::min<std::size_t>(f2.size(), INT_MAX)), version);
        if (check != -1) {
            // The pair's three lines write no line number; at the place of its
            // first line, the lines of equal bad pairs are held as one run.
            IDFParent.ErrorLog.Add(
                TLogPlace::Unwritten(line1 + 1),
                check == 1 ? "Part Ommitted from Placement Section - incorrect number of fields in first line:"
                           : "Part Ommitted from Placement Section - incorrect number of fields in second line:");
            IDFParent.ErrorLog.Add(TLogPlace::Unwritten(line1 + 1, "Line 1: "), f1);
            IDFParent.ErrorLog.Add(TLogPlace::Unwritten(line1 + 1, "Line 2: "), f2);
            continue;
        }
        TDataRec& rec = NewRecord();
        rec.RecType = rtPLACEMENT;
        rec.Tag = false;
        const std::string package = PartTextName(IdfStrUtils::NameField(f1[0]));
        const TAssocPart ref = refDesignator(f1[2]);
        const std::string keyword = ref < 0 ? std::string() : IdfKeyword(ref);
        std::string cutPart;
        rec.SetTexts(ref < 0 ? f1[2] : std::string_view(keyword), {}, package, Left(f1[1], kPartTextWidth, cutPart));
        rec.SetRefDesignator(ref < 0 ? apDESIGNATOR : ref);
        rec.X = Length(f2[0]);
        rec.Y = Length(f2[1]);
        if (version < 3) {
            rec.Offset = 0.0;
            rec.Rotation = Number(f2[2]);
            rec.Side = side(f2[3]);
            rec.SetStatus(status(f2[4]));
        } else {
            rec.Offset = Length(f2[2]);
            rec.Rotation = Number(f2[3]);
            rec.Side = side(f2[4]);
            rec.SetStatus(status(f2[5]));
        }
        ++NumPlacements;
    }
}

void TSection::WriteLog(const TIDFfile& IDFParent, std::string_view NameHandedIn)
{
    const bool part = SectType == stELECTRICAL || SectType == stMECHANICAL;
    Log.Add(part ? "PART" : IdfKeyword(SectType));
    const std::string owner = IdfKeyword(OwnerType);
    const std::string layer = IdfKeyword(LayerType);
    const std::string thickness = sys::FormatFixed(Thickness, 3);
    const std::string height = thickness + sys::AsciiLowerCase(IdfKeyword(IDFParent.OutputUnits));
    const std::string lines = sys::IntToStr(NumLines);
    const std::string arcs = sys::IntToStr(NumArcs);
    const std::string circles = sys::IntToStr(numCircles_);
    auto shortCounts = [&] {
        Log.AddTabbed({"Lines:  ", lines});
        Log.AddTabbed({"Arcs:   ", arcs});
        Log.AddTabbed({"Circles:", circles});
    };
    switch (SectType) {
    case stBOARD_OUTLINE:
    case stPANEL_OUTLINE:
        Log.AddTabbedFileText("Name:        ", NameHandedIn);
        Log.AddTabbed({"Owner:       ", owner});
        Log.AddTabbed({"Thickness:", thickness});
        Log.AddTabbed({"Lines:       ", lines});
        Log.AddTabbed({"Arcs:        ", arcs});
        Log.AddTabbed({"Circles:     ", circles});
        break;
    case stOTHER_OUTLINE:
        Log.AddTabbedFileText("Name:   ", NameHandedIn);
        Log.AddTabbed({"Owner:  ", owner});
        Log.AddTabbed({"Side:   ", layer});
        shortCounts();
        break;
    case stROUTE_OUTLINE:
    case stROUTE_KEEPOUT:
        Log.AddTabbed({"Owner:  ", owner});
        Log.AddTabbed({"Layer:  ", layer});
        shortCounts();
        break;
    case stPLACE_OUTLINE:
    case stPLACE_KEEPOUT:
        Log.AddTabbed({"Owner:  ", owner});
        Log.AddTabbed({"Side:   ", layer});
        Log.AddTabbed({"Height: ", height});
        shortCounts();
        break;
    case stVIA_KEEPOUT:
        Log.AddTabbed({"Owner:  ", owner});
        shortCounts();
        break;
    case stPLACE_REGION:
        Log.AddTabbed({"Owner:  ", owner});
        Log.AddTabbed({"Side:   ", layer});
        Log.AddTabbedFileText("Group:  ", NameHandedIn);
        shortCounts();
        break;
    case stDRILLED_HOLES: Log.AddTabbed({"Drilled holes:   ", sys::IntToStr(NumDrilledHoles)}); break;
    case stNOTES: Log.AddTabbed({"Notes:     ", sys::IntToStr(numNotes_)}); break;
    case stPLACEMENT: Log.AddTabbed({"Parts:     ", sys::IntToStr(NumPlacements)}); break;
    case stELECTRICAL:
    case stMECHANICAL:
        Log.AddTabbedFileText("Name:    ", GeometryName);
        Log.AddTabbedFileText("Part Num:", PartNumber);
        Log.AddTabbed({"Input:   ", IdfKeyword(Units)});
        Log.AddTabbed({"Height   ", height});
        Log.AddTabbed({"Lines:   ", lines});
        Log.AddTabbed({"Arcs     ", arcs});
        Log.AddTabbed({"Circles: ", circles});
        Log.AddTabbed({"Loops:   ", sys::IntToStr(NumLoops)});
        Log.AddTabbed({"Type:    ", IdfKeyword(SectType)});
        for (int i = 0; i < Properties.Count(); ++i) Log.Add("", Properties.View(i), "");
        break;
    default: break;
    }
}
