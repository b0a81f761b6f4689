#include <cmath>
#include <fstream>
#include <numbers>

#include <fcntl.h>
#include <sys/stat.h>

#include "TorvaneFixture.h"

namespace torvane_test {
namespace {

namespace fs = std::filesystem;

class AssemblyTest : public TorvaneTest {
protected:
    void SetUp() override
    {
        TorvaneTest::SetUp();
        root = NewRoot();
        auto part = root->CreateEmptyPart("Pkg", false);
        part->SaveAs(folder.string(), "Pkg");
        partFile = part->Get_FullName();
        part->Close(false);
        assy = root->CreateEmptyAssembly("Assy");
        factory = assy->Get_GeometryFactory();
    }
    std::shared_ptr<IKROccurrence> Place(const std::shared_ptr<IKRTransformation>& t)
    {
        return assy->Get_RootOccurrence()->Get_Occurrences()->Add(OleVariant(partFile), t);
    }
    // Where the occurrence's placement maps a point.
    static TPoint3 Map(const std::shared_ptr<IKROccurrence>& occ, TPoint3 p)
    {
        return TransformPoint(InspectOccurrence(occ).Placement, p);
    }
    static void ExpectPoint(const TPoint3& actual, const TPoint3& expected)
    {
        EXPECT_NEAR(actual.X, expected.X, 1e-9);
        EXPECT_NEAR(actual.Y, expected.Y, 1e-9);
        EXPECT_NEAR(actual.Z, expected.Z, 1e-9);
    }
    std::shared_ptr<IKRTransformation> Rotation(TPoint3 axis, TPoint3 point, double angle)
    {
        return factory->CreateRotationTransform(factory->CreateVector(axis.X, axis.Y, axis.Z),
                                                factory->CreatePoint(point.X, point.Y, point.Z), angle);
    }

    std::shared_ptr<IKRRoot> root;
    std::shared_ptr<IKRAssemblySession> assy;
    std::shared_ptr<IKRGeometryFactory> factory;
    std::string partFile;
};

TEST_F(AssemblyTest, OccurrenceIsAddedForAnExistingFileAndRefusedOtherwise)
{
    auto occ = Place(factory->CreateTranslationTransformByXYZ(1, 2, 3));
    ASSERT_TRUE(occ);
    EXPECT_EQ(occ->Get_FileName(), partFile);
    ExpectPoint(Map(occ, {0, 0, 0}), {1, 2, 3});
    auto children = assy->Get_RootOccurrence()->Get_Occurrences();
    EXPECT_EQ(children->Get_Count(), 1);
    auto move = factory->CreateTranslationTransformByXYZ(0, 0, 0);
    EXPECT_THROW(children->Add(OleVariant((folder / "missing.KR_PRT").string()), move), com::EOleException);
    EXPECT_THROW(children->Add(OleVariant(), move), com::EOleException);
    EXPECT_THROW(children->Add(OleVariant(partFile), nullptr), com::EOleException);
    // a damaged own document is refused; a foreign file is kept as it is
    const fs::path damaged = folder / "Damaged.KR_PRT";
    std::ofstream(damaged) << "{ \"format\": ";
    EXPECT_THROW(children->Add(OleVariant(damaged.string()), move), com::EOleException);
    const fs::path foreign = folder / "Other.step";
    std::ofstream(foreign) << "ISO-10303-21;";
    EXPECT_TRUE(children->Add(OleVariant(foreign.string()), move));
    EXPECT_EQ(children->Get_Count(), 2);
}

TEST_F(AssemblyTest, RotationIsRightHandedAboutTheLineThroughThePoint)
{
    struct Case {
        TPoint3 Axis, Point;
        double Angle;
        TPoint3 From, To;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}, std::numbers::pi / 2, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 2}, {5, 5, 0}, std::numbers::pi / 2, {6, 5, 7}, {5, 6, 7}},          // axis need not be unit
        {{1, 0, 0}, {0, 3, -0.16}, std::numbers::pi, {2, 4, -0.16}, {2, 2, -0.16}},  // the bottom-side flip
        {{1, 1, 1}, {0, 0, 0}, 2 * std::numbers::pi / 3, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        auto t = Rotation(c.Axis, c.Point, c.Angle);
        ExpectPoint(TransformPoint(InspectTransform(t), c.From), c.To);
    }
    EXPECT_THROW(Rotation({0, 0, 0}, {0, 0, 0}, 1), com::EOleException);
    EXPECT_THROW(factory->CreateRotationTransform(nullptr, factory->CreatePoint(0, 0, 0), 1), com::EOleException);
}

