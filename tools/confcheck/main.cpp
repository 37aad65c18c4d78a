/*
 * Drops the program name and hands the other arguments to the dispatcher.
 */
#include "tools/confcheck/ConfCheck.h"

#include <iostream>

int main(int argc, char** argv) {
    const vestril::confcheck::Arguments arguments(argv + 1, argv + argc);
    return vestril::confcheck::run(arguments, std::cout, std::cerr);
}
