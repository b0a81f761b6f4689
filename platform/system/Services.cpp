#include "Services.h"

#include "Paths.h"

namespace sys {

std::string ApplyDefaultExt(const std::string& fileName, const std::string& defaultExt)
{
    // Empty names, empty extensions and names that already have an extension pass unchanged:
    // ("notes.md", "txt") stays "notes.md".
    if (fileName.empty() || defaultExt.empty() || !ExtractFileExt(fileName).empty()) return fileName;
    // The dot is added only when missing, so "txt" and ".txt" both turn "notes" into "notes.txt".
    return fileName + (defaultExt[0] == '.' ? defaultExt : "." + defaultExt);
}

TFontMetrics FixedFontMetrics(int pixelHeight)
{
    TFontMetrics m;
    m.Height = pixelHeight;
    // Integer arithmetic: height 13 gives ascent 52 / 5 = 10, descent 3 and average width 6;
    // ascent plus descent always equals the height.
    m.Ascent = pixelHeight * 4 / 5;
    m.Descent = pixelHeight - m.Ascent;
    m.AverageCharWidth = pixelHeight / 2;
    m.MaxCharWidth = pixelHeight;
    return m;
}

// The order is relied on: an auto answer takes the first result, a closed box without Cancel the
// last; a value outside the enum falls back to OK alone.
std::vector<int> ButtonResults(TMsgDlgButtons buttons)
{
    switch (buttons) {
    case TMsgDlgButtons::OK: return {mrOk};
    case TMsgDlgButtons::OKCancel: return {mrOk, mrCancel};
    case TMsgDlgButtons::YesNo: return {mrYes, mrNo};
    case TMsgDlgButtons::YesNoCancel: return {mrYes, mrNo, mrCancel};
    case TMsgDlgButtons::AbortRetryIgnore: return {mrAbort, mrRetry, mrIgnore};
    case TMsgDlgButtons::RetryCancel: return {mrRetry, mrCancel};
    }
    return {mrOk};
}

std::string MsgDlgTypeName(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirm";
    case TMsgDlgType::mtCustom: return "Custom";
    }
    return "Custom";
}

std::string ButtonsName(TMsgDlgButtons buttons)
{
    switch (buttons) {
    case TMsgDlgButtons::OK: return "OK";
    case TMsgDlgButtons::OKCancel: return "OKCancel";
    case TMsgDlgButtons::YesNo: return "YesNo";
    case TMsgDlgButtons::YesNoCancel: return "YesNoCancel";
    case TMsgDlgButtons::AbortRetryIgnore: return "AbortRetryIgnore";
    case TMsgDlgButtons::RetryCancel: return "RetryCancel";
    }
    return "OK";
}

namespace {

// Answers every prompt as the user closing it would.
class TCancelAll : public IAllServices {
public:
    // The close answer: Cancel when the set has one, else its last button, so AbortRetryIgnore
    // gives mrIgnore and OK gives mrOk.
    int MessageDlg(const std::string&, const std::string&, TMsgDlgType, TMsgDlgButtons buttons, int) override
    {
        const auto r = ButtonResults(buttons);
        for (int b : r)
            if (b == mrCancel) return mrCancel;
        return r.back();
    }
    bool Execute(TFileDialog&) override { return false; }
    std::string BrowseForFolder(const std::string&, const std::string&) override { return ""; }
    bool Execute(int&) override { return false; }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    void SetText(const std::string& text) override { clip_ = text; }
    std::string GetText() override { return clip_; }
    void SetPicture(const TVectorPicture&) override {}
    bool ShowTopic(const std::string&, const std::string&) override { return false; }
    bool ShowContext(const std::string&, int) override { return false; }
    TFontMetrics Metrics(const std::string&, int pixelHeight) override { return FixedFontMetrics(pixelHeight); }
    int TextWidth(const std::string&, int pixelHeight, const std::string& text) override
    {
        // text.size() counts bytes, so multibyte UTF-8 text comes out wider here than in the
        // scripted double.
        return static_cast<int>(text.size()) * (pixelHeight / 2);
    }

private:
    std::string clip_;
};

TServices MakeDefault() { return TServices::AllBy(std::make_shared<TCancelAll>()); }

TServices& Current()
{
    // Built on first call, so it exists before any lookup or install regardless of static
    // initialisation order.
    static TServices s = MakeDefault();
    return s;
}

}  // namespace

TServices& Services() { return Current(); }

void InstallServices(const TServices& services)
{
    TServices d = MakeDefault();
    TServices& s = Current();
    s.Messages = services.Messages ? services.Messages : d.Messages;
    s.FileDialogs = services.FileDialogs ? services.FileDialogs : d.FileDialogs;
    s.FolderBrowser = services.FolderBrowser ? services.FolderBrowser : d.FolderBrowser;
    s.ColourDialog = services.ColourDialog ? services.ColourDialog : d.ColourDialog;
    s.InputBox = services.InputBox ? services.InputBox : d.InputBox;
    s.Clipboard = services.Clipboard ? services.Clipboard : d.Clipboard;
    s.HelpViewer = services.HelpViewer ? services.HelpViewer : d.HelpViewer;
    s.FontMetrics = services.FontMetrics ? services.FontMetrics : d.FontMetrics;
}

// Replaces every slot, dropping the table's references to installed services.
void ResetServices() { Current() = MakeDefault(); }

// Both dialog kinds go to the same service, which tells them apart by IsSave.
bool TOpenDialog::Execute() { return Services().FileDialogs->Execute(*this); }
bool TSaveDialog::Execute() { return Services().FileDialogs->Execute(*this); }

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, const std::string& caption)
{
    // No default button is passed, so the service receives mrNone.
    return Services().Messages->MessageDlg(caption, text, type, buttons);
}

void ShowMessage(const std::string& text)
{
    // Empty caption and a single OK button; the result is discarded.
    Services().Messages->MessageDlg("", text, TMsgDlgType::mtCustom, TMsgDlgButtons::OK);
}

}  // namespace sys
