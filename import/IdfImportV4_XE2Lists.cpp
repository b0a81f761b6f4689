// Import dialog: the element lists of the chosen hole classes, keepouts,
// outlines, place regions and copper features that the host builds into the
// board part. Each operation appends new lists to the caller's container,
// which owns them.

#include "IdfImportV4_XE2.h"

#include "IdfImportLists.h"

#include <array>

namespace {

using forms::TCheckBox;

using namespace IdfImportLists;

// The boxes of GetMiscFeatureOutlineLists by TMiscOutlineKind (OTHER_OUTLINE has none).
std::array<TCheckBox*, MiscOutlineKindCount - 1> MiscBoxes(const TIdfImportFormV4_XE2& f)
{
    // The order must follow TMiscOutlineKind, because DoMiscOutlineSectionCheck maps each array
    // index k through MiscOutlineSectionType to find the box for a section type.
    return {f.RouteOutlineCB, f.PlaceOutlineCB, f.RouteKeepoutCB, f.ViaKeepoutCB, f.PlaceKeepoutCB, f.PlaceRegionCB};
}

// Ticks boxes for the length of one call and gives them their ticks back.
class TTickOverride {
public:
    // Each box's current tick is recorded before the new tick is set, so the destructor can put
    // back what the user had.
    template <std::size_t N>
    TTickOverride(const std::array<TCheckBox*, N>& boxes, const std::array<bool, N>& ticks)
    {
        for (std::size_t i = 0; i < N; ++i) {
            saved_.emplace_back(boxes[i], boxes[i]->Checked());
            boxes[i]->SetChecked(ticks[i]);
        }
    }
    // Also while a failure unwinds: a box that cannot be set back (no memory
    // left for what its change sets off) keeps its tick, and nothing leaves.
    ~TTickOverride()
    {
        for (auto& [box, ticked] : saved_) {
            try {
                box->SetChecked(ticked);
            } catch (...) {}
        }
    }
    // Copying is deleted so that only one object restores the saved ticks.
    TTickOverride(const TTickOverride&) = delete;
    TTickOverride& operator=(const TTickOverride&) = delete;

private:
    // Each pair holds a box and the tick it had before the override.
    std::vector<std::pair<TCheckBox*, bool>> saved_;
};

}  // namespace

void TIdfImportFormV4_XE2::GetDrilledHoleOutlineLists(TOutlineListList& OutlineLists)
{
    THoleListState state;
    const auto boxes = HoleBoxes();
    // A hole class counts only when its box is both ticked and enabled, so a ticked but disabled
    // box is left out.
    for (int hc = 0; hc < HoleClassCount; ++hc) state.Selected[hc] = boxes[hc]->Checked() && boxes[hc]->Enabled();
    // The filter takes the size text as typed together with both unit settings, so the library
    // does the size parsing and unit conversion.
    state.Filter = THoleFilterState{HoleFilterCb->Checked(), HoleFilterSizeEdit->Text(), GreaterThanRb->Checked(),
                                    FormUnits, ImportIDF->OutputUnits};
    // The lambda captures the form, so the colour lookup only works while this call runs and the
    // form exists.
    state.Colour = [this](const std::string& name) { return GetPrefixColour(name); };
    IdfImportLists::GetDrilledHoleOutlineLists(*ImportIDF, state, OutlineLists);
}

// Searches the boxes for the first one whose kind maps to SectionType and returns its tick.
// Returns false when no box matches, such as for other-outline sections.
bool TIdfImportFormV4_XE2::DoMiscOutlineSectionCheck(TSectionType SectionType)
{
    const auto boxes = MiscBoxes(*this);
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (MiscOutlineSectionType(static_cast<int>(k)) == SectionType) return boxes[k]->Checked();
    return false;
}

void TIdfImportFormV4_XE2::GetMiscFeatureOutlineLists(TOutlineListList& OutlineLists)
{
    // The caption shows progress during the build and is cleared once the lists are appended.
    UpDateCaption("Getting Keepout and Outline Data");
    TMiscListState state;
    // Walks the kinds from route outline to place region and stores each box's tick under that
    // kind's index. OTHER_OUTLINE is not in this range.
    for (int k = moRouteOutline; k <= moPlaceRegion; ++k)
        state.Selected[k] = DoMiscOutlineSectionCheck(MiscOutlineSectionType(k));
    state.RouteKeepoutHeight = RouteKeepoutHeight;
    state.Words = FeatureWords();
    state.Colour = [this](const std::string& name) { return GetPrefixColour(name); };
    IdfImportLists::GetMiscFeatureOutlineLists(*ImportIDF, state, OutlineLists);
    UpDateCaption("");
}

