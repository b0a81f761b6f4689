// The Qt implementations of the dialog services.
#include "QtServices.h"

#include "ClipboardKeeper.h"
#include "Forms.h"
#include "FormsInternal.h"
#include "SysUtils.h"

#include "QtPicture.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>

namespace forms {

using detail::Q;
using detail::S;

// The colour is packed as 0x00BBGGRR, with red in the low byte: 0x00336699 gives red 0x99, green
// 0x66 and blue 0x33. The top byte is ignored.
QColor ToQColor(int colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// This is the inverse of ToQColor. Alpha is dropped and the top byte is always zero, so a round
// trip through a QColor keeps only the three colour bytes.
int FromQColor(const QColor& c) { return (c.red() & 0xFF) | ((c.green() & 0xFF) << 8) | ((c.blue() & 0xFF) << 16); }

std::string DefaultCaption() { return Application().Title(); }

// The text is split on every '|' into fields that alternate between description and pattern list.
// "Board|*.emn;*.EMN|All|*.*" gives four fields and two entries. An empty text gives one empty
// field and no entries.
std::vector<TFilterEntry> ParseFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : filter) {
        if (ch == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(ch);
        }
    }
    // The last field is kept even when it is empty. "A|" gives the fields "A" and "", and that
    // entry has no pattern. A lone trailing description with no field after it is skipped by the
    // loop bound i + 1 < size.
    parts.push_back(cur);
    std::vector<TFilterEntry> r;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFilterEntry e;
        e.Description = parts[i];
        std::string pat;
        // The appended ';' sends the last pattern through the same flush as the others. Blanks
        // around a pattern are trimmed, and empty items such as those from ";;" are skipped.
        for (char ch : parts[i + 1] + ";") {
            if (ch == ';') {
                std::string t = sys::Trim(pat);
                if (!t.empty()) e.Patterns.push_back(t);
                pat.clear();
            } else {
                pat.push_back(ch);
            }
        }
        if (!e.Patterns.empty()) r.push_back(e);
    }
    return r;
}

std::string CaseInsensitivePattern(const std::string& pattern)
{
    // "*.*" matches every name, also one without an extension, as on the platform.
    if (pattern == "*.*") return "*";
    std::string r;
    for (char ch : pattern) {
        // A character whose lower and upper forms differ becomes a bracket class, so "a" becomes
        // "[aA]". Characters with no case, such as '*', '.', '?' and digits, are copied as they
        // are.
        char lo = sys::AsciiLower(ch), up = sys::AsciiUpper(ch);
        if (lo != up) {
            r += '[';
            r += lo;
            r += up;
            r += ']';
        } else {
            r += ch;
        }
    }
    return r;
}

QStringList QtNameFilters(const std::string& filter)
{
    QStringList r;
    for (const auto& e : ParseFilter(filter)) {
        std::string pats;
        for (const auto& p : e.Patterns) {
            if (!pats.empty()) pats += ' ';
            pats += CaseInsensitivePattern(p);
        }
        // Qt reads the blank-separated patterns inside the parentheses after the description.
        // "All|*.*" becomes "All (*)" and "Board|*.emn;*.pcb" becomes "Board (*.[eE][mM][nN]
        // *.[pP][cC][bB])".
        r << Q(e.Description + " (" + pats + ")");
    }
    return r;
}

