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

std::array<TCheckBox*, HoleClassCount> HoleBoxes(const TIdfImportFormV4_XE2& f)
{
    return {f.PlatedMountingCB, f.NonPlatedMountingCB, f.PlatedPinCB,     f.NonPlatedPinCB,   f.ViaHolesCB,
            f.PlatedToolingCB,  f.NonPlatedToolingCB,  f.PlatedOtherCB,   f.NonPlatedOtherCB};
}

THoleFilterState FilterState(const TIdfImportFormV4_XE2& f)
{
    return THoleFilterState{f.HoleFilterCb->Checked(), f.HoleFilterSizeEdit->Text(), f.GreaterThanRb->Checked(),
                            f.FormUnits, f.ImportIDF->OutputUnits};
}

}  // namespace

void TIdfImportFormV4_XE2::CheckForBoardOutline()
{
    if (!FirstSection(*ImportIDF, stBOARD_OUTLINE))
        ImportIDF->ErrorLog.Add("No Board Outline section in the Board File");
}

void TIdfImportFormV4_XE2::CheckForSpecialPcbOutlineSections()
{
    TCheckBox* const boxes[CopperFeatureKindCount] = {DoPads, DoVias, DoTracks, DoOverlays, DoOverlayText, DoPolygons};
    bool* const flags[CopperFeatureKindCount] = {&WeHavePads,     &WeHaveVias,      &WeHaveTracks,
                                                 &WeHaveOverLays, &WeHaveOverText,  &WeHavePolygons};
    for (TCheckBox* box : boxes) box->Hide();
    CopperThickness->Hide();
    CopperThicknessLabel->Hide();
    CopperGroupBox->Hide();

    const TSpecialOutlines found = IdfImportLists::CheckForSpecialPcbOutlineSections(*ImportIDF);
    for (int k = 0; k < CopperFeatureKindCount; ++k) {
        if (!found.Found[k]) continue;
        boxes[k]->Show();
        *flags[k] = true;
        CopperThickness->Show();
        CopperThicknessLabel->Show();
        CopperGroupBox->Show();
    }
    if (found.Unknown) WeHaveUnknownOtherOutLine = true;
    WeHaveSpecialOutlines = WeHavePads || WeHaveVias || WeHaveTracks || WeHaveOverLays || WeHaveOverText || WeHavePolygons;
}

void TIdfImportFormV4_XE2::SetupHoleFilter()
{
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
    HoleFilterSizeEdit->SetText(GreaterThanRb->Checked() ? FHoleFilterGreaterThanVal : FHoleFilterLessThanVal);
}

bool TIdfImportFormV4_XE2::PlaceHoleTest(const TDataRec& DataRec, bool Log)
{
    const bool kept = IdfImportLists::PlaceHoleTest(DataRec, FilterState(*this));
    if (Log && kept) {
        const bool plated = DataRec.PlatingStyle == psPTH;
        switch (DataRec.HoleType) {
        case htPIN: ++(plated ? FPlatedPinFilteredCount : FNonPlatedPinFilteredCount); break;
        case htMTG: ++(plated ? FPlatedMhFilteredCount : FNonPlatedMhFilteredCount); break;
        case htTOOL: ++(plated ? FPlatedToolingFilteredCount : FNonPlatedToolingFilteredCount); break;
        case htOTHER: ++(plated ? FPlatedOtherFilteredCount : FNonPlatedOtherFilteredCount); break;
        case htVIA: ++FViaFilteredCount; break;
        default: break;
        }
    }
    return kept;
}

void TIdfImportFormV4_XE2::CheckForDrilledHoles()
{
    const auto boxes = HoleBoxes(*this);
    for (TCheckBox* box : boxes) box->SetEnabled(false);
    const TDrilledHoleCheck check = IdfImportLists::CheckForDrilledHoles(*ImportIDF, FilterState(*this));
    if (check.HasSection) {
        for (int hc = 0; hc < HoleClassCount; ++hc) boxes[hc]->SetEnabled(check.Enabled[hc]);
        for (TCheckBox* box : boxes)
            if (!box->Enabled()) box->SetChecked(false);
    }
    CountHoles();
    HoleCountToCheckBoxHints();
}

