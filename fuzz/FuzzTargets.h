#pragma once
// The fuzz targets of the IDF reader and the import: each takes one input as
// bytes and runs it through the reader's load from memory and what follows.
// The libFuzzer entry points (built with PLATEWRIGHT_FUZZ) and the replay test
// of the committed corpus call the same functions.

#include <cstddef>
#include <cstdint>

namespace fuzz_targets {

// The input is a board file, loaded with a small valid library.
int FuzzBoardLoad(const std::uint8_t* Data, std::size_t Size);
// The input is a library file, loaded with a small valid board.
int FuzzLibraryLoad(const std::uint8_t* Data, std::size_t Size);
// The input is a board file, a zero byte and a library file (without the zero
// byte, the small valid library); the pair is loaded and the import dialog's
// checks, placement list and outline lists are built from it.
int FuzzImportLists(const std::uint8_t* Data, std::size_t Size);

}  // namespace fuzz_targets
