// The cross-reference editor with real widgets on the offscreen platform and
// the scripted dialog services: opening a file and pressing OK, edits, merge,
// new files, Save As, the two views, sorting, Auto Load, copy, help, settings.

#include "PartXref.h"

#include "EditorsTesting.h"
#include "EnterTesting.h"
#include "Paths.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <string>

namespace {

using settings_testing::ReadAll;
namespace ft = forms::testing;

// Fixture for the cross-reference editor. SetUpEditor is kept apart from SetUp so the replace test
// can build a fresh form and set it up again. This board's packages are PKG1, PKG2 and NEW in that
// order, and the board's view lists its rows in this order.
class PartXrefTest : public editors_testing::TEditorFixture<TPartXrefForm> {
protected:
    void SetUp() override
    {
        TEditorFixture::SetUp();
        SetUpEditor();
    }
    // As the import dialog sets the editor up.
    void SetUpEditor()
    {
        form->SetCaption("IDF Package to Part Cross Reference");
        form->FootprintHeading = "IDF Package";
        form->ThreeDPartHeading = "Part File";
        form->Reg = reg;
        form->PartExt = ".KR_PRT";
        form->AssyExt = ".KR_ASM";
        form->PartXrefExt = ".xrf";
        for (const char* p : {"PKG1", "PKG2", "NEW"}) form->FootprintHolder.Add(p);
    }