void TIdfImportFormV4_XE2::CountHoles()
{
    const THoleCounts c = IdfImportLists::CheckForDrilledHoles(*ImportIDF, FilterState(*this)).Counts;
    FPlatedMtgCount = c[hcPlatedMtg];
    FNonPlatedMtgCount = c[hcNonPlatedMtg];
    FPlatedPinCount = c[hcPlatedPin];
    FNonPlatedPinCount = c[hcNonPlatedPin];
    FViaHoleCount = c[hcVia];
    FPlatedToolingCount = c[hcPlatedTooling];
    FNonPlatedToolingCount = c[hcNonPlatedTooling];
    FPlatedOtherCount = c[hcPlatedOther];
    FNonPlatedOtherCount = c[hcNonPlatedOther];
}

void TIdfImportFormV4_XE2::HoleCountToCheckBoxHints()
{
    const int counts[HoleClassCount] = {FPlatedMtgCount,     FNonPlatedMtgCount,     FPlatedPinCount,
                                        FNonPlatedPinCount,  FViaHoleCount,          FPlatedToolingCount,
                                        FNonPlatedToolingCount, FPlatedOtherCount,   FNonPlatedOtherCount};
    const auto boxes = HoleBoxes(*this);
    for (int hc = 0; hc < HoleClassCount; ++hc) {
        boxes[hc]->SetHint(sys::IntToStr(counts[hc]));
        boxes[hc]->ShowHint = true;
    }
}

void TIdfImportFormV4_XE2::FilteredHoleCountToCheckBoxHints()
{
    const int counts[HoleClassCount] = {
        FPlatedMhFilteredCount,      FNonPlatedMhFilteredCount,      FPlatedPinFilteredCount,
        FNonPlatedPinFilteredCount,  FViaFilteredCount,              FPlatedToolingFilteredCount,
        FNonPlatedToolingFilteredCount, FPlatedOtherFilteredCount,   FNonPlatedOtherFilteredCount};
    const auto boxes = HoleBoxes(*this);
    for (int hc = 0; hc < HoleClassCount; ++hc) {
        boxes[hc]->SetHint(sys::IntToStr(counts[hc]));
        boxes[hc]->ShowHint = true;
    }
}

void TIdfImportFormV4_XE2::ReportOnFilteredHoles()
{
    int* const filtered[HoleClassCount] = {
        &FPlatedMhFilteredCount,      &FNonPlatedMhFilteredCount,      &FPlatedPinFilteredCount,
        &FNonPlatedPinFilteredCount,  &FViaFilteredCount,              &FPlatedToolingFilteredCount,
        &FNonPlatedToolingFilteredCount, &FPlatedOtherFilteredCount,   &FNonPlatedOtherFilteredCount};
    for (int* n : filtered) *n = 0;
    // An unticked filter keeps no counts, so no later summary reports a
    // filter state that is no longer in force.
    if (!HoleFilterCb->Checked()) return;

    const auto boxes = HoleBoxes(*this);
    THoleFlags enabled{};
    for (int hc = 0; hc < HoleClassCount; ++hc) enabled[hc] = boxes[hc]->Enabled();
    const THoleCounts counts = FilteredHoleCounts(*ImportIDF, enabled, FilterState(*this));
    for (int hc = 0; hc < HoleClassCount; ++hc) *filtered[hc] = counts[hc];
    AddHoleFilterDataToLog();
    FilteredHoleCountToCheckBoxHints();
}

void TIdfImportFormV4_XE2::AddHoleFilterDataToLog()
{
    const THoleCounts counts = {FPlatedMhFilteredCount,     FNonPlatedMhFilteredCount,     FPlatedPinFilteredCount,
                                FNonPlatedPinFilteredCount, FViaFilteredCount,             FPlatedToolingFilteredCount,
                                FNonPlatedToolingFilteredCount, FPlatedOtherFilteredCount, FNonPlatedOtherFilteredCount};
    IdfImportLists::AddHoleFilterDataToLog(counts, ImportIDF->SummaryLog);
}