TEST_F(AssemblyTest, ApplyTransformComposesAfterTheCurrentPlacement)
{
    // a bottom-side part at (3, 4) rotated by 30 degrees on a board 0.16 thick
    const double t = 0.16, rot = 30;
    auto occ = Place(factory->CreateTranslationTransformByXYZ(3, 4, -t));
    occ->ApplyTransform(Rotation({1, 0, 0}, {0, 4, -t}, std::numbers::pi));
    occ->ApplyTransform(Rotation({0, 0, 1}, {3, 4, 0}, (180 - rot) * std::numbers::pi / 180));
    // the part origin stays under its position; its local +z points down
    ExpectPoint(Map(occ, {0, 0, 0}), {3, 4, -t});
    const TPoint3 up = Map(occ, {0, 0, 1});
    EXPECT_NEAR(up.Z, -t - 1, 1e-9);
    // local +x: kept by the flip about x, then turned by 180 - 30 degrees
    const TPoint3 x = Map(occ, {1, 0, 0});
    ExpectPoint(x, {3 + std::cos(150 * std::numbers::pi / 180), 4 + std::sin(150 * std::numbers::pi / 180), -t});
    EXPECT_THROW(occ->ApplyTransform(nullptr), com::EOleException);
}

TEST_F(AssemblyTest, ColourAndAnchoringAreStoredAndSaved)
{
    auto occ = Place(factory->CreateTranslationTransformByXYZ(0, 0, 0));
    EXPECT_EQ(occ->Get_Color(), -1);
    occ->Set_Color(-1);
    occ->Set_IsAnchored(true);
    auto second = Place(factory->CreateTranslationTransformByXYZ(1, 0, 0));
    second->Set_Color(0x0000FF);
    assy->SaveAs(folder.string() + "/", "Assy");
    const auto doc = ReadTorvaneDocument((folder / "Assy.KR_ASM").string());
    ASSERT_EQ(doc.Assembly.Root->Children.size(), 2u);
    EXPECT_TRUE(doc.Assembly.Root->Children[0]->Anchored);
    EXPECT_EQ(doc.Assembly.Root->Children[0]->Colour, -1);
    EXPECT_FALSE(doc.Assembly.Root->Children[1]->Anchored);
    EXPECT_EQ(doc.Assembly.Root->Children[1]->Colour, 0x0000FF);
    EXPECT_EQ(doc.Assembly.Root->Children[1]->FileName, partFile);
}

// Placing a host document checks it once; a file that changes is checked again.
class PartFileCheckTest : public AssemblyTest {
protected:
    // A valid part document written by someone other than the host.
    void WriteValid(const fs::path& file, const std::string& name = "Foreign")
    {
        TTorvaneDocument doc;
        doc.Name = name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << DocumentToJson(doc);
    }
    static void WriteDamaged(const fs::path& file)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "{ \"format\": ";
    }
    std::shared_ptr<IKROccurrence> PlaceFile(const std::string& file)
    {
        return assy->Get_RootOccurrence()->Get_Occurrences()->Add(OleVariant(file),
                                                                  factory->CreateTranslationTransformByXYZ(0, 0, 0));
    }
    TTorvaneHook otherHook_;
};

TEST_F(PartFileCheckTest, AFileChangedBetweenTwoPlacementsIsReadAgain)
{
    const fs::path file = folder / "Foreign.KR_PRT";
    WriteValid(file);
    EXPECT_TRUE(PlaceFile(file.string()));
    WriteDamaged(file);  // other size and time
    EXPECT_THROW(PlaceFile(file.string()), com::EOleException);
    WriteValid(file);
    EXPECT_TRUE(PlaceFile(file.string()));
    // replaced by another file under the same name: another inode
    const fs::path other = folder / "Other.KR_PRT";
    WriteDamaged(other);
    fs::rename(other, file);
    EXPECT_THROW(PlaceFile(file.string()), com::EOleException);

    // a document the host saved is not read back, but is once someone changes it
    EXPECT_TRUE(Place(factory->CreateTranslationTransformByXYZ(0, 0, 0)));
    WriteDamaged(partFile);
    EXPECT_THROW(Place(factory->CreateTranslationTransformByXYZ(0, 0, 0)), com::EOleException);
}

