// Import dialog: further feature and attribute names, the decoding of
// feature names back into section kind, name and layer, and section counts.
// The rules are those of IdfImportLists; the dialog gives its words.

#include "IdfImportV4_XE2.h"

#include "IdfImportLists.h"

namespace {

// Copies each of the dialog's hole and plating words into a THoleWords, so the shared name builder
// produces hole feature names in the words this dialog shows.
IdfImportLists::THoleWords HoleWords(const TIdfImportFormV4_XE2& f)
{
    IdfImportLists::THoleWords w;
    w.NonePlated = f.NonePlated;
    w.Plated = f.Plated;
    w.NonPlated = f.NonPlated;
    w.NoneHoles = f.NoneHoles;
    w.PinHoles = f.PinHoles;
    w.ViaHoles = f.ViaHoles;
    w.MountingHoles = f.MountingHoles;
    w.ToolHoles = f.ToolHoles;
    w.OtherHoles = f.OtherHoles;
    return w;
}

// Splits one TSectionInfo into the three out-parameters, so both lookups below can fill them from
// a single returned value.
void TakeInfo(const IdfImportLists::TSectionInfo& info, TSectionType& SectionType, std::string& Name, TLayerType& Layer)
{
    SectionType = info.SectionType;
    Name = info.Name;
    Layer = info.Layer;
}

}  // namespace

std::string TIdfImportFormV4_XE2::BuildHoleFeatureName(TPlatingStyle Plating, THoleType Hole)
{
    return IdfImportLists::BuildHoleFeatureName(Plating, Hole, HoleWords(*this));
}

std::string TIdfImportFormV4_XE2::BuildIdfSectionFeatureName(TSectionType SecType, TLayerType LayerType, int Index)
{
    return IdfImportLists::BuildIdfSectionFeatureName(SecType, LayerType, Index);
}

// Takes the section as a pointer and hands it to BuildIdfSectionFeatureNameWithIndex with the same
// index.
std::string TIdfImportFormV4_XE2::BuildIdfSectionFeatureNameExt(const std::shared_ptr<TSection>& Section, int Index)
{
    return BuildIdfSectionFeatureNameWithIndex(Section, Index);
}

std::string TIdfImportFormV4_XE2::BuildIdfSectionAttributeName(const std::shared_ptr<TSection>& Section, int Index)
{
    // A null section gets the fixed name "SwAttribute" and never reaches the shared builder, which
    // takes the section by reference.
    return Section ? IdfImportLists::BuildIdfSectionAttributeName(*Section, Index, FeatureWords()) : "SwAttribute";
}

void TIdfImportFormV4_XE2::GetSectionInfoFromFeatureName(const std::string& ElementName, TSectionType& SectionType,
                                                         std::string& Name, TLayerType& Layer)
{
    // This lookup decodes the name with SketchStr and BoardOutlineFeature, while the Ext variant
    // below uses SketchStr and the full FeatureWords() set.
    TakeInfo(IdfImportLists::GetSectionInfoFromFeatureName(ElementName, SketchStr, BoardOutlineFeature), SectionType,
             Name, Layer);
}

void TIdfImportFormV4_XE2::SectionInfoFromFeatureNameExt(const std::string& ElementName, TSectionType& SectionType,
                                                         std::string& Name, TLayerType& Layer)
{
    TakeInfo(IdfImportLists::SectionInfoFromFeatureNameExt(ElementName, SketchStr, FeatureWords()), SectionType, Name,
             Layer);
}

int TIdfImportFormV4_XE2::CountSectionsOfType(TSectionType SectionType)
{
    // Dereferences ImportIDF, so an IDF object must exist before sections are counted.
    return IdfImportLists::CountSectionsOfType(*ImportIDF, SectionType);
}
