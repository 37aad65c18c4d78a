// What maps ICU's libraries. This program links no ICU, and each case runs in a process of its
// own, so the libraries mapped are those the case's own work loaded.

#include "Configuration/Conditions/UnicodeText.h"
#include "Configuration/Keys/VariableKeyWrapper.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Foundation/Regex.h"

#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vestril::config {
namespace {

// ICU's libraries mapped in this process, by name without the version ("libicuuc").
std::set<std::string> mappedIcuLibraries() {
    // A set, so the result is sorted and free of duplicates and can be compared with the constants
    // below.
    std::set<std::string> names;
    // dl_iterate_phdr takes a plain function pointer, so the lambda may not capture. The set
    // reaches it through the void pointer.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            // The main program is usually listed with an empty name, which matches nothing below.
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            // For "/usr/lib/libicuuc.so" the name starts at 9 and ".so" is found at 17, so the 8
            // characters "libicuuc" are kept. A path without a slash starts at 0.
            const std::size_t name = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
            if (path.compare(name, 6, "libicu") == 0) {
                static_cast<std::set<std::string>*>(found)->insert(
                    path.substr(name, path.find(".so", name) - name));
            }
            // Zero continues with the next library; any other value would end the walk early.
            return 0;
        },
        &names);
    return names;
}

const std::set<std::string> none;
// The text functions need libicuuc, and libicudata comes with it as its data. Regular expressions
// add libicui18n.
const std::set<std::string> common{"libicudata", "libicuuc"};
const std::set<std::string> all{"libicudata", "libicui18n", "libicuuc"};

std::string examplePath() {
    // Without the variable the path is relative, so the tests must then run from the directory
    // that holds "examples".
    const char* path = std::getenv("VESTRIL_EXAMPLE");
    return path ? path : "examples/Vestril.plist";
}

// A file that cannot be opened gives empty text, which exampleWithPattern reports as a missing
// pattern.
std::string exampleText() {
    std::ifstream file(examplePath());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The example with its one validation pattern replaced.
std::string exampleWithPattern(const std::string& pattern) {
    // The pattern goes into the XML as it stands, so it must not contain characters such as "<" or
    // "&".
    std::string text = exampleText();
    const std::string plain = "<string>CV-[0-9]{6}</string>";
    const std::size_t at = text.find(plain);
    if (at == std::string::npos) {
        // Records the failure but does not stop the test, so the text is returned unchanged.
        ADD_FAILURE() << "the example's validation pattern moved";
        return text;
    }
    return text.replace(at, plain.size(), "<string>" + pattern + "</string>");
}

TEST(IcuLoading, TheExampleIsLoadedWithoutIcu) {
    // Establishes the starting point: if ICU were mapped already, the check after loading would
    // say nothing about the loading itself.
    ASSERT_EQ(mappedIcuLibraries(), none) << "the test program must not link ICU";
    const auto loaded = loadConfiguration(std::filesystem::path(examplePath()));
    ASSERT_TRUE(loaded) << loaded.error().description();
    EXPECT_EQ(mappedIcuLibraries(), none);
}

TEST(IcuLoading, AConfigurationWithAPatternThatNeedsIcuLoadsItAndIsChecked) {
    const auto loaded = loadConfigurationFromBytes(exampleWithPattern("(CV|HR)-[0-9]{6}"));
    ASSERT_TRUE(loaded) << loaded.error().description();
    // The group with its alternatives is enough to bring in ICU during loading, before any text is
    // matched.
    EXPECT_EQ(mappedIcuLibraries(), all);
    // ICU still judges the patterns: one it refuses makes the file invalid.
    const auto refused = loadConfigurationFromBytes(exampleWithPattern("(CV|HR-[0-9]{6}"));
    // The second pattern lacks the closing parenthesis. It must be refused as invalid content, not
    // as some other load error.
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().as<ConfigurationLoadError::Invalid>(), nullptr)
        << refused.error().description();
}

TEST(IcuLoading, APlainPatternLoadsIcuOnItsFirstMatch) {
    const auto regex = Regex::compile("CV-[0-9]{6}");
    ASSERT_TRUE(regex);
    // Compiling a plain pattern maps nothing; the match on the next line does. This is why the
    // example can be loaded without ICU.
    EXPECT_EQ(mappedIcuLibraries(), none);
    EXPECT_EQ(regex->matchesEntirely("CV-004217"), std::optional<bool>(true));
    EXPECT_EQ(mappedIcuLibraries(), all);
}

