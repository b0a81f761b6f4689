#pragma once
// Helpers for tests of the further element-list operations.

#include "PcbObjectList.h"

#include <vector>

namespace outline_testing {

// A list holding the given elements (shared, not copied).
inline TBoardOutlineObjectList Of(const std::vector<TOutlineObjectPtr>& items)
{
    TBoardOutlineObjectList l;
    for (const auto& e : items) l.Add(e);
    return l;
}

}  // namespace outline_testing
