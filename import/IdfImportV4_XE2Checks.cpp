// Import dialog: the checks that adapt the Options tab to the loaded IDF file
// pair (board outline, copper features, drilled holes and the hole filter,
// keepouts and outlines) and the handlers of their controls.

#include "IdfImportV4_XE2.h"

#include "IdfImportLists.h"
#include "SysUtils.h"

#include <array>

namespace {

using forms::TCheckBox;

using namespace IdfImportLists;

// Collects the filter's current inputs into one value for the IdfImportLists tests: whether the
// filter is ticked, the size edit's text as typed, the direction (">=" when GreaterThanRb is
// checked) and both unit settings. It is rebuilt on every call, so each test sees the controls as
// they are at that moment.
THoleFilterState FilterState(const TIdfImportFormV4_XE2& f)
{
    return THoleFilterState{f.HoleFilterCb->Checked(), f.HoleFilterSizeEdit->Text(), f.GreaterThanRb->Checked(),
                            f.FormUnits, f.ImportIDF->OutputUnits};
}

// The hole boxes by hole class.
constexpr std::array<TCheckBox * TIdfImportFormV4_XE2::*, HoleClassCount> HoleBoxMembers = {
    &TIdfImportFormV4_XE2::PlatedMountingCB,   &TIdfImportFormV4_XE2::NonPlatedMountingCB,
    &TIdfImportFormV4_XE2::PlatedPinCB,        &TIdfImportFormV4_XE2::NonPlatedPinCB,
    &TIdfImportFormV4_XE2::ViaHolesCB,         &TIdfImportFormV4_XE2::PlatedToolingCB,
    &TIdfImportFormV4_XE2::NonPlatedToolingCB, &TIdfImportFormV4_XE2::PlatedOtherCB,
    &TIdfImportFormV4_XE2::NonPlatedOtherCB};

}  // namespace

// Returns a reference to the member pointer, not a copy, so CreateOptionsPage can store each new
// box through it. HoleClass indexes HoleBoxMembers directly with no range check, so it must lie in
// [0, HoleClassCount).
TCheckBox*& TIdfImportFormV4_XE2::HoleBox(int HoleClass) { return this->*HoleBoxMembers[HoleClass]; }

std::array<TCheckBox*, HoleClassCount> TIdfImportFormV4_XE2::HoleBoxes() const
{
    std::array<TCheckBox*, HoleClassCount> boxes{};
    // Reads each member through its pointer-to-member, so the array holds whichever boxes are
    // assigned at the time of the call, in HoleBoxMembers order.
    for (int hc = 0; hc < HoleClassCount; ++hc) boxes[hc] = this->*HoleBoxMembers[hc];
    return boxes;
}

void TIdfImportFormV4_XE2::CheckForBoardOutline()
{
    // A file refused for its size was never read: its one line says why.
    if (!ImportIDF->FileTooLarge && !ImportIDF->FirstSection(stBOARD_OUTLINE))
        ImportIDF->ErrorLog.Add("No Board Outline section in the Board File");
}

void TIdfImportFormV4_XE2::CheckForSpecialPcbOutlineSections()
{
    // These two arrays run parallel and are indexed by copper feature kind. Entry k of each must
    // name the same kind as found.Found[k].
    TCheckBox* const boxes[CopperFeatureKindCount] = {DoPads, DoVias, DoTracks, DoOverlays, DoOverlayText, DoPolygons};
    bool* const flags[CopperFeatureKindCount] = {&WeHavePads,     &WeHaveVias,     &WeHaveTracks,
                                                 &WeHaveOverLays, &WeHaveOverText, &WeHavePolygons};
    // Everything is hidden first, so the boxes and the thickness controls appear only for the
    // kinds found in the file pair now loaded.
    for (TCheckBox* box : boxes) box->Hide();
    CopperThickness->Hide();
    CopperThicknessLabel->Hide();
    CopperGroupBox->Hide();

    const TSpecialOutlines found = IdfImportLists::CheckForSpecialPcbOutlineSections(*ImportIDF);
    for (int k = 0; k < CopperFeatureKindCount; ++k) {
        if (!found.Found[k]) continue;
        boxes[k]->Show();
        *flags[k] = true;
        // The thickness controls and the group are shown as soon as at least one kind is found;
        // with none found they stay hidden.
        CopperThickness->Show();
        CopperThicknessLabel->Show();
        CopperGroupBox->Show();
    }
    if (found.Unknown) WeHaveUnknownOtherOutLine = true;
    // True when any of the six feature flags is set.
    WeHaveSpecialOutlines =
        WeHavePads || WeHaveVias || WeHaveTracks || WeHaveOverLays || WeHaveOverText || WeHavePolygons;
}

void TIdfImportFormV4_XE2::SetupHoleFilter()
{
    // Enables or disables the filter controls first, then fills the edit with the stored value for
    // the chosen direction.
    UpdateHoleFilterEnable();
    UpdateHoleFilterSizeEdit();
}

