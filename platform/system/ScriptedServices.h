#pragma once
// Scripted doubles of every dialog service, for tests and for running the
// import without a display. A test queues the prompts it expects with their
// answers; each prompt is recorded (kind, title, text, buttons); a prompt that
// nobody expected, or of another kind than the next expected one, is recorded
// as a failure and answered as a cancel. With AutoAnswer, unexpected message
// boxes get their default (first) button instead and count as no failure.

#include "Services.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace sys {

struct TPromptRecord {
    std::string Kind;      // "message", "open", "save", "folder", "colour", "input", "help"
    std::string Title;     // caption or dialog title
    std::string Text;      // message text, prompt, filter, help topic
    std::string Buttons;   // button set of a message box, or the dialog type
    std::string Type;      // message type name
    std::string Answer;    // what the double answered: a button name, a file or folder, or "Cancel"
    std::string Folder;    // the folder a file dialog opened in
    std::string Proposed;  // the file name a file dialog proposed
};

class TScriptedServices : public IAllServices, public std::enable_shared_from_this<TScriptedServices> {
public:
    static std::shared_ptr<TScriptedServices> Create()
    {
        return std::shared_ptr<TScriptedServices>(new TScriptedServices);
    }
    // Installs this double for every service; returns it for chaining.
    std::shared_ptr<TScriptedServices> Install();

    // Expectations, answered in order. A non-empty textContains must occur in
    // the prompt's text (message boxes) or title (dialogs).
    void ExpectMessage(const std::string& textContains, int result);
    void ExpectOpen(const std::string& fileName, const std::string& titleContains = "");  // "" answers Cancel
    // The file name as the user types it: a save dialog appends its DefaultExt to a name without one.
    // With ofOverwritePrompt a name that exists is asked about as the platform
    // asks (a message prompt "NAME already exists." ..., Yes or No); after No
    // the dialog is still open and the next expectation answers it again.
    void ExpectSave(const std::string& fileName, const std::string& titleContains = "");  // "" answers Cancel
    void ExpectFolder(const std::string& folder);                                         // "" answers Cancel
    void ExpectColour(bool ok, int colour);
    void ExpectInput(bool ok, const std::string& value);
    void ExpectHelp(bool shown);

    bool AutoAnswer = false;
    // A file every open dialog is answered with when nothing else is queued (AutoAnswer mode).
    std::string AutoOpenFile;

    const std::vector<TPromptRecord>& Seen() const { return seen_; }
    const std::vector<std::string>& Failures() const { return failures_; }
    std::size_t Pending() const { return queue_.size(); }
    // Describes what is still queued, for a test's failure message.
    std::string PendingText() const;
    std::string ClipboardText;

    int MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   int defaultButton) override;
    bool Execute(TFileDialog& dialog) override;
    std::string BrowseForFolder(const std::string& caption, const std::string& startFolder) override;
    bool Execute(int& colour) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void SetText(const std::string& text) override { ClipboardText = text; }
    std::string GetText() override { return ClipboardText; }
    // Records the picture; raises sys::Exception(PictureError) when that is set.
    void SetPicture(const TVectorPicture& picture) override;
    std::vector<TVectorPicture> Pictures;
    std::string PictureError;
    bool ShowTopic(const std::string& helpFile, const std::string& topic) override;
    bool ShowContext(const std::string& helpFile, int context) override;
    // Font metrics: the scripted answer when one is set (for every request),
    // else metrics proportional to the height; every request is recorded.
    TFontMetrics Metrics(const std::string& fontName, int pixelHeight) override;
    int TextWidth(const std::string& fontName, int pixelHeight, const std::string& text) override;
    int PixelsPerInch() override { return ScriptedPixelsPerInch; }
    struct TFontRequest {
        std::string FontName;
        int PixelHeight = 0;
    };
    std::vector<TFontRequest> FontRequests;
    bool HasScriptedMetrics = false;
    TFontMetrics ScriptedMetrics;
    int ScriptedPixelsPerInch = 96;
    void ScriptMetrics(const TFontMetrics& metrics)
    {
        ScriptedMetrics = metrics;
        HasScriptedMetrics = true;
    }

private:
    // The answers, before they are recorded with their prompt.
    int MessageAnswer(const std::string& caption, const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                      int defaultButton);
    bool FileAnswer(TFileDialog& dialog);
    TScriptedServices() = default;
    struct TExpectation {
        std::string Kind;
        std::string Contains;
        int Result = mrCancel;
        bool Ok = false;
        std::string Value;
        int Colour = 0;
    };
    // The next expectation when it matches kind and text; else records a failure.
    bool Next(const TPromptRecord& prompt, TExpectation& out);
    std::deque<TExpectation> queue_;
    std::vector<TPromptRecord> seen_;
    std::size_t fileSeen_ = 0;  // the record of the file dialog's prompt being answered
    std::vector<std::string> failures_;
};

}  // namespace sys
