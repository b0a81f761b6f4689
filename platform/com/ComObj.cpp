/*
 * Keeps a per-thread count of initialisations; uninitialising an uninitialised thread does
 * nothing.
 */
#include "ComObj.h"

namespace com {

namespace {
thread_local int initCount = 0;
}

int CoInitialize(void*) { return initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize()
{
    if (initCount > 0) --initCount;
}

bool IsComInitialized() { return initCount > 0; }

}  // namespace com
