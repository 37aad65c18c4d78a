/*
 * Checks which .lproj folder is chosen for a language, given the entries of a folder and one of
 * two tables of fallback names. The first test passes the entries in directly; the second makes
 * real folders and has them listed.
 */
#include "Application/Device/LanguageFolder.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using FolderEntries = std::vector<std::string>;

TEST(LanguageFolderTest, ChoosesTheFullLanguageThenTheCodeThenTheTable) {
    struct Case {
        const char* language;
        FolderEntries entries;
        const char* machineAttributes;
        const char* applicationResources;
    };
    // A name that comes from a table need not be among the entries: fr-FR with no entries still
    // gives French.lproj. The tables part at Spanish, where es-ES without es.lproj gives en.lproj
    // for machineAttributes but Spanish.lproj for applicationResources. An underscore does not
    // stand for a hyphen, so pt_BR.lproj is no match for pt-BR, and empty parts are passed over,
    // so --fr--CA still finds fr.lproj.
    const std::vector<Case> cases{
        {"en-GB", {"en.lproj", "English.lproj"}, "en.lproj", "en.lproj"},
        {"en-GB", {"English.lproj"}, "English.lproj", "English.lproj"},
        {"ko-KR", {"French.lproj"}, "en.lproj", "en.lproj"},
        {"ko-KR", {}, "en.lproj", "en.lproj"},
        {"pt-BR", {"pt.lproj", "pt-BR.lproj"}, "pt-BR.lproj", "pt-BR.lproj"},
        {"pt-BR", {"pt_BR.lproj"}, "en.lproj", "en.lproj"},
        {"es-ES", {"English.lproj"}, "en.lproj", "Spanish.lproj"},
        {"es-ES", {"es.lproj"}, "es.lproj", "es.lproj"},
        {"nl-NL", {}, "en.lproj", "en.lproj"},
        {"dut", {}, "Dutch.lproj", "Dutch.lproj"},
        {"fr-FR", {}, "French.lproj", "French.lproj"},
        {"de", {"German.lproj"}, "German.lproj", "German.lproj"},
        {"ja-JP", {}, "Japanese.lproj", "Japanese.lproj"},
        {"zh-Hans-CN", {"zh.lproj", "zh_CN.lproj"}, "zh.lproj", "zh.lproj"},
        {"--fr--CA", {"fr.lproj"}, "fr.lproj", "fr.lproj"},
        {"fr-FR", {"fr.txt", "fr", "Info.plist"}, "French.lproj", "French.lproj"},
        {"", {".lproj"}, "en.lproj", "en.lproj"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(chooseLanguageFolder(testCase.language, testCase.entries, LanguageTable::machineAttributes),
                  testCase.machineAttributes)
            << testCase.language;
        EXPECT_EQ(
            chooseLanguageFolder(testCase.language, testCase.entries, LanguageTable::applicationResources),
            testCase.applicationResources)
            << testCase.language;
    }
}

TEST(LanguageFolderTest, AnApplicationsResourcesFolderIsListedAndAnUnlistableOneGivesEnglish) {
    platform::test::TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "French.lproj");
    std::filesystem::create_directories(folder.path() / "de.lproj");

    EXPECT_EQ(getResourcesFolderLocalizedName(folder.path(), "de-AT"), "de.lproj");
    // Neither folder made above fits "es", so the name comes from the table, and Spanish.lproj is
    // returned although it does not exist.
    EXPECT_EQ(getResourcesFolderLocalizedName(folder.path(), "es"), "Spanish.lproj");
    EXPECT_EQ(getResourcesFolderLocalizedName(folder.path() / "missing", "de-AT"), "en.lproj");
}

} // namespace
} // namespace vestril::app
