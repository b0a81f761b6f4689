/*
 * Tests reading and writing Torvane document files. A part is built through the live session
 * interfaces, or a document model is built by hand, then written and read back with
 * ReadTorvaneDocument or DocumentFromJson. Each result is compared field by field with
 * InspectPart's view of the live part, and byte for byte with the text DocumentToJson gives.
 * Reading a file and writing it again must give the same text, so any change to the written form
 * has to keep that true for old and new files alike. Damaged, out-of-range and unwritable input
 * must raise ETorvaneDocumentError, never yield a partial document.
 */
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "TextFile.h"
#include "TorvaneFixture.h"

namespace torvane_test {
namespace {

namespace fs = std::filesystem;
using DocumentFileTest = TorvaneTest;

// Writes the bytes in binary mode so the damaged-file cases reach the reader unchanged, the NUL of
// the binary case included; the temporary stream closes at the end of the statement, so the file
// is complete before it is read.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The bottom sketch gets a closed outline of three lines and an arc, a circle, and one line
// starting at NaN. The saved file is then checked three ways: against its own rewrite, against the
// live part, and for single values that must survive exactly.
TEST_F(DocumentFileTest, PartRoundTripsEveryField)
{
    auto root = NewRoot();
    auto part = Board(root, 10, 5, 0.16);
    part->Set_Color(16711680);
    auto top = part->Get_Sketches()->AddSketch(nullptr, Face(part, 1), "Bottom Sketch");
    auto figures = top->Get_Figures();
    // 0.1 + 0.2 and 1.0 / 3 have no short decimal form, so these points fail the exact checks
    // below unless every digit needed to read back the same double is written.
    figures->AddLine(0.1 + 0.2, 1.0 / 3, 2, 1.0 / 3);
    figures->AddCircularArcByCenterStartEnd(2, 1, 2, 1.0 / 3, 2, 5.0 / 3);
    figures->AddLine(2, 5.0 / 3, 0.1 + 0.2, 5.0 / 3);
    figures->AddLine(0.1 + 0.2, 5.0 / 3, 0.1 + 0.2, 1.0 / 3);
    figures->AddCircle(1, 1, OleVariant(0.25));
    // Added sixth, so it is Figures[5] in the check below.
    figures->AddLine(std::nan(""), 0, 1, 1);  // kept as given, even when not finite
    // Fills the sketch's analysis with a tolerance of 1e-4; the check below compares what was read
    // with the live part's analysis.
    top->Analyze(true, true, true, true, true, false, 1e-4);
    Boss(part, top, 0.0035, false, "Bottom");
    part->SaveAs(folder.string(), "Board");

    const std::string file = (folder / "Board.KR_PRT").string();
    const std::string text = sys::ReadFileBytes(file);
    // The file is also read back as a document, so its rewrite can be compared with the bytes just
    // read.
    const TTorvaneDocument doc = ReadTorvaneDocument(file);
    EXPECT_EQ(DocumentToJson(doc), text);  // nothing lost, nothing changed
    const TPartModel live = InspectPart(part);
    ASSERT_EQ(doc.Part.Sketches.size(), live.Sketches.size());
    // The sketch added here comes after the board's own, hence index 1; likewise Features[1] below
    // is the boss added here.
    EXPECT_EQ(doc.Part.Sketches[1].Figures[0].X1, 0.1 + 0.2);  // exact, not rounded to 15 digits
    EXPECT_EQ(doc.Part.Sketches[1].Figures[0].Y1, 1.0 / 3);
    EXPECT_TRUE(std::isnan(doc.Part.Sketches[1].Figures[5].X1));
    EXPECT_EQ(doc.Part.Sketches[1].Analysis, live.Sketches[1].Analysis);
    EXPECT_EQ(doc.Part.Features[1].Depth, OleVariant(0.0035));
    // Boss passes this argument as a Smallint 0 (see the argument text in FeatureTest), and it
    // must read back as that variant.
    EXPECT_EQ(doc.Part.Features[1].Arg11, OleVariant::SmallInt(0));
    EXPECT_EQ(doc.Part.Colour, 16711680);
    EXPECT_EQ(doc.Part.Bodies[0].Faces.size(), live.Bodies[0].Faces.size());
    // Face 1 is the board's bottom cap, whose surface normal points opposite to its outward side.
    EXPECT_TRUE(doc.Part.Bodies[0].Faces[1].SenseReversed);
    EXPECT_NE(text.find("\"world\""), std::string::npos);  // world coordinates are written for readers
}

// Works on a hand-built model with no live session: one child carrying a non-ASCII name with a
// space, a rotation placement, the anchored flag, a colour and an empty grandchild.
TEST_F(DocumentFileTest, AssemblyRoundTripsNestedOccurrencesAndMatrices)
{
    TTorvaneDocument doc;
    doc.SessionType = KR_ASSEMBLY;
    doc.Name = "Assy";
    auto child = std::make_shared<TOccurrenceModel>();
    child->FileName = "/parts/Ä b.KR_PRT";
    // RotationMatrix fills Placement and reports success; the assertion stops the test before an
    // unfilled placement could be written.
    ASSERT_TRUE(RotationMatrix({0, 0, 1}, {1, 2, 0}, 0.7, child->Placement));
    child->Anchored = true;
    child->Colour = 0x00AABBCC;
    child->Children.push_back(std::make_shared<TOccurrenceModel>());
    doc.Assembly.Root->Children.push_back(child);
    const fs::path file = folder / "Assy.KR_ASM";
    WriteTorvaneDocument(file.string(), doc);
    const auto back = ReadTorvaneDocument(file.string());
    EXPECT_EQ(back.SessionType, KR_ASSEMBLY);
    ASSERT_EQ(back.Assembly.Root->Children.size(), 1u);
    const auto& c = *back.Assembly.Root->Children[0];
    EXPECT_EQ(c.FileName, child->FileName);
    // Every matrix entry must read back equal, not merely close.
    EXPECT_EQ(c.Placement, child->Placement);
    EXPECT_TRUE(c.Anchored);
    EXPECT_EQ(c.Colour, child->Colour);
    EXPECT_EQ(c.Children.size(), 1u);
    // The read-back model must also write the very bytes that are on disk.
    EXPECT_EQ(DocumentToJson(back), sys::ReadFileBytes(file.string()));
}

// A large document goes to its file in pieces: the file holds the very text
// DocumentToJson gives, and a write that fails half way leaves the earlier
// file as it was and no temporary file behind.
TEST_F(DocumentFileTest, LargeDocumentsAreWrittenInPiecesWholeOrNotAtAll)
{
    // 4000 occurrences, each with its own name, placement and colour, and below 8000 circles:
    // enough for each text to exceed the 512 KiB the loop asserts.
    TTorvaneDocument assembly;
    assembly.SessionType = KR_ASSEMBLY;
    assembly.Name = "Big";
    for (int i = 0; i < 4000; ++i) {
        auto child = std::make_shared<TOccurrenceModel>();
        child->FileName = "/parts/P" + std::to_string(i) + ".KR_PRT";
        child->Placement = TranslationMatrix(i / 3.0, -i / 7.0, 0.1 * i);
        child->Colour = i;
        assembly.Assembly.Root->Children.push_back(child);
    }
    TTorvaneDocument part;
    part.Name = "Holes";
    part.Part.Planes.push_back({"XY", {}});
    TSketchModel& sketch = part.Part.Sketches.emplace_back();
    sketch.Name = "Holes";
    sketch.SupportPlane = 0;
    for (int i = 0; i < 8000; ++i)
        sketch.Figures.push_back({.Kind = sfCircle, .XC = i / 3.0, .YC = i / 9.0, .Radius = 0.01});
    // Both documents, one assembly and one part, go through the same write path and are compared
    // with DocumentToJson's text.
    for (const TTorvaneDocument* doc : {&assembly, &part}) {
        const fs::path file = folder / (doc->Name + ".KR_DOC");
        WriteTorvaneDocument(file.string(), *doc);
        const std::string text = DocumentToJson(*doc);
        // Guards the premise: a smaller document would not exercise the piecewise write at all.
        ASSERT_GT(text.size(), 512u * 1024) << doc->Name << " is large enough to go in pieces";
        EXPECT_EQ(sys::ReadFileBytes(file.string()), text) << doc->Name;
    }

    // the last name cannot be written: nothing of the new text reaches the file
    const fs::path file = folder / "Big.KR_DOC";
    const std::string before = sys::ReadFileBytes(file.string());
    // Only the last of the 4000 names is made unwritable, so the failure comes after most of the
    // text has been produced; the file written in the loop above must still hold its old bytes.
    assembly.Assembly.Root->Children.back()->FileName = "/parts/\xff.KR_PRT";
    EXPECT_THROW(WriteTorvaneDocument(file.string(), assembly), ETorvaneDocumentError);
    EXPECT_EQ(sys::ReadFileBytes(file.string()), before);
    // No entry whose name begins with ".tmp" may remain in the folder after the failed write.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().rfind(".tmp", 0), std::string::npos) << entry.path();
}

// Each damaged text is written to the same file and read; the error must quote the file's path and
// a fragment naming what is wrong.
TEST_F(DocumentFileTest, DamagedFilesGiveAClearErrorNamingTheFile)
{
    TTorvaneDocument good;
    good.Name = "P";
    good.Part.Planes.push_back({"XY", {}});
    const std::string valid = DocumentToJson(good);
    // Copies the valid text and replaces the first occurrence of an anchor; the expectation flags
    // a case whose anchor no longer appears, since the writer's output has changed.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = valid;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        const char* Name;
        std::string Text;
        const char* Says;
    };
    // Each case pairs a file text with a fragment the message must contain. For example, a version
    // of 99 must be named as "version 99", and a renamed member as "'colour' is missing".
    const Case cases[] = {
        {"empty", "", "damaged"},
        {"truncated", valid.substr(0, valid.size() / 2), "damaged"},
        {"not an object", "[1, 2]", "format"},
        {"other format", replace("Torvane document", "Other"), "format"},
        {"newer version", replace("\"version\": 2", "\"version\": 99"), "version 99"},
        {"unknown kind", replace("\"part\",", "\"drawing\","), "drawing"},
        {"missing member", replace("\"colour\"", "\"color\""), "'colour' is missing"},
        {"wrong type", replace("\"colour\": -1", "\"colour\": \"red\""), "'colour'"},
        {"binary garbage", std::string("\x00\xff\xfe", 3), "damaged"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "Bad.KR_PRT";
        WriteText(file, c.Text);
        try {
            ReadTorvaneDocument(file.string());
            // Reached only if the read raised nothing.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const ETorvaneDocumentError& e) {
            EXPECT_NE(e.Message().find(file.string()), std::string::npos) << c.Name << ": " << e.Message();
            EXPECT_NE(e.Message().find(c.Says), std::string::npos) << c.Name << ": " << e.Message();
        }
    }
    // A file that does not exist raises the same error type.
    EXPECT_THROW(ReadTorvaneDocument((folder / "none.KR_PRT").string()), ETorvaneDocumentError);
}

TEST_F(DocumentFileTest, IndexesThatReferToNothingAreRefused)
{
    // A small board's text has indexes for a sketch, a plane and a prism; each is pushed out of
    // range, one at a time.
    auto part = Board(NewRoot(), 2, 2, 0.1);
    const std::string valid = DocumentToJson(InspectDocument(part));
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\"sketch\": 0", "\"sketch\": 7"}, {"\"plane\": 0", "\"plane\": -5"}, {"\"prism\": 0", "\"prism\": 3"}}) {
        std::string text = valid;
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        // Only the first occurrence is changed, so exactly one reference points at nothing.
        text.replace(at, from.size(), to);
        // Any reference to a missing entry must be refused as a whole.
        EXPECT_THROW(DocumentFromJson(text, "x.KR_PRT"), ETorvaneDocumentError) << to;
    }
}

