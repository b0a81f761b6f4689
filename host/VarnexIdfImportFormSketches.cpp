// Element lists to host sketches, bosses and cuts, and the board's copper,
// hole and outline features.

#include "TorvaneFeatureUtils.h"
#include "TorvaneHoleNesting.h"
#include "VarnexIdfImportForm.h"

#include "SysUtils.h"

using namespace TorvaneX;
using namespace TorvaneFeatureUtils;

namespace {
// BeginChange now, EndChange on every way out.
class TSketchChange {
public:
    // The shared pointer keeps the sketch alive until EndChange has run.
    explicit TSketchChange(const std::shared_ptr<IKRSketch>& sketch) : sketch_(sketch) { sketch_->BeginChange(); }
    ~TSketchChange()
    {
        // Only std::exception is swallowed; a destructor must not throw while another exception is
        // unwinding.
        try {
            sketch_->EndChange();
        } catch (const std::exception&) {
            // An exception already on its way out wins; a failing EndChange
            // after a clean batch is reported by the host's later calls.
        }
    }
    TSketchChange(const TSketchChange&) = delete;
    TSketchChange& operator=(const TSketchChange&) = delete;

private:
    std::shared_ptr<IKRSketch> sketch_;
};

bool HasFeatureError(const std::shared_ptr<IKRExtrusionFeature>& feature)
{
    // Returns false for a null feature or one that is not an IKRPartFeature; callers test for null
    // separately.
    auto partFeature = std::dynamic_pointer_cast<IKRPartFeature>(feature);
    return partFeature && partFeature->Get_HasError();
}

// The features of a part, or null.
std::shared_ptr<IKRPartFeatures> FeaturesOf(const std::shared_ptr<IKRPartSession>& part)
{
    // A null part gives null, so callers need only one test.
    return part ? part->Get_Features() : nullptr;
}

// Drops the lists of a step and the elements they hold, on every way out.
class TListsRelease {
public:
    explicit TListsRelease(TOutlineListList& lists) : lists_(lists) {}
    ~TListsRelease()
    {
        // Frees each list's elements before clearing the container, which skips null entries.
        for (auto& list : lists_)
            if (list) list->FreeListObjects();
        lists_.clear();
    }
    TListsRelease(const TListsRelease&) = delete;
    TListsRelease& operator=(const TListsRelease&) = delete;

private:
    TOutlineListList& lists_;
};
}  // namespace

void TTorvaneIdfImport::AddOutlineToSketch(const TSketchPtr& Sketch, TBoardOutlineObjectList& List, bool Progress,
                                           bool Heal)
{
    // A null sketch adds nothing and logs nothing.
    if (!Sketch) return;
    // The batch stays open to the end of the method, so healing also runs inside it.
    TSketchChange change(Sketch);
    // The sketch is named after its list, which a section's name may name.
    const std::string sketchNameText = Sketch->Get_Name();
    const sys::TFileText sketchName(sketchNameText);
    if (Progress) {
        UpDateCaption("", sketchName);
        ProgressInit(List.Count());
    }
    auto figures = Sketch->Get_Figures();
    int lines = 0, arcs = 0, circles = 0, rectangles = 0;
    for (const auto& element : List.Items()) {
        // With no figures collection, every element is skipped and the counts stay zero, but
        // progress still steps.
        if (figures && element) {
            const TOutlineObject& e = *element;
            switch (e.Element) {
            case etLine:
                figures->AddLine(e.X1, e.Y1, e.X2, e.Y2);
                ++lines;
                break;
            case etArc:
                // The host draws every arc counter-clockwise from its first point.
                if (e.IsCW)
                    figures->AddCircularArcByCenterStartEnd(e.xc, e.yc, e.X2, e.Y2, e.X1, e.Y1);
                else
                    figures->AddCircularArcByCenterStartEnd(e.xc, e.yc, e.X1, e.Y1, e.X2, e.Y2);
                ++arcs;
                break;
            case etCircle:
            case etHole:
                // A hole is drawn as a circle of radius Rad.
                figures->AddCircle(e.xc, e.yc, OleVariant::Double(e.Rad));
                ++circles;
                break;
            case etRectangle:
                figures->AddRectangle(e.X1, e.Y1, e.X2, e.Y2);
                ++rectangles;
                break;
            // Other element kinds are skipped and counted nowhere.
            default: break;
            }
        }
        if (Progress) ProgressStep();
    }
    if (Progress) ProgressReset();
    // Logs a line such as "Board : Lines : 4; Arcs : 0; Circles : 2; Rectangles : 0".
    ImportIDF->StatusLog.Add(
        "", sketchName,
        sys::Concat({" :", " Lines : ", sys::IntToStr(lines), "; Arcs : ", sys::IntToStr(arcs),
                     "; Circles : ", sys::IntToStr(circles), "; Rectangles : ", sys::IntToStr(rectangles)}));
    if (Heal) {
        UpDateCaption("Analysing Sketch");
        sys::TStringList results;
        // Only the counts reported by the analysis reach the verify log.
        AnalyseAndFixSketch(Sketch, 1e-4, results);
        UpDateCaption("");
        for (int i = 0; i < results.Count(); ++i) ImportIDF->VerifyLog.Add(results[i]);
    }
}

