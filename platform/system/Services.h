#pragma once
// Every modal interaction of the system goes through these services: message
// boxes, open and save dialogs, the folder browser, the colour dialog, input
// boxes, the clipboard, the help viewer and font metrics. The programs install
// the Qt implementations (platform/forms); tests install scripted doubles
// (ScriptedServices.h). Plain C++: no Qt here.

#include "StringList.h"

#include <memory>
#include <string>
#include <vector>

namespace sys {

// Modal results, as the dialogs and message boxes return them.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrTryAgain = 10,
    mrContinue = 11,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The button sets the dialogs use.
enum class TMsgDlgButtons { OK, OKCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };

// The buttons of a set, as modal results, in their order.
std::vector<int> ButtonResults(TMsgDlgButtons buttons);
std::string MsgDlgTypeName(TMsgDlgType type);
std::string ButtonsName(TMsgDlgButtons buttons);

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // A message box with a caption (empty: the application's title), a text
    // passed through verbatim and a button set; returns the button pressed
    // (mrCancel, or mrNo where there is no Cancel, when the box is closed).
    virtual int MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType type,
                           TMsgDlgButtons buttons, int defaultButton = mrNone) = 0;
};

// Options of the open and save dialogs.
enum TOpenOption {
    ofOverwritePrompt = 1,
    ofFileMustExist = 2,
    ofPathMustExist = 4,
    ofAllowMultiSelect = 8,
    ofHideReadOnly = 16,
    ofNoChangeDir = 32
};

// Properties of an open or save dialog. Filter is "description|pattern|..."
// with patterns separated by ";"; FilterIndex counts from 1. Execute asks the
// installed file-dialog service and, on OK, sets FileName (and Files). A save
// dialog gives back a name chosen without extension with DefaultExt appended
// (ApplyDefaultExt), so a question about an existing file names the real one.
class TFileDialog {
public:
    virtual ~TFileDialog() = default;
    std::string Title;
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    std::string FileName;
    std::string DefaultExt;
    int Options = ofHideReadOnly;
    TStringList Files;
    virtual bool Execute() = 0;
    bool IsSave() const { return save_; }

protected:
    explicit TFileDialog(bool save) : save_(save) {}

private:
    bool save_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(false) {}
    bool Execute() override;
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(true) {}
    bool Execute() override;
};

// The file name a save dialog gives back: DefaultExt (given without or with its
// ".") appended when the chosen name has no extension.
std::string ApplyDefaultExt(const std::string& fileName, const std::string& defaultExt);

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // Shows the dialog; on OK fills dialog.FileName (and Files) and returns true.
    virtual bool Execute(TFileDialog& dialog) = 0;
};

class IFolderBrowserService {
public:
    virtual ~IFolderBrowserService() = default;
    // The folder chosen, or "" on cancel.
    virtual std::string BrowseForFolder(const std::string& caption, const std::string& startFolder) = 0;
};

class IColourDialogService {
public:
    virtual ~IColourDialogService() = default;
    // Colours are 0x00BBGGRR; true and the new colour on OK.
    virtual bool Execute(int& colour) = 0;
};

class IInputBoxService {
public:
    virtual ~IInputBoxService() = default;
    // True and the edited value on OK.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
};

// A vector drawing for the clipboard, as the system's element lists make it.
struct TVectorPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TVectorPoint&) const = default;
};
// Two opposite corners of a box.
struct TVectorBox {
    TVectorPoint Corner1, Corner2;
};
// An arc of the ellipse in Box, counter-clockwise (in drawing coordinates, y
// upwards) from the ray through Start to the ray through End; the same ray
// twice is the whole ellipse.
struct TVectorArc {
    TVectorBox Box;
    TVectorPoint Start, End;
};
struct TVectorPicture {
    int Width = 0, Height = 0;  // the frame, in hundredths of a millimetre
    std::string Creator, Description;
    // Anisotropic mapping of drawing coordinates to device units of 0.4 mm
    // (the frame is Width / 40 by Height / 40 units), per axis:
    // device = (v - WindowOrg) * ViewportExt / WindowExt + ViewportOrg, an
    // extent of 0 mapping one to one. Device y runs downwards.
    TVectorPoint WindowOrg, WindowExt, ViewportOrg, ViewportExt;
    int PenWidth = 1;  // solid, in drawing units
    int Colour = 0;    // of the pen and of the discs, 0x00BBGGRR
    std::vector<std::vector<TVectorPoint>> Polylines;
    std::vector<TVectorArc> Arcs;
    std::vector<TVectorBox> Discs;  // filled ellipses in their boxes
};

class IClipboardService {
public:
    virtual ~IClipboardService() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() = 0;
    // Puts the drawing on the clipboard; raises sys::Exception on failure.
    virtual void SetPicture(const TVectorPicture& picture) = 0;
};

class IHelpViewerService {
public:
    virtual ~IHelpViewerService() = default;
    // Opens a help file at a topic or a context number; false when it cannot
    // (the viewer has then told the user). Never runs a shell command.
    virtual bool ShowTopic(const std::string& helpFile, const std::string& topic) = 0;
    virtual bool ShowContext(const std::string& helpFile, int context) = 0;
    // Closes an open help viewer (when the dialog that opened it closes).
    virtual void Quit() {}
};

struct TFontMetrics {
    int Height = 0;  // pixel height of a line
    int Ascent = 0;
    int Descent = 0;
    int AverageCharWidth = 0;
    int MaxCharWidth = 0;
    bool Ok = true;  // false: the font could not be measured (every value 0)
};

// The metrics of a fixed font of a pixel height that the services without a
// display give: ascent 4/5 of the height, characters half the height wide.
TFontMetrics FixedFontMetrics(int pixelHeight);

class IFontMetricsService {
public:
    virtual ~IFontMetricsService() = default;
    // A positive height is the height of a line (cell), a negative one that of the characters.
    virtual TFontMetrics Metrics(const std::string& fontName, int pixelHeight) = 0;
    virtual int TextWidth(const std::string& fontName, int pixelHeight, const std::string& text) = 0;
    // The screen's pixels per inch (96 without a screen).
    virtual int PixelsPerInch() { return 96; }
};

// Every service in one object, as the stand-in and the scripted double answer them.
class IAllServices : public IMessageService,
                     public IFileDialogService,
                     public IFolderBrowserService,
                     public IColourDialogService,
                     public IInputBoxService,
                     public IClipboardService,
                     public IHelpViewerService,
                     public IFontMetricsService {};

// The installed services. Until something is installed, every call goes to a
// stand-in that answers as a cancelled dialog would and records nothing.
struct TServices {
    std::shared_ptr<IMessageService> Messages;
    std::shared_ptr<IFileDialogService> FileDialogs;
    std::shared_ptr<IFolderBrowserService> FolderBrowser;
    std::shared_ptr<IColourDialogService> ColourDialog;
    std::shared_ptr<IInputBoxService> InputBox;
    std::shared_ptr<IClipboardService> Clipboard;
    std::shared_ptr<IHelpViewerService> HelpViewer;
    std::shared_ptr<IFontMetricsService> FontMetrics;

    // Every service answered by `all`.
    static TServices AllBy(const std::shared_ptr<IAllServices>& all)
    {
        return {all, all, all, all, all, all, all, all};
    }
};

TServices& Services();
void InstallServices(const TServices& services);
void ResetServices();

// Short forms used throughout the dialogs.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, const std::string& caption = "");
void ShowMessage(const std::string& text);

}  // namespace sys
