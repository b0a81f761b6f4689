#include <cmath>
#include <fstream>

#include "TextFile.h"
#include "TorvaneFixture.h"

namespace torvane_test {
namespace {

namespace fs = std::filesystem;
using DocumentFileTest = TorvaneTest;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(DocumentFileTest, PartRoundTripsEveryField) {
    auto root = NewRoot();
    auto part = Board(root, 10, 5, 0.16);
    part->Set_Color(16711680);
    auto top = part->Get_Sketches()->AddSketch(nullptr, Face(part, 1), "Bottom Sketch");
    auto figures = top->Get_Figures();
    figures->AddLine(0.1 + 0.2, 1.0 / 3, 2, 1.0 / 3);
    figures->AddCircularArcByCenterStartEnd(2, 1, 2, 1.0 / 3, 2, 5.0 / 3);
    figures->AddLine(2, 5.0 / 3, 0.1 + 0.2, 5.0 / 3);
    figures->AddLine(0.1 + 0.2, 5.0 / 3, 0.1 + 0.2, 1.0 / 3);
    figures->AddCircle(1, 1, OleVariant(0.25));
    figures->AddLine(std::nan(""), 0, 1, 1);  // kept as given, even when not finite
    top->Analyze(true, true, true, true, true, false, 1e-4);
    Boss(part, top, 0.0035, false, "Bottom");
    part->SaveAs(folder.string(), "Board");

    const std::string file = (folder / "Board.KR_PRT").string();
    const std::string text = sys::ReadFileBytes(file);
    const TTorvaneDocument doc = ReadTorvaneDocument(file);
    EXPECT_EQ(DocumentToJson(doc), text);  // nothing lost, nothing changed
    const TPartModel live = InspectPart(part);
    ASSERT_EQ(doc.Part.Sketches.size(), live.Sketches.size());
    EXPECT_EQ(doc.Part.Sketches[1].Figures[0].X1, 0.1 + 0.2);  // exact, not rounded to 15 digits
    EXPECT_EQ(doc.Part.Sketches[1].Figures[0].Y1, 1.0 / 3);
    EXPECT_TRUE(std::isnan(doc.Part.Sketches[1].Figures[5].X1));
    EXPECT_EQ(doc.Part.Sketches[1].Analysis, live.Sketches[1].Analysis);
    EXPECT_EQ(doc.Part.Features[1].Depth, OleVariant(0.0035));
    EXPECT_EQ(doc.Part.Features[1].Arg11, OleVariant::SmallInt(0));
    EXPECT_EQ(doc.Part.Colour, 16711680);
    EXPECT_EQ(doc.Part.Bodies[0].Faces.size(), live.Bodies[0].Faces.size());
    EXPECT_TRUE(doc.Part.Bodies[0].Faces[1].SenseReversed);
    EXPECT_NE(text.find("\"world\""), std::string::npos);  // world coordinates are written for readers
}

TEST_F(DocumentFileTest, AssemblyRoundTripsNestedOccurrencesAndMatrices) {
    TTorvaneDocument doc;
    doc.SessionType = KR_ASSEMBLY;
    doc.Name = "Assy";
    auto child = std::make_shared<TOccurrenceModel>();
    child->FileName = "/parts/Ä b.KR_PRT";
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
    EXPECT_EQ(c.Placement, child->Placement);
    EXPECT_TRUE(c.Anchored);
    EXPECT_EQ(c.Colour, child->Colour);
    EXPECT_EQ(c.Children.size(), 1u);
    EXPECT_EQ(DocumentToJson(back), sys::ReadFileBytes(file.string()));
}

TEST_F(DocumentFileTest, DamagedFilesGiveAClearErrorNamingTheFile) {
    TTorvaneDocument good;
    good.Name = "P";
    good.Part.Planes.push_back({"XY", {}});
    const std::string valid = DocumentToJson(good);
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
    const Case cases[] = {
        {"empty", "", "damaged"},
        {"truncated", valid.substr(0, valid.size() / 2), "damaged"},
        {"not an object", "[1, 2]", "format"},
        {"other format", replace("Torvane document", "Other"), "format"},
        {"newer version", replace("\"version\": 1", "\"version\": 99"), "version 99"},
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
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const ETorvaneDocumentError& e) {
            EXPECT_NE(e.Message().find(file.string()), std::string::npos) << c.Name << ": " << e.Message();
            EXPECT_NE(e.Message().find(c.Says), std::string::npos) << c.Name << ": " << e.Message();
        }
    }
    EXPECT_THROW(ReadTorvaneDocument((folder / "none.KR_PRT").string()), ETorvaneDocumentError);
}

TEST_F(DocumentFileTest, IndexesThatReferToNothingAreRefused) {
    auto part = Board(NewRoot(), 2, 2, 0.1);
    const std::string valid = DocumentToJson(InspectDocument(part));
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\"sketch\": 0", "\"sketch\": 7"}, {"\"plane\": 0", "\"plane\": -5"}, {"\"prism\": 0", "\"prism\": 3"}}) {
        std::string text = valid;
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        EXPECT_THROW(DocumentFromJson(text, "x.KR_PRT"), ETorvaneDocumentError) << to;
    }
}

}  // namespace
}  // namespace torvane_test