// One action and the exact set of libraries mapped after it. The label also serves as the test's
// name, so it may hold only letters, digits and underscores.
struct Use {
    const char* what;
    std::function<void()> use;
    std::set<std::string> mapped;
};

class IcuLoadingByUse : public testing::TestWithParam<Use> {};

// ASCII is answered without ICU; beyond it the text functions load the common library only.
INSTANTIATE_TEST_SUITE_P(
    Uses, IcuLoadingByUse,
    testing::Values(
        Use{"asciiComposed", [] { EXPECT_EQ(unicode::canonicalForm("Cafe"), "Cafe"); }, none},
        Use{"asciiTrimmed", [] { EXPECT_EQ(unicode::trimWhiteSpace("\t a b \r\n"), "a b"); }, none},
        Use{"asciiBlanksTrimmed", [] { EXPECT_EQ(unicode::trimBlanks(" \ta\n\t"), "a\n"); }, none},
        Use{"asciiUpperCased",
            [] {
                EXPECT_EQ(installationStateVariableName("My app"),
                          std::vector<std::string>{"MY_APP_INSTALLATION_STATE"});
            },
            none},
        Use{"composed", [] { EXPECT_EQ(unicode::canonicalForm("Cafe\u0301"), "Caf\u00E9"); }, common},
        Use{"ideographicSpaceTrimmed", [] { EXPECT_EQ(unicode::trimBlanks("\u3000a\u00A0"), "a"); }, common},
        Use{"upperCased",
            [] {
                // The sharp s becomes two letters in upper case, so the text grows, and the space
                // turns into an underscore.
                EXPECT_EQ(installationStateVariableName("Stra\u00DFe app"),
                          std::vector<std::string>{"STRASSE_APP_INSTALLATION_STATE"});
            },
            common},
        Use{"patternWithGroup",
            [] {
                const auto regex = Regex::compile("(ab|c)+");
                ASSERT_TRUE(regex);
                // The group repeats over "ab", "c" and "ab", which uses up the whole text.
                EXPECT_EQ(regex->matchesEntirely("abcab"), std::optional<bool>(true));
            },
            all}),
    [](const testing::TestParamInfo<Use>& row) { return std::string(row.param.what); });

TEST_P(IcuLoadingByUse, MapsOnlyWhatTheUseNeeds) {
    // Fails if an earlier case in the same process has mapped ICU, so the cases cannot share one.
    ASSERT_EQ(mappedIcuLibraries(), none);
    GetParam().use();
    EXPECT_EQ(mappedIcuLibraries(), GetParam().mapped);
}

// The first uses come from several threads at once: each gets the library loaded once, whole.
TEST(IcuLoading, FirstUsesFromSeveralThreadsAtOnce) {
    // Compiled before the threads start and shared by them. This maps no ICU yet, so the first use
    // still falls to the threads.
    const auto plain = Regex::compile("[a-z]+-[0-9]+");
    ASSERT_TRUE(plain);
    std::vector<std::thread> threads;
    // One counter for each thread, sized beforehand and never resized, so the threads write to
    // separate elements without a lock.
    std::vector<int> failures(8, 0);
    for (std::size_t index = 0; index < failures.size(); ++index) {
        // The index is captured by value because the loop goes on changing it. Everything else is
        // captured by reference and must outlive the threads.
        threads.emplace_back([&, index] {
            const auto grouped = Regex::compile("(ab|c)+d");
            // Each of the three checks adds one on failure. This one needs the regular expression
            // library, and the test for a failed compile comes first so that an empty result is
            // not dereferenced.
            failures[index] += !grouped || grouped->matchesEntirely("abcd") != std::optional<bool>(true);
            failures[index] += plain->matchesEntirely("abc-12") != std::optional<bool>(true);
            failures[index] += unicode::canonicalForm("e\u0301") != "\u00E9";
        });
    }
    for (std::thread& thread : threads) {
        // Joining must come before the counters are read: it ends the threads' writes and makes
        // them visible here.
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(8, 0));
    EXPECT_EQ(mappedIcuLibraries(), all);
}

} // namespace
} // namespace vestril::config
