#pragma once

#include "Foundation/tests/TemporaryFolder.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace vestril::platform::test {

// The one QCoreApplication of a test process that needs no more than QtCore; never destroyed.
QCoreApplication& coreApplication();

// Turns the event loop of the application object the test made until the condition holds or the
// time is up.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Everything in the file, or everything written to the stream so far (read from its start).
std::string contentsOf(const std::filesystem::path& file);
std::string contentsOf(std::FILE* stream);

// Whether the user running the tests may own a configuration file the application accepts: root,
// or a member of the administrators' group.
bool runningAsAdministrator();

using testsupport::TemporaryFolder;

} // namespace vestril::platform::test
