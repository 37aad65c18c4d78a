#pragma once

#include "tools/confcheck/ConfCheck.h"

namespace vestril::confcheck {

// --url TEXT: the absolute text of the address that a configuration text becomes.
int runUrl(const Arguments& arguments, std::ostream& out, std::ostream& err);
// --eval CONDITION [NAME=VALUE ...]: "true" or "false", or the condition's error on `err`.
int runEval(const Arguments& arguments, std::ostream& out, std::ostream& err);
// --fill TEXT [NAME=VALUE ...]: the text with its placeholders filled, or the error on `err`.
int runFill(const Arguments& arguments, std::ostream& out, std::ostream& err);
// FILE: "OK" when the file decodes as the application decodes it, else the configuration error.
int runCheckFile(const Arguments& arguments, std::ostream& out, std::ostream& err);
// --declared FILE: the declared variables, "NAME<TAB>PATH" per line, sorted by name then path.
int runDeclared(const Arguments& arguments, std::ostream& out, std::ostream& err);
// --encode FILE: the decoded configuration encoded back as an XML property list.
int runEncode(const Arguments& arguments, std::ostream& out, std::ostream& err);

} // namespace vestril::confcheck
