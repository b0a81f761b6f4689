// TIdfPartPlacementObjectList: sorting by designator, package, part file or
// footprint, sub-assemblies per designator letter and unique package names.

#include "IdfPartPlacementObject.h"

#include "IdfStrUtils.h"
#include "Services.h"
#include "SysUtils.h"

#include <map>
#include <string>

namespace {

// The file name of a part path: the text after its last "/", "\" or ":".
std::string PartFileName(const std::string& path)
{
    const auto pos = path.find_last_of("/\\:");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

// The sub-assembly prefix of a designator: its first character, a to z upper-cased.
std::string SubAssemblyPrefix(const std::string& des)
{
    return des.empty() ? std::string() : std::string(1, sys::AsciiUpper(des[0]));
}

}  // namespace

bool TIdfPartPlacementObjectList::SortListAlphaNumeric(TSortMethod aSortMethod)
{
    std::string (*key)(const TIdfPartPlacementObject&) = nullptr;
    switch (aSortMethod) {
    case smDESIGNATOR: key = [](const TIdfPartPlacementObject& p) { return p.Des; }; break;
    case smIDFPACKAGENAME: key = [](const TIdfPartPlacementObject& p) { return p.PackageName; }; break;
    case smPARTNAME: key = [](const TIdfPartPlacementObject& p) { return PartFileName(p.ActualPart); }; break;
    case smFOOTPRINT: key = [](const TIdfPartPlacementObject& p) { return p.Footprint; }; break;
    case smNONE:
    case smIDFPARTNUMBER: return true;
    }
    if (!key) return true;
    // An exchange sort with exactly this order of exchanges (not stable:
    // B1, B2, A with keys B, B, A gives A, B2, B1).
    const std::size_t n = FItems.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (IdfStrUtils::CompareAlphaNumeric(key(*FItems[i]), key(*FItems[j])) > 0) std::swap(FItems[i], FItems[j]);
    return true;
}

bool TIdfPartPlacementObjectList::SortBydesignatorComplex()
{
    sys::TStringList designators;
    try {
        for (const auto& p : FItems) designators.Add(p->Des);
    } catch (const std::exception&) {
        return false;
    }
    IdfStrUtils::SortList(designators);
    // Each sorted designator takes the first entry with it that is not yet in
    // place: a search from the front would pull an earlier entry of a repeated
    // designator out of its place and leave the list unsorted.
    for (int i = 0; i < designators.Count() && i < Count(); ++i) {
        for (int k = i; k < Count(); ++k) {
            if (FItems[static_cast<std::size_t>(k)]->Des != designators[i]) continue;
            Move(k, i);
            break;
        }
    }
    return true;
}

void TIdfPartPlacementObjectList::AssignObjectsToSubAssemblies()
{
    bool open = false;
    int members = 0, number = 0;
    std::string prefix;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        TIdfPartPlacementObject& part = *FItems[i];
        const std::string partPrefix = SubAssemblyPrefix(part.Des);
        if (open && i > 0 && partPrefix != prefix) open = false;
        if (!open) {
            open = true;
            ++number;
            prefix = partPrefix;
            SubAssemblyNameList.Add(prefix + "_SubAssy_" + sys::IntToStr(number));
            members = 0;
        }
        part.SubAssyIndex = number;
        ++members;
        if (members == PartsPerSubAssembly) open = false;
    }
}

void TIdfPartPlacementObjectList::GetPartsForSubAssy(int aSubAssyindex)
{
    SubAssemblyPartIndexList.Clear();
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->SubAssyIndex == aSubAssyindex)
            SubAssemblyPartIndexList.Add(sys::IntToStr(static_cast<long long>(i)));
}

void TIdfPartPlacementObjectList::TestPlaceBySubAssy()
{
    sys::TStringList lines;
    for (int n = 1; n <= SubAssemblyNameList.Count(); ++n) {
        GetPartsForSubAssy(n);
        lines.Add(SubAssemblyNameList[n - 1]);
        for (const auto& index : SubAssemblyPartIndexList) lines.Add(GetPartRecord(sys::StrToInt(index))->ActualPart);
    }
    sys::ShowMessage(lines.Text());
}

void TIdfPartPlacementObjectList::AssignUniquePackageNames()
{
    std::map<std::string, int> seen;  // by the package name folded a to z
    for (const auto& p : FItems) {
        const int count = seen[sys::AsciiUpperCase(p->PackageName)]++;
        p->SetUniquePackageName(p->PackageName + "_" + sys::IntToStr(count));
    }
}