namespace {

// The topmost modal dialog is preferred, so a new dialog stacks above a dialog that is already
// open. Otherwise the active window is used. The result may be null, and the dialog then has no
// parent.
QWidget* DialogParent()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

// The window manager draws a box's caption in its title bar, beside the window's
// own buttons; a box as narrow as a short text would have the caption cut. The
// box is made as wide as the caption in a bold face (title bars often use one)
// and room for an icon, three buttons and their margins (five squares of the
// title bar's height).
void RoomForCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // Only a grid layout gets the extra row; a box with any other layout is left at its own width.
    if (!grid) return;
    QFont bold = box.font();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
    const int buttons = 5 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    // A fixed-width spacer of zero height, in a new bottom row spanning every column, sets the
    // box's minimum width.
    grid->addItem(new QSpacerItem(caption + buttons, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

class TQtMessageService : public sys::IMessageService {
public:
    int MessageDlg(const std::string& caption, const std::string& text, sys::TMsgDlgType type,
                   sys::TMsgDlgButtons buttons, int defaultButton) override
    {
        QMessageBox box(DialogParent());
        box.setWindowTitle(Q(caption.empty() ? DefaultCaption() : caption));
        // Plain text keeps a message containing '<' or '&' from being read as rich text.
        box.setTextFormat(Qt::PlainText);
        box.setText(Q(text));
        switch (type) {
        case sys::TMsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); break;
        case sys::TMsgDlgType::mtError: box.setIcon(QMessageBox::Critical); break;
        case sys::TMsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); break;
        case sys::TMsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        // The result codes come in the order the buttons are added. A code with no matching
        // standard Qt button is skipped (the default case continues), so no button is made for it.
        std::vector<int> results = sys::ButtonResults(buttons);
        std::map<QAbstractButton*, int> byButton;
        QPushButton* first = nullptr;
        QPushButton* def = nullptr;
        QPushButton* escape = nullptr;
        // This fallback stays when the box has no Cancel, No or Ok button (Abort, Retry and
        // Ignore, for instance). Closing the box then answers the first result, or mrCancel when
        // there is none.
        int escapeResult = results.empty() ? sys::mrCancel : results.front();
        for (int r : results) {
            QMessageBox::StandardButton sb = QMessageBox::Ok;
            switch (r) {
            case sys::mrOk: sb = QMessageBox::Ok; break;
            case sys::mrCancel: sb = QMessageBox::Cancel; break;
            case sys::mrYes: sb = QMessageBox::Yes; break;
            case sys::mrNo: sb = QMessageBox::No; break;
            case sys::mrAbort: sb = QMessageBox::Abort; break;
            case sys::mrRetry: sb = QMessageBox::Retry; break;
            case sys::mrIgnore: sb = QMessageBox::Ignore; break;
            default: continue;
            }
            QPushButton* b = box.addButton(sb);
            byButton[b] = r;
            if (!first) first = b;
            // A defaultButton that matches none of the added results leaves def null, and the
            // first button becomes the default below.
            if (r == defaultButton) def = b;
        }
        // Closing the box answers Cancel, else No, else the only button.
        for (int want : {int(sys::mrCancel), int(sys::mrNo), int(sys::mrOk)}) {
            auto it = std::find_if(byButton.begin(), byButton.end(), [&](const auto& kv) { return kv.second == want; });
            if (it != byButton.end()) {
                escape = static_cast<QPushButton*>(it->first);
                escapeResult = want;
                break;
            }
        }
        box.setDefaultButton(def ? def : first);
        if (escape) box.setEscapeButton(escape);
        RoomForCaption(box);
        box.exec();
        // When no button of ours was clicked, as when the box is closed without an escape button,
        // clickedButton is not found in the map and the escape result is returned.
        auto it = byButton.find(box.clickedButton());
        return it != byButton.end() ? it->second : escapeResult;
    }
};

class TQtFileDialogService : public sys::IFileDialogService {
public:
    bool Execute(sys::TFileDialog& d) override
    {
        QFileDialog dlg(DialogParent());
        // Qt's own dialog is used, so the options set below, such as hidden filter details and the
        // default suffix, take effect.
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setOption(QFileDialog::HideNameFilterDetails, true);
        bool save = d.IsSave();
        dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Save accepts any name. Open with multi-select needs existing files, and open with
        // ofFileMustExist needs one existing file. Plain open also accepts a name that does not
        // exist.
        if (save)
            dlg.setFileMode(QFileDialog::AnyFile);
        else if (d.Options & sys::ofAllowMultiSelect)
            dlg.setFileMode(QFileDialog::ExistingFiles);
        else if (d.Options & sys::ofFileMustExist)
            dlg.setFileMode(QFileDialog::ExistingFile);
        else
            dlg.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the confirmation is switched off unless
        // ofOverwritePrompt is set.
        if (save && !(d.Options & sys::ofOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setWindowTitle(Q(d.Title.empty() ? (save ? "Save As" : "Open") : d.Title));
        QStringList filters = QtNameFilters(d.Filter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // FilterIndex counts from 1 and is clamped into range: 0 selects the first filter, and
            // 7 with three filters selects the third.
            int i = std::clamp(d.FilterIndex, 1, static_cast<int>(filters.size())) - 1;
            dlg.selectNameFilter(filters[i]);
        }
        QFileInfo name(Q(d.FileName));
        QString dir = Q(d.InitialDir);
        // Without an initial directory, the folder of FileName is used. "/home/x/a.emn" opens in
        // /home/x. A bare "a.emn" has the path ".", and no directory is set for it.
        if (dir.isEmpty() && !d.FileName.empty() && name.path() != QStringLiteral(".")) dir = name.path();
        if (!dir.isEmpty()) dlg.setDirectory(dir);
        if (!d.FileName.empty()) dlg.selectFile(name.fileName());
        if (!d.DefaultExt.empty())
            dlg.setDefaultSuffix(Q(d.DefaultExt[0] == '.' ? d.DefaultExt.substr(1) : d.DefaultExt));
        if (dlg.exec() != QDialog::Accepted) return false;
        QStringList files = dlg.selectedFiles();
        if (files.isEmpty()) return false;
        d.Files.Clear();
        // Only saved names get the default extension; names chosen for opening are returned as the
        // user picked them.
        for (const QString& f : files) d.Files.Add(save ? sys::ApplyDefaultExt(S(f), d.DefaultExt) : S(f));
        d.FileName = d.Files[0];
        // The dialog names the chosen filter by its description (the patterns hidden).
        QString chosen = dlg.selectedNameFilter();
        for (int i = 0; i < filters.size(); ++i) {
            // With the details hidden, the chosen name may be the description alone. "Board"
            // matches "Board (*.[eE]...)", and the " (" check keeps it from matching "Boards
            // (...)". When nothing matches, FilterIndex is left unchanged.
            if (filters[i] == chosen ||
                (filters[i].startsWith(chosen) && filters[i].mid(chosen.size()).startsWith(QStringLiteral(" (")))) {
                d.FilterIndex = i + 1;
                break;
            }
        }
        return true;
    }
};

class TQtFolderBrowserService : public sys::IFolderBrowserService {
public:
    std::string BrowseForFolder(const std::string& caption, const std::string& startFolder) override
    {
        QFileDialog dlg(DialogParent());
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setWindowTitle(Q(caption));
        if (!startFolder.empty()) dlg.setDirectory(Q(startFolder));
        // A cancelled dialog, or one with nothing selected, answers an empty string.
        if (dlg.exec() != QDialog::Accepted) return std::string();
        QStringList files = dlg.selectedFiles();
        return files.isEmpty() ? std::string() : S(files.first());
    }
};

class TQtColourDialogService : public sys::IColourDialogService {
public:
    bool Execute(int& colour) override
    {
        // The colour passes through ToQColor and FromQColor, so only its three low bytes survive.
        // On cancel, colour is left unchanged.
        QColorDialog dlg(ToQColor(colour), DialogParent());
        dlg.setOption(QColorDialog::DontUseNativeDialog, true);
        if (dlg.exec() != QDialog::Accepted) return false;
        colour = FromQColor(dlg.selectedColor());
        return true;
    }
};

class TQtInputBoxService : public sys::IInputBoxService {
public:
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override
    {
        QInputDialog dlg(DialogParent());
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setWindowTitle(Q(caption));
        dlg.setLabelText(Q(prompt));
        dlg.setTextValue(Q(value));
        if (dlg.exec() != QDialog::Accepted) return false;
        // value is written only when the user accepts; on cancel it keeps what the caller passed
        // in.
        value = S(dlg.textValue());
        return true;
    }
};

class TQtClipboardService : public sys::IClipboardService {
public:
    // What is copied stays on the clipboard after the program ends (ClipboardKeeper.h).
    void SetText(const std::string& text) override
    {
        QGuiApplication::clipboard()->setText(Q(text));
        KeepClipboardAtExit();
    }
    std::string GetText() override { return S(QGuiApplication::clipboard()->text()); }
    // The drawing as SVG, and as PNG for programs that take only bitmaps.
    void SetPicture(const sys::TVectorPicture& picture) override
    {
        // A clipboard needs a QGuiApplication. In a core-only application the call raises before
        // anything is drawn.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            throw sys::Exception("There is no clipboard without a graphical application");
        const QByteArray svg = VectorPictureToSvg(picture);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Both encodings are made before the clipboard is touched. If either one fails, the
        // clipboard keeps its previous content.
        if (!VectorPictureToImage(picture).save(&buffer, "PNG")) throw sys::Exception("The picture cannot be drawn");
        // The clipboard takes ownership of the mime data passed to setMimeData, so it is not
        // deleted here.
        auto* data = new QMimeData;
        data->setData("image/svg+xml", svg);
        data->setData("image/png", png);
        QGuiApplication::clipboard()->setMimeData(data);
        KeepClipboardAtExit();
    }
};

// Help files in HTML are shown in a window of the program's own; there is no
// viewer for other kinds here, and the user is told so. Nothing is ever run
// through a shell or another program.
class TQtHelpViewerService : public sys::IHelpViewerService {
public:
    bool ShowTopic(const std::string& helpFile, const std::string& topic) override { return Show(helpFile, topic); }
    bool ShowContext(const std::string& helpFile, int context) override
    {
        // Context 0 opens the file at its top. Any other number becomes the anchor, so 42 shows
        // "file.htm#42".
        return Show(helpFile, context ? sys::IntToStr(context) : std::string());
    }
    void Quit() override
    {
        // window_ is a QPointer and becomes null once the closed window deletes itself, so Quit
        // after a close does nothing.
        if (window_) window_->close();
    }

private:
    bool Show(const std::string& helpFile, const std::string& anchor)
    {
        QFileInfo fi(Q(helpFile));
        // The suffix is compared in lower case, so "HTM" and "Html" are accepted as well.
        QString ext = fi.suffix().toLower();
        if (ext != QStringLiteral("htm") && ext != QStringLiteral("html")) {
            sys::Services().Messages->MessageDlg("", "There is no help viewer for this kind of help file:\n" + helpFile,
                                                 sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::OK);
            return false;
        }
        if (!fi.exists()) {
            sys::Services().Messages->MessageDlg("", helpFile + " does not exist", sys::TMsgDlgType::mtInformation,
                                                 sys::TMsgDlgButtons::OK);
            return false;
        }
        // One window is reused for every topic. It deletes itself on close, its QPointer then
        // reads null, and the next Show makes a new one.
        if (!window_) {
            window_ = new QTextBrowser;
            window_->setAttribute(Qt::WA_DeleteOnClose);
            // Links that leave the help files are not handed to another program.
            window_->setOpenExternalLinks(false);
            window_->resize(640, 480);
        }
        QUrl url = QUrl::fromLocalFile(fi.absoluteFilePath());
        // The anchor goes in as the URL fragment, and the browser scrolls to the matching target.
        if (!anchor.empty()) url.setFragment(Q(anchor));
        window_->setSource(url);
        window_->setWindowTitle(Q(helpFile));
        window_->show();
        window_->raise();
        return true;
    }
    QPointer<QTextBrowser> window_;
};

class TQtFontMetricsService : public sys::IFontMetricsService {
public:
    // A positive height is the height of a line (cell), a negative one that of the characters.
    sys::TFontMetrics Metrics(const std::string& fontName, int pixelHeight) override
    {
        // A font cannot be made without a graphical application.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            sys::TFontMetrics none;
            // Ok false tells the caller that nothing was measured.
            none.Ok = false;
            return none;
        }
        QFontMetrics fm(Font(fontName, pixelHeight));
        sys::TFontMetrics m;
        m.Height = fm.height();
        m.Ascent = fm.ascent();
        m.Descent = fm.descent();
        m.AverageCharWidth = fm.averageCharWidth();
        m.MaxCharWidth = fm.maxWidth();
        return m;
    }
    int TextWidth(const std::string& fontName, int pixelHeight, const std::string& text) override
    {
        // Without a graphical application no font can be measured, and every text is reported as
        // zero pixels wide.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
        return QFontMetrics(Font(fontName, pixelHeight)).horizontalAdvance(Q(text));
    }
    int PixelsPerInch() override
    {
        const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        const QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
        // The logical vertical resolution is rounded to a whole number. 96 is used when there is
        // no graphical application or no screen.
        return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    }

private:
    static QFont Font(const std::string& name, int pixelHeight)
    {
        QFont f(Q(name));
        if (pixelHeight < 0) {
            f.setPixelSize(std::max(1, -pixelHeight));
            return f;
        }
        // The largest size whose line height fits: from a guess in proportion
        // to the line height at the asked size, one pixel at a time.
        int h = std::max(1, pixelHeight);
        f.setPixelSize(h);
        const int line = QFontMetrics(f).height();
        if (line > pixelHeight && line > 0) {
            // The guess scales the size by the ratio of asked to measured line height. For an
            // asked height of 20 and a line of 23 at pixel size 20, it is 20 * 20 / 23 = 17. The
            // product is formed in long long so large heights cannot overflow.
            h = std::max(1, static_cast<int>(static_cast<long long>(h) * pixelHeight / line));
            f.setPixelSize(h);
        }
        while (h > 1 && QFontMetrics(f).height() > pixelHeight) f.setPixelSize(--h);
        for (;;) {
            QFont larger(f);
            larger.setPixelSize(h + 1);
            // The pixel size never exceeds the asked height, even where a larger size would still
            // have a line height that fits.
            if (h + 1 > pixelHeight || QFontMetrics(larger).height() > pixelHeight) break;
            f = larger;
            ++h;
        }
        return f;
    }
};

}  // namespace

// Each call makes new service objects, so two calls share no state, including the help window.
sys::TServices QtServices()
{
    sys::TServices s;
    s.Messages = std::make_shared<TQtMessageService>();
    s.FileDialogs = std::make_shared<TQtFileDialogService>();
    s.FolderBrowser = std::make_shared<TQtFolderBrowserService>();
    s.ColourDialog = std::make_shared<TQtColourDialogService>();
    s.InputBox = std::make_shared<TQtInputBoxService>();
    s.Clipboard = std::make_shared<TQtClipboardService>();
    s.HelpViewer = std::make_shared<TQtHelpViewerService>();
    s.FontMetrics = std::make_shared<TQtFontMetricsService>();
    return s;
}

void InstallQtServices() { sys::InstallServices(QtServices()); }

}  // namespace forms