void TTorvaneIdfImport::AnalyseAndFixSketch(const TSketchPtr& Sketch, double Tol, sys::TStringList& AnalysisResultList)
{
    if (!Sketch) return;
    auto data = Sketch->Analyze(true, true, true, true, true, true, Tol);
    // Without analysis data, nothing is added to the results.
    if (!data) return;
    const std::pair<std::shared_ptr<IObjectCollector>, const char*> counts[] = {
        {data->Get_DisjointEnds(), "Disjoint ends: "},
        {data->Get_OpenLoops(), "Open Loops: "},
        {data->Get_Intersections(), "Intersections: "},
        {data->Get_OverLaps(), "Overlaps: "},
        {data->Get_DegenerateFigures(), "Degenerate Figures: "}};
    bool added = false;
    for (const auto& [collector, text] : counts) {
        // A missing collector is skipped rather than counted as zero.
        if (!collector) continue;
        const int count = collector->Get_Count();
        if (count > 0) {
            AnalysisResultList.Add(text + sys::IntToStr(count));
            added = true;
        }
    }
    // The heading is inserted at the front only when some count is above zero. For example, two
    // disjoint ends give the heading followed by "Disjoint ends: 2"; a clean sketch adds nothing.
    if (added)
        AnalysisResultList.Insert(
            0, sys::QuotedAfter("Sketch Analysis Results for : ", sys::TFileText(Sketch->Get_Name())));
}

TTorvaneIdfImport::TExtrusionPtr TTorvaneIdfImport::LocalExtrudeSketch(const TFeaturesPtr& Features,
                                                                       const TSketchPtr& Sketch, bool Reverse,
                                                                       double Thickness, sys::TFileText Name)
{
    try {
        if (!Features) return nullptr;
        // Extrudes to the depth Thickness, with Reverse flipping the side. Exceptions are reported
        // and returned as null.
        return Features->AddExtrudedBoss(Sketch, OleVariant::Double(Thickness), KR_TO_DEPTH, nullptr, nullptr, 0.0,
                                         KR_ALONG_NORMAL, nullptr, nullptr, Reverse, OleVariant::SmallInt(0), false,
                                         std::string(Name.Whole()), "", "");
    } catch (const std::exception& e) {
        ImportIDF->ReportException(sys::QuotedAfter("Exception during Extrusion for : ", Name), e.what());
        return nullptr;
    }
}

TTorvaneIdfImport::TExtrusionPtr TTorvaneIdfImport::LocalCutSketch(const TFeaturesPtr& Features,
                                                                   const TSketchPtr& Sketch, sys::TFileText Name)
{
    try {
        if (!Features) return nullptr;
        // Cuts through the whole part, so the depth does not matter.
        return Features->AddExtrudedCutout(Sketch, OleVariant::SmallInt(1), KR_THROUGH_ALL, nullptr, nullptr, 0.0,
                                           KR_ALONG_NORMAL, nullptr, nullptr, true, OleVariant::SmallInt(0), false,
                                           std::string(Name.Whole()), "", "");
    } catch (const std::exception& e) {
        ImportIDF->ReportException(sys::QuotedAfter("Exception during Cut for : ", Name), e.what());
        return nullptr;
    }
}

