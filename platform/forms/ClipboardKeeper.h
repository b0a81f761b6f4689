#pragma once
// What the program copied stays on the clipboard after the program ends. On
// X11 the clipboard is a selection that lives as long as the client owning
// it: when the program that copied ends, so does the copied content, unless a
// clipboard manager (the owner of CLIPBOARD_MANAGER) takes it over; Qt hands
// the clipboard over to one (SAVE_TARGETS) as the application object ends.
// Where no manager runs, the program hands what it owns to a keeper process
// of its own (PlatewrightClipboardKeeper, beside the program): it owns the
// clipboard in the program's place, in a session of its own, and ends as soon
// as another client takes the clipboard (or the display goes away).

#include <memory>
#include <string>

class QMimeData;

namespace forms {

// The keeper program's file name, in the folder of the running program.
inline constexpr const char* kClipboardKeeperName = "PlatewrightClipboardKeeper";

// Arranges for the clipboard this process owns to be kept when its
// application object ends (called by the clipboard service on every copy;
// only the first call arranges it). Off X11 there is nothing to do: the
// clipboard of the other platforms keeps its content itself or belongs to
// the process (the offscreen platform of the tests).
void KeepClipboardAtExit();

// The formats and bytes of a clipboard content as one byte string, and back
// (null when the text is not such a string): for each format its name, a
// line feed, the byte count in decimal, a line feed and the bytes.
std::string EncodeClipboardData(const QMimeData& data);
std::unique_ptr<QMimeData> DecodeClipboardData(const std::string& bytes);

// The keeper's main body: reads the encoded content from standard input,
// owns the clipboard with it, writes one byte to standard output and closes
// it once it owns it, and serves the content until another client takes the
// clipboard. Returns the process exit code (0 when it served until then).
int RunClipboardKeeper(int argc, char** argv);

}  // namespace forms
