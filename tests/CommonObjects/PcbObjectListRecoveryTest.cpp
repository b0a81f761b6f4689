// TBoardOutlineObjectList: circles, arcs and ovals recovered from outlines
// drawn with chords, checked by stroking with the project's own stroking and
// recovering, and on real stroked outlines from the sample files.

#include "IdfFileTesting.h"
#include "ImportListsTesting.h"
#include "OutlineTesting.h"
#include "PcbObjectList.h"
#include "SampleFilesTesting.h"

#include "IdfImportFunctions.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace outline_testing;

namespace {

TBoardOutlineObjectList Circle(double x, double y, double r)
{
    // A list holding one circle element of radius r about (x, y).
    TBoardOutlineObjectList l;
    l.AddCircle(x, y, r);
    return l;
}

// Every element of want has one in got of the same kind with the same ends,
// centre, radius and direction (lines: ends only, either way), and the counts agree.
::testing::AssertionResult SameShape(const TBoardOutlineObjectList& got, const TBoardOutlineObjectList& want,
                                     double tol)
{
    if (got.Count() != want.Count())
        return ::testing::AssertionFailure() << got.Count() << " elements, expected " << want.Count();
    // Each element of got can be matched only once, so a repeated element in want needs its own
    // repeat in got.
    std::vector<char> used(static_cast<std::size_t>(got.Count()), 0);
    const auto near = [tol](double a, double b) { return std::fabs(a - b) <= tol; };
    for (const auto& w : want.Items()) {
        bool found = false;
        for (int i = 0; i < got.Count() && !found; ++i) {
            const TOutlineObject& g = *got[i];
            if (used[static_cast<std::size_t>(i)] || g.Element != w->Element) continue;
            bool same = true;
            const bool forwards = near(g.X1, w->X1) && near(g.Y1, w->Y1) && near(g.X2, w->X2) && near(g.Y2, w->Y2);
            const bool backwards = near(g.X1, w->X2) && near(g.Y1, w->Y2) && near(g.X2, w->X1) && near(g.Y2, w->Y1);
            // A line is the same line drawn either way.
            if (w->Element != etCircle) same = forwards || (w->Element == etLine && backwards);
            // Circles are compared by centre and radius alone. Arcs must match start to start and
            // end to end, and then also in direction.
            if (w->Element != etLine) same = same && near(g.xc, w->xc) && near(g.yc, w->yc) && near(g.Rad, w->Rad);
            if (w->Element == etArc) same = same && g.IsCW == w->IsCW;
            if (same) {
                used[static_cast<std::size_t>(i)] = 1;
                found = true;
            }
        }
        if (!found) return ::testing::AssertionFailure() << "no element like" << w->GetInfo();
    }
    return ::testing::AssertionSuccess();
}

bool AllFinite(const TBoardOutlineObjectList& l)
{
    // Every coordinate, the radius and both angles must be finite.
    for (const auto& e : l.Items())
        for (double v : {e->X1, e->Y1, e->X2, e->Y2, e->xc, e->yc, e->Rad, e->StartAngle, e->EndAngle})
            if (!std::isfinite(v)) return false;
    return true;
}

TBoardOutlineObjectList Stroked(const TBoardOutlineObjectList& l, double sweep)
{
    // The result is a new list built from l with AddFromList. Its arcs and circles are then
    // replaced by chords of the given sweep at tolerance 1e-9.
    TBoardOutlineObjectList s;
    s.AddFromList(l);
    s.StrokeArcsWithSweepAngle(1e-9, sweep);
    return s;
}

}  // namespace

