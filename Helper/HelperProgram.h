#pragma once

namespace vestril::helper {

// The whole helper program: reads its command line, serves until it is stopped, returns the exit status.
int runHelperProgram(int argc, char** argv);

} // namespace vestril::helper
