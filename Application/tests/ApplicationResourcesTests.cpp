#include "Application/Device/ApplicationResources.h"
#include "Application/tests/LogRecorder.h"
#include "Foundation/PlistWriter.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vestril::app {
namespace {

using Keys = std::vector<std::pair<std::string, PlistValue>>;

// Three Applications folders, system, local and user, under a temporary folder.
class ApplicationsFixture {
public:
    // The domain is an index into m_domains: 0 system, 1 local, 2 user. Larger values are out of
    // range.
    std::filesystem::path folder(std::size_t domain) const { return m_folder.path() / m_domains[domain]; }
    // The order of this list is the search order. The folders need not exist yet, as only writing
    // a bundle creates them.
    ApplicationResources resources() const { return ApplicationResources({folder(0), folder(1), folder(2)}); }

    // A bundle in the domain's folder; gives its path.
    std::filesystem::path bundle(const std::string& name, std::size_t domain = 1) const {
        const auto path = folder(domain) / (name + ".app");
        std::filesystem::create_directories(path / "Contents" / "Resources");
        return path;
    }
    // Creates the parent folders first, so a test can write straight into a new .lproj folder.
    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Writes XML whatever the file's name, so the InfoPlist.strings files made here are property
    // lists too. A key given twice keeps its last value.
    static void writePlist(const std::filesystem::path& path, const Keys& keys) {
        PlistDictionary dictionary;
        for (const auto& [key, value] : keys)
            dictionary.insertOrAssign(key, value);
        write(path, PlistWriter::toXml(dictionary));
    }

private:
    platform::test::TemporaryFolder m_folder;
    const char* m_domains[3] = {"System", "Local", "User"};
};

TEST(ApplicationResourcesTest, TheSystemDomainIsSearchedFirst) {
    ApplicationsFixture fixture;
    // Starts with the last folder alone, which also shows that absent system and local folders do
    // not end the search. Adding the other two must then move the answer to the system copy.
    fixture.bundle("Safari", 2);
    EXPECT_EQ(fixture.resources().pathOfApplication("Safari"), (fixture.folder(2) / "Safari.app").string());
    fixture.bundle("Safari", 1);
    fixture.bundle("Safari", 0);
    EXPECT_EQ(fixture.resources().pathOfApplication("Safari"), (fixture.folder(0) / "Safari.app").string());
    EXPECT_EQ(fixture.resources().pathOfApplication("Mail"), std::nullopt);
    // No folders to search gives no path.
    EXPECT_EQ(ApplicationResources(std::vector<std::filesystem::path>{}).pathOfApplication("Safari"),
              std::nullopt);
}

TEST(ApplicationResourcesTest, TheIconFileThatInfoPlistNames) {
    // An info of nullopt writes no Info.plist, while empty Keys write one without keys. The
    // expected value is a file name, completed to a full path in the loop.
    struct Case {
        const char* label;
        std::optional<Keys> info;
        std::vector<std::string> icons;
        std::optional<std::string> expected;
    };
    // A text CFBundleIconFile decides alone: if its file is missing there is no icon, even with
    // AppIcon.icns beside it. Without a usable name, ApplicationIcon.icns comes before
    // AppIcon.icns, and any other .icns file is taken when no candidate exists. A number such as 7
    // counts as no name.
    const std::vector<Case> cases{
        {"named without extension",
         Keys{{"CFBundleIconFile", "AppIcon"}},
         {"AppIcon.icns", "App.icns"},
         "AppIcon.icns"},
        {"named with extension",
         Keys{{"CFBundleIconFile", "AppIcon.icns"}},
         {"AppIcon.icns"},
         "AppIcon.icns"},
        {"named but missing",
         Keys{{"CFBundleIconFile", "Gone"}},
         {"AppIcon.icns", "Other.icns"},
         std::nullopt},
        {"no Info.plist: candidate order, not listing order",
         std::nullopt,
         {"App.icns", "AppIcon.icns"},
         "AppIcon.icns"},
        {"the first candidate",
         std::nullopt,
         {"App.icns", "AppIcon.icns", "ApplicationIcon.icns"},
         "ApplicationIcon.icns"},
        {"an empty Info.plist", Keys{}, {"App.icns"}, "App.icns"},
        {"an icon name that is no text", Keys{{"CFBundleIconFile", 7}}, {"Custom.icns"}, "Custom.icns"},
        {"no icon key: any icns file",
         Keys{{"CFBundleName", "Tool"}},
         {"Custom.icns", "readme.txt"},
         "Custom.icns"},
        {"no icon at all", Keys{{"CFBundleName", "Tool"}}, {"readme.txt"}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // A new fixture for each case, since an icon left from an earlier one could be picked up
        // by the fallback.
        ApplicationsFixture fixture;
        const auto bundle = fixture.bundle("Tool");
        if (testCase.info)
            ApplicationsFixture::writePlist(bundle / "Contents" / "Info.plist", *testCase.info);
        for (const auto& icon : testCase.icons)
            ApplicationsFixture::write(bundle / "Contents" / "Resources" / icon, "icon");
        const auto expected =
            testCase.expected
                ? std::optional<std::string>(bundle.string() + "/Contents/Resources/" + *testCase.expected)
                : std::nullopt;
        EXPECT_EQ(fixture.resources().iconPathOfApplication("Tool"), expected) << testCase.label;
    }

    ApplicationsFixture fixture;
    EXPECT_EQ(fixture.resources().iconPathOfApplication("Missing"), std::nullopt);
    // Made by hand because bundle() would create the Resources folder whose absence is tested.
    std::filesystem::create_directories(fixture.folder(1) / "Bare.app");
    EXPECT_EQ(fixture.resources().iconPathOfApplication("Bare"), std::nullopt) << "no Resources folder";
}

TEST(ApplicationResourcesTest, TheLocalizedNameFromInfoPlistStringsElseInfoPlist) {
    ApplicationsFixture fixture;
    // Made before any bundle exists, so the answers below show that the disk is read at each call.
    const auto resources = fixture.resources();
    test::LogRecorder recorder;

    const auto both = fixture.bundle("Both");
    // The two names differ only in one capital, which shows that CFBundleDisplayName wins over
    // CFBundleName. The folder is called French, so "fr-FR" has to match a language name as well
    // as a code like en.
    ApplicationsFixture::writePlist(both / "Contents/Resources/French.lproj/InfoPlist.strings",
                                    {{"CFBundleName", "Les deux"}, {"CFBundleDisplayName", "Les Deux"}});
    ApplicationsFixture::writePlist(both / "Contents/Resources/en.lproj/InfoPlist.strings",
                                    {{"CFBundleName", "Both"}});
    ApplicationsFixture::writePlist(both / "Contents/Info.plist", {{"CFBundleDisplayName", "Info"}});
    EXPECT_EQ(resources.getLocaleNameOfApplication("Both", "fr-FR"), "Les Deux");
    EXPECT_EQ(resources.getLocaleNameOfApplication("Both", "en-US"), "Both") << "only CFBundleName";
    EXPECT_EQ(resources.getLocaleNameOfApplication("Both", "de-DE"), "Info") << "no German strings file";

    // A strings file for the language settles the matter even without a name in it: Info.plist has
    // a usable CFBundleName here and is still not consulted.
    const auto neither = fixture.bundle("Neither");
    ApplicationsFixture::writePlist(neither / "Contents/Resources/en.lproj/InfoPlist.strings",
                                    {{"CFBundleIdentifier", "org.example.neither"}});
    ApplicationsFixture::writePlist(neither / "Contents/Info.plist", {{"CFBundleName", "Not looked at"}});
    EXPECT_EQ(resources.getLocaleNameOfApplication("Neither", "en"), std::nullopt);

    const auto broken = fixture.bundle("Broken");
    // Old-style strings text instead of a property list: it cannot be read as one, so there is no
    // name.
    ApplicationsFixture::write(broken / "Contents/Resources/en.lproj/InfoPlist.strings",
                               "\"CFBundleName\" = \"x\";");
    EXPECT_EQ(resources.getLocaleNameOfApplication("Broken", "en"), std::nullopt);

    const auto nameOnly = fixture.bundle("NameOnly");
    ApplicationsFixture::writePlist(nameOnly / "Contents/Info.plist",
                                    {{"CFBundleName", 7}, {"CFBundleDisplayName", true}});
    EXPECT_EQ(resources.getLocaleNameOfApplication("NameOnly", "en"), std::nullopt)
        << "values that are no text";

    // The recorder has been running since the start, so the check after this also covers Neither,
    // Broken and NameOnly: they give no name and log nothing.
    EXPECT_EQ(resources.getLocaleNameOfApplication("Missing", "en"), std::nullopt);
    EXPECT_TRUE(recorder.entries().empty()) << "no bundle answers none without a message";

    // A bundle with neither a strings file nor an Info.plist is the one case that warns. Comparing
    // the whole list proves that it does so exactly once.
    fixture.bundle("Empty");
    EXPECT_EQ(resources.getLocaleNameOfApplication("Empty", "en"), std::nullopt);
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::warning,
                   "Can't find localized name nor application Empty in Applications folder"}}));
}

} // namespace
} // namespace vestril::app
