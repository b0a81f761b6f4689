#pragma once
// TorvaneIdfCommandLauncher: the program entry of both programs. RunIdfImport
// prepares COM, the host dialog and the settings store, connects to the
// running host instance and shows the import dialog, or (about mode) only the
// product details.

#include "VarnexIdfImportForm.h"

#include <functional>

namespace TorvaneIdfCommandLauncher {

// The root of the running host instance the user sees, and the connection
// object it came through. The root is released without ending the host.
extern TTorvaneIdfImport::TRootPtr fRoot;
extern TTorvaneIdfImport::TTorvaneHookPtr fHook;

// Runs with the dialog just before it is shown modally (import mode only).
// The scripted import tool and the end-to-end tests use it to press buttons;
// the programs leave it empty.
extern std::function<void(TTorvaneIdfImport&)> OnBeforeShowModal;

void RunIdfImport(bool aAbout);
// Releases fRoot if it is still held (the end of the process).
void ReleaseRoot();

// The main body of a program: the application object, the platform's dialog
// services, the host's call journal off, RunIdfImport with every escaping
// exception discarded, the release of the root. Returns the process exit code.
int RunProgram(int argc, char** argv, bool aAbout);

}  // namespace TorvaneIdfCommandLauncher
