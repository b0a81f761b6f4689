// The import program: the host's IDF import dialog.
#include "TorvaneIdfCommandLauncher.h"

int main(int argc, char** argv) { return TorvaneIdfCommandLauncher::RunProgram(argc, argv, false); }