// Each value fills every entry of one occurrence's placement, so its written array starts "[v,v,".
// That lets the test check the form as written as well as the exact value read back.
TEST_F(DocumentFileTest, NumbersRoundTripExactlyInTheirShortestForm)
{
    using L = std::numeric_limits<double>;
    struct Case {
        double Value;
        const char* Text;  // as written ("" when the form does not matter)
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1e-9, "1e-09"},
        {123456.789, "123456.789"},
        {-0.0, "-0.0"},
        {0.0, "0"},
        {1.0, "1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {L::max(), "1.7976931348623157e+308"},
        {L::lowest(), "-1.7976931348623157e+308"},
        {L::min(), "2.2250738585072014e-308"},
        {L::denorm_min(), "5e-324"},
        {1e21, ""},
        {18446744073709551616.0, ""},  // beyond the 64-bit integers
        {-9007199254740993.0, ""},
        {1.0 / 3, ""},
    };
    TTorvaneDocument doc;
    doc.SessionType = KR_ASSEMBLY;
    doc.Name = "Numbers";
    for (const auto& c : cases) {
        auto child = std::make_shared<TOccurrenceModel>();
        // Placement[5] is the entry read back below; every entry holds the same value.
        child->Placement.fill(c.Value);
        doc.Assembly.Root->Children.push_back(child);
    }
    const std::string text = DocumentToJson(doc);
    const auto back = DocumentFromJson(text);
    ASSERT_EQ(back.Assembly.Root->Children.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double read = back.Assembly.Root->Children[i]->Placement[5];
        // memcmp compares bits, so -0.0 read back as 0.0 fails here even though the two compare
        // equal as doubles.
        EXPECT_EQ(std::memcmp(&read, &cases[i].Value, sizeof read), 0) << cases[i].Value << " read as " << read;
        // Cases with an empty Text check only the value, not its written form.
        if (*cases[i].Text) {
            EXPECT_NE(text.find(std::string("[") + cases[i].Text + "," + cases[i].Text + ","), std::string::npos)
                << cases[i].Text;
        }
    }
    // The document is written as a single line with no tab indentation.
    EXPECT_EQ(text.find('\t'), std::string::npos);  // one line, no indentation
    // The only newline is the final character.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
}

