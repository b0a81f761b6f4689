/*
 * Tests the document-level API through IKRRoot: creating part and assembly sessions, their order
 * and interfaces in the sessions collection, SaveAs and SaveAll naming and failures, Close, and
 * part colour with injected faults. Failures reach the caller as com::EOleException. After any
 * failed save, the document's Name and FullName must stay as they were, and no file may appear.
 * Files are written only under the fixture's folder.
 */
#include <fstream>
#include <tuple>

#include "TorvaneFixture.h"

namespace torvane_test {
namespace {

namespace fs = std::filesystem;
using DocumentTest = TorvaneTest;

// Fetches a session by Integer index and casts it; the result is null if the item is not an
// IKRSession.
std::shared_ptr<IKRSession> Item(const std::shared_ptr<IKRRoot>& root, int i)
{
    return std::dynamic_pointer_cast<IKRSession>(root->Get_Sessions()->Get_Item(OleVariant::Integer(i)));
}

// Sessions are listed in the order they were opened, indexed from 0, and two documents may share a
// name.
TEST_F(DocumentTest, SessionsInOpeningOrderWithTheirTypesAndInterfaces)
{
    auto root = NewRoot();
    auto part = root->CreateEmptyPart("Pkg", false);
    auto assy = root->CreateEmptyAssembly("Assy");
    auto assy2 = root->CreateEmptyAssembly("Assy");  // a second document of the same name
    ASSERT_TRUE(part && assy && assy2);
    auto sessions = root->Get_Sessions();
    ASSERT_EQ(sessions->Get_Count(), 3);
    EXPECT_EQ(Item(root, 0)->Get_SessionType(), KR_PART);
    EXPECT_EQ(Item(root, 1)->Get_SessionType(), KR_ASSEMBLY);
    EXPECT_EQ(Item(root, 2)->Get_Name(), "Assy");
    auto first = sessions->Get_Item(OleVariant::SmallInt(0));
    // A part answers as both a design session and a part session; an assembly answers as an
    // assembly session but not as a design session.
    EXPECT_TRUE(std::dynamic_pointer_cast<IKRDesignSession>(first));
    EXPECT_TRUE(std::dynamic_pointer_cast<IKRPartSession>(first));
    auto second = sessions->Get_Item(OleVariant::Integer(1));
    EXPECT_TRUE(std::dynamic_pointer_cast<IKRAssemblySession>(second));
    EXPECT_FALSE(std::dynamic_pointer_cast<IKRDesignSession>(second));
    // Index 3 is past the last of the three sessions; a string "0" is refused rather than
    // converted.
    EXPECT_THROW(sessions->Get_Item(OleVariant::Integer(3)), com::EOleException);
    EXPECT_THROW(sessions->Get_Item(OleVariant("0")), com::EOleException);
    auto part2 = root->CreateEmptyPart("Empty", false);
    EXPECT_EQ(part2->Get_Sketches()->Get_Count(), 0);
    EXPECT_EQ(part2->Get_Features()->Get_Count(), 0);
    EXPECT_EQ(part2->Get_Bodies()->Get_Count(), 0);
}

TEST_F(DocumentTest, SaveAsWritesFolderNameAndExtensionWithOrWithoutTrailingSeparator)
{
    auto root = NewRoot();
    // Runs once with the bare folder and once with a trailing "/"; both must give the same paths.
    for (const std::string& folderText : {folder.string(), folder.string() + "/"}) {
        auto part = root->CreateEmptyPart("Pkg", false);
        auto assy = root->CreateEmptyAssembly("Assy");
        part->SaveAs(folderText, "Saved Part");
        assy->SaveAs(folderText, "Saved Assy");
        EXPECT_TRUE(fs::is_regular_file(folder / "Saved Part.KR_PRT")) << folderText;
        EXPECT_TRUE(fs::is_regular_file(folder / "Saved Assy.KR_ASM")) << folderText;
        EXPECT_EQ(part->Get_Name(), "Saved Part");
        // FullName is the folder, the new name and the type's extension joined into one path.
        EXPECT_EQ(part->Get_FullName(), (folder / "Saved Part.KR_PRT").string());
        EXPECT_EQ(ReadTorvaneDocument((folder / "Saved Part.KR_PRT").string()).Name, "Saved Part");
        part->Close(false);
        assy->Close(false);
        // Clears the folder so the second round's file checks cannot pass on files left by the
        // first.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

TEST_F(DocumentTest, SaveAsIntoAMissingFolderRaisesAndKeepsTheName)
{
    auto root = NewRoot();
    auto part = root->CreateEmptyPart("Pkg", false);
    // A missing folder, an empty folder and an empty name are each refused.
    EXPECT_THROW(part->SaveAs((folder / "missing").string(), "X"), com::EOleException);
    EXPECT_THROW(part->SaveAs("", "X"), com::EOleException);
    EXPECT_THROW(part->SaveAs(folder.string(), ""), com::EOleException);
    EXPECT_EQ(part->Get_Name(), "Pkg");
    // The part was never saved, so its FullName stays empty.
    EXPECT_EQ(part->Get_FullName(), "");
}

// A file name (name and extension) of 255 bytes saves; one byte more is
// refused as the file system refuses it, with the path quoted as a log line
// quotes it, by SaveAs and SaveAll alike, into a folder that is there or not.
TEST_F(DocumentTest, ADocumentNameLongerThanAFileNameIsRefusedWithTheQuotedPath)
{
    auto root = NewRoot();
    const std::string missing = (folder / "missing").string();
    const std::string folderText = folder.string() + "/";
    // The quoted form of a path: its first 200 characters and " ...".
    auto quoted = [](const std::string& path) { return path.substr(0, 200) + " ..."; };
    // NameBytes plus the 7 bytes of ".KR_PRT" or ".KR_ASM" is the file name's length. The SaveAll
    // cases give the document that name itself, since SaveAll saves under the current name.
    struct Case {
        int Kind;
        bool SaveAll, FolderThere;
        std::size_t NameBytes;  // of the document's name, 'N' each
    };
    // 255 - 7 gives a 255-byte file name, which saves; 256 - 7 is one byte too long. 100'000 bytes
    // is far too long, and 4'096 bytes into a missing folder checks which failure the message
    // reports.
    const Case cases[] = {
        {KR_PART, false, true, 255 - 7}, {KR_PART, false, true, 256 - 7}, {KR_ASSEMBLY, false, true, 256 - 7},
        {KR_PART, true, true, 255 - 7},  {KR_PART, true, true, 100'000},  {KR_ASSEMBLY, true, true, 256 - 7},
        {KR_PART, false, false, 4'096},
    };
    for (const Case& c : cases) {
        const std::string name(c.NameBytes, 'N');
        const std::string at = c.FolderThere ? folderText : missing + "/";
        const std::string ext = c.Kind == KR_PART ? ".KR_PRT" : ".KR_ASM";
        const std::string path = at + name + ext;
        std::shared_ptr<IKRSession> doc;
        if (c.Kind == KR_PART)
            doc = root->CreateEmptyPart(c.SaveAll ? name : "Pkg", false);
        else
            doc = root->CreateEmptyAssembly(c.SaveAll ? name : "Assy");
        const std::string before = doc->Get_Name();
        std::string message;
        try {
            if (c.SaveAll)
                doc->SaveAll(at);
            else
                doc->SaveAs(at, name);
        } catch (const com::EOleException& e) {
            message = e.Message();
        }
        const std::string what = std::to_string(c.Kind) + (c.SaveAll ? " SaveAll " : " SaveAs ") +
                                 std::to_string(c.NameBytes) + (c.FolderThere ? "" : " missing folder");
        // For example, 248 + 7 = 255 saves, while 249 + 7 = 256 is refused.
        if (c.NameBytes + 7 <= 255) {
            EXPECT_EQ(message, "") << what;
            EXPECT_TRUE(fs::is_regular_file(path)) << what;
        } else {
            // These paths exceed 200 characters, so the quoted form always ends in " ...". A
            // missing folder is reported as such, not as a name too long.
            const std::string why = c.FolderThere ? "Cannot write file \"" + quoted(path) + "\". File name too long"
                                                  : std::string("the folder does not exist");
            EXPECT_EQ(message, "Cannot save '" + quoted(path) + "': " + why) << what;
            EXPECT_EQ(doc->Get_Name(), before) << what;
            EXPECT_EQ(doc->Get_FullName(), "") << what;
        }
        doc->Close(false);
    }
    // A NUL in the name or the folder would end the path early (at "P", or in
    // the folder): refused as a name the file system cannot hold, by SaveAs and SaveAll.
    const std::string nul(1, '\0');
    for (const auto& [at, name, all] :
         {std::tuple{folderText, "P" + nul + "X", false}, std::tuple{folderText + nul + "x/", std::string("P"), false},
          std::tuple{folderText, "P" + nul + "X", true}}) {
        auto doc = root->CreateEmptyPart(all ? name : "Pkg", false);
        const std::string path = at + name + ".KR_PRT";
        std::string message;
        try {
            if (all)
                doc->SaveAll(at);
            else
                doc->SaveAs(at, name);
        } catch (const com::EOleException& e) {
            message = e.Message();
        }
        // The message, as an exception's text, ends at the NUL it quotes.
        const std::string refusal = "Cannot save '" + path + "': Cannot write file \"" + path + "\". Invalid argument";
        // For the first tuple the expected text ends at "Cannot save '" followed by the folder and
        // "P".
        EXPECT_EQ(message, refusal.substr(0, refusal.find('\0'))) << (all ? "SaveAll" : "SaveAs");
        EXPECT_EQ(doc->Get_FullName(), "");
        doc->Close(false);
    }
    // Only the part of 255 bytes (saved twice) lies in the folder: nothing of a refused save.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
    // The 255-byte part was saved once by SaveAs and once by SaveAll under the same name, so
    // exactly one file remains.
    EXPECT_EQ(files, std::vector<std::string>{std::string(255 - 7, 'N') + ".KR_PRT"});
}

// SaveAll writes the assembly into the given folder, but a referenced part modified since its save
// is written back at its own path.
TEST_F(DocumentTest, SaveAllStoresUnderTheCurrentNameAndSavesReferencedModifiedParts)
{
    auto root = NewRoot();
    auto part = root->CreateEmptyPart("Pkg", false);
    part->SaveAs(folder.string(), "Pkg");
    auto assy = root->CreateEmptyAssembly("Assy");
    auto factory = assy->Get_GeometryFactory();
    assy->Get_RootOccurrence()->Get_Occurrences()->Add(OleVariant(part->Get_FullName()),
                                                       factory->CreateTranslationTransformByXYZ(0, 0, 0));
    part->Set_Color(255);  // modified after its save
    const fs::path vault = folder / "vault";
    fs::create_directories(vault);
    assy->SaveAll(vault.string() + "/");
    EXPECT_TRUE(fs::is_regular_file(vault / "Assy.KR_ASM"));
    // The colour set after the first save reached the part's original file, not the vault.
    EXPECT_EQ(ReadTorvaneDocument((folder / "Pkg.KR_PRT").string()).Part.Colour, 255);
    // No trailing separator here, unlike the assembly's call above.
    part->SaveAll(vault.string());
    EXPECT_TRUE(fs::is_regular_file(vault / "Pkg.KR_PRT"));
    EXPECT_THROW(part->SaveAll((folder / "nowhere").string()), com::EOleException);
}

TEST_F(DocumentTest, CloseDiscardsTheDocumentAndInvalidatesItsObjects)
{
    auto root = NewRoot();
    auto part = root->CreateEmptyPart("Pkg", false);
    auto sketches = part->Get_Sketches();
    auto other = root->CreateEmptyPart("Other", false);
    // Close(false) drops the session without saving it; the remaining session moves to index 0.
    part->Close(false);
    ASSERT_EQ(root->Get_Sessions()->Get_Count(), 1);
    EXPECT_EQ(Item(root, 0)->Get_Name(), "Other");
    // Both the closed session and a collection taken from it beforehand now raise.
    EXPECT_THROW(part->Get_Name(), com::EOleException);
    EXPECT_THROW(sketches->Get_Count(), com::EOleException);
    EXPECT_FALSE(fs::exists(folder / "Pkg.KR_PRT"));
}

TEST_F(DocumentTest, PartColourIsKeptAndFaultsReachTheCaller)
{
    auto root = NewRoot();
    auto part = root->CreateEmptyPart("Pkg", false);
    // A new part starts with colour -1, and the last value set is the one kept.
    EXPECT_EQ(part->Get_Color(), -1);
    part->Set_Color(65280);
    part->Set_Color(16711680);
    EXPECT_EQ(InspectPart(part).Colour, 16711680);
    // The fault on "IKRPartSession.Set_Color" makes the next call raise with its text.
    TorvaneServer().AddFault({"IKRPartSession.Set_Color", fkRaise, "Colour refused"});
    EXPECT_THROW(part->Set_Color(1), com::EOleException);
    TorvaneServer().AddFault({"CreateEmptyPart", fkReturnNull, "", 0, "Nope"});
    // The fault's subject "Nope" matches the name "nope" without regard to case, so only that
    // creation returns null.
    EXPECT_FALSE(root->CreateEmptyPart("nope", false));  // subject compared without case
    EXPECT_TRUE(root->CreateEmptyPart("Yes", false));
}

}  // namespace
}  // namespace torvane_test
