// Loading a configuration file: what is refused before anything is read, the one error of a load,
// and inputs whose size once made the decoding slow or crash.

#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/PlistWriter.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// A file with just two sections, one of them with an empty container list, is enough to load.
// Tests that need a valid file start from it.
const std::string minimalFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
                                "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>"
                                "</dict></plist>";

// Gives each test a new folder of its own, so fixed names such as "config.plist" cannot clash
// between tests or with parallel runs.
class LoadConfigurationFiles : public testing::Test {
protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/vestril-load-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    // Removes the folder with all it holds, including the FIFO and the large file that were not
    // made by write().
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Hides the free function pathOf, which builds coding paths, within the tests of this fixture.
    std::string pathOf(const std::string& name) const { return (m_folder / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its path is handed out. Binary mode keeps the bytes as given.
        std::ofstream(pathOf(name), std::ios::binary) << bytes;
        return pathOf(name);
    }

    std::filesystem::path m_folder;
};

TEST_F(LoadConfigurationFiles, WhatIsNoSmallRegularFileIsRefusedAtOnce) {
    const std::string fifo = pathOf("fifo.plist");
    // Nobody writes to this FIFO, so opening it for reading in the ordinary blocking way would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = write("large.plist", "");
    // Sets the length without writing any data, so going 1 MiB over the limit of 64 costs almost
    // nothing.
    std::filesystem::resize_file(large, 65 * 1024 * 1024);
    const std::string missing = pathOf("missing.plist");
    const struct {
        std::string path;
        std::string message;
    } rows[] = {
        {"/dev/zero", "The configuration file at '/dev/zero' is not a regular file."},
        {fifo, "The configuration file at '" + fifo + "' is not a regular file."},
        {m_folder.string(), "The configuration file at '" + m_folder.string() + "' is not a regular file."},
        {large, "The configuration file at '" + large + "' is larger than 64 MiB."},
        {missing, "Unable to read the configuration file at '" + missing + "': No such file or directory."},
    };
    for (const auto& row : rows) {
        const auto start = std::chrono::steady_clock::now();
        const auto loaded = loadConfiguration(std::filesystem::path(row.path));
        // The time limit is part of the check: reading /dev/zero would never end, and waiting for
        // the FIFO would never begin.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << row.path;
        ASSERT_FALSE(loaded) << row.path;
        EXPECT_EQ(loaded.error().description(), row.message);
        EXPECT_FALSE(loaded.error().isInternalFault());
    }
}

TEST_F(LoadConfigurationFiles, ReadsFromTheDescriptorItWasGivenAndLeavesItOpen) {
    const std::string file = write("config.plist", minimalFile);
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    // What the descriptor holds is read, whatever now stands at the path.
    std::filesystem::remove(file);
    // The file is already gone from its folder, so the contents can only come from the descriptor.
    // The second argument names the file in messages.
    const auto loaded = readConfiguration(descriptor, file);
    ASSERT_TRUE(loaded) << loaded.error().description();
    EXPECT_EQ((*loaded)->configuration().window.onScreen->rawValue(), WindowSection::OnScreen::menuBar);
    // F_GETFD gives -1 for a closed descriptor. Getting exactly FD_CLOEXEC shows that it is still
    // open and that its flag was not changed.
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), FD_CLOEXEC) << "the descriptor stays the caller's, open";
    ::close(descriptor);

    // Opening a folder for reading succeeds, so the refusal below comes from readConfiguration and
    // not from this call.
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const auto refused = readConfiguration(folder, "the folder");
    ::close(folder);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), "The configuration file at 'the folder' is not a regular file.");
}