// One collection object holds what it found at the first add of each file,
// as a placing pass does; the next collection looks at the file again.
TEST_F(PartFileCheckTest, OneCollectionChecksEachFileOnceAndTheNextOneSeesChanges)
{
    const fs::path file = folder / "Foreign.KR_PRT";
    const fs::path later = folder / "Later.KR_PRT";
    WriteValid(file);
    auto pass = assy->Get_RootOccurrence()->Get_Occurrences();
    const auto move = factory->CreateTranslationTransformByXYZ(0, 0, 0);
    EXPECT_TRUE(pass->Add(OleVariant(file.string()), move));
    WriteDamaged(file);
    EXPECT_TRUE(pass->Add(OleVariant(file.string()), move));
    // a file it has not placed yet is checked, and one it refused is not held
    EXPECT_THROW(pass->Add(OleVariant(later.string()), move), com::EOleException);
    WriteValid(later);
    EXPECT_TRUE(pass->Add(OleVariant(later.string()), move));
    EXPECT_THROW(PlaceFile(file.string()), com::EOleException);
    fs::remove(later);
    EXPECT_THROW(PlaceFile(later.string()), com::EOleException);
    EXPECT_EQ(InspectAssembly(assy).Root->Children.size(), 3u);
}

TEST_F(PartFileCheckTest, AFileWhoseIdentityHoldsIsNotReadAgain)
{
    // same inode, size and time stamp: the damage goes unseen, as the file
    // is taken to be the one read before
    const fs::path file = folder / "Foreign.KR_PRT";
    WriteValid(file, "Abcdefghij");
    EXPECT_TRUE(PlaceFile(file.string()));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::string text = DocumentToJson([] {
        TTorvaneDocument doc;
        doc.Name = "Abcdefghij";
        return doc;
    }());
    text.replace(text.find("\"part\""), 6, "\"trap\"");
    std::fstream(file, std::ios::binary | std::ios::in | std::ios::out) << text;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_TRUE(PlaceFile(file.string()));
    // another instance has not read it: it sees the damage
    auto other = Connect(ckNewInstance, otherHook_);
    auto otherAssy = other->CreateEmptyAssembly("Other");
    EXPECT_THROW(
        otherAssy->Get_RootOccurrence()->Get_Occurrences()->Add(
            OleVariant(file.string()), otherAssy->Get_GeometryFactory()->CreateTranslationTransformByXYZ(0, 0, 0)),
        com::EOleException);
}

TEST_F(PartFileCheckTest, PathsThroughALinkOrDotDotAreEachRight)
{
    const fs::path sub = folder / "sub";
    fs::create_directories(sub);
    const fs::path file = sub / "Foreign.KR_PRT";
    WriteValid(file);
    fs::create_symlink(file, folder / "Link.KR_PRT");
    fs::create_directory_symlink(sub, folder / "linked");
    const std::vector<std::string> paths = {file.string(), (sub / ".." / "sub" / "Foreign.KR_PRT").string(),
                                            (folder / "Link.KR_PRT").string(),
                                            (folder / "linked" / "Foreign.KR_PRT").string()};
    for (const auto& path : paths) EXPECT_TRUE(PlaceFile(path)) << path;
    WriteDamaged(file);
    for (const auto& path : paths) EXPECT_THROW(PlaceFile(path), com::EOleException) << path;
    WriteValid(file);
    for (const auto& path : paths) EXPECT_TRUE(PlaceFile(path)) << path;
    // the file names as given stay the occurrences' names
    EXPECT_EQ(InspectOccurrence(PlaceFile(paths[1])).FileName, paths[1]);
}

}  // namespace
}  // namespace torvane_test