TTorvaneIdfImport::TExtrusionPtr TTorvaneIdfImport::CreateBaseExtrude(const TPartPtr& PartSession,
                                                                      sys::TFileText FeatureName,
                                                                      TBoardOutlineObjectList& List, bool Reverse,
                                                                      bool ShowProgressBar)
{
    TFeaturesPtr features;
    // Fills features, which the extrusion below uses.
    auto sketch = AddXyPlaneSketch(PartSession, FeatureName, features);
    if (!sketch) return nullptr;
    AddOutlineToSketch(sketch, List, ShowProgressBar, true);
    // Extrudes by List.BodyHeight, which the caller must have set.
    return ExtrudeAndCheck(features, sketch, Reverse, List.BodyHeight, FeatureName);
}

TTorvaneIdfImport::TSketchPtr TTorvaneIdfImport::AddXyPlaneSketch(const TPartPtr& PartSession,
                                                                  sys::TFileText SketchName, TFeaturesPtr& Features)
{
    // A session that is not an IKRDesignSession gives null and leaves Features unchanged.
    auto design = std::dynamic_pointer_cast<IKRDesignSession>(PartSession);
    if (!design) return nullptr;
    Features = design->Get_Features();
    if (!Features) return nullptr;
    auto plane = GetXyPlane(design);
    if (!plane) return nullptr;
    auto sketches = design->Get_Sketches();
    if (!sketches) return nullptr;
    return sketches->AddSketch(nullptr, plane, std::string(SketchName.Whole()));
}

TTorvaneIdfImport::TExtrusionPtr TTorvaneIdfImport::ExtrudeAndCheck(const TFeaturesPtr& Features,
                                                                    const TSketchPtr& Sketch, bool Reverse,
                                                                    double Thickness, sys::TFileText Name)
{
    auto result = LocalExtrudeSketch(Features, Sketch, Reverse, Thickness, Name);
    // A feature the host marks as failed is still returned, so callers that test only for null go
    // on as if it had succeeded.
    if (HasFeatureError(result)) ImportIDF->ErrorLog.Add("Extrusion failed for : ", Name, "  | Part Feature error");
    return result;
}

void TTorvaneIdfImport::SketchAndCreateBoss(const TPartPtr& PartSession, const TFeaturesPtr& Features, bool Top,
                                            sys::TFileText FeatureName, TBoardOutlineObjectList& List, double Thickness)
{
    // Needs fBoardOutlineBody, which AddBoardFeatures sets; Top picks the upper or lower face.
    auto face = GetTopOrBottomFaceFromBody(fBoardOutlineBody, Top);
    if (!face || !PartSession) return;
    auto sketches = PartSession->Get_Sketches();
    if (!sketches) return;
    // The sketch name is the feature name followed by SketchStr.
    auto sketch = sketches->AddSketch(nullptr, face, sys::Concat({FeatureName.Whole(), SketchStr}));
    if (!sketch) return;
    AddOutlineToSketch(sketch, List, true, true);
    UpDateCaption("Extruding : ", FeatureName);
    auto feature = LocalExtrudeSketch(Features, sketch, false, Thickness, FeatureName);
    if (!feature)
        ImportIDF->ErrorLog.Add("Failed to add boss for ", FeatureName, "");
    else if (HasFeatureError(feature))
        ImportIDF->ErrorLog.Add("Extrusion failed for : ", FeatureName, "  | Part Feature error");
    UpDateCaption(" ");
}