TEST(LoadConfiguration, EveryFailureOfTheFileIsOneLoadError) {
    // The rows fail at successive stages: bytes that are no property list, a property list whose
    // top is an array instead of a dictionary, and a dictionary without its first required
    // section.
    const struct {
        std::string bytes;
        std::string message;
    } rows[] = {
        {"Hello", "Invalid property list: it is neither an XML nor a binary property list."},
        {"<plist version=\"1.0\"><array/></plist>",
         "The data couldn't be read because it isn't in the correct format."},
        {"<plist version=\"1.0\"><dict/></plist>",
         "Decoding error at 'Window'. The data couldn't be read because it is missing.\n"
         "Expected type: WindowSection (dictionary)."},
    };
    for (const auto& row : rows) {
        const auto loaded = loadConfigurationFromBytes(row.bytes);
        ASSERT_FALSE(loaded) << row.bytes;
        EXPECT_EQ(loaded.error().description(), row.message) << row.bytes;
        EXPECT_FALSE(loaded.error().isInternalFault()) << row.bytes;
    }
    // The counterpart to the failures: the same function accepts a valid file.
    EXPECT_TRUE(loadConfigurationFromBytes(minimalFile));
}

TEST(LoadConfiguration, AnInternalFaultIsNeverTheConfigurationsMessage) {
    // Built by hand, which checks the wording and the flag without having to provoke a real fault.
    const ConfigurationLoadError fault(
        ConfigurationLoadError::InternalFault{"a check ran outside a decoding"});
    EXPECT_TRUE(fault.isInternalFault());
    EXPECT_EQ(fault.description(),
              "An internal error stopped the loading of the configuration: a check ran outside a decoding");
}

// A file with a chain of named variables, each using the next, the last using `last`.
PlistValue fileWithVariableChain(int links, const std::string& last) {
    PlistDictionary variables;
    for (int link = 0; link < links; ++link) {
        // With three links, V0 is "${V1}", V1 is "${V2}" and V2 is `last`. Passing "${V0}" as the
        // last text closes the chain into a circle.
        variables.insertOrAssign("V" + std::to_string(link),
                                 link + 1 < links ? "${V" + std::to_string(link + 1) + "}" : last);
    }
    return dictionaryOf({{"Window", dictionaryOf({{"OnScreen", "MenuBar"}, {"Title", "${V0}"}})},
                         {"MenuBarSlide", dictionaryOf({{"Containers", arrayOf({})}})},
                         {"General", dictionaryOf({{"Variables", PlistValue(variables)}})}});
}

// The budget is the optimised build's; a sanitized build (unoptimised too) runs the same work
// several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int decodingSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature, GCC through the macros tested first. The
// inner #if is separate because a preprocessor without __has_feature cannot parse a call to it,
// even behind defined().
constexpr int decodingSlowdown = 10;
#else
constexpr int decodingSlowdown = 1;
#endif
#else
constexpr int decodingSlowdown = 1;
#endif

TEST(LoadConfiguration, ALongChainOfNamedVariablesDecodesQuickly) {
    const struct {
        std::string last;
        std::string outcome;
    } rows[] = {
        {"end", "loads"},
        {"${V0}",
         "Decoding error at 'General.Variables'. Circular reference involving V0. Traceback: 'V1 \u2192 "
         "V2 \u2192 V3 \u2192 V4"},
        {"${NOPE}",
         "Undefined variable in expression at 'General.Variables.V0'. Use of undefined variable 'NOPE' in "
         "condition [ ${NOPE} ]."},
    };
    for (const auto& row : rows) {
        // Built before the clock starts, so only the loading is timed. It is passed as a tree,
        // which leaves XML parsing out of the measurement.
        const PlistValue file = fileWithVariableChain(16000, row.last);
        const auto start = std::chrono::steady_clock::now();
        const auto loaded = loadConfiguration(file);
        // Two seconds in an ordinary build and twenty in a sanitized one, for each of the three
        // chains of 16000 links.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2) * decodingSlowdown)
            << row.last;
        const std::string outcome = loaded ? "loads" : loaded.error().description();
        // Only the beginning is compared, since the traceback of a circle goes on through the
        // names that follow. The undefined variable is used by the last link, V15999, but is
        // reported at V0, where the chain begins.
        EXPECT_EQ(outcome.substr(0, row.outcome.size()), row.outcome) << row.last;
    }
}

} // namespace
} // namespace vestril::config::test