TEST(ArcRecovery, LinesToCircleNeedsACentreAndARadius)
{
    // 360 / 30 = 12 chords, which LinesToCircle turns back into one circle of centre (3, 4) and
    // radius 2.
    auto twelve = Stroked(Circle(3, 4, 2), 30);
    ASSERT_EQ(twelve.Count(), 12);
    EXPECT_TRUE(twelve.LinesToCircle());
    ASSERT_EQ(twelve.Count(), 1);
    EXPECT_EQ(twelve[0]->Element, etCircle);
    EXPECT_NEAR(twelve[0]->xc, 3, 1e-12);
    EXPECT_NEAR(twelve[0]->Rad, 2, 1e-12);

    // No centre: fewer than two elements, the first two not lines, parallel bisectors.
    const std::vector<TOutlineObjectPtr> cases[] = {
        {}, {Line(0, 0, 1, 0)}, {Arc(1, 0, 0, 1, 0, 0, false), Line(0, 1, 0, 0)}, {Line(0, 0, 1, 0), Line(1, 0, 2, 0)}};
    // In every failing case the list keeps all its elements.
    for (const auto& items : cases) {
        auto l = Of(items);
        EXPECT_FALSE(l.LinesToCircle()) << items.size();
        EXPECT_EQ(l.Count(), static_cast<int>(items.size()));
    }
}

