#pragma once
// One section of an IDF file: its kind, owner, side, names, units and
// records, read from its data lines, with the section's own log.

#include "IDFfileLog.h"
#include "IDFfileRecords.h"
#include "IdfStrUtils.h"
#include "MathUtils.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIDFfile;

// One IDF section: its kind, owner, side, names, units, thickness and records.
class TSection {
public:
    // An empty section: stNONE, otECAD, "UndefinedName", "UndefinedPart", utMM,
    // thickness 1.0, ltTOP.
    TSection();
    // Parses the data lines DataStart..DataEnd (indexes into the tokenised
    // DataStrings, both included) into a new section; lengths are converted into
    // IDFParent.OutputUnits and messages go to IDFParent's logs. Raises
    // sys::Exception when the section cannot be read; the caller drops it.
    TSection(TIDFfile& IDFParent, TSectionType SectionType, TOwnerType Owner, TLayerType LayerType,
             std::string_view Name, std::string_view PartNumber, std::string_view Units, std::string_view aThickness,
             const TSearchStringList& DataStrings, int DataStart, int DataEnd);
    static std::shared_ptr<TSection> CreateNew() { return std::make_shared<TSection>(); }
    // The records point into the section's own storage, which a move takes along.
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;
    TSection(TSection&&) = default;
    TSection& operator=(TSection&&) = default;

    TSectionType SectType = stNONE;
    TOwnerType OwnerType = otECAD;
    std::string GeometryName = "UndefinedName";
    std::string PartNumber = "UndefinedPart";
    TUnitsType Units = utMM;
    double Thickness = 1.0;
    double Offset = 0.0;
    int BodyColour = 0;
    std::string CylOrSphereData;
    TLayerType LayerType = ltTOP;
    int NumLines = 0;
    int NumArcs = 0;
    int NumLoops = 0;
    int NumDrilledHoles = 0;
    int NumPlacements = 0;
    TIdfLog Log;
    TSearchStringList Properties;
    // The number (from 1) of the section's keyword line in its tokenised file,
    // as the status trail counts it; 0 for a section made in memory.
    int KeywordLine = 0;
    // A board or panel outline read from a file: the line of each record, as
    // KeywordLine counts; empty for other sections.
    std::vector<int> RecordLines;

    int NumCircles() const { return numCircles_; }
    int NumNotes() const { return numNotes_; }
    // Output units per file unit, as used while reading.
    double UnitFactor() const { return unitFactor_; }

    // The records in file order, as a range of pointers with an index.
    template <typename Rec>
    class TRecordRange {
    public:
        class iterator {
        public:
            using value_type = Rec*;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(const TSection* section, std::size_t index) : section_(section), index_(index) {}
            Rec* operator*() const { return section_->At(index_); }
            iterator& operator++()
            {
                ++index_;
                return *this;
            }
            iterator operator++(int)
            {
                iterator was = *this;
                ++index_;
                return was;
            }
            bool operator==(const iterator& other) const { return index_ == other.index_; }

        private:
            const TSection* section_ = nullptr;
            std::size_t index_ = 0;
        };

        explicit TRecordRange(const TSection& section) : section_(&section) {}
        std::size_t size() const { return section_->Size(); }
        bool empty() const { return size() == 0; }
        Rec* operator[](std::size_t index) const { return section_->At(index); }
        Rec* front() const { return section_->At(0); }
        Rec* back() const { return section_->At(size() - 1); }
        iterator begin() const { return {section_, 0}; }
        iterator end() const { return {section_, size()}; }

    private:
        const TSection* section_;
    };

    int Count() const { return static_cast<int>(Size()); }
    TDataRec& operator[](int index);
    const TDataRec& operator[](int index) const;
    TDataRec& Items(int index) { return (*this)[index]; }
    const TDataRec& Items(int index) const { return (*this)[index]; }
    TDataRec& Add(const TDataRec& record);
    TDataRec& Add(TDataRec&& record);
    // Removes the record and frees it; the records after it keep their order.
    void Delete(int index);
    TRecordRange<const TDataRec> Records() const { return TRecordRange<const TDataRec>(*this); }
    TRecordRange<TDataRec> Records() { return TRecordRange<TDataRec>(*this); }

    // True for a PLACEMENT section with a record of that package (case folded).
    bool hasPackageName(const std::string& PackageName) const;
    // A cylinder body ("rotX|rotY|plane"): RotX and RotY are set to 0 first, then
    // read from the data (either decimal separator; a part that is no number
    // raises sys::EConvertError). False for a sphere or other data, BasePlaneId
    // then unchanged.
    bool IsCyl(double& RotX, double& RotY, std::string& BasePlaneId) const;
    bool IsSphere() const;
    // The keyword of the section's type ("BOARD_OUTLINE", ...).
    std::string TypeName() const;

private:
    void SetUnitFactor(TIDFfile& IDFParent, std::string_view Units);
    // A new empty record at the end, to be filled in place; the last one removed again.
    TDataRec& NewRecord();
    void DropLastRecord();
    // False when the section ends early (no log; the file units stay).
    bool ReadOutline(TIDFfile& IDFParent, const TSearchStringList& DataStrings, int DataStart, int DataEnd);
    void ReadDrilledHoles(TIDFfile& IDFParent, const TSearchStringList& DataStrings, int DataStart, int DataEnd);
    void ReadNotes(TIDFfile& IDFParent, const TSearchStringList& DataStrings, int DataStart, int DataEnd);
    void ReadPlacement(TIDFfile& IDFParent, const TSearchStringList& DataStrings, int DataStart, int DataEnd);
    // -1 for a valid pair, 1 for a bad first line, 2 for a bad second line.
    static int PlacementSectionRecordValidation(int R1Count, int R2Count, int IdfVer);
    void WriteLog(const TIDFfile& IDFParent, std::string_view NameHandedIn);
    void CheckThickness(TIDFfile& IDFParent, std::string_view Text);
    double Length(std::string_view field) const;

    std::size_t Size() const { return indexed_ ? records_.size() : chunks_.empty() ? 0 : chunks_[0].size(); }
    // Unchecked.
    TDataRec* At(std::size_t index) const
    {
        return indexed_ ? records_[index] : const_cast<TDataRec*>(&chunks_[0][index]);
    }
    // From now on the records are reached through records_.
    void Index();

    // The records live in chunks that are filled in order and never grown, so
    // a record moves only when Delete takes one before it out of its chunk. A
    // section of one chunk (every section read from a file, whose chunk is
    // made to the size its lines can give) is its chunk in file order; once a
    // second chunk is needed, records_ holds the records in file order, those
    // of each chunk one after another.
    std::vector<std::vector<TDataRec>> chunks_;
    std::vector<TDataRec*> records_;
    bool indexed_ = false;
    int numCircles_ = 0;
    int numNotes_ = 0;
    double unitFactor_ = 1.0;
};
