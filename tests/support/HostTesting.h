#pragma once
// Helpers for the tests of the host layer and the end-to-end runs: a private
// instance of the in-process host, element lists, the occurrences of an
// assembly, and the scripted run of the whole program (tools/ScriptedImportRun.h)
// under this namespace. Headers only.

#include "ComObj.h"
#include "IdfImportLists.h"
#include "IdfImportV4_XE2.h"
#include "Paths.h"
#include "PcbObjectList.h"
#include "Registry.h"
#include "Screenshot.h"
#include "ScriptedImportRun.h"
#include "ScriptedServices.h"
#include "TorvaneDocument.h"
#include "TorvaneFixture.h"
#include "TorvaneIdfCommandLauncher.h"
#include "TorvaneServer.h"
#include "TorvaneX.h"

#include <QApplication>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host_testing {

using namespace TorvaneX;
using namespace scripted_import;

// A private host instance, initialised, ended when the object goes.
struct TPrivateHost {
    std::shared_ptr<TTorvaneHook> Hook = std::make_shared<TTorvaneHook>();
    std::shared_ptr<IKRRoot> Root;
    TPrivateHost() : Root(torvane_test::ConnectInstance(*Hook, ckNewInstance)) {}
    ~TPrivateHost()
    {
        try {
            if (Root) Root->Terminate();
        } catch (const std::exception&) {}
        Hook->Disconnect();
    }
    TPrivateHost(const TPrivateHost&) = delete;
    TPrivateHost& operator=(const TPrivateHost&) = delete;
};

// Element builders (lengths as given, cm in the host).
inline TOutlineObjectPtr Line(double x1, double y1, double x2, double y2)
{
    return TOutlineObject::Create(etLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, false);
}
inline TOutlineObjectPtr Arc(double x1, double y1, double x2, double y2, double xc, double yc, bool cw)
{
    return TOutlineObject::Create(etArc, x1, y1, x2, y2, xc, yc, 0, 0, 0, cw);
}
inline TOutlineObjectPtr Circle(double xc, double yc, double r, TElementType kind = etCircle)
{
    return TOutlineObject::Create(kind, 0, 0, 0, 0, xc, yc, r, 0, 0, false);
}
// A closed rectangle of four lines.
inline TBoardOutlineObjectListPtr RectangleList(double x1, double y1, double x2, double y2, double height = 0)
{
    auto list = TBoardOutlineObjectList::Create();
    list->Add(Line(x1, y1, x2, y1));
    list->Add(Line(x2, y1, x2, y2));
    list->Add(Line(x2, y2, x1, y2));
    list->Add(Line(x1, y2, x1, y1));
    list->BodyHeight = height;
    return list;
}

// The occurrences below the root of an assembly document, in order.
inline std::vector<TOccurrenceModel> Occurrences(const TTorvaneDocument& assembly)
{
    std::vector<TOccurrenceModel> out;
    for (const auto& child : assembly.Assembly.Root->Children) out.push_back(*child);
    return out;
}

}  // namespace host_testing