TEST(ArcRecovery, LoopsOfArcsBecomeCirclesWithTheirLabels)
{
    // Four lines of a square with loop label 0, then four quarter arcs of radius 1 about (0, 0)
    // with loop label 1.
    auto l = Of(Polygon({{10, 10}, {14, 10}, {14, 14}, {10, 14}}));
    const std::pair<double, double> quarter[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        auto a = Arc(quarter[i].first, quarter[i].second, quarter[(i + 1) % 4].first, quarter[(i + 1) % 4].second, 0, 0,
                     false);
        a->LoopLabel = 1;
        a->WidthOrHeight = 0.1;
        a->KeepoutType = "K";
        l.Add(a);
    }
    l.ListName = "Holes";
    l.Colour = 0xFF;
    EXPECT_TRUE(l.ConvertMultiArcShapesToCircles());
    // The four lines stay. The four arcs become one circle appended at index 4, with label 1,
    // radius 1, and the arcs' width and keepout type.
    ASSERT_EQ(l.Count(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l[i]->LoopLabel, 0);
    const TOutlineObject& c = *l[4];
    EXPECT_EQ(c.Element, etCircle);
    EXPECT_EQ(c.LoopLabel, 1);
    EXPECT_EQ(c.Rad, 1);
    // X1 = -1 and Y2 = 1 are points of the unit circle recorded in the new circle element.
    EXPECT_EQ(c.X1, -1);
    EXPECT_EQ(c.Y2, 1);
    EXPECT_EQ(c.WidthOrHeight, 0.1);
    EXPECT_EQ(c.KeepoutType, "K");
    EXPECT_EQ(l.ListName, "Holes");  // the list keeps its properties
    EXPECT_EQ(l.Colour, 0xFF);

    auto lines = Of(Polygon({{0, 0}, {1, 0}, {1, 1}}));
    // A list of lines only returns false and keeps its three elements.
    EXPECT_FALSE(lines.ConvertMultiArcShapesToCircles());
    EXPECT_EQ(lines.Count(), 3);
}

TEST(ArcRecovery, StrokedCirclesComeBack)
{
    const struct {
        double x, y, r;
    } circles[] = {{0, 0, 1}, {0, 0, 5000}, {250000, -120000, 40}};
    for (const auto& c : circles) {
        const auto original = Circle(c.x, c.y, c.r);
        const double tol = 1e-9 * c.r;
        auto twelve = Stroked(original, 30);
        // Three recovery paths are tried on fresh strokes. LinesToArcs and UnStrokeArcs get 12
        // chords of 30 degrees, and InterpolatedLinesToArcs gets 360 / 5 = 72 chords.
        EXPECT_TRUE(twelve.LinesToArcs(1e-6, false));
        EXPECT_TRUE(SameShape(twelve, original, tol)) << c.r;
        auto again = Stroked(original, 30);
        EXPECT_TRUE(again.UnStrokeArcs(1e-6, false));
        EXPECT_TRUE(SameShape(again, original, tol)) << c.r;
        auto fine = Stroked(original, 5);
        ASSERT_EQ(fine.Count(), 72);
        EXPECT_TRUE(fine.InterpolatedLinesToArcs(1e-6));
        EXPECT_TRUE(SameShape(fine, original, tol)) << c.r;
    }
}

TEST(ArcRecovery, StrokedOvalsComeBackOnTheTopSideOnly)
{
    for (double rot : {0.0, 90.0, 30.0}) {
        TBoardOutlineObjectList oval;
        oval.CreateOvalShape(100, 50, 40, 20, rot, true);
        // Each round end spans 180 degrees. At 30 degrees it gives 6 chords, so 2 sides + 12 = 14
        // elements; at 45 degrees it gives 4 chords, so 2 + 8 = 10. The second row also turns on
        // the traces flag.
        for (const auto& [sweep, traces, count] : {std::tuple{30.0, false, 14}, {45.0, true, 10}}) {
            auto s = Stroked(oval, sweep);
            ASSERT_EQ(s.Count(), count);
            EXPECT_TRUE(s.LinesToArcs(1e-6, traces)) << rot << " " << sweep;
            EXPECT_TRUE(SameShape(s, oval, 1e-9 * 40)) << rot << " " << sweep;
            EXPECT_TRUE(HoldsOrderedLoops(s, 1e-9));

            auto bottom = Stroked(oval, sweep);
            // The same chords with Top set to false are refused and keep their count.
            bottom.Top = false;
            EXPECT_FALSE(bottom.LinesToArcs(1e-6, traces));
            EXPECT_EQ(bottom.Count(), count);
        }
    }
    // An empty list gives false.
    EXPECT_FALSE(TBoardOutlineObjectList().LinesToArcsForTraces(1));
}

TEST(ArcRecovery, UprightOvalWithItsFirstSideDownwardUnderATightTolerance)
{
    // Right side downwards, the bottom cap, the left side upwards, the top cap.
    std::vector<std::pair<double, double>> pts = {{10, 20}};
    // The first point (10, 20) and the point at k = 0 make the right side run down to (10, -20).
    // The six chords from 0 to -180 degrees about (0, -20) form the bottom cap. The second loop
    // runs the top cap about (0, 20) from 180 towards 0 degrees, and Polygon closes it back to
    // (10, 20).
    for (int k = 0; k <= 6; ++k)
        pts.emplace_back(10 * std::cos(-k * MathUtils::Pi / 6), -20 + 10 * std::sin(-k * MathUtils::Pi / 6));
    for (int k = 0; k < 6; ++k)
        pts.emplace_back(10 * std::cos(MathUtils::Pi - k * MathUtils::Pi / 6),
                         20 + 10 * std::sin(MathUtils::Pi - k * MathUtils::Pi / 6));
    auto oval = Of(Polygon(pts));
    // Two sides plus 6 chords per cap give 14 elements.
    ASSERT_EQ(oval.Count(), 14);
    ASSERT_LT(oval[0]->Y2, oval[0]->Y1);
    // The tolerance is 60 * 1e-9. The result is four elements matching the upright oval that
    // CreateOvalShape builds with a 90-degree turn.
    EXPECT_TRUE(oval.LinesToArcs(60 * 1e-9, false));
    ASSERT_EQ(oval.Count(), 4);
    TBoardOutlineObjectList want;
    want.CreateOvalShape(0, 0, 40, 20, 90, true);
    EXPECT_TRUE(SameShape(oval, want, 1e-9));
}

TEST(ArcRecovery, RectanglesStayAsTheyAre)
{
    // The third rectangle is the second one traced the other way round, starting up the y axis.
    for (const auto& pts : {std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                            std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 5}, {0, 5}},
                            std::vector<std::pair<double, double>>{{0, 0}, {0, 5}, {10, 5}, {10, 0}}}) {
        auto a = Of(Polygon(pts));
        EXPECT_TRUE(a.IsRectExt(1e-6));
        // Both recovery paths return true yet leave each rectangle exactly as it was, since the
        // comparison uses tolerance 0.
        EXPECT_TRUE(a.LinesToArcs(1e-6, false));
        EXPECT_TRUE(SameShape(a, Of(Polygon(pts)), 0));
        auto b = Of(Polygon(pts));
        EXPECT_TRUE(b.InterpolatedLinesToArcs(1e-6));
        EXPECT_TRUE(SameShape(b, Of(Polygon(pts)), 0));
    }
}

