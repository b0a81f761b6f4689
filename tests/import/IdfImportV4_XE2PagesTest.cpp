// The import dialog's pages: window heights, log views and the jump from an
// error line, help and the about box, the assembly folder; and a picture of
// every page with a real sample board.

#include "ImportDialogTesting.h"

#include "OrderedPaths.h"
#include "Paths.h"
#include "SampleFilesTesting.h"
#include "Screenshot.h"

#include <QImage>
#include <QListWidget>
#include <QTimer>

#include <set>

using import_testing::SmallBoard;
using import_testing::SmallLibrary;

namespace {

class ImportDialogPages : public import_testing::TImportDialogFixture {
protected:
    // A form with a small "demo" board and library pair written and shown. Most page tests start
    // from this.
    TIdfImportFormV4_XE2& Shown()
    {
        auto& f = MakeForm();
        Show(WritePair("demo", SmallBoard(), SmallLibrary()));
        return f;
    }
    // Runs the page-change handler after setting the page. The tests read the heights and page
    // contents that this handler sets.
    void Activate(TIdfImportFormV4_XE2& f, forms::TTabSheet* page)
    {
        f.PageControl1->SetActivePage(page);
        f.PageControl1Change(f.PageControl1);
    }
};

// The height per page for normal and large fonts. DoFormSizeSettings is rerun after each font
// change, so, for example, the second sheet is 415 high with normal fonts and 475 with large ones.
TEST_F(ImportDialogPages, WindowHeightsFollowThePageAndTheScreen)
{
    auto& f = Shown();
    struct TCase {
        forms::TTabSheet* Page;
        int Small, Large;
    };
    const TCase cases[] = {{f.TabSheet1, 220, 250},       {f.TabSheet2, 415, 475}, {f.TabSheet3, 450, 500},
                           {f.FeatureNamesTab, 410, 470}, {f.StatusTab, 390, 470}, {f.BrdTab, 390, 470},
                           {f.LibTab, 390, 470},          {f.FilterTab, 390, 470}};
    for (bool large : {false, true}) {
        f.WeHaveLargeFonts = large;
        f.DoFormSizeSettings();
        for (const TCase& c : cases) {
            Activate(f, c.Page);
            EXPECT_EQ(f.Height(), large ? c.Large : c.Small) << c.Page->Caption() << " large " << large;
        }
    }
}

// With exactly 80 designators the filter page keeps its normal height. An 81st entry switches it
// to the long height, and the list is sized to the page control's height minus 100.
TEST_F(ImportDialogPages, SelectPartsTakesTheLongHeightAbove80Entries)
{
    auto& f = Shown();
    f.DesignatorRadioButton->SetChecked(true);
    auto* list = f.SelectedDesignatorsCheckListBox;
    list->Items->Clear();
    for (int i = 0; i < 80; ++i) list->Items->Add("R" + sys::IntToStr(i) + "=PKG1");
    Activate(f, f.FilterTab);
    EXPECT_EQ(f.Height(), f.FilterPageHeight);
    EXPECT_TRUE(list->Visible());
    EXPECT_FALSE(f.SelectedPackageNamesCheckListBox->Visible());
    list->Items->Add("R80=PKG1");
    Activate(f, f.FilterTab);
    EXPECT_EQ(f.Height(), f.LongFilterPageHeight);
    EXPECT_EQ(list->Height(), f.PageControl1->Height() - 100);
    // Checking the package-name radio runs the page change itself, so no Activate is needed here.
    f.PackageNameRadioButton->SetChecked(true);  // the radio runs the page change
    EXPECT_TRUE(f.SelectedPackageNamesCheckListBox->Visible());
    EXPECT_FALSE(list->Visible());
}

// With no view chosen, opening the status page selects Summary. Each view then fills the memo from
// its own log: summary, verify or errors.
TEST_F(ImportDialogPages, StatusViewsShowTheLogsAndTheFilePagesTheFiles)
{
    auto& f = Shown();
    f.SummaryRadioButton->SetChecked(false);
    Activate(f, f.StatusTab);
    EXPECT_TRUE(f.SummaryRadioButton->Checked());  // no view chosen: Summary
    EXPECT_EQ(f.LogMemo->Lines->Count(), f.ImportIDF->SummaryLog.Count());
    f.DetailRadioButton->Click();
    EXPECT_EQ(f.LogMemo->Lines->Count(), f.ImportIDF->VerifyLog.Count());
    f.ImportIDF->ReportErrors("one error");
    f.ErrorRadioButton->Click();
    EXPECT_EQ(f.LogMemo->Text(), "one error\n");
    Activate(f, f.BrdTab);
    EXPECT_EQ(f.BrdMemo->Lines->Count(), f.ImportIDF->BoardStrings.Count());
    // The Library page first pushes the grid's heights into the data.
    f.HeightGrid->SetCell(1, 0, "7.000");
    Activate(f, f.LibTab);
    EXPECT_EQ(f.LibMemo->Lines->Count(), f.ImportIDF->LibStrings.Count());
    EXPECT_NEAR(idf_testing::SectionsOf(*f.ImportIDF, stELECTRICAL)[0]->Thickness, 0.7, 1e-12);
}

// Board-page fills are counted through the memo's change event. Leaving the page and coming back
// does not refill it. Picking another board does, and the memo again matches the new board text.
TEST_F(ImportDialogPages, TheBoardPageIsFilledOncePerLoadedPair)
{
    auto& f = Shown();
    int fills = 0;
    f.BrdMemo->OnChange = [&](forms::TObject*) { ++fills; };
    Activate(f, f.BrdTab);
    EXPECT_GT(fills, 0);
    const int first = fills;
    Activate(f, f.StatusTab);
    Activate(f, f.BrdTab);
    EXPECT_EQ(fills, first);
    EXPECT_EQ(f.BrdMemo->Text(), f.ImportIDF->BoardStrings.Text());
    // A board picked again is a new pair: its text replaces the old one.
    const std::string other = WritePair("other", SmallBoard("other"), SmallLibrary());
    services->ExpectOpen(other, "Select IDF Board file");
    f.BoardFilePathButton->Click();
    ASSERT_EQ(f.ImportIDF->BoardFile.Path, other);
    Activate(f, f.BrdTab);
    EXPECT_GT(fills, first);
    EXPECT_EQ(f.BrdMemo->Text(), f.ImportIDF->BoardStrings.Text());
}

// Double-clicking an error line that names a line number opens the page of the file the line
// refers to. An "ELECTRICAL>" line opens the Library page, a bare line number opens the Board
// page, and a line with no number stays on Status. In the summary view the double-click never
// leaves Status.
TEST_F(ImportDialogPages, DoubleClickOnAnErrorLineJumpsToTheFileItNames)
{
    auto& f = Shown();
    f.ImportIDF->ReportErrors("ELECTRICAL>Line:12");
    f.ImportIDF->ReportErrors("Line:3");
    f.ImportIDF->ReportErrors("no line number here");
    struct TCase {
        bool ErrorView;
        int Line;
        forms::TTabSheet* Expected;
    };
    const TCase cases[] = {{true, 0, f.LibTab}, {true, 1, f.BrdTab}, {true, 2, f.StatusTab}, {false, 0, f.StatusTab}};
    for (const TCase& c : cases) {
        Activate(f, f.StatusTab);
        (c.ErrorView ? f.ErrorRadioButton : f.SummaryRadioButton)->Click();
        f.LogMemo->Lines->Assign(f.ImportIDF->ErrorLog.List());
        const std::string text = f.LogMemo->Text();
        int start = 0;
        for (int i = 0; i < c.Line; ++i) start = static_cast<int>(text.find('\n', static_cast<std::size_t>(start))) + 1;
        f.LogMemo->SetSelStart(start);
        // Selects the whole line up to its newline. This is the selection the double-click handler
        // reads.
        f.LogMemo->SetSelLength(static_cast<int>(text.find('\n', static_cast<std::size_t>(start))) - start);
        f.LogMemoDblClick(f.LogMemo);
        EXPECT_EQ(f.PageControl1->ActivePage(), c.Expected) << c.Line << " " << c.ErrorView;
    }
}

// With the .chm help file missing, a box names it. Once a .hlp file exists, the help button passes
// that file and the import topic to the viewer. With the .chm present, DisplayProductHelp uses it
// and stores it as the form's help file.
TEST_F(ImportDialogPages, HelpGoesThroughTheHelpViewerOrSaysTheFileIsMissing)
{
    auto& f = Shown();
    f.HelpFilename = folder->Path("Help/TorvaneIdf.chm");
    f.ImportHelpTopic = "Importing_IDF_files";
    services->ExpectMessage(f.HelpFilename + " does not exist", sys::mrOk);
    f.HelpButton->Click();

    folder->Touch("Help/TorvaneIdf.hlp");
    services->ExpectHelp(true);
    f.HelpButton->Click();
    EXPECT_EQ(services->Seen().back().Title, folder->Path("Help/TorvaneIdf.hlp"));
    EXPECT_EQ(services->Seen().back().Text, "Importing_IDF_files");

    folder->Touch("Help/TorvaneIdf.chm");
    services->ExpectHelp(true);
    f.DisplayProductHelp();
    EXPECT_EQ(services->Seen().back().Title, f.HelpFilename);
    EXPECT_EQ(f.HelpFile, f.HelpFilename);
}

// Help contexts are fixed numbers per control: 1000 for the form, 1010 for the progress bar, 3 for
// the second sheet. The listed controls have none.
TEST_F(ImportDialogPages, HelpContextsComeFromOneTable)
{
    auto& f = MakeForm();
    EXPECT_EQ(f.HelpContext, 1000);
    EXPECT_EQ(f.ProgressBar1->HelpContext, 1010);
    EXPECT_EQ(f.TabSheet2->HelpContext, 3);
    EXPECT_EQ(f.AssemblyDirCb->HelpContext, 2320);
    for (forms::TControl* none :
         std::initializer_list<forms::TControl*>{f.HoleFilterCb, f.HoleFilterGb, f.GreaterThanRb, f.LessThanRB,
                                                 f.HoleFilterSizeEdit, f.DoVias, f.StopButton})
        EXPECT_EQ(none->HelpContext, 0) << none->Name();
    EXPECT_LE(f.LibMemo->HelpContext, 2230);
}

// F1 sends the help file and the focused control's context number, given as text, to the help
// viewer.
TEST_F(ImportDialogPages, F1ShowsTheHelpContextOfTheFocusedControl)
{
    auto& f = Shown();
    f.HelpFile = folder->Path("Help/TorvaneIdf.chm");
    f.PageControl1->SetActivePage(f.TabSheet2);
    forms::testing::FocusControl(f.DefaultHeightEdit);
    ASSERT_TRUE(f.DefaultHeightEdit->Focused());
    services->ExpectHelp(true);
    forms::testing::PressKey(Qt::Key_F1);
    ASSERT_FALSE(services->Seen().empty());
    EXPECT_EQ(services->Seen().back().Kind, "help");
    EXPECT_EQ(services->Seen().back().Title, f.HelpFile);
    EXPECT_EQ(services->Seen().back().Text, sys::IntToStr(TIdfImportFormV4_XE2::HelpContextOf("DefaultHeightEdit")));
}

// Answering Yes copies four lines: name, version, the program file's date and the product version.
// A No answer leaves whatever was on the clipboard.
TEST_F(ImportDialogPages, AboutBoxCopiesItsLinesWithoutTheQuestion)
{
    auto& f = MakeForm();
    services->ExpectMessage("Do you want to copy this to the Windows Clipboard?", sys::mrYes);
    f.ShowAboutDetails("Torvane Platewright", "Torvane", "0");
    const std::string version = f.GetVer();
    const std::string date = sys::DateToStr(sys::FileDate(sys::ProgramFileName()));
    EXPECT_EQ(services->ClipboardText,
              "Torvane Platewright\nVer : " + version + "\nDate : " + date + "\nTorvane Version 0\n");
    EXPECT_EQ(services->Seen().back().Type, sys::MsgDlgTypeName(sys::TMsgDlgType::mtConfirmation));
    services->ClipboardText = "kept";
    services->ExpectMessage("Ver : " + version, sys::mrNo);
    f.ShowAboutDetails("Torvane Platewright", "Torvane", "0");
    EXPECT_EQ(services->ClipboardText, "kept");
}

// Ticking the box fills the field with the board's folder and disables the field. Unticking
// empties it, because no folder was stored, and enables browsing.
TEST_F(ImportDialogPages, AssemblyFolderFieldBoxBrowseAndExit)
{
    auto& f = Shown();
    const std::string boardFolder = sys::ExtractFilePath(f.BoardFilePathEdit->Text());
    f.AssemblyDirCb->SetChecked(true);
    EXPECT_EQ(f.AssemblyPathEdit->Text(), boardFolder);
    EXPECT_FALSE(f.AssemblyPathEdit->Enabled());
    f.AssemblyDirCb->SetChecked(false);
    EXPECT_EQ(f.AssemblyPathEdit->Text(), "");  // nothing stored yet
    EXPECT_TRUE(f.AssemblyPathButton->Enabled());

    // A missing folder whose parent exists is created before the browser opens.
    const std::string missing = folder->Path("newassy") + "/";
    f.AssemblyPathEdit->SetText(missing);
    const std::string chosen = folder->Dir("chosen");
    services->ExpectFolder(chosen);
    // An assembly file in the chosen folder gives the update check something to find, which is why
    // the update button becomes visible.
    folder->Touch("chosen/demo.KR_ASM");
    f.AssemblyPathButton->Click();
    EXPECT_TRUE(sys::DirectoryExists(missing));
    EXPECT_EQ(services->Seen().back().Title, "Browse to Assembly Directory");
    EXPECT_EQ(services->Seen().back().Text, missing);
    EXPECT_EQ(f.AssemblyPathEdit->Text(), chosen + "/");
    EXPECT_TRUE(f.UpdateButton->Visible());  // the update check ran

    // A relative folder is never created; the browser then starts with nothing.
    f.AssemblyPathEdit->SetText("relative/");
    services->ExpectFolder("");
    f.AssemblyPathEditDblClick(f.AssemblyPathEdit);
    EXPECT_EQ(services->Seen().back().Text, "");
    EXPECT_EQ(f.AssemblyPathEdit->Text(), "relative/");

    // Leaving an empty field keeps it empty. Leaving a folder typed without a slash adds one.
    f.AssemblyPathEdit->SetText("");
    f.AssemblyPathEditExit(f.AssemblyPathEdit);
    EXPECT_EQ(f.AssemblyPathEdit->Text(), "");
    f.AssemblyPathEdit->SetText(chosen);
    f.AssemblyPathEditExit(f.AssemblyPathEdit);
    EXPECT_EQ(f.AssemblyPathEdit->Text(), chosen + "/");
}

// On first use the search-path box holds one entry, the board's folder with a slash, and has it
// selected.
TEST_F(ImportDialogPages, OnFirstUseThePathsBoxShowsTheBoardFolder)
{
    auto& f = Shown();
    ASSERT_EQ(f.LibSearchPathCombobox->Items->Count(), 1);
    EXPECT_EQ(f.LibSearchPathCombobox->ItemIndex(), 0);
    EXPECT_EQ(f.LibSearchPathCombobox->currentText().toStdString(), folder->Path("boards") + "/");
}

// The editor gets the current folders, its caption, the board name and the help topic. It adds
// libB each time. Cancel keeps one folder in the box, Ok takes both back, and the selection stays
// on the first.
TEST_F(ImportDialogPages, SearchFolderButtonHandsTheFoldersToTheEditorAndTakesThemBackOnOk)
{
    auto& f = Shown();
    const std::string a = folder->Dir("libA"), b = folder->Dir("libB");
    f.LibSearchPathCombobox->Items->Clear();
    f.LibSearchPathCombobox->Items->Add(a);
    f.SearchPathHelpTopic = "Setting_Up_Part_Search_Paths";
    for (int result : {sys::mrCancel, sys::mrOk}) {
        std::vector<std::string> handed;
        std::string caption, fileName, ext, topic;
        // The zero-delay timer fires once the editor's modal loop is running. Click does not
        // return until the editor closes.
        QTimer::singleShot(0, [&] {
            auto* editor = dynamic_cast<TSearchPath*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            handed = editor->PathList->Items->ToStringList().Lines();
            caption = editor->Caption();
            fileName = editor->FileName;
            topic = editor->SearchPathHelpTopic;
            editor->PathList->Items->Add(b);
            (result == sys::mrOk ? editor->OkButton : editor->CancelButton)->Click();
        });
        f.LibSearchPathButton->Click();
        EXPECT_EQ(handed, std::vector<std::string>{a});
        EXPECT_EQ(caption, "Part Search Path");
        EXPECT_EQ(fileName, f.ImportIDF->IdfBoardName);
        EXPECT_EQ(topic, "Setting_Up_Part_Search_Paths");
        EXPECT_EQ(f.LibSearchPathCombobox->Items->Count(), result == sys::mrOk ? 2 : 1);
    }
    EXPECT_EQ(f.LibSearchPathCombobox->ItemIndex(), 0);
}

// Both check lists of Select Parts lay their entries in four columns, each at
// least a quarter of the list wide, down one column and on into the next;
// with the sample's 447 designators the first view shows four full columns,
// and its 36 package names, which take fewer, are shown whole.
TEST_F(ImportDialogPages, BothSelectPartsListsShowFourColumns)
{
    const std::string samples = sample_testing::SamplesDir().string();
    const std::string board = samples + "/idf-parser/beaglebone.emn";
    if (!sys::FileExists(board)) GTEST_SKIP() << "sample board " << board << " is not there";
    auto& f = MakeForm();
    services->AutoAnswer = true;
    services->ExpectOpen(board, "Select IDF Board file");
    f.ShowForm();
    QApplication::processEvents();
    Activate(f, f.FilterTab);
    for (forms::TRadioButton* view : {f.DesignatorRadioButton, f.PackageNameRadioButton}) {
        view->SetChecked(true);
        QApplication::processEvents();
        forms::TCheckListBox* list =
            view == f.DesignatorRadioButton ? f.SelectedDesignatorsCheckListBox : f.SelectedPackageNamesCheckListBox;
        const std::string name = view->Caption();
        ASSERT_TRUE(list->isVisible()) << name;
        EXPECT_EQ(list->Columns(), 4) << name;
        const int width = list->viewport()->width();
        // Each column is at least a quarter of the viewport, allowing 3 pixels of slack.
        EXPECT_GE(list->gridSize().width() * 4, width - 3) << name;
        // The columns wholly in view, by where their entries start.
        std::set<int> columns;
        int rows = 0;
        for (int i = 0; i < list->Count(); ++i) {
            const QRect at = list->visualItemRect(list->item(i));
            // Rows are the entries sharing the first entry's left edge, that is, the length of the
            // first column.
            if (at.left() == list->visualItemRect(list->item(0)).left()) ++rows;
            // A column counts as wholly in view when its right edge lies within the viewport,
            // allowing the same slack.
            if (at.left() + list->gridSize().width() <= width + 3) columns.insert(at.left());
        }
        ASSERT_GT(rows, 1) << name;
        // Columns needed, rounded up. For example, 447 entries in 112 rows need 4.
        const int used = (list->Count() + rows - 1) / rows;
        EXPECT_EQ(static_cast<int>(columns.size()), std::min(used, 4)) << name;
        if (view == f.DesignatorRadioButton) {
            EXPECT_EQ(list->Count(), 447);
            EXPECT_EQ(columns.size(), 4u);
            EXPECT_NEAR(list->gridSize().width() * 4, width, 3) << name;
        } else {
            // The package names need fewer than four columns, and no entry may be narrower than
            // its size hint.
            ASSERT_LT(used, 4) << name;
            for (int i = 0; i < list->Count(); ++i)
                EXPECT_GE(list->visualItemRect(list->item(i)).width(),
                          list->sizeHintForIndex(list->indexFromItem(list->item(i))).width())
                    << list->item(i)->text().toStdString() << " is cut";
        }
    }
}

// A picture of every page, loaded with a real sample board, in the build folder.
TEST_F(ImportDialogPages, PicturesOfEveryPageWithASampleBoard)
{
    const std::string samples = sample_testing::SamplesDir().string();
    const std::string board = samples + "/libiges/video.emn";
    // Both sample files must exist. Otherwise the test is skipped rather than failed.
    if (!sys::FileExists(board) || !sys::FileExists(samples + "/libiges/video.emp"))
        GTEST_SKIP() << "sample board " << board << " is not there";
    auto& f = MakeForm();
    services->AutoAnswer = true;  // whatever the sample's reading reports
    services->ExpectOpen(board, "Select IDF Board file");
    f.ShowForm();
    QApplication::processEvents();
    ASSERT_FALSE(f.ImportIDF->SectionList.empty());
    const std::string out = std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(out);
    // File-name words for the pages, by index. The loop below takes one picture per page and
    // checks each is 531 pixels wide.
    const char* const names[] = {"import",        "settings", "options", "select-parts",
                                 "feature-names", "status",   "board",   "library"};
    for (int i = 0; i < f.PageControl1->PageCount(); ++i) {
        forms::TTabSheet* page = f.PageControl1->Pages(i);
        f.PageControl1->SetActivePage(page);
        f.PageControl1Change(f.PageControl1);
        QApplication::processEvents();
        const std::string file = out + "/import-dialog-" + sys::IntToStr(i) + "-" + names[i] + ".png";
        forms::SavePageScreenshot(page, file);
        QImage image(QString::fromStdString(file));
        ASSERT_FALSE(image.isNull()) << file;
        EXPECT_EQ(image.width(), 531) << file;
    }
}

}  // namespace
