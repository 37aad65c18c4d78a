#pragma once

// Running the checker in-process on small configuration files that a test writes into a
// temporary folder of its own.

#include "tools/confcheck/ConfCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace vestril::confcheck::test {

struct FileOutcome {
    int exitCode;
    std::string out;
    std::string err;
};

// The body of a top-level dictionary, as XML property-list elements, made into a whole file.
inline std::string plistFile(const std::string& dictionaryBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           dictionaryBody + "\n</dict>\n</plist>\n";
}

// Pieces of files.
// One key with a text value, or with any value given as XML elements.
inline std::string text(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}
inline std::string element(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key>" + value;
}
inline std::string dict(const std::string& keys) {
    return "<dict>" + keys + "</dict>";
}
inline std::string windowOnScreen(const std::string& kind) {
    return "<key>Window</key><dict><key>OnScreen</key><string>" + kind + "</string></dict>";
}
inline const std::string oneSlide =
    "<key>Slides</key><array><dict><key>Containers</key><array/></dict></array>";
inline const std::string menuBarSlide = "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>";
// A window with one slide: the smallest file that decodes.
inline const std::string simpleWindow = windowOnScreen("Simple") + oneSlide;
// A simple window whose one slide holds one container with these components.
inline std::string slideWith(const std::string& components) {
    return windowOnScreen("Simple") +
           "<key>Slides</key><array><dict><key>Containers</key><array><dict><key>Components</key><array>" +
           components + "</array></dict></array></dict></array>";
}

// An encoded file without its tabs and line breaks, to look for pieces whatever their depth.
inline std::string withoutLayout(std::string xml) {
    xml.erase(std::remove_if(xml.begin(), xml.end(), [](char c) { return c == '\t' || c == '\n'; }),
              xml.end());
    return xml;
}

inline std::string variables(const std::string& entries) {
    return "<key>General</key><dict><key>Variables</key><dict>" + entries + "</dict></dict>";
}

// One file given as the body of its top-level dictionary, and what the checker prints for it:
// "OK\n" (exit 0) or the failure's text (exit 1), nothing on standard error.
struct FileRow {
    const char* what;
    std::string body;
    std::string printed;
};

// A temporary folder per test, removed with the test.
class ConfCheckFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "confcheck-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Writes the bytes to a file of the folder and gives its path.
    std::string writeFile(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::string writePlist(const std::string& dictionaryBody,
                           const std::string& name = "Vestril.plist") const {
        return writeFile(name, plistFile(dictionaryBody));
    }

    const std::filesystem::path& folder() const { return m_folder; }

    void expectRows(const std::vector<FileRow>& rows) const {
        for (const FileRow& row : rows) {
            const FileOutcome outcome = runWith({writePlist(row.body)});
            EXPECT_EQ(outcome.out, row.printed) << row.what;
            EXPECT_EQ(outcome.exitCode, row.printed == "OK\n" ? exitSuccess : exitFailure) << row.what;
            EXPECT_EQ(outcome.err, "") << row.what;
        }
    }

    static FileOutcome runWith(const Arguments& arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = run(arguments, out, err);
        return {exitCode, out.str(), err.str()};
    }

private:
    std::filesystem::path m_folder;
};

} // namespace vestril::confcheck::test