void TTorvaneIdfImport::SketchAndCutHoles(const TPartPtr& PartSession, const std::shared_ptr<IKRFace>& RefFace,
                                          TBoardOutlineObjectList& List, bool ReleaseWhenSketched)
{
    if (!RefFace || !PartSession) return;
    auto sketches = PartSession->Get_Sketches();
    if (!sketches) return;
    const sys::TFileText listName(List.ListName);
    auto sketch = sketches->AddSketch(nullptr, RefFace, sys::Concat({listName.Whole(), SketchStr}));
    if (!sketch) return;
    // Hole sketches are not healed.
    AddOutlineToSketch(sketch, List, true, false);
    // Counted before the elements are freed, so the verify message still has the number.
    const int holes = List.Count();
    if (ReleaseWhenSketched) List.FreeListObjects();
    // An open sketch is not cut.
    if (!sketch->Get_IsClosed()) {
        ImportIDF->ErrorLog.Add("Cut Extrude failed for ", listName, " | Sketch is Open");
    } else {
        UpDateCaption("Cutting: ", listName);
        auto feature = LocalCutSketch(PartSession->Get_Features(), sketch, listName);
        // A cut the host reports as failed removed no hole: not a success.
        if (feature && !HasFeatureError(feature))
            ImportIDF->VerifyLog.Add("Added " + sys::IntToStr(holes) + " holes to ", listName, "");
        else
            ImportIDF->ErrorLog.Add("Cut Extrude failed for ", listName, "");
    }
    UpDateCaption(" ");
}

void TTorvaneIdfImport::AddFeatureBodies(const TPartPtr& PartSession, const TFeaturesPtr& Features,
                                         TOutlineListList& Lists, bool LayerWordInName)
{
    for (const auto& list : Lists) {
        if (!list || list->Empty()) continue;
        const bool top = list->Top;
        // The host lays a sketch on the bottom face with x along world -x.
        if (!top) list->Mirror(true, false, true);
        // The list's name may be a section's: the feature's name is a file text
        // (the list's own name, copied only to put the layer word before it).
        const std::string withLayer =
            LayerWordInName ? std::string(top ? "Top" : "Bottom") + list->ListName : std::string();
        const sys::TFileText name(LayerWordInName ? withLayer : list->ListName);
        // A zero or negative height is logged and skipped.
        if (list->BodyHeight > 0) {
            SketchAndCreateBoss(PartSession, Features, top, name, *list, list->BodyHeight);
            // A stop ends the loop; the caller's TListsRelease still frees every list.
            if (StopCheck()) break;
        } else {
            ImportIDF->ErrorLog.Add("Failed to add : ", name, " | extrusion thickness is zero");
        }
    }
}

void TTorvaneIdfImport::ProcessPcbFeatureOutlines(const TPartPtr& PartSession)
{
    auto features = FeaturesOf(PartSession);
    if (!features) return;
    TOutlineListList lists;
    TListsRelease release(lists);
    // Lists are filled after release is set up, so they are freed on every way out.
    GetPcbFeatureOutlineLists(lists);
    AddFeatureBodies(PartSession, features, lists, true);
}

void TTorvaneIdfImport::ProcessMiscOutlines(const TPartPtr& PartSession)
{
    auto features = FeaturesOf(PartSession);
    if (!features) return;
    TOutlineListList lists;
    TListsRelease release(lists);
    GetMiscFeatureOutlineLists(lists);
    AddFeatureBodies(PartSession, features, lists, false);
}

void TTorvaneIdfImport::ProcessDrilledHoles(const TPartPtr& PartSession)
{
    // Features are only checked here; SketchAndCutHoles fetches them again.
    if (!FeaturesOf(PartSession)) return;
    // All holes are cut from sketches on the top face.
    auto face = GetTopOrBottomFaceFromBody(fBoardOutlineBody, true);
    if (!face) return;
    {
        TOutlineListList lists;
        TListsRelease release(lists);
        GetDrilledHoleOutlineLists(lists);
        for (const auto& list : lists) {
            if (!list || list->Empty()) continue;
            // Holes are scaled here before sketching.
            list->ApplyFactor(fTorvaneFactor);
            // A hole inside another of the list would be an opening of it in
            // one sketch: each level of nesting is cut from a sketch of its own.
            TOutlineListList inner;
            TListsRelease releaseInner(inner);
            TorvaneHoleNesting::SplitNestedHoles(*list, inner);
            SketchAndCutHoles(PartSession, face, *list, true);
            // Each level is cut after the outer list and in order. SketchAndCutHoles frees every
            // list it is given.
            for (const auto& level : inner) SketchAndCutHoles(PartSession, face, *level, true);
        }
    }
    // Runs after the block, so all hole lists are freed first.
    AddHoleFilterDataToLog();
}
