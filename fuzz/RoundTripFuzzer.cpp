// libFuzzer entry point: see FuzzTargets.h.

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    return fuzz_targets::FuzzRoundTrip(Data, Size);
}
