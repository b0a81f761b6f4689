#pragma once
// The host's document files: one JSON file per document, ".KR_PRT" for a
// part and ".KR_ASM" for an assembly (docs/TorvaneDocumentFormat.md).

#include <string>

#include "SysUtils.h"
#include "TorvaneModel.h"

namespace TorvaneX {

constexpr const char* PartExtension = ".KR_PRT";
constexpr const char* AssemblyExtension = ".KR_ASM";
constexpr const char* DocumentFormatName = "Torvane document";
constexpr int DocumentFormatVersion = 2;

// A document file that cannot be read or is not a valid host document; the
// message names the file and what is wrong with it.
class ETorvaneDocumentError : public sys::EFileError {
public:
    using sys::EFileError::EFileError;
};

// The document as JSON text, and back (raises ETorvaneDocumentError).
std::string DocumentToJson(const TTorvaneDocument& document);
TTorvaneDocument DocumentFromJson(const std::string& text, const std::string& fileName = "");
// Writes through sys::WriteFileAtomic (raises sys::EFileError).
void WriteTorvaneDocument(const std::string& path, const TTorvaneDocument& document);
// Raises ETorvaneDocumentError for a missing, unreadable or damaged file.
TTorvaneDocument ReadTorvaneDocument(const std::string& path);

}  // namespace TorvaneX
