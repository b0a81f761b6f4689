// The clipboard keeper: owns what an ending program copied until another
// program copies (ClipboardKeeper.h). The programs start it; nobody else does.
#include "ClipboardKeeper.h"

int main(int argc, char** argv) { return forms::RunClipboardKeeper(argc, argv); }
