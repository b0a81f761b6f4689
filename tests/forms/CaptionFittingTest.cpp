// Forms fit themselves to their captions at the font in use: cut captions
// grow, what is right of them on their row moves right, containers and the
// form widen; a form whose texts fit keeps every size it was made with.
#include "CaptionsTesting.h"
#include "ControlMaking.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>

#include <map>
#include <string>

using namespace forms;
using captions_testing::ExpectCaptionsFit;
using captions_testing::TFontScale;

namespace {

// A form made too narrow for its texts at any font: a cut push button with a
// button right of it, a label under the edit right of it, a check box that
// passes the form's edge, a group whose title and radio button are cut with
// a button right of the group, tabs wider than their page control, and a
// button, a box and a label whose texts fit.
class TNarrowForm : public TForm {
public:
    TNarrowForm()
    {
        SetName("NarrowForm");
        SetClientWidth(300);
        SetClientHeight(260);
        Copy = MakeButton<TNarrowForm>(this, this, "Copy", "Copy To Clipboard", 8, 8, 40, nullptr);
        Next = MakeButton<TNarrowForm>(this, this, "Next", "Next", 60, 8, 75, nullptr);
        Holes = MakeCaptioned<TLabel>(this, "Holes", "Holes/Feature", 8, 44, 30, 15);
        HolesEdit = Make<TEdit>(this, "HolesEdit", 40, 40, 57, 23);
        Wide = MakeCaptioned<TCheckBox>(this, "Wide", "A check box with a long caption", 200, 70, 90, 19);
        Group = MakeCaptioned<TGroupBox>(this, "Group", "A group title that is long", 8, 96, 60, 50);
        Radio = MakeCaptioned<TRadioButton>(Group, "Radio", "A radio button", 8, 20, 40, 19);
        Beside = MakeButton<TNarrowForm>(this, this, "Beside", "Beside", 80, 110, 75, nullptr);
        Pages = Make<TPageControl>(this, "Pages", 8, 150, 120, 60);
        MakeSheet(Pages, "One", "&First page");
        MakeSheet(Pages, "Two", "&Second page");
        Ok = MakeButton<TNarrowForm>(this, this, "Ok", "OK", 8, 220, 75, nullptr);
        Box = MakeCaptioned<TCheckBox>(this, "Box", "Box", 100, 224, 60, 19);
        Note = MakeCaptioned<TLabel>(this, "Note", "Note", 170, 226, 90, 15);
        Loaded();
    }
    TButton *Copy, *Next, *Beside, *Ok;
    TLabel *Holes, *Note;
    TEdit* HolesEdit;
    TCheckBox *Wide, *Box;
    TGroupBox* Group;
    TRadioButton* Radio;
    TPageControl* Pages;
};

// The bounds of the form's controls (pages, which their page control places, left out).
std::map<std::string, QRect> Geometries(QWidget* form)
{
    std::map<std::string, QRect> out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const std::string name = w->objectName().toStdString();
        if (!name.empty() && name.rfind("qt_", 0) != 0 && !dynamic_cast<TTabSheet*>(w)) out[name] = w->geometry();
    }
    return out;
}

}  // namespace

TEST(CaptionFitting, ANarrowFormFitsItsCaptionsWhenShownAtEachFont)
{
    for (const double scale : captions_testing::kScales) {
        TFontScale font(scale);
        TNarrowForm f;
        f.ShowForm();
        const std::string at = "scale " + std::to_string(scale);
        ExpectCaptionsFit(&f, at);
        // What is right of a grown control moves by what was added; the gap stays.
        EXPECT_EQ(f.Next->x() - 60, f.Copy->width() - 40) << at;
        EXPECT_EQ(f.Beside->x() - 80, f.Group->width() - 60) << at;
        EXPECT_GE(f.HolesEdit->x(), f.Holes->x() + f.Holes->width()) << at;
        EXPECT_EQ(f.HolesEdit->size(), QSize(57, 23)) << at;
        // The form widened for the box at its edge and for the tabs.
        EXPECT_GT(f.width(), 300) << at;
        EXPECT_LE(f.Wide->x() + f.Wide->width(), f.width()) << at;
        EXPECT_LE(f.Pages->tabBar()->sizeHint().width(), f.Pages->width()) << at;
        // Texts that fit keep their controls' sizes and places.
        EXPECT_EQ(f.Ok->geometry(), QRect(8, 220, 75, 25)) << at;
        EXPECT_EQ(f.Box->geometry(), QRect(100, 224, 60, 19)) << at;
        EXPECT_EQ(f.Note->x(), 170) << at;
        // A second show changes nothing.
        const auto fitted = Geometries(&f);
        f.hide();
        f.ShowForm();
        EXPECT_EQ(Geometries(&f), fitted) << at;
    }
}

TEST(CaptionFitting, ANewFontOrCaptionOfAShownFormFitsItAgain)
{
    TNarrowForm f;
    f.ShowForm();
    const int before = f.Copy->width();
    QFont big = f.font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    f.setFont(big);
    ExpectCaptionsFit(&f, "after the font change");
    EXPECT_GT(f.Copy->width(), before);
    f.Ok->SetCaption("OK, and a caption far longer than before");
    f.Note->SetCaption("A note far longer than its room");
    f.Group->SetCaption("A group title longer than the one it had");
    ExpectCaptionsFit(&f, "after the caption changes");
}

TEST(CaptionFitting, AFormWhoseTextsFitKeepsEverySize)
{
    // The form's own sizes, wide enough for its texts at the default font.
    TForm f;
    f.SetClientWidth(420);
    f.SetClientHeight(120);
    MakeButton<TForm>(&f, &f, "Ok", "OK", 8, 8, 75, nullptr);
    MakeButton<TForm>(&f, &f, "Cancel", "Cancel", 89, 8, 75, nullptr);
    MakeCaptioned<TCheckBox>(&f, "Path", "Include Path", 8, 40, 104, 17);
    MakeCaptioned<TGroupBox>(&f, "Group", "Log", 8, 60, 200, 50);
    MakeLabel(&f, "Label", "Name", 220, 60);
    auto* pages = Make<TPageControl>(&f, "Pages", 220, 80, 190, 30);
    MakeSheet(pages, "One", "One");
    const auto made = Geometries(&f);
    f.ShowForm();
    EXPECT_EQ(Geometries(&f), made);
    EXPECT_EQ(f.width(), 420);
}