// Twenty circles are cut through the board, and each wall is stored in a short form. Every face
// must still read back with the same kind, references, surface, point, normal, radius, sense and
// frame as the live part's.
TEST_F(DocumentFileTest, CircleWallsAreStoredShortAndReadBackExactly)
{
    auto part = Board(NewRoot(), 10, 5, 0.16);
    auto holes = part->Get_Sketches()->AddSketch(nullptr, Face(part, 0), "Holes");
    for (int i = 0; i < 20; ++i)
        holes->Get_Figures()->AddCircle(0.3 + 0.45 * i, 1.0 / 3 + 0.1 * i, OleVariant(0.05 + 0.001 * i));
    Cut(part, holes, "Holes");
    part->SaveAs(folder.string(), "Holes");
    const std::string file = (folder / "Holes.KR_PRT").string();
    const std::string text = sys::ReadFileBytes(file);
    const TPartModel live = InspectPart(part);
    const TPartModel read = ReadTorvaneDocument(file).Part;
    ASSERT_EQ(read.Bodies.size(), 1u);
    const auto& faces = live.Bodies[0].Faces;
    ASSERT_EQ(read.Bodies[0].Faces.size(), faces.size());
    int walls = 0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // BodyFace is used on both sides, so a face stored short must yield the same values as the
        // live one.
        const TFaceModel a = BodyFace(live, live.Bodies[0], i), b = BodyFace(read, read.Bodies[0], i);
        EXPECT_TRUE(a.Kind == b.Kind && a.Feature == b.Feature && a.Prism == b.Prism && a.Loop == b.Loop &&
                    a.Figure == b.Figure && a.Surface == b.Surface && a.Point == b.Point && a.Normal == b.Normal &&
                    a.Radius == b.Radius && a.SenseReversed == b.SenseReversed && a.Frame.Origin == b.Frame.Origin &&
                    a.Frame.XAxis == b.Frame.XAxis && a.Frame.YAxis == b.Frame.YAxis &&
                    a.Frame.Normal == b.Frame.Normal)
            << "face " << i;
        walls += a.Surface == suCylinder ? 1 : 0;
    }
    // One cylinder wall per circle cut.
    EXPECT_EQ(walls, 20);
    // only the board's caps and its four walls carry their surface
    auto count = [&](const std::string& what) {
        int n = 0;
        // Starting the next search at at + 1 counts every occurrence of the key.
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // The board's six faces carry a "surface" member; the twenty walls carry none.
    EXPECT_EQ(count("\"surface\""), static_cast<int>(faces.size()) - walls);
    EXPECT_EQ(count("\"world\""), 4);  // the outline's lines, not the circles
    EXPECT_EQ(DocumentToJson(ReadTorvaneDocument(file)), text);
    // a short wall must name a figure of its prism's sketch
    std::string bad = text;
    const std::string key = "\"figure\": ";
    std::size_t at = 0, end = 0;
    // Finds a "figure" value that is followed directly by a closing brace, which is how a short
    // wall ends.
    for (at = bad.find(key); at != std::string::npos; at = bad.find(key, at + 1)) {
        end = bad.find_first_not_of("0123456789", at + key.size());
        if (end != std::string::npos && bad[end] == '}')  // a short wall ends with its figure
            break;
    }
    ASSERT_NE(at, std::string::npos);
    // The holes sketch holds figures 0 to 19, so 20 names a figure that does not exist, and the
    // read must refuse it.
    bad.replace(at + key.size(), end - at - key.size(), "20");
    EXPECT_THROW(DocumentFromJson(bad, file), ETorvaneDocumentError);
}

