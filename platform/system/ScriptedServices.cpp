/*
 * A scripted double answers every dialog service from a queue of expectations that tests fill
 * through the Expect methods, recording each prompt in seen_ and each mismatch in failures_. Every
 * queued dialog method builds a TPromptRecord and passes it to Next, which appends it to seen_
 * before deciding. The message, file and folder entry points then write the answer into that
 * record, so they rely on Next having pushed it. A file dialog's Execute loops through FileAnswer
 * and, for an overwrite question, MessageDlg, so one save can consume several expectations.
 * Clipboard, pictures and font metrics are answered from public fields without the queue.
 */
#include "ScriptedServices.h"

#include "Paths.h"
#include "SysUtils.h"

namespace sys {

std::shared_ptr<TScriptedServices> TScriptedServices::Install()
{
    // shared_from_this needs the object to be owned by a shared_ptr, which Create ensures because
    // the constructor is private; the installed table then shares ownership, so the double stays
    // alive while installed.
    auto self = shared_from_this();
    InstallServices(TServices::AllBy(self));
    return self;
}

void TScriptedServices::ExpectMessage(const std::string& textContains, int result)
{
    // Only Result is read back for a message; the Ok and Value fields are unused for this kind.
    queue_.push_back({"message", textContains, result, true, "", 0});
}

void TScriptedServices::ExpectOpen(const std::string& fileName, const std::string& titleContains)
{
    // An empty name queues a cancel: Ok false makes FileAnswer return false, and Execute then
    // restores the dialog's names.
    queue_.push_back({"open", titleContains, fileName.empty() ? mrCancel : mrOk, !fileName.empty(), fileName, 0});
}

void TScriptedServices::ExpectSave(const std::string& fileName, const std::string& titleContains)
{
    queue_.push_back({"save", titleContains, fileName.empty() ? mrCancel : mrOk, !fileName.empty(), fileName, 0});
}

void TScriptedServices::ExpectFolder(const std::string& folder)
{
    queue_.push_back({"folder", "", folder.empty() ? mrCancel : mrOk, !folder.empty(), folder, 0});
}

// Result stays 0 here; Execute(int&) reads only Ok and Colour.
void TScriptedServices::ExpectColour(bool ok, int colour) { queue_.push_back({"colour", "", 0, ok, "", colour}); }

void TScriptedServices::ExpectInput(bool ok, const std::string& value)
{
    queue_.push_back({"input", "", 0, ok, value, 0});
}

void TScriptedServices::ExpectHelp(bool shown) { queue_.push_back({"help", "", 0, shown, "", 0}); }

std::string TScriptedServices::PendingText() const
{
    std::string r;
    // Each entry gives its kind and, when it has one, the quoted text to match: a message "exists"
    // followed by a plain save gives `message "exists"; save; `.
    for (const auto& e : queue_) r += e.Kind + (e.Contains.empty() ? "" : " \"" + e.Contains + "\"") + "; ";
    return r;
}

bool TScriptedServices::Next(const TPromptRecord& prompt, TExpectation& out)
{
    seen_.push_back(prompt);
    // Message boxes are matched on their text, every other prompt on its title.
    const std::string where = prompt.Kind == "message" ? prompt.Text : prompt.Title;
    // Only the front of the queue is compared, so expectations are consumed strictly in order and
    // a mismatching prompt leaves the queue as it was.
    if (!queue_.empty() && queue_.front().Kind == prompt.Kind &&
        (queue_.front().Contains.empty() || where.find(queue_.front().Contains) != std::string::npos)) {
        out = queue_.front();
        queue_.pop_front();
        return true;
    }
    // In AutoAnswer mode messages, help, and open dialogs when AutoOpenFile is set return false
    // without a failure, and the caller supplies its own default; any other kind still counts as a
    // failure.
    if (AutoAnswer &&
        (prompt.Kind == "message" || prompt.Kind == "help" || (prompt.Kind == "open" && !AutoOpenFile.empty())))
        return false;
    std::string expected = queue_.empty() ? "nothing" : queue_.front().Kind + " \"" + queue_.front().Contains + "\"";
    failures_.push_back("unexpected " + prompt.Kind + " prompt \"" + prompt.Title + "\": \"" + prompt.Text +
                        "\" (expected " + expected + ")");
    return false;
}

namespace {
// Results without a name here, such as mrClose, are recorded as their number.
std::string ResultName(int result)
{
    switch (result) {
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrYes: return "Yes";
    case mrNo: return "No";
    case mrAbort: return "Abort";
    case mrRetry: return "Retry";
    case mrIgnore: return "Ignore";
    default: return IntToStr(result);
    }
}
}  // namespace

int TScriptedServices::MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType type,
                                  TMsgDlgButtons buttons, int defaultButton)
{
    const int result = MessageAnswer(caption, text, type, buttons, defaultButton);
    // Next always pushes a record before MessageAnswer returns, so back() is this message's
    // record.
    seen_.back().Answer = ResultName(result);
    return result;
}

int TScriptedServices::MessageAnswer(const std::string& caption, const std::string& text, TMsgDlgType type,
                                     TMsgDlgButtons buttons, int defaultButton)
{
    TExpectation e;
    if (Next({"message", caption, text, ButtonsName(buttons), MsgDlgTypeName(type), "", "", ""}, e)) return e.Result;
    // Unmatched: AutoAnswer takes the default button or else the set's first; otherwise the close
    // answer, Cancel when the set has it and else its last button, so YesNo gives mrNo.
    const auto results = ButtonResults(buttons);
    if (AutoAnswer) return defaultButton != mrNone ? defaultButton : results.front();
    for (int b : results)
        if (b == mrCancel) return mrCancel;
    return results.back();
}