void TIdfImportFormV4_XE2::UpdateHoleFilterEnable()
{
    const bool on = HoleFilterCb->Checked();
    HoleFilterGb->SetEnabled(on);
    GreaterThanRb->SetEnabled(on);
    LessThanRB->SetEnabled(on);
    HoleFilterSizeEdit->SetEnabled(on);
    HoleFilterUnitsLabel->SetEnabled(on);
}

void TIdfImportFormV4_XE2::UpdateHoleFilterSizeEdit()
{
    // Each direction keeps its own value. For example, if ">=" holds "0.5" and "<=" holds "1.0",
    // selecting "<=" puts "1.0" into the edit.
    HoleFilterSizeEdit->SetText(GreaterThanRb->Checked() ? FHoleFilterGreaterThanVal : FHoleFilterLessThanVal);
}

bool TIdfImportFormV4_XE2::PlaceHoleTest(const TDataRec& DataRec, bool Log)
{
    // The keep/drop decision comes entirely from the list test. Only kept holes are counted, and
    // only when Log is set.
    const bool kept = IdfImportLists::PlaceHoleTest(DataRec, FilterState(*this));
    if (Log && kept) {
        // Any plating style other than psPTH counts as non-plated. Vias are counted in one class
        // whatever their plating, and hole types not listed here are not counted.
        const bool plated = DataRec.PlatingStyle() == psPTH;
        switch (DataRec.HoleType()) {
        case htPIN: ++FFilteredHoleCounts[plated ? hcPlatedPin : hcNonPlatedPin]; break;
        case htMTG: ++FFilteredHoleCounts[plated ? hcPlatedMtg : hcNonPlatedMtg]; break;
        case htTOOL: ++FFilteredHoleCounts[plated ? hcPlatedTooling : hcNonPlatedTooling]; break;
        case htOTHER: ++FFilteredHoleCounts[plated ? hcPlatedOther : hcNonPlatedOther]; break;
        case htVIA: ++FFilteredHoleCounts[hcVia]; break;
        default: break;
        }
    }
    return kept;
}

void TIdfImportFormV4_XE2::CheckForDrilledHoles()
{
    const auto boxes = HoleBoxes();
    // All boxes start disabled. When the file has no drilled-hole section they stay that way, and
    // the enable and untick pass below is skipped.
    for (TCheckBox* box : boxes) box->SetEnabled(false);
    const TDrilledHoleCheck check = IdfImportLists::CheckForDrilledHoles(*ImportIDF, FilterState(*this));
    if (check.HasSection) {
        for (int hc = 0; hc < HoleClassCount; ++hc) boxes[hc]->SetEnabled(check.Enabled[hc]);
        // A class that is not available cannot stay ticked.
        for (TCheckBox* box : boxes)
            if (!box->Enabled()) box->SetChecked(false);
    }
    // The unfiltered totals are recomputed, then written as the boxes' hints.
    CountHoles();
    HoleCountToCheckBoxHints();
}

void TIdfImportFormV4_XE2::CountHoles()
{
    // The section scan runs again, and only its per-class counts are kept.
    FHoleCounts = IdfImportLists::CheckForDrilledHoles(*ImportIDF, FilterState(*this)).Counts;
}

void TIdfImportFormV4_XE2::SetHoleBoxHints(const THoleCounts& Counts)
{
    const auto boxes = HoleBoxes();
    for (int hc = 0; hc < HoleClassCount; ++hc) {
        // The hint is the bare count, for example "12".
        boxes[hc]->SetHint(sys::IntToStr(Counts[hc]));
        boxes[hc]->ShowHint = true;
    }
}

void TIdfImportFormV4_XE2::HoleCountToCheckBoxHints() { SetHoleBoxHints(FHoleCounts); }

void TIdfImportFormV4_XE2::FilteredHoleCountToCheckBoxHints() { SetHoleBoxHints(FFilteredHoleCounts); }

void TIdfImportFormV4_XE2::ReportOnFilteredHoles()
{
    // Cleared first, so counts from an earlier filter setting never survive this call.
    FFilteredHoleCounts.fill(0);
    // An unticked filter keeps no counts, so no later summary reports a
    // filter state that is no longer in force.
    if (!HoleFilterCb->Checked()) return;

    const auto boxes = HoleBoxes();
    THoleFlags enabled{};
    // Only classes whose boxes are enabled are passed on to be counted.
    for (int hc = 0; hc < HoleClassCount; ++hc) enabled[hc] = boxes[hc]->Enabled();
    // The order matters. The log entry reads FFilteredHoleCounts, and the hints then replace the
    // totals set by CheckForDrilledHoles with the filtered counts.
    FFilteredHoleCounts = FilteredHoleCounts(*ImportIDF, enabled, FilterState(*this));
    AddHoleFilterDataToLog();
    FilteredHoleCountToCheckBoxHints();
}

void TIdfImportFormV4_XE2::AddHoleFilterDataToLog()
{
    IdfImportLists::AddHoleFilterDataToLog(FFilteredHoleCounts, ImportIDF->SummaryLog);
}