TEST(ArcRecovery, StrokedOutlinesGiveTheirLinesAndArcsBack)
{
    // Sizes in a fine unit: the fixed tolerances of the recovery are meant for it.
    TBoardOutlineObjectList rounded;
    rounded.AddRoundedRectangle(1000, 2000, 8000, 4000, 30, 50, true);
    // An outline with a concave (clockwise) corner.
    auto notch = Of({Line(0, 0, 6000, 0), Line(6000, 0, 6000, 2000), Arc(6000, 2000, 4000, 4000, 6000, 4000, true),
                     Line(4000, 4000, 0, 4000), Line(0, 4000, 0, 0)});
    for (const auto* original : {&rounded, &notch}) {
        auto s = Stroked(*original, 5);
        // Stroking in 5-degree steps must add more than ten elements, so the recovery has real
        // chord runs to merge.
        EXPECT_GT(s.Count(), original->Count() + 10);
        EXPECT_TRUE(s.InterpolatedLinesToArcs(1e-6));
        EXPECT_TRUE(SameShape(s, *original, 1e-6));
        EXPECT_TRUE(HoldsOrderedLoops(s, 1e-6));
    }
}

TEST(ArcRecovery, ClockwiseRunInMillimetresKeepsItsDirection)
{
    // R 10 mm, chords of 10 degrees clockwise from 50 to -40 degrees, closed by two radii.
    std::vector<std::pair<double, double>> pts = {{0, 0}};
    // Ten points from 50 down to -40 degrees give nine chords. With the segment from (0, 0) and
    // the one Polygon adds back to it, there are eleven lines. The result should be the two radii
    // and one clockwise arc of radius 10 about (0, 0).
    for (int a = 50; a >= -40; a -= 10)
        pts.emplace_back(10 * std::cos(a * MathUtils::Pi / 180), 10 * std::sin(a * MathUtils::Pi / 180));
    auto l = Of(Polygon(pts));
    EXPECT_TRUE(l.InterpolatedLinesToArcs(1e-6));
    ASSERT_EQ(l.Count(), 3);
    int arcs = 0;
    for (const auto& e : l.Items()) {
        if (e->Element != etArc) continue;
        ++arcs;
        EXPECT_TRUE(e->IsCW);
        EXPECT_NEAR(e->Rad, 10, 1e-9);
        EXPECT_NEAR(e->xc, 0, 1e-9);
    }
    EXPECT_EQ(arcs, 1);
}

TEST(ArcRecovery, SeamSplitArcBecomesOneAndTwoArcCirclesStay)
{
    // A rounded square whose chain starts in the middle of a corner's chords.
    TBoardOutlineObjectList rounded;
    // Stroked at 5 degrees, each 90-degree corner becomes 18 chords, so starting nine chords in
    // leaves nine chords on each side of the seam.
    rounded.AddRoundedRectangle(0, 0, 8000, 8000, 0, 50, true);
    auto s = Stroked(rounded, 5);
    // Start the chain nine chords into the last corner.
    TBoardOutlineObjectList turned;
    const int n = s.Count();
    for (int i = 0; i < n; ++i) turned.AddFromRecord(*s[(i + n - 9) % n]);
    EXPECT_TRUE(turned.InterpolatedLinesToArcs(1e-6));
    EXPECT_TRUE(SameShape(turned, rounded, 1e-6));
    for (const auto& e : turned.Items())
        if (e->Element == etArc) {
            // Each recovered corner spans 90 degrees. Where it crosses the 0/360 line, EndAngle is
            // below StartAngle, as from 270 to 0, and the difference is 270 in size.
            EXPECT_NEAR(std::fabs(e->EndAngle - e->StartAngle), e->EndAngle > e->StartAngle ? 90 : 270, 1e-6);
        }

    // Two half circles are a whole circle: the seam merge leaves them.
    auto halves = Of({Arc(10, 0, -10, 0, 0, 0, false), Arc(-10, 0, 10, 0, 0, 0, false)});
    // The two half circles are left as two arcs, and the call still returns true.
    EXPECT_TRUE(halves.InterpolatedLinesToArcs(1e-6));
    EXPECT_EQ(halves.Count(), 2);
}