bool TScriptedServices::Execute(TFileDialog& dialog)
{
    // A save dialog stays open while its replace question is answered No:
    // each answer of the dialog is recorded with its own prompt, and a cancel
    // at last leaves the dialog's file names as they were.
    const std::string fileName = dialog.FileName;
    const TStringList files = dialog.Files;
    while (true) {
        const bool ok = FileAnswer(dialog);
        // The record FileAnswer pushed gets the chosen name, or "Cancel".
        seen_[fileSeen_].Answer = ok ? dialog.FileName : "Cancel";
        if (!ok) {
            // A cancel, even after several No answers, leaves the names as they were before
            // Execute.
            dialog.FileName = fileName;
            dialog.Files = files;
            return false;
        }
        // The loop ends unless this is a save with ofOverwritePrompt whose name exists; then a
        // message prompt follows, and No sends the dialog back to the next expectation.
        if (!dialog.IsSave() || !(dialog.Options & ofOverwritePrompt) || !FileExists(dialog.FileName)) return true;
        // The platform's question before a save dialog replaces a file.
        if (MessageDlg(dialog.Title, ExtractFileName(dialog.FileName) + " already exists.\nDo you want to replace it?",
                       TMsgDlgType::mtWarning, TMsgDlgButtons::YesNo, mrNo) == mrYes)
            return true;
    }
}

bool TScriptedServices::FileAnswer(TFileDialog& dialog)
{
    TExpectation e;
    const bool save = dialog.IsSave();
    const bool expected = Next({save ? "save" : "open", dialog.Title, dialog.Filter, save ? "save" : "open", "", "",
                                dialog.InitialDir, dialog.FileName},
                               e);
    // Remembers which seen_ entry belongs to this file prompt.
    fileSeen_ = seen_.size() - 1;
    if (expected) {
        if (!e.Ok) return false;
        // The name typed into a save dialog gets its default extension, as the platform's dialog gives it.
        dialog.FileName = save ? ApplyDefaultExt(e.Value, dialog.DefaultExt) : e.Value;
        dialog.Files.Clear();
        dialog.Files.Add(dialog.FileName);
        return true;
    }
    // Only open dialogs use AutoOpenFile; an unexpected save in AutoAnswer mode is a failure and a
    // cancel.
    if (AutoAnswer && !save && !AutoOpenFile.empty()) {
        dialog.FileName = AutoOpenFile;
        dialog.Files.Clear();
        dialog.Files.Add(AutoOpenFile);
        return true;
    }
    return false;
}

std::string TScriptedServices::BrowseForFolder(const std::string& caption, const std::string& startFolder)
{
    TExpectation e;
    // A mismatch or an Ok of false both give the empty string, which callers read as a cancel.
    const std::string chosen =
        Next({"folder", caption, startFolder, "", "", "", "", ""}, e) && e.Ok ? e.Value : std::string();
    seen_.back().Answer = chosen.empty() ? "Cancel" : chosen;
    return chosen;
}

bool TScriptedServices::Execute(int& colour)
{
    TExpectation e;
    // The starting colour is recorded as its decimal text; on cancel colour is left unchanged.
    if (Next({"colour", "", IntToStr(colour), "", "", "", "", ""}, e)) {
        if (e.Ok) colour = e.Colour;
        return e.Ok;
    }
    return false;
}

bool TScriptedServices::InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    TExpectation e;
    if (Next({"input", caption, prompt, "", "", "", "", ""}, e)) {
        // value is changed only on OK, so a cancel keeps what the caller passed in.
        if (e.Ok) value = e.Value;
        return e.Ok;
    }
    return false;
}

bool TScriptedServices::ShowTopic(const std::string& helpFile, const std::string& topic)
{
    TExpectation e;
    if (Next({"help", helpFile, topic, "", "", "", "", ""}, e)) return e.Ok;
    return false;
}

bool TScriptedServices::ShowContext(const std::string& helpFile, int context)
{
    TExpectation e;
    // The context number is recorded as decimal text in the record's Text.
    if (Next({"help", helpFile, IntToStr(context), "", "", "", "", ""}, e)) return e.Ok;
    return false;
}

void TScriptedServices::SetPicture(const TVectorPicture& picture)
{
    // Throws before recording, so a failing picture is never added to Pictures.
    if (!PictureError.empty()) throw Exception(PictureError);
    Pictures.push_back(picture);
}

TFontMetrics TScriptedServices::Metrics(const std::string& fontName, int pixelHeight)
{
    // Every request is recorded, including those answered with the scripted metrics.
    FontRequests.push_back({fontName, pixelHeight});
    if (HasScriptedMetrics) return ScriptedMetrics;
    return FixedFontMetrics(pixelHeight);
}

int TScriptedServices::TextWidth(const std::string&, int pixelHeight, const std::string& text)
{
    // Utf8Length(text) times half the height, rounded down: a length of 5 at height 13 gives 5 * 6
    // = 30.
    return static_cast<int>(Utf8Length(text)) * (pixelHeight / 2);
}

}  // namespace sys
