/*
 * Hands the command line to runHelperProgram and returns its result as the exit status.
 */
#include "Helper/HelperProgram.h"

int main(int argc, char** argv) {
    return vestril::helper::runHelperProgram(argc, argv);
}
