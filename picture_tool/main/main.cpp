/*
 * Starts the picture tool by passing the command line to runTessolin and returning its exit code.
 */
#include "picture_tool/ui/tessolin_main.h"

int main(int argc, char** argv)
{
    return qv::picture_tool::runTessolin(argc, argv);
}