void TIdfImportFormV4_XE2::CheckForIdfKeepoutsAndOutlines()
{
    TCheckBox* const boxes[MiscOutlineKindCount] = {RouteOutlineCB, PlaceOutlineCB, RouteKeepoutCB, ViaKeepoutCB,
                                                    PlaceKeepoutCB, PlaceRegionCB,  OtherOutlineCB};
    // Every outline control starts disabled, so kinds found in an earlier file pair cannot stay
    // enabled.
    for (TCheckBox* box : boxes) box->SetEnabled(false);
    OutlineGroup->SetEnabled(false);
    KeepoutGroup->SetEnabled(false);
    SuppressPlaceFeatures->SetEnabled(false);
    SuppressGroupBox->SetEnabled(false);

    const TKeepoutOutlineCheck check = IdfImportLists::CheckForIdfKeepoutsAndOutlines(*ImportIDF);
    // The per-kind counts are kept in fields and also written to the summary log.
    ROUTE_OUTLINECount = check.Counts[moRouteOutline];
    PLACE_OUTLINECount = check.Counts[moPlaceOutline];
    ROUTE_KEEPOUTCount = check.Counts[moRouteKeepout];
    VIA_KEEPOUTCount = check.Counts[moViaKeepout];
    PLACE_KEEPOUTCount = check.Counts[moPlaceKeepout];
    PLACE_REGIONCount = check.Counts[moPlaceRegion];
    OtherOutlineCount = check.Counts[moOther];
    AddKeepoutAndOutlineCounts(check, ImportIDF->SummaryLog);

    for (int k = 0; k < MiscOutlineKindCount; ++k) boxes[k]->SetEnabled(check.Enabled[k]);
    // A group is enabled when at least one of its boxes is enabled.
    OutlineGroup->SetEnabled(RouteOutlineCB->Enabled() || PlaceOutlineCB->Enabled() || PlaceRegionCB->Enabled() ||
                             OtherOutlineCB->Enabled());
    KeepoutGroup->SetEnabled(RouteKeepoutCB->Enabled() || PlaceKeepoutCB->Enabled() || ViaKeepoutCB->Enabled());
    // Unavailable boxes are unticked before the suppress check, so that check reads only boxes
    // that are available.
    for (TCheckBox* box : boxes)
        if (!box->Enabled()) box->SetChecked(false);
    SuppressPlaceFeatVisibiltyCheck();
}

void TIdfImportFormV4_XE2::SuppressPlaceFeatVisibiltyCheck()
{
    // Only the three keepouts and the route and place outlines are tested. PlaceRegionCB and
    // OtherOutlineCB do not affect whether Suppress is enabled.
    const bool any = RouteKeepoutCB->Checked() || PlaceKeepoutCB->Checked() || ViaKeepoutCB->Checked() ||
                     RouteOutlineCB->Checked() || PlaceOutlineCB->Checked();
    SuppressGroupBox->SetEnabled(any);
    SuppressPlaceFeatures->SetEnabled(any);
}

// ---- handlers

void TIdfImportFormV4_XE2::AllHolesCbButtonClick(TObject*)
{
    // Ticks only the available classes. None, below, unticks every box, disabled ones included.
    for (TCheckBox* box : HoleBoxes())
        if (box->Enabled()) box->SetChecked(true);
}

void TIdfImportFormV4_XE2::NoneHolesCbButtonClick(TObject*)
{
    for (TCheckBox* box : HoleBoxes()) box->SetChecked(false);
}

void TIdfImportFormV4_XE2::GreaterThanRbClick(TObject*) { UpdateHoleFilterSizeEdit(); }

void TIdfImportFormV4_XE2::LessThanRBClick(TObject*) { UpdateHoleFilterSizeEdit(); }

void TIdfImportFormV4_XE2::HoleFilterSizeEditChange(TObject*)
{
    // An entry that fails the number check returns here, so the stored value and the hole state
    // keep the last valid entry.
    if (!FpNumberEditChangeCheck(HoleFilterSizeEdit, "Hole Filter")) return;
    if (GreaterThanRb->Checked())
        FHoleFilterGreaterThanVal = HoleFilterSizeEdit->Text();
    else
        FHoleFilterLessThanVal = HoleFilterSizeEdit->Text();
    // The availability and totals are refreshed first. ReportOnFilteredHoles then overwrites the
    // hints with the filtered counts.
    CheckForDrilledHoles();
    ReportOnFilteredHoles();
}

void TIdfImportFormV4_XE2::HoleFilterCbClick(TObject*)
{
    // The controls are enabled or disabled before the recount. When the filter is unticked,
    // ReportOnFilteredHoles leaves the totals as the hints.
    UpdateHoleFilterEnable();
    CheckForDrilledHoles();
    ReportOnFilteredHoles();
}

void TIdfImportFormV4_XE2::RouteKeepoutCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::PlaceKeepoutCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::ViaKeepoutCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::RouteOutlineCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::PlaceOutlineCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
// The region box is not part of the test, so its click re-evaluates Suppress only from the other
// five boxes.
void TIdfImportFormV4_XE2::PlaceRegionCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
