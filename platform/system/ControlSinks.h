#pragma once
// Plain interfaces of the two controls that shared code writes into without
// knowing the widget: a tree of captioned nodes and a box of text lines.
// platform/forms implements them with its tree view and memo; tests may use
// their own doubles. No Qt here.

#include <string>

namespace sys {

// A tree that captioned nodes are added to.
class ITreeSink {
public:
    // A node of the tree; null stands for the top level.
    using THandle = void*;
    virtual ~ITreeSink() = default;
    // A new last child of parent (null: a new top-level node); its handle.
    virtual THandle AddChildNode(THandle parent, const std::string& caption) = 0;
};

// A control that text lines are appended to.
class ILineSink {
public:
    virtual ~ILineSink() = default;
    virtual void AddLine(const std::string& line) = 0;
};

}  // namespace sys