    // Cells is indexed column first. Row 0 holds the headings, so data starts at row 1.
    std::string Cell(int col, int row) const { return form->FootPrintGrid->Cells[col][row]; }
    // The count includes the heading row: three packages give 4.
    int Rows() const { return form->FootPrintGrid->RowCount(); }
    // Double-clicks 3 pixels in from the cell's left edge, at half its height. In column 1 this
    // opens the part browser for that row's package.
    void DoubleClickCell(int col, int row)
    {
        const forms::TRect r = form->FootPrintGrid->CellRect(col, row);
        ft::MouseDoubleClick(ft::InputWidget(form->FootPrintGrid), QPoint(r.Left + 3, r.Top + r.Height() / 2));
    }
    // Clicks the package heading cell; the sort test uses this to change the order.
    void ClickHeading()
    {
        const forms::TRect r = form->FootPrintGrid->CellRect(0, 0);
        ft::Activate(form->FootPrintGrid);
        ft::MouseClick(ft::InputWidget(form->FootPrintGrid), QPoint(r.Left + 3, r.Top + r.Height() / 2));
    }
    void Click(forms::TButton* b) { ft::ClickButton(b); }
};

// Entries with configurations, a quoted value, a package listed twice and a
// package of another board.
const char* const kXref = "PKG2=\"/lib/pkg2.KR_PRT|Small\"\r\n"
                          "PKG1=/lib/pkg1.KR_PRT|Big\r\n"
                          "OTHER=/lib/other.KR_PRT\r\n"
                          "pkg1=/lib/second.KR_PRT\r\n";
// The same file merged into itself: sorted, nothing else changed.
const char* const kXrefSorted = "OTHER=/lib/other.KR_PRT\r\n"
                                "PKG1=/lib/pkg1.KR_PRT|Big\r\n"
                                "pkg1=/lib/second.KR_PRT\r\n"
                                "PKG2=\"/lib/pkg2.KR_PRT|Small\"\r\n";

// The board's view shows one row per board package. The value comes from the package's first line,
// so PKG1 takes "/lib/pkg1" and not the "pkg1=" line. Quotes and the "|config" part are hidden. OK
// without edits rewrites the file sorted. The expected order matches whole lines compared without
// letter case, for example "PKG1=/lib/p" before "pkg1=/lib/s".
TEST_F(PartXrefTest, OpenAndOkWithoutEditsKeepsEveryEntryAndConfiguration)
{
    const std::string file = folder->Touch("lib.xrf", kXref);
    form->PartXrefLibFilename = file;
    EXPECT_EQ(Run({[&] {
                  // This board's packages, with the part file of their first line, quotes and configuration hidden.
                  EXPECT_EQ(Cell(0, 0), "IDF Package");
                  EXPECT_EQ(Cell(1, 0), "Part File");
                  ASSERT_EQ(Rows(), 4);
                  EXPECT_EQ(Cell(0, 1), "PKG1");
                  EXPECT_EQ(Cell(1, 1), "/lib/pkg1.KR_PRT");
                  EXPECT_EQ(Cell(1, 2), "/lib/pkg2.KR_PRT");
                  EXPECT_EQ(Cell(0, 3), "NEW");
                  EXPECT_EQ(Cell(1, 3), "");
                  // The caption gains " - " and the file's name without its folder.
                  EXPECT_EQ(form->Caption(), "IDF Package to Part Cross Reference - lib.xrf");
                  Click(form->OKButton);
              }}),
              sys::mrOk);
    EXPECT_EQ(ReadAll(file), kXrefSorted);
    EXPECT_EQ(form->PartXrefLibFilename, file);
}

TEST_F(PartXrefTest, EnterWithTheFocusOnAnyControlChangesNothingTheUserEntered)
{
    // No button is the editor's default: Enter after picking a part, wherever
    // the focus is, neither clears the entry nor saves, browses or closes.
    const std::string file = folder->Touch("lib.xrf", kXref);
    form->PartXrefLibFilename = file;
    // The answer is used by the double-click on NEW's part cell, and the second argument is the
    // title the browse dialog is expected to carry.
    services->ExpectOpen("/parts/picked.KR_PRT", "Browsing Part for NEW");
    std::size_t controls = 0;
    EXPECT_EQ(Run({[&] { DoubleClickCell(1, 3); },
                   [&] {
                       ASSERT_EQ(Cell(1, 3), "/parts/picked.KR_PRT");
                       const std::vector<std::string> entered = enter_testing::EnteredData(form.get());
                       // Every focusable control gets Enter in turn on the same open form. After
                       // each press the modal result must still be mrNone, and the data entered
                       // against the snapshot must not change.
                       for (forms::TControl* control : enter_testing::FocusableControls(form.get())) {
                           enter_testing::PressEnterOn(control);
                           ++controls;
                           EXPECT_EQ(form->ModalResult(), sys::mrNone) << control->Name();
                           EXPECT_EQ(enter_testing::Changed(entered, enter_testing::EnteredData(form.get())), "")
                               << control->Name();
                       }
                       Click(form->CancelButton);
                   }}),
              sys::mrCancel);
    EXPECT_GE(controls, 10u) << "the grid, the box and the eight buttons";
    // The editor was cancelled, so the file is byte for byte as written.
    EXPECT_EQ(ReadAll(file), kXref);
}

// In the full view the package column is widened to fit the longest name. The check measures that
// name with the grid's own font.
TEST_F(PartXrefTest, ShowAllFitsThePackageNamesOfEveryEntry)
{
    const std::string other = "A_PACKAGE_OF_ANOTHER_BOARD_WITH_A_LONG_NAME";
    form->PartXrefLibFilename = folder->Touch("lib.xrf", other + "=/lib/other.KR_PRT\r\nPKG1=/lib/pkg1.KR_PRT\r\n");
    int shown = 0, needed = 0;
    Run({[&] {
        Click(form->ShowAllButton);
        ASSERT_EQ(Cell(0, 1), other);
        shown = form->FootPrintGrid->ColWidths(0);
        needed = QFontMetrics(form->FootPrintGrid->font()).horizontalAdvance(QString::fromStdString(other));
        Click(form->CancelButton);
    }});
    EXPECT_GE(shown, needed);
}

// The full view has one row per line of the table, in file order. The four file lines plus NEW,
// which the switch adds, give 5 rows and the heading. Both PKG1 and pkg1 keep their own values,
// and OK still writes the sorted file.
TEST_F(PartXrefTest, ShowAllAndOkKeepsBothLinesOfAPackageListedTwice)
{
    const std::string file = folder->Touch("lib.xrf", kXref);
    form->PartXrefLibFilename = file;
    EXPECT_EQ(Run({[&] {
                  Click(form->ShowAllButton);
                  EXPECT_EQ(form->ShowAllButton->Caption(), "Show this PCB");
                  // One row per table line, each with its own value; this board's
                  // package without a line was added to the table by the switch.
                  ASSERT_EQ(Rows(), 6);
                  EXPECT_EQ(Cell(0, 5), "NEW");
                  EXPECT_EQ(Cell(0, 1), "PKG2");
                  EXPECT_EQ(Cell(1, 2), "/lib/pkg1.KR_PRT");
                  EXPECT_EQ(Cell(0, 4), "pkg1");
                  EXPECT_EQ(Cell(1, 4), "/lib/second.KR_PRT");
                  Click(form->OKButton);
              }}),
              sys::mrOk);
    EXPECT_EQ(ReadAll(file), kXrefSorted);
}

// The rows are PKG1, PKG2 and NEW. Browsing row 2 uses the part filter, which is FilterIndex 2,
// and names the package in the title. Row 3 takes an assembly file. Clearing row 1 empties the
// cell but leaves the file's value on OK. The comment line sorts first because ';' comes before
// the letters, and "pkg2" keeps its case and its "|Small".
TEST_F(PartXrefTest, EditsAreMergedIntoTheExistingFile)
{
    const std::string file = folder->Touch(
        "lib.xrf", "Zeta=/z.KR_PRT\r\npkg2=/old/pkg2.KR_PRT|Small\r\n; a note\r\nPKG1=/lib/pkg1.KR_PRT\r\n");
    form->PartXrefLibFilename = file;
    services->ExpectOpen("/parts/pkg2new.KR_PRT", "Browsing Part for PKG2");
    services->ExpectOpen("/parts/new.KR_ASM", "Browsing Part for NEW");
    EXPECT_EQ(Run({[&] {
                       DoubleClickCell(1, 2);
                       EXPECT_EQ(form->OpenDialog1.Filter,
                                 "All Files (*.*)|*.*|Part(*.KR_PRT)|*.KR_PRT|Assembly(*.KR_ASM)|*.KR_ASM");
                       EXPECT_EQ(form->OpenDialog1.FilterIndex, 2);
                   },
                   [&] {
                       EXPECT_EQ(Cell(1, 2), "/parts/pkg2new.KR_PRT");
                       DoubleClickCell(1, 3);
                   },
                   [&] {
                       EXPECT_EQ(Cell(1, 3), "/parts/new.KR_ASM");
                       // A double-click in the package column browses nothing.
                       DoubleClickCell(0, 1);
                       form->FootPrintGrid->SetCurrentCell(1, 1);
                       Click(form->ClearEntryButton);
                       EXPECT_EQ(Cell(1, 1), "");
                       Click(form->OKButton);
                   }}),
              sys::mrOk);
    // The file's package case and its other lines stay; a cleared entry leaves
    // the file's value; a new package is added; all sorted.
    EXPECT_EQ(ReadAll(file), "; a note\r\n"
                             "NEW=/parts/new.KR_ASM\r\n"
                             "PKG1=/lib/pkg1.KR_PRT\r\n"
                             "pkg2=/parts/pkg2new.KR_PRT|Small\r\n"
                             "Zeta=/z.KR_PRT\r\n");
}

// The name was given without an extension. The file is written as newlib.xrf and that name is
// stored back in PartXrefLibFilename.
TEST_F(PartXrefTest, ANameWithoutExtensionIsWrittenWithXrfAndHandedBackSo)
{
    const std::string base = folder->Path("newlib");
    form->PartXrefLibFilename = base;
    services->ExpectOpen("/parts/pkg1.KR_PRT", "PKG1");
    EXPECT_EQ(Run({[&] { DoubleClickCell(1, 1); }, [&] { Click(form->OKButton); }}), sys::mrOk);
    EXPECT_FALSE(sys::FileExists(base));
    // A new file gets every row in table order, packages without a part too.
    EXPECT_EQ(ReadAll(base + ".xrf"), "PKG1=/parts/pkg1.KR_PRT\r\nPKG2=\r\nNEW=\r\n");
    EXPECT_EQ(form->PartXrefLibFilename, base + ".xrf");
}

// With no file named, OK asks for one. The first answer cancels: nothing is written and the editor
// stays open. The second names the target; the table is written in table order, with empty values,
// and the editor closes.
TEST_F(PartXrefTest, AnUnnamedFileAsksForANameAndCancelKeepsTheEditorOpen)
{
    const std::string target = folder->Path("chosen.xrf");
    services->ExpectSave("", "Cross Reference Filename");
    services->ExpectSave(target, "Cross Reference Filename");
    EXPECT_EQ(Run({[&] { Click(form->OKButton); },
                   [&] {
                       EXPECT_TRUE(form->isVisible());
                       EXPECT_EQ(form->SaveDialog1.Filter, "All Files (*.*)|*.*|Part Xref files (*.XRF)|*.XRF");
                       EXPECT_EQ(form->SaveDialog1.FilterIndex, 2);
                       EXPECT_FALSE(sys::FileExists(target));
                       Click(form->OKButton);
                   }}),
              sys::mrOk);
    EXPECT_EQ(ReadAll(target), "PKG1=\r\nPKG2=\r\nNEW=\r\n");
    EXPECT_EQ(form->PartXrefLibFilename, target);
}

// A chosen name without extension gets ".xrf" both from OK and from Save As. Save As shows the
// full path in the caption, where OK's caption shows only the name. Files with the bare names are
// never created.
TEST_F(PartXrefTest, ANameChosenWithoutExtensionIsSavedWithXrf)
{
    const std::string chosen = folder->Path("chosen"), copy = folder->Path("copy");
    services->ExpectSave(chosen, "Cross Reference Filename");
    EXPECT_EQ(Run({[&] { Click(form->OKButton); }}), sys::mrOk);
    EXPECT_EQ(form->PartXrefLibFilename, chosen + ".xrf");
    EXPECT_EQ(ReadAll(chosen + ".xrf"), "PKG1=\r\nPKG2=\r\nNEW=\r\n");
    services->ExpectSave(copy, "Save Cross Reference File As");
    EXPECT_EQ(Run({[&] {
                  Click(form->SaveAsButton);
                  EXPECT_EQ(form->Caption(), copy + ".xrf");
                  Click(form->CancelButton);
              }}),
              sys::mrCancel);
    EXPECT_EQ(ReadAll(copy + ".xrf"), "PKG1=\r\nPKG2=\r\nNEW=\r\n");
    EXPECT_FALSE(sys::FileExists(chosen) || sys::FileExists(copy));
}

// The first Save As is cancelled. The dialog was still filled with the file's name and folder, and
// the caption stays. The second writes the table unsorted to the copy and makes the copy the
// current file. The original file is left as it was.
TEST_F(PartXrefTest, SaveAsWritesTheTableUnsortedAndShowsThePath)
{
    const std::string file = folder->Touch("lib.xrf", kXref);
    const std::string copy = folder->Path("copy.xrf");
    form->PartXrefLibFilename = file;
    services->ExpectSave("", "Save Cross Reference File As");
    services->ExpectSave(copy, "Save Cross Reference File As");
    EXPECT_EQ(Run({[&] {
                       Click(form->SaveAsButton);  // cancelled: nothing written, the caption stays
                       EXPECT_EQ(form->SaveDialog1.FileName, "lib.xrf");
                       EXPECT_EQ(form->SaveDialog1.InitialDir, folder->Root() + "/");
                       EXPECT_EQ(form->Caption(), "IDF Package to Part Cross Reference - lib.xrf");
                       Click(form->SaveAsButton);
                       EXPECT_EQ(form->Caption(), copy);
                       EXPECT_EQ(form->PartXrefLibFilename, copy);
                   },
                   [&] { Click(form->CancelButton); }}),
              sys::mrCancel);
    // The table in its order, this board's new package appended.
    EXPECT_EQ(ReadAll(copy), std::string(kXref) + "NEW=\r\n");
    EXPECT_EQ(ReadAll(file), kXref);
}

TEST_F(PartXrefTest, BothSaveDialogsAskBeforeTheyReplaceAFileAndNoLeavesItAsItWas)
{
    const char* const kOther = "KEEP=/lib/keep.KR_PRT\r\nPKG1=/lib/mine.KR_PRT\r\n";
    // One case per save path and answer. The typed name with or without extension resolves to
    // other.xrf either way.
    struct TCase {
        bool SaveAs;        // Save As, else OK with no file named yet
        const char* Typed;  // with or without the extension
        int Answer;         // to the replace question
    };
    const TCase cases[] = {{true, "other", sys::mrNo},
                           {true, "other.xrf", sys::mrYes},
                           {false, "other.xrf", sys::mrNo},
                           {false, "other", sys::mrYes}};
    for (const TCase& c : cases) {
        // Names the case in each failure message.
        const std::string at = std::string(c.SaveAs ? "Save As " : "OK ") + c.Typed + " " + std::to_string(c.Answer);
        // A new form and freshly written lib and other files for each case, so no case sees what
        // an earlier one saved.
        form = std::make_unique<TPartXrefForm>();
        SetUpEditor();
        const std::string lib = folder->Touch("lib.xrf", kXref);
        const std::string other = folder->Touch("other.xrf", kOther);
        form->PartXrefLibFilename = c.SaveAs ? lib : "";
        const std::string title = c.SaveAs ? "Save Cross Reference File As" : "Cross Reference Filename";
        services->ExpectSave(folder->Path(c.Typed), title);
        services->ExpectMessage("other.xrf already exists.", c.Answer);
        // After No, the save dialog opens again. This queued empty answer cancels it, and
        // ExpectAllAnswered then checks that every queued answer was used.
        if (c.Answer == sys::mrNo) services->ExpectSave("", title);  // the dialog is open again; Cancel
        bool open = false;
        const int result =
            Run({[&] { Click(c.SaveAs ? form->SaveAsButton : form->OKButton); }, [&] { open = form->isVisible(); }});
        services_testing::ExpectAllAnswered(*services);
        if (c.Answer == sys::mrNo) {
            EXPECT_EQ(ReadAll(other), kOther) << at;
            EXPECT_EQ(form->PartXrefLibFilename, c.SaveAs ? lib : "") << at;
        } else {
            // Save As writes the loaded table unsorted with NEW appended. OK with no file named
            // writes only this board's rows with empty values.
            EXPECT_EQ(ReadAll(other), c.SaveAs ? std::string(kXref) + "NEW=\r\n" : "PKG1=\r\nPKG2=\r\nNEW=\r\n") << at;
            EXPECT_EQ(form->PartXrefLibFilename, other) << at;
        }
        // Only OK's save closes the editor.
        EXPECT_EQ(open, c.SaveAs || c.Answer == sys::mrNo) << at;
        // Only OK followed by Yes ends the run with mrOk.
        EXPECT_EQ(result, !c.SaveAs && c.Answer == sys::mrYes ? sys::mrOk : sys::mrCancel) << at;
        EXPECT_EQ(ReadAll(lib), kXref) << at;
    }
}

// The stored setting unchecks Include Path. Cells then show file names only, and a browsed part is
// stored without its folder. On OK only this board's entries lose their folders. OTHER and the
// second pkg1 line keep theirs. In the whole-line order without case, "pkg1=/" sorts before
// "PKG1=p" because '/' comes before 'p'.
TEST_F(PartXrefTest, WithoutIncludePathOnlyFileNamesAreShownAndSaved)
{
    reg->SetBooleanInRegistry("PartXrefIncludePath", false);
    const std::string file = folder->Touch("lib.xrf", kXref);
    form->PartXrefLibFilename = file;
    services->ExpectOpen("/parts/new.KR_PRT");
    EXPECT_EQ(Run({[&] {
                       EXPECT_FALSE(form->IncludePath->Checked());
                       EXPECT_EQ(Cell(1, 1), "pkg1.KR_PRT");
                       DoubleClickCell(1, 3);
                   },
                   [&] {
                       EXPECT_EQ(Cell(1, 3), "new.KR_PRT");
                       Click(form->OKButton);
                   }}),
              sys::mrOk);
    // The folders of this board's entries go; configurations and quotes stay.
    EXPECT_EQ(ReadAll(file), "NEW=new.KR_PRT\r\n"
                             "OTHER=/lib/other.KR_PRT\r\n"
                             "pkg1=/lib/second.KR_PRT\r\n"
                             "PKG1=pkg1.KR_PRT|Big\r\n"
                             "PKG2=\"pkg2.KR_PRT|Small\"\r\n");
}

// The holder order B, c, A gives these rows. The first heading click sorts descending without
// letter case, giving c, B, A, and the second sorts ascending. Each row's part moves with its
// package. Save As then writes the table's own order, not the grid's, with each configuration
// kept.
TEST_F(PartXrefTest, HeadingClicksSortDescendingThenAscendingAndRowsKeepTheirEntries)
{
    const std::string file = folder->Touch("lib.xrf", "B=/b.KR_PRT|CfgB\r\nA=/a.KR_PRT|CfgA\r\nc=/c.KR_PRT\r\n");
    form->FootprintHolder.Clear();
    for (const char* p : {"B", "c", "A"}) form->FootprintHolder.Add(p);
    form->PartXrefLibFilename = file;
    const std::string saved = folder->Path("saved.xrf");
    services->ExpectSave(saved);
    EXPECT_EQ(Run({[&] {
                       ClickHeading();
                       EXPECT_EQ(Cell(0, 1) + Cell(0, 2) + Cell(0, 3), "cBA");
                       EXPECT_EQ(Cell(1, 1), "/c.KR_PRT");
                       ClickHeading();
                       EXPECT_EQ(Cell(0, 1) + Cell(0, 2) + Cell(0, 3), "ABc");
                       EXPECT_EQ(Cell(1, 3), "/c.KR_PRT");
                       // A press with a modifier held sorts nothing.
                       const forms::TRect r = form->FootPrintGrid->CellRect(0, 0);
                       // Shift is held on the heading, so the order from the last click stays.
                       ft::MouseClick(ft::InputWidget(form->FootPrintGrid), QPoint(r.Left + 3, r.Top + 3),
                                      Qt::LeftButton, Qt::ShiftModifier);
                       EXPECT_EQ(Cell(0, 1), "A");
                       Click(form->SaveAsButton);
                   },
                   [&] { Click(form->CancelButton); }}),
              sys::mrCancel);
    // Each row went back into its own line, configuration included.
    EXPECT_EQ(ReadAll(saved), "B=/b.KR_PRT|CfgB\r\nA=/a.KR_PRT|CfgA\r\nc=/c.KR_PRT\r\n");
}

// In the full view, row 2 is the first PKG1 line of kXref. The part picked there shows in the
// board's view after switching back, and the file line keeps its "|Big" configuration.
TEST_F(PartXrefTest, AnEditInTheFullViewShowsInThisBoardsView)
{
    const std::string file = folder->Touch("lib.xrf", kXref);
    form->PartXrefLibFilename = file;
    services->ExpectOpen("/parts/p1.KR_PRT", "PKG1");
    EXPECT_EQ(Run({[&] { Click(form->ShowAllButton); }, [&] { DoubleClickCell(1, 2); },
                   [&] {
                       Click(form->ShowAllButton);
                       EXPECT_EQ(form->ShowAllButton->Caption(), "Show All");
                       ASSERT_EQ(Rows(), 4);
                       EXPECT_EQ(Cell(0, 1), "PKG1");
                       EXPECT_EQ(Cell(1, 1), "/parts/p1.KR_PRT");
                       Click(form->OKButton);
                   }}),
              sys::mrOk);
    EXPECT_NE(ReadAll(file).find("PKG1=/parts/p1.KR_PRT|Big\r\n"), std::string::npos);
}

// Auto Load looks for the part extension in every folder, in list order, before it tries the
// assembly extension. So PKG2 takes B's part file over A's assembly file. The match ignores letter
// case but the cell keeps the name as found on disk. NEW, found nowhere, keeps its value, and the
// part column widens to fit.
TEST_F(PartXrefTest, AutoLoadFillsRowsFromThePartFoldersInTheirOrder)
{
    const std::string a = folder->Dir("A"), b = folder->Dir("B");
    folder->Touch("A/PKG2.KR_ASM");
    folder->Touch("B/PKG2.KR_PRT");
    folder->Touch("B/pkg1.kr_prt");
    form->PartDirList.Add(a);
    form->PartDirList.Add(b);
    const std::string file = folder->Touch("lib.xrf", "NEW=/keep/new.KR_PRT\r\n");
    form->PartXrefLibFilename = file;
    EXPECT_EQ(Run({[&] {
                  Click(form->Load3dModel);
                  // The part extension in every folder before the assembly extension;
                  // the name as it lies on disk; a package found nowhere keeps its cell.
                  EXPECT_EQ(Cell(1, 1), b + "/pkg1.kr_prt");
                  EXPECT_EQ(Cell(1, 2), b + "/PKG2.KR_PRT");
                  EXPECT_EQ(Cell(1, 3), "/keep/new.KR_PRT");
                  EXPECT_GE(
                      form->FootPrintGrid->ColWidths(1),
                      QFontMetrics(form->FootPrintGrid->font()).horizontalAdvance(QString::fromStdString(Cell(1, 1))));
                  // With Include Path off, Auto Load fills only the file name.
                  form->IncludePath->SetChecked(false);
                  Click(form->Load3dModel);
                  EXPECT_EQ(Cell(1, 2), "PKG2.KR_PRT");
                  Click(form->CancelButton);
              }}),
              sys::mrCancel);
    // Cancel leaves the file untouched even though Auto Load changed the cells.
    EXPECT_EQ(ReadAll(file), "NEW=/keep/new.KR_PRT\r\n");
}

TEST_F(PartXrefTest, CopyToClipboardCopiesTheSelectedRows)
{
    const std::string file = folder->Touch("lib.xrf", kXref);
    form->PartXrefLibFilename = file;
    EXPECT_EQ(Run({[&] {
                  // The selection covers both columns of rows 1 and 2. The copy has one name=value
                  // line per row, without quotes or configuration.
                  form->FootPrintGrid->SetSelection({0, 1, 1, 2});
                  Click(form->CopyToClipboardButton);
                  EXPECT_EQ(services->ClipboardText, "PKG1=/lib/pkg1.KR_PRT\r\nPKG2=/lib/pkg2.KR_PRT\r\n");
                  Click(form->CancelButton);
              }}),
              sys::mrCancel);
}

// The grid is sized from the form: its width is the form width less 21 and its height the form
// height less 119. Closing by the close box gives mrCancel but still writes the settings. The part
// column fills what remains: 600 - 21 - 5 - 150 = 424.
TEST_F(PartXrefTest, SettingsAreReadAtShowAndWrittenWheneverTheEditorCloses)
{
    reg->SetIntegerInRegistry("XrefFormLeft", 30);
    reg->SetIntegerInRegistry("XrefFormTop", 40);
    reg->SetIntegerInRegistry("XrefFormWidth", 600);
    reg->SetIntegerInRegistry("XrefFormHeight", 400);
    reg->SetIntegerInRegistry("XrefFormCol0Width", 150);
    reg->SetIntegerInRegistry("XrefFormCol1Width", 200);
    EXPECT_EQ(Run({[&] {
                  EXPECT_EQ(form->Left(), 30);
                  EXPECT_EQ(form->Top(), 40);
                  EXPECT_EQ(form->Width(), 600);
                  EXPECT_EQ(form->Height(), 400);
                  EXPECT_EQ(form->FootPrintGrid->Width(), 600 - 21);
                  EXPECT_EQ(form->FootPrintGrid->Height(), 400 - 119);
                  EXPECT_EQ(form->FootPrintGrid->ColWidths(0), 150);
                  form->IncludePath->SetChecked(false);
                  form->Close();  // the close box: the table is not saved
              }}),
              sys::mrCancel);
    // Written by the close box too; the part column is made to fill the grid.
    EXPECT_EQ(reg->GetIntegerFromRegistry("XrefFormWidth"), 600);
    EXPECT_EQ(reg->GetIntegerFromRegistry("XrefFormCol0Width"), 150);
    EXPECT_EQ(reg->GetIntegerFromRegistry("XrefFormCol1Width"), 600 - 21 - 5 - 150);
    EXPECT_FALSE(reg->GetBooleanFromRegistryExt("PartXrefIncludePath", true));
    // Nothing was shown: neither a question nor a save dialog came with the close box.
    EXPECT_TRUE(services->Seen().empty());
}

// The defaults are 642 by 450, with the package column at 130. The part column gets 642 - 21 - 5 -
// 130 = 486.
TEST_F(PartXrefTest, DefaultSettingsWhenNoneAreStored)
{
    EXPECT_EQ(Run({[&] {
                  EXPECT_EQ(form->Width(), 642);
                  EXPECT_EQ(form->Height(), 450);
                  EXPECT_TRUE(form->IncludePath->Checked());
                  EXPECT_EQ(form->FootPrintGrid->ColWidths(0), 130);
                  EXPECT_EQ(form->FootPrintGrid->ColWidths(1), 642 - 21 - 5 - 130);
                  Click(form->CancelButton);
              }}),
              sys::mrCancel);
    // Cancel writes the settings too, so the stored Left equals the form's own.
    EXPECT_EQ(reg->GetIntegerFromRegistry("XrefFormLeft"), form->Left());
}

// Without a store the editor warns once and still saves on OK. Nothing is written to a settings
// file in the test folder.
TEST_F(PartXrefTest, WithoutASettingsStoreTheEditorWarnsAndWorksWithoutSettings)
{
    form->Reg = nullptr;
    services->ExpectMessage("Reg Unassigned in Part Xref Form", sys::mrOk);
    const std::string target = folder->Path("x.xrf");
    form->PartXrefLibFilename = target;
    EXPECT_EQ(Run({[&] { Click(form->OKButton); }}), sys::mrOk);
    EXPECT_TRUE(sys::FileExists(target));
    EXPECT_FALSE(sys::FileExists(folder->Path("settings.reg")));
}

TEST_F(PartXrefTest, AStoreWithoutApplicationKeyIsReported)
{
    // An empty key on the store is reported at show; Cancel still closes the editor.
    reg->SetKey("");
    services->ExpectMessage("RegKey not set in Part Xref Form", sys::mrOk);
    EXPECT_EQ(Run({[&] { Click(form->CancelButton); }}), sys::mrCancel);
}

// The target's folder does not exist, so writing fails. An error box is shown, its answer queued
// with empty text. The editor stays open and keeps the file name.
TEST_F(PartXrefTest, AFileThatCannotBeWrittenKeepsTheEditorOpen)
{
    const std::string target = folder->Path("missing/folder/lib.xrf");
    form->PartXrefLibFilename = target;
    services->ExpectMessage("", sys::mrOk);  // the error box
    EXPECT_EQ(Run({[&] { Click(form->OKButton); },
                   [&] {
                       EXPECT_TRUE(form->isVisible());
                       Click(form->CancelButton);
                   }}),
              sys::mrCancel);
    ASSERT_FALSE(services->Seen().empty());
    EXPECT_EQ(services->Seen().back().Type, sys::MsgDlgTypeName(sys::TMsgDlgType::mtError));
    EXPECT_EQ(form->PartXrefLibFilename, target);
}

TEST_F(PartXrefTest, AFileWithAByteOrderMarkIsReadAndMergedAsUtf8)
{
    // "PKG1=/lib/ä.KR_PRT" in UTF-16 LE with its mark.
    std::string bytes = "\xFF\xFE";
    // std::string{c, '\0'} is the initializer-list form, so it makes two characters, the character
    // and a zero byte, which is one UTF-16 LE code unit for ASCII.
    for (char c : std::string("PKG1=/lib/")) bytes += std::string{c, '\0'};
    // The length 2 is needed because the literal's embedded zero would otherwise end the string
    // after one byte.
    bytes += std::string("\xE4\0", 2);
    for (char c : std::string(".KR_PRT\r\n")) bytes += std::string{c, '\0'};
    const std::string file = folder->Touch("lib.xrf", bytes);
    form->PartXrefLibFilename = file;
    EXPECT_EQ(Run({[&] {
                  EXPECT_EQ(Cell(1, 1), "/lib/\xC3\xA4.KR_PRT");
                  Click(form->OKButton);
              }}),
              sys::mrOk);
    // The merged file is written back as UTF-8 without the mark.
    EXPECT_EQ(ReadAll(file), "PKG1=/lib/\xC3\xA4.KR_PRT\r\n");
}

// The missing-file message names only the help file's name, not its path. The help call records
// the file as its title and the topic as its text.
TEST_F(PartXrefTest, HelpShowsTheTopicOrSaysTheFileIsMissing)
{
    form->HelpFilename = folder->Path("Help/TorvaneIdf.chm");
    form->XrefHelpTopic = "Xref_Topic";
    services->ExpectMessage("TorvaneIdf.chm does not exist", sys::mrOk);
    services->ExpectHelp(true);
    EXPECT_EQ(Run({[&] {
                  Click(form->HelpButton);
                  folder->Touch("Help/TorvaneIdf.chm");
                  Click(form->HelpButton);
                  Click(form->CancelButton);
              }}),
              sys::mrCancel);
    EXPECT_EQ(services->Seen().back().Title, form->HelpFilename);
    EXPECT_EQ(services->Seen().back().Text, "Xref_Topic");
}

// Text splits at the first delimiter, so "a=b=c" gives name "a" and value "b=c". Text without a
// delimiter is all name with an empty value. Quotes are removed only when both ends carry one.
// "a-b" gains quotes while "ab" does not.
TEST(PartXrefSplitTest, NameValueSplittingAndQuotes)
{
    EXPECT_EQ(TPartXrefForm::GetDataFromNameValueDelimitedString("a=b=c", '=', true), "a");
    EXPECT_EQ(TPartXrefForm::GetDataFromNameValueDelimitedString("a=b=c", '=', false), "b=c");
    EXPECT_EQ(TPartXrefForm::GetDataFromNameValueDelimitedString("abc", '=', true), "abc");
    EXPECT_EQ(TPartXrefForm::GetDataFromNameValueDelimitedString("abc", '=', false), "");
    EXPECT_EQ(TPartXrefForm::LocalRemoveQuotes("\"x|y\""), "x|y");
    EXPECT_EQ(TPartXrefForm::LocalRemoveQuotes("\"x"), "\"x");
    EXPECT_EQ(TPartXrefForm::LocalAddQuotesIfNeeded("a-b"), "\"a-b\"");
    EXPECT_EQ(TPartXrefForm::LocalAddQuotesIfNeeded("ab"), "ab");
}

}  // namespace
