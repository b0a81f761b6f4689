#pragma once
// The sections of a file object that the IDF writers put into text, for the
// checks that write a pair and read it back (the round-trip fuzz target and
// the sample tests). Needs CommonObjects only. Headers only.

#include "IDFfile.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace idf_tools {

// By kind in list order: the first of the kinds a board file holds once,
// every other section with enough records; notes only in version 3.
inline std::map<TSectionType, std::vector<std::shared_ptr<TSection>>> WrittenSections(const TIDFfile& f, int version)
{
    std::map<TSectionType, std::vector<std::shared_ptr<TSection>>> out;
    std::set<TSectionType> once;
    for (const auto& s : f.SectionList) {
        if (!s) continue;
        const TSectionType t = s->SectType;
        const bool single =
            t == stHEADER || t == stBOARD_OUTLINE || t == stPANEL_OUTLINE || t == stDRILLED_HOLES || t == stPLACEMENT;
        const TSectionType key = t == stPANEL_OUTLINE ? stBOARD_OUTLINE : t;
        if (single && !once.insert(key).second) continue;
        int minimum = 2;
        if (t == stHEADER) minimum = 0;
        if (t == stPLACE_REGION) minimum = 3;
        if (t == stDRILLED_HOLES || t == stPLACEMENT || t == stNOTES) minimum = 1;
        if (t == stNOTES && version < 3) continue;
        if (s->Count() >= minimum) out[t].push_back(s);
    }
    return out;
}

}  // namespace idf_tools
