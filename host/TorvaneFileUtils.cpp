/*
 * Wraps the saving and lookup of host documents by file name. Save-as splits a system path into a
 * folder and a base name for the host. The lookup walks the root's sessions by index, matching
 * type and an upper-cased name, and closing is built on that lookup.
 */
#include "TorvaneFileUtils.h"

#include "Paths.h"
#include "SysUtils.h"
#include "WinUtils.h"

using namespace TorvaneX;

namespace TorvaneFileUtils {

bool PartFileExists(const std::string& path) { return !path.empty() && !sys::ResolveFileName(path).empty(); }

void SaveAs(const SessionPtr& aSession, const std::string& aFileName)
{
    if (!aSession) return;
    // For "/parts/board.prt", the host receives folder "/parts" and name "board".
    const std::string folder = sys::ExcludeTrailingPathDelimiter(sys::ExtractFilePath(aFileName));
    aSession->SaveAs(folder, sys::ExtractFileNameView(sys::RemoveFileExtView(aFileName)));
}

void SaveAsAndClose(const SessionPtr& aSession, const std::string& aFilename, bool aClose)
{
    SaveAs(aSession, aFilename);
    // Close(false) skips a second save; if SaveAs throws, the close is never reached and the
    // document stays open.
    if (aClose && aSession) aSession->Close(false);
}

SessionPtr GetSessionByNameAndType(const std::shared_ptr<IKRRoot>& aRoot, const std::string& aSessionName,
                                   int aSessionType)
{
    if (!aRoot) return nullptr;
    auto sessions = aRoot->Get_Sessions();
    if (!sessions) return nullptr;
    // For "/parts/Board.prt", wanted is "BOARD", so a session named "board" matches.
    const std::string wanted = sys::AsciiUpperCase(sys::ExtractFileName(WinUtils::RemoveExt(aSessionName)));
    const int count = sessions->Get_Count();
    for (int i = 0; i < count; ++i) {
        auto session = std::dynamic_pointer_cast<IKRSession>(sessions->Get_Item(OleVariant::Integer(i)));
        // The type is checked before the name, so a document of another type with the same name is
        // passed over.
        if (session && session->Get_SessionType() == aSessionType && sys::AsciiUpperCase(session->Get_Name()) == wanted)
            return session;
    }
    return nullptr;
}

void CloseDocIfOpen(const std::shared_ptr<IKRRoot>& aRoot, const std::string& aFileName, int aDocType)
{
    if (auto session = GetSessionByNameAndType(aRoot, aFileName, aDocType)) session->Close(false);
}

}  // namespace TorvaneFileUtils