TEST(ArcRecovery, DegenerateListsReturnAndStayFinite)
{
    const struct {
        const char* what;
        std::vector<TOutlineObjectPtr> items;
        // kept is the count expected after InterpolatedLinesToArcs; the other two calls must leave
        // the count unchanged. For the zero-length case the count is 5 - 2 = 3.
        int kept;
    } cases[] = {
        {"empty", {}, 0},
        {"one element", {Line(0, 0, 1, 0)}, 1},
        {"two lines", {Line(0, 0, 1, 0), Line(1, 0, 0, 0)}, 2},
        {"collinear chords", {Line(0, 0, 1, 0), Line(1, 0, 2, 0), Line(2, 0, 3, 0), Line(3, 0, 0, 0)}, 4},
        {"zero-length chords",
         {Line(0, 0, 100, 0), Line(100, 0, 100, 0), Line(100, 0, 100, 100), Line(100, 100, 100, 100),
          Line(100, 100, 0, 0)},
         3},
        {"arcs only", {Arc(1, 0, -1, 0, 0, 0, false), Arc(-1, 0, 1, 0, 0, 0, false)}, 2},
        {"a NaN", {Line(0, 0, 1, 0), Line(1, 0, std::nan(""), 1), Line(1, 1, 0, 0)}, 3},
    };
    for (const auto& c : cases) {
        for (int op = 0; op < 3; ++op) {
            TScriptedMessages dialogs;
            dialogs->AutoAnswer = true;  // a NaN may be reported by the point tests
            TBoardOutlineObjectList l;
            for (const auto& e : c.items) l.AddFromRecord(*e);
            const bool finite = AllFinite(l);
            if (op == 0) l.InterpolatedLinesToArcs(1e-6);
            if (op == 1) l.LinesToArcs(1e-6, false);
            if (op == 2) l.UnStrokeArcs(1e-6, false);
            EXPECT_EQ(l.Count(), op == 0 ? c.kept : static_cast<int>(c.items.size())) << c.what << " " << op;
            // Finite output is required only when the input was finite, so the NaN case need only
            // keep its count.
            if (finite) {
                EXPECT_TRUE(AllFinite(l)) << c.what << " " << op;
            }
        }
    }
}