void TIdfImportFormV4_XE2::CheckForIdfKeepoutsAndOutlines()
{
    TCheckBox* const boxes[MiscOutlineKindCount] = {RouteOutlineCB, PlaceOutlineCB, RouteKeepoutCB, ViaKeepoutCB,
                                                    PlaceKeepoutCB, PlaceRegionCB,  OtherOutlineCB};
    for (TCheckBox* box : boxes) box->SetEnabled(false);
    OutlineGroup->SetEnabled(false);
    KeepoutGroup->SetEnabled(false);
    SuppressPlaceFeatures->SetEnabled(false);
    SuppressGroupBox->SetEnabled(false);

    const TKeepoutOutlineCheck check = IdfImportLists::CheckForIdfKeepoutsAndOutlines(*ImportIDF);
    ROUTE_OUTLINECount = check.Counts[moRouteOutline];
    PLACE_OUTLINECount = check.Counts[moPlaceOutline];
    ROUTE_KEEPOUTCount = check.Counts[moRouteKeepout];
    VIA_KEEPOUTCount = check.Counts[moViaKeepout];
    PLACE_KEEPOUTCount = check.Counts[moPlaceKeepout];
    PLACE_REGIONCount = check.Counts[moPlaceRegion];
    OtherOutlineCount = check.Counts[moOther];
    AddKeepoutAndOutlineCounts(check, ImportIDF->SummaryLog);

    for (int k = 0; k < MiscOutlineKindCount; ++k) boxes[k]->SetEnabled(check.Enabled[k]);
    OutlineGroup->SetEnabled(RouteOutlineCB->Enabled() || PlaceOutlineCB->Enabled() || PlaceRegionCB->Enabled() ||
                             OtherOutlineCB->Enabled());
    KeepoutGroup->SetEnabled(RouteKeepoutCB->Enabled() || PlaceKeepoutCB->Enabled() || ViaKeepoutCB->Enabled());
    for (TCheckBox* box : boxes)
        if (!box->Enabled()) box->SetChecked(false);
    SuppressPlaceFeatVisibiltyCheck();
}

void TIdfImportFormV4_XE2::SuppressPlaceFeatVisibiltyCheck()
{
    const bool any = RouteKeepoutCB->Checked() || PlaceKeepoutCB->Checked() || ViaKeepoutCB->Checked() ||
                     RouteOutlineCB->Checked() || PlaceOutlineCB->Checked();
    SuppressGroupBox->SetEnabled(any);
    SuppressPlaceFeatures->SetEnabled(any);
}

// ---- handlers

void TIdfImportFormV4_XE2::AllHolesCbButtonClick(TObject*)
{
    for (TCheckBox* box : HoleBoxes(*this))
        if (box->Enabled()) box->SetChecked(true);
}

void TIdfImportFormV4_XE2::NoneHolesCbButtonClick(TObject*)
{
    for (TCheckBox* box : HoleBoxes(*this)) box->SetChecked(false);
}

void TIdfImportFormV4_XE2::GreaterThanRbClick(TObject*) { UpdateHoleFilterSizeEdit(); }

void TIdfImportFormV4_XE2::LessThanRBClick(TObject*) { UpdateHoleFilterSizeEdit(); }

void TIdfImportFormV4_XE2::HoleFilterSizeEditChange(TObject*)
{
    if (!FpNumberEditChangeCheck(HoleFilterSizeEdit, "Hole Filter")) return;
    if (GreaterThanRb->Checked())
        FHoleFilterGreaterThanVal = HoleFilterSizeEdit->Text();
    else
        FHoleFilterLessThanVal = HoleFilterSizeEdit->Text();
    CheckForDrilledHoles();
    ReportOnFilteredHoles();
}

void TIdfImportFormV4_XE2::HoleFilterCbClick(TObject*)
{
    UpdateHoleFilterEnable();
    CheckForDrilledHoles();
    ReportOnFilteredHoles();
}

void TIdfImportFormV4_XE2::RouteKeepoutCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::PlaceKeepoutCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::ViaKeepoutCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::RouteOutlineCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::PlaceOutlineCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
void TIdfImportFormV4_XE2::PlaceRegionCBClick(TObject*) { SuppressPlaceFeatVisibiltyCheck(); }
