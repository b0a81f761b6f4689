#pragma once
// The fuzz targets of the IDF reader, the writer and the import: each takes
// one input as bytes and runs it through the reader's load from memory and
// what follows. The libFuzzer entry points (built with PLATEWRIGHT_FUZZ) and
// the replay test of the committed corpus call the same functions.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_targets {

// The input is a board file, loaded with a small valid library; what the
// import runs on every section follows the load (board thickness, element
// lists at both factors, bottom mirror, loops, hole lists of every class).
int FuzzBoardLoad(const std::uint8_t* Data, std::size_t Size);
// The input is a library file, loaded with a small valid board; then as above.
int FuzzLibraryLoad(const std::uint8_t* Data, std::size_t Size);
// The input is a board file, a zero byte and a library file (without the zero
// byte, the small valid library); the pair is loaded and the import dialog's
// checks, placement list and outline lists are built from it.
int FuzzImportLists(const std::uint8_t* Data, std::size_t Size);

// The input as for FuzzImportLists. A pair that loads is written with the
// project's writer (its own version, MM or THOU, at a precision of 0 to 8
// digits taken from the input's length) and the text loaded again: the writer
// takes what the reader accepted, the second load succeeds and reads back the
// sections the writer writes as the first load read them (kinds, the names it
// writes and a body's shape text, record counts and kinds, each arc about its
// centre with its radius within the written precision). The fault found, or "" (also when the first load fails or has
// no header section).
std::string RoundTripFault(const std::uint8_t* Data, std::size_t Size);
// RoundTripFault for libFuzzer: a fault is printed and aborts the process.
int FuzzRoundTrip(const std::uint8_t* Data, std::size_t Size);

}  // namespace fuzz_targets