TEST(ArcRecovery, UnStrokeArcsLeavesAListThatDoesNotSplit)
{
    auto l = Of(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    l.Add(Line(20, 20, 30, 30));
    l.Add(Line(30, 30, 40, 20));
    // UnStrokeArcs returns false on a square plus an open two-line chain. Afterwards the list
    // holds the same elements in the same order.
    const auto before = l.Items();
    EXPECT_FALSE(l.UnStrokeArcs(1e-6, false));
    EXPECT_EQ(l.Items(), before);
}

TEST(ArcRecovery, UnStrokeArcsInListsGoesOnAfterAFailure)
{
    // Open, and of lines too unequal for a circle.
    auto open = TBoardOutlineObjectList::Create();
    open->AddLine(0, 0, 100, 0);
    open->AddLine(100, 0, 100, 30);
    open->AddLine(100, 30, 200, 500);
    auto circle = TBoardOutlineObjectList::Create();
    circle->AddFromList(Stroked(Circle(0, 0, 5000), 5));
    // The first list fails and the null entry is passed over, yet the third list is still turned
    // into one circle; the overall result is false. An empty set of lists gives true.
    EXPECT_FALSE(TBoardOutlineObjectList::UnStrokeArcsInLists({open, nullptr, circle}, 1e-6));
    ASSERT_EQ(circle->Count(), 1);
    EXPECT_EQ((*circle)[0]->Element, etCircle);
    EXPECT_TRUE(TBoardOutlineObjectList::UnStrokeArcsInLists({}, 1e-6));
}

TEST(ArcStroking, ARefusedSweepKeepsTheArc)
{
    // Zero, negative, NaN and infinite sweeps are all refused: the arc stays an arc and the count
    // stays 2.
    for (double sweep : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
        auto l = Of({Line(0, 0, 1, 0), Arc(1, 0, 0, 1, 0, 0, false)});
        l.StrokeArcsWithSweepAngle(1e-9, sweep);
        ASSERT_EQ(l.Count(), 2) << sweep;
        EXPECT_EQ(l[1]->Element, etArc) << sweep;
    }
}

// ---------------------------------------------------------------- real outlines

namespace {

namespace fs = std::filesystem;

// Skips the test, rather than failing it, when the sample file is not there.
#define REQUIRE_SAMPLE(path)                                                                                           \
    if (!fs::exists(path)) GTEST_SKIP() << "sample " << (path).string() << " not found (set IDF_SAMPLES_DIR)"

// The sample's lines (with aAddVersion, its header given the version field it
// lacks), loaded with an empty library, in millimetres.
std::unique_ptr<TIDFfile> LoadFromLines(const fs::path& board, bool aAddVersion)
{
    sys::TStringList lines;
    lines.SetText(sys::ReadTextFile(board.string()));
    // Index 1 is the second line of the file. The appended " 1" is the version field, added only
    // when there is such a line.
    if (aAddVersion && lines.Count() > 1) lines.SetStrings(1, lines[1] + " 1");
    auto f = std::make_unique<TIDFfile>();
    f->OutputUnits = utMM;
    f->IgnoreRegionalDecPoint = true;
    f->BoardFile = TIDFfile::MakeFilePath(board.string());
    // The board lines are loaded with a library built from an empty text. A load failure is
    // reported with the error log, but the object is returned anyway.
    const bool ok = f->LoadFiles(lines, idf_testing::Lines(idf_testing::Library("")));
    EXPECT_TRUE(ok) << f->ErrorLog.Text();
    return f;
}

TBoardOutlineObjectList FirstOutline(const TIDFfile& f, TSectionType type)
{
    TBoardOutlineObjectList l;
    const auto sections = idf_testing::SectionsOf(f, type);
    // Only the first section of the type is converted, at scale 1.0; with none the list is empty.
    if (!sections.empty()) IdfImportFunctions::SectionToOutlineList(*sections.front(), l, 1.0);
    return l;
}

}  // namespace

TEST(ArcRecoverySamples, FreeCadBoardCornersAndHole)
{
    const fs::path board = sample_testing::SamplesDir() / "freecad-pcb" / "untitled.emn";
    REQUIRE_SAMPLE(board);
    auto f = LoadFromLines(board, true);
    const TBoardOutlineObjectList outline = FirstOutline(*f, stBOARD_OUTLINE);
    // Each loop is taken out by index and recovered at tolerance 1e-4. Loop 1 must come back as a
    // single circle, and loop 0 as eight lines and three arcs.
    for (int loop = 0; loop < 2; ++loop) {
        TBoardOutlineObjectList l;
        ASSERT_TRUE(outline.GetLoopByIndex(loop, l));
        EXPECT_TRUE(l.InterpolatedLinesToArcs(1e-4)) << loop;
        if (loop == 1) {
            ASSERT_EQ(l.Count(), 1);
            EXPECT_EQ(l[0]->Element, etCircle);
            EXPECT_NEAR(l[0]->xc, 18, 1e-4);
            EXPECT_NEAR(l[0]->yc, 22, 1e-4);
            EXPECT_NEAR(l[0]->Rad, 15.811388, 1e-4);
            continue;
        }
        int lines = 0;
        for (const auto& e : l.Items()) lines += e->Element == etLine ? 1 : 0;
        EXPECT_EQ(lines, 8);
        EXPECT_EQ(l.Count(), 11);  // and three arcs
        const struct {
            double x, y, r;
            bool cw;
        } arcs[] = {{-36, 33, 16, false}, {-35, 11, 6, true}, {-25, -1, 4, false}};
        for (const auto& a : arcs) {
            bool found = false;
            for (const auto& e : l.Items())
                if (e->Element == etArc && std::fabs(e->xc - a.x) <= 1e-4 && std::fabs(e->yc - a.y) <= 1e-4) {
                    found = true;
                    EXPECT_NEAR(e->Rad, a.r, 1e-4);
                    EXPECT_EQ(e->IsCW, a.cw) << a.x;
                }
            EXPECT_TRUE(found) << a.x << " " << a.y;
        }
    }
}

TEST(ArcRecoverySamples, BeagleboneKeepoutsStrokedAndRecovered)
{
    const fs::path board = sample_testing::SamplesDir() / "idf-parser" / "beaglebone.emn";
    REQUIRE_SAMPLE(board);
    auto f = std::make_unique<TIDFfile>();
    f->OutputUnits = utTHOU;
    f->IgnoreRegionalDecPoint = true;
    f->BoardFile = TIDFfile::MakeFilePath(board.string());
    f->LibFile = TIDFfile::MakeFilePath((board.parent_path() / "beaglebone.emp").string());
    // Unlike the other samples, this one loads the board and its library file from disk, in thou.
    ASSERT_TRUE(f->LoadFiles()) << f->ErrorLog.Text();
    const auto keepouts = idf_testing::SectionsOf(*f, stPLACE_KEEPOUT);
    ASSERT_GE(keepouts.size(), 3u);
    for (std::size_t k = 0; k < keepouts.size(); ++k) {
        TBoardOutlineObjectList original;
        IdfImportFunctions::SectionToOutlineList(*keepouts[k], original, 1.0);
        TBoardOutlineObjectList s;
        s.AddFromList(original);
        // StrokeArcs takes no sweep argument here, and recovery then runs at tolerance 0.001.
        s.StrokeArcs(1e-9);
        EXPECT_TRUE(s.InterpolatedLinesToArcs(0.001)) << k;
        int lines = 0, arcs = 0, originalLines = 0, originalArcs = 0;
        for (const auto& e : original.Items()) (e->Element == etLine ? originalLines : originalArcs) += 1;
        for (const auto& e : s.Items()) {
            if (e->Element == etLine) {
                ++lines;
                continue;
            }
            ++arcs;
            bool onAFileArc = false;
            for (const auto& o : original.Items())
                if (o->Element != etLine && std::fabs(o->xc - e->xc) <= 1e-6 && std::fabs(o->yc - e->yc) <= 1e-6 &&
                    std::fabs(o->Rad - e->Rad) <= 1e-6)
                    onAFileArc = true;
            EXPECT_TRUE(onAFileArc) << k << e->GetInfo();
        }
        EXPECT_EQ(lines, originalLines) << k;
        // A single element is the keepout's circle, which has no loop area to compare.
        if (original.Count() == 1) continue;  // a circle
        const double area = TBoardOutlineObjectList::SignedLoopArea(original);
        if (k == 0) {
            // The two arcs at the seam (centres 0.0005 apart as read) become one.
            EXPECT_EQ(arcs, originalArcs - 1);
            const TOutlineObject& merged = *s[0];
            ASSERT_EQ(merged.Element, etArc);
            EXPECT_NEAR(std::fabs(MathUtils::ArcAngle({merged.X1, merged.Y1}, {merged.xc, merged.yc},
                                                      {merged.X2, merged.Y2}, merged.IsCW ? -1 : 1)),
                        330.28, 0.01);
            EXPECT_NEAR(TBoardOutlineObjectList::SignedLoopArea(s), area, 1e-4 * std::fabs(area));
        } else {
            EXPECT_EQ(arcs, originalArcs) << k;  // seam arcs more than 0.002 apart stay two
            // Without a merge the area must agree to a relative 1e-9.
            EXPECT_NEAR(TBoardOutlineObjectList::SignedLoopArea(s), area, 1e-9 * std::fabs(area)) << k;
        }
    }
}

TEST(ArcRecoverySamples, EspCutOutCirclesComeBack)
{
    const fs::path board = sample_testing::SamplesDir() / "idf-parser" / "esp.emn";
    REQUIRE_SAMPLE(board);
    auto f = LoadFromLines(board, false);
    TBoardOutlineObjectList outline = FirstOutline(*f, stBOARD_OUTLINE);
    int circles = 0;
    for (const auto& e : outline.Items()) circles += e->Element == etCircle ? 1 : 0;
    // The outline holds four circles. After 30-degree stroking, UnStrokeArcs must give back the
    // same shape, with every circle of radius 1.6.
    ASSERT_EQ(circles, 4);
    TBoardOutlineObjectList s;
    s.AddFromList(outline);
    s.StrokeArcsWithSweepAngle(1e-9, 30);
    EXPECT_TRUE(s.UnStrokeArcs(1e-6, false));
    EXPECT_TRUE(SameShape(s, outline, 1e-9));
    for (const auto& e : s.Items())
        if (e->Element == etCircle) {
            EXPECT_NEAR(e->Rad, 1.6, 1e-9);
        }
}