TEST_F(DocumentFileTest, DocumentsOfTheFirstVersionStillRead)
{
    // tab-indented, world points on every figure, every face in full
    const std::string v1 = R"({
	"format": "Torvane document",
	"kind": "part",
	"name": "Old",
	"part": {
		"bodies": [{"faces": [{"feature": 0, "figure": 0, "frame": {"normal": [0.0, 0.0, 1.0],
			"origin": [1.0, 2.0, 0.0], "xAxis": [1.0, 0.0, 0.0], "yAxis": [0.0, 1.0, 0.0]},
			"kind": "side", "loop": 0, "normal": [0.0, 0.0, 1.0], "point": [1.5, 2.0, 0.5],
			"prism": 0, "radius": 0.5, "senseReversed": false, "surface": "cylinder"}],
			"prisms": [{"direction": [0.0, 0.0, 1.0], "end": 1.0, "feature": 0,
			"kind": "solid", "loops": [{"figures": [0], "outer": true}], "sketch": 0, "start": 0.0,
			"worldMax": [1.5, 2.5, 1.0], "worldMin": [0.5, 1.5, 0.0]}]}],
		"colour": 255,
		"features": [{"arg11": {"type": "Smallint", "value": 0}, "arg12": false, "arg14": "",
			"arg15": "", "arg6": 0.0, "body": 0, "depth": {"type": "Double", "value": 1.0},
			"direction": 0, "endCondition": 0, "errorText": "", "hasError": false, "kind": "boss",
			"name": "Pin", "reverse": false, "sketch": 0}],
		"planes": [{"frame": {"normal": [0.0, 0.0, 1.0], "origin": [0.0, 0.0, 0.0],
			"xAxis": [1.0, 0.0, 0.0], "yAxis": [0.0, 1.0, 0.0]}, "name": "XY"}],
		"sketches": [{"analysed": true, "analysis": {"degenerateFigures": 0, "disjointEnds": 0,
			"intersections": 0, "openLoops": 0, "overlaps": 0},
			"figures": [{"kind": "circle", "radius": 0.5, "world": {"centre": [1.0, 2.0, 0.0]},
			"xc": 1.0, "yc": 2.0}],
			"frame": {"normal": [0.0, 0.0, 1.0], "origin": [0.0, 0.0, 0.0],
			"xAxis": [1.0, 0.0, 0.0], "yAxis": [0.0, 1.0, 0.0]},
			"healed": false, "name": "Pin", "support": {"kind": "plane", "plane": 0}, "tolerance": 0.0001}]
	},
	"version": 1
}
)";
    const TTorvaneDocument doc = DocumentFromJson(v1, "Old.KR_PRT");
    EXPECT_EQ(doc.Name, "Old");
    EXPECT_EQ(doc.Part.Colour, 255);
    ASSERT_EQ(doc.Part.Sketches.size(), 1u);
    ASSERT_EQ(doc.Part.Sketches[0].Figures.size(), 1u);
    EXPECT_EQ(doc.Part.Sketches[0].Figures[0].Kind, sfCircle);
    EXPECT_EQ(doc.Part.Sketches[0].Figures[0].Radius, 0.5);
    EXPECT_EQ(doc.Part.Features.at(0).Name, "Pin");
    ASSERT_EQ(doc.Part.Bodies.size(), 1u);
    ASSERT_EQ(doc.Part.Bodies[0].Faces.size(), 1u);
    // BodyFace must give the cylinder, point and frame exactly as the old file stated them.
    const TFaceModel face = BodyFace(doc.Part, doc.Part.Bodies[0], 0);
    EXPECT_EQ(face.Surface, suCylinder);
    EXPECT_EQ(face.Point, (TPoint3{1.5, 2.0, 0.5}));
    EXPECT_EQ(face.Frame.Origin, (TPoint3{1.0, 2.0, 0.0}));
    // written again in the present form, it reads back the same
    const std::string now = DocumentToJson(doc);
    // Written again, the document carries version 2 and rewrites to identical text.
    EXPECT_NE(now.find("\"version\": 2"), std::string::npos);
    EXPECT_EQ(DocumentToJson(DocumentFromJson(now)), now);
    const TPartModel again = DocumentFromJson(now).Part;
    // The face point survives the move into the new form.
    EXPECT_EQ(BodyFace(again, again.Bodies[0], 0).Point, face.Point);
}

}  // namespace
}  // namespace torvane_test
