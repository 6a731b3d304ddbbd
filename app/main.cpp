/*
 * Hands the command line and version to RunProgram, whose result becomes the exit status.
 */
#include "app/ProgramMain.h"

int main(int argc, char** argv)
{
    return pixmetra::RunProgram(argc, argv, PIXMETRA_VERSION);
}
