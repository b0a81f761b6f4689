// The about program: the product details of the import program.
#include "TorvaneIdfCommandLauncher.h"

int main(int argc, char** argv) { return TorvaneIdfCommandLauncher::RunProgram(argc, argv, true); }
