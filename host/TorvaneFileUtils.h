#pragma once
// TorvaneFileUtils: saving host documents under a file name the system built,
// and finding or closing an open document of a host instance by name.

#include "TorvaneX.h"

#include <memory>
#include <string>

namespace TorvaneFileUtils {

using SessionPtr = std::shared_ptr<TorvaneX::IKRSession>;

// True when a file the system named exists: the exact name, else one that
// differs only in ASCII case (as on the file systems the files come from).
bool PartFileExists(const std::string& path);

// Saves the document as aFileName: the host's save-as with the folder of
// aFileName (without its trailing "/") and its name less extension; the host
// adds its own document extension. A host failure reaches the caller, so that
// a part that was not written never passes for one that was.
void SaveAs(const SessionPtr& aSession, const std::string& aFileName);
// SaveAs, then with aClose the document is closed without saving again.
void SaveAsAndClose(const SessionPtr& aSession, const std::string& aFilename, bool aClose);

// The first open document of the instance of that type whose name equals the
// name of aSessionName without folder and extension (ASCII case ignored); null
// when there is none.
SessionPtr GetSessionByNameAndType(const std::shared_ptr<TorvaneX::IKRRoot>& aRoot, const std::string& aSessionName,
                                   int aSessionType);
// Closes that document without saving; nothing when none is open.
void CloseDocIfOpen(const std::shared_ptr<TorvaneX::IKRRoot>& aRoot, const std::string& aFileName, int aDocType);

}  // namespace TorvaneFileUtils
