#pragma once
// An instance of the in-process host for the programs that drive it without
// the import dialog (tests and benchmarks): a hook connected to the main or a
// new instance, initialised as the import initialises it. Needs the host's own
// target only. Headers only.

#include "TorvaneX.h"

#include <memory>

namespace host_tools {

// Connects a hook to the main or a new instance and initialises it; the root.
inline std::shared_ptr<TorvaneX::IKRRoot> ConnectInstance(TorvaneX::TTorvaneHook& hook, TorvaneX::TConnectKind kind)
{
    hook.ConnectKind = kind;
    hook.Connect();
    auto server = hook.DefaultInterface();
    auto root = std::dynamic_pointer_cast<TorvaneX::IKRRoot>(server->Get_Root());
    server->Initialize("", "", "", false, 0);
    return root;
}

}  // namespace host_tools