void TIdfImportFormV4_XE2::GetPcbFeatureOutlineLists(TOutlineListList& OutlineLists)
{
    TPcbFeatureState state;
    state.Selected = {DoPads->Checked(),     DoVias->Checked(),        DoTracks->Checked(),
                      DoOverlays->Checked(), DoOverlayText->Checked(), DoPolygons->Checked()};
    state.WeHaveSpecialOutlines = WeHaveSpecialOutlines;
    state.CopperThicknessText = CopperThickness->Text();
    state.FormUnits = FormUnits;
    state.Colour = [this](const std::string& name) { return GetPrefixColour(name); };
    IdfImportLists::GetPcbFeatureOutlineLists(*ImportIDF, state, OutlineLists);
}

std::string TIdfImportFormV4_XE2::BuildIdfSectionFeatureNameWithIndex(const std::shared_ptr<TSection>& Section,
                                                                      int Index)
{
    // A null section gives an empty name rather than a call into the library.
    return Section ? IdfImportLists::BuildIdfSectionFeatureNameWithIndex(*Section, Index, FeatureWords())
                   : std::string();
}

std::string TIdfImportFormV4_XE2::BuildGenericIdfSectionAttributeNameWithIndex(const std::shared_ptr<TSection>& Section,
                                                                               int Index)
{
    // As above, a null section yields an empty string.
    return Section ? IdfImportLists::BuildGenericIdfSectionAttributeNameWithIndex(*Section, Index) : std::string();
}

void TIdfImportFormV4_XE2::GetDrilledHoleUpdateOutlineLists(bool PlatedMh, bool NonPlatedMh, bool PlatedPins,
                                                            bool NonPlatedPins, bool Vias, bool PlatedTooling,
                                                            bool NonPlatedTooling, bool PlatedOther,
                                                            bool NonPlatedOther, TOutlineListList& OutlineLists)
{
    // The boxes take the given values only while the lists are built, and then get their own ticks
    // back. A box that is disabled is still skipped: for example, Vias = true with ViaKeepout or
    // via box disabled gives no via holes, because of the Enabled test.
    const TTickOverride ticks(
        HoleBoxes(), std::array<bool, HoleClassCount>{PlatedMh, NonPlatedMh, PlatedPins, NonPlatedPins, Vias,
                                                      PlatedTooling, NonPlatedTooling, PlatedOther, NonPlatedOther});
    GetDrilledHoleOutlineLists(OutlineLists);
}

void TIdfImportFormV4_XE2::GetMiscFeatureUpdateOutlineLists(bool RouteKeepouts, bool PlaceKeepouts, bool ViaKeepouts,
                                                            bool RouteOutlines, bool PlaceOutlines,
                                                            TOutlineListList& OutlineLists)
{
    // These two arrays pair by position in their own order, not in MiscBoxes order. PlaceRegionCB
    // is not overridden, so place regions follow whatever the user ticked.
    const TTickOverride ticks(
        std::array<TCheckBox*, 5>{RouteKeepoutCB, PlaceKeepoutCB, ViaKeepoutCB, RouteOutlineCB, PlaceOutlineCB},
        std::array<bool, 5>{RouteKeepouts, PlaceKeepouts, ViaKeepouts, RouteOutlines, PlaceOutlines});
    GetMiscFeatureOutlineLists(OutlineLists);
}

void TIdfImportFormV4_XE2::GetOtherOutlineLists(TOutlineListList& OutlineLists)
{
    // Whether an unknown other outline was found is passed in directly. No boxes are involved.
    IdfImportLists::GetOtherOutlineLists(*ImportIDF, WeHaveUnknownOtherOutLine, OutlineLists);
}

// Copies the form's feature and layer names into one value, so the library routines get the names
// without reading the form.
IdfImportLists::TFeatureWords TIdfImportFormV4_XE2::FeatureWords() const
{
    IdfImportLists::TFeatureWords w;
    w.RouteOutlineFeature = RouteOutlineFeature;
    w.PlaceOutlineFeature = PlaceOutlineFeature;
    w.RouteKeepoutFeature = RouteKeepoutFeature;
    w.ViaKeepoutFeature = ViaKeepoutFeature;
    w.PlaceKeepoutFeature = PlaceKeepoutFeature;
    w.PlaceRegionFeature = PlaceRegionFeature;
    w.OtherOutlineFeature = OtherOutlineFeature;
    w.BoardOutlineFeature = BoardOutlineFeature;
    w.TopLayer = TopLayer;
    w.BottomLayer = BottomLayer;
    w.TopAndBottomLayer = TopAndBottomLayer;
    w.InnerLayer = InnerLayer;
    w.AllLayer = AllLayer;
    return w;
}
