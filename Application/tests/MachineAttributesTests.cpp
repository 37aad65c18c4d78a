/*
 * Follows machine attributes from raw property-list values to typed entries, then from files on
 * disk, and last checks which localized file gets picked. The decoding tests build a complete
 * sample and damage one key at a time, so each error can be traced to that key. The reading tests
 * write real files to a temporary folder and check both the result and the step that failed. The
 * choice of a language folder is tested through paths and log entries, with the recorder created
 * before the calls it has to observe.
 */
#include "Application/Device/MachineAttributes.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MachineAttributesSamples.h"
#include "Foundation/PlistWriter.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

namespace vestril::app {
namespace {

using Kind = MachineAttributesDecodingError::Kind;
using Step = MachineAttributesReadError::Step;

PlistValue entry(const char* marketingName, const char* architecture = "x86_64") {
    return test::machineAttributesEntry(marketingName, architecture);
}

PlistValue attributesWith(const std::vector<std::pair<std::string, PlistValue>>& entries) {
    return test::machineAttributesWith(entries);
}

// An entry with one key changed: none removes it.
PlistValue entryWith(const std::string& key, std::optional<PlistValue> value, bool inLocalizable) {
    // Starting from a complete entry means the result differs in one key only, so a decoding error
    // can come from nothing else. The sample stays a named local because the dictionaries below
    // are read through it.
    const PlistValue complete = entry("MacBook Pro (16-inch, 2019)");
    const PlistDictionary& original = *complete.asDictionary();
    PlistDictionary localizable = *original.find("_LOCALIZABLE_")->asDictionary();
    PlistDictionary model;
    PlistDictionary changed;
    // The key is left out while copying and added again only when a value is given. With
    // "processor", no value and inLocalizable true, the inner dictionary ends up with just
    // "description" and "model".
    for (const auto& [name, item] : inLocalizable ? localizable : original)
        if (name != key)
            changed.insertOrAssign(name, item);
    if (value)
        changed.insertOrAssign(key, *value);
    // For a top-level key the changed copy is already the whole entry; only an inner change needs
    // the outer dictionary rebuilt around it.
    if (!inLocalizable)
        return changed;
    model.insertOrAssign("_LOCALIZABLE_", changed);
    model.insertOrAssign("architecture", "x86_64");
    return model;
}

// Folders are created first because an output stream does not create them. The stream is a
// temporary, closed at the end of its statement, so the bytes are written before the caller reads
// the file. Binary mode keeps them unchanged, which the binary property list needs.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(MachineAttributesTest, DecodesEveryEntry) {
    const auto decoded =
        decodeMachineAttributes(attributesWith({{"MacBookPro16,1", entry("MacBook Pro (16-inch, 2019)")},
                                                {"Mac14,2", entry("MacBook Air", "arm64")}}));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, (MachineAttributes{
                            {"MacBookPro16,1",
                             {{"MacBook Pro (16-inch, 2019)", "MacBook Pro", "Intel Core i7"}, "x86_64"}},
                            {"Mac14,2", {{"MacBook Air", "MacBook Pro", "Intel Core i7"}, "arm64"}}}));
    // An empty dictionary is a success with no entries, not an error.
    EXPECT_EQ(decodeMachineAttributes(PlistDictionary{}).value(), MachineAttributes{});
}

// The cases go from the outermost shape inwards: the root, an entry, its inner dictionary, then
// single keys. In the expected error the second field is the model identifier and the third the
// key, and each stays empty where the failure is not tied to one. The second case also holds a
// complete Mac14,2 entry, which does not rescue the file.
TEST(MachineAttributesTest, OneIncompleteEntryFailsTheWholeFileWithItsText) {
    struct Case {
        PlistValue value;
        MachineAttributesDecodingError error;
        const char* text;
    };
    const std::vector<Case> cases{
        {PlistValue(std::vector<PlistValue>{}),
         {Kind::notADictionary, "", ""},
         "The machine attributes are no dictionary of model identifiers."},
        {attributesWith({{"Mac14,2", entry("MacBook Air")}, {"Mac1,1", "text"}}),
         {Kind::entryNotADictionary, "Mac1,1", ""},
         "The machine attributes of Mac1,1 are no dictionary."},
        {attributesWith({{"Mac1,1", entryWith("_LOCALIZABLE_", PlistValue("text"), false)}}),
         {Kind::localizableNotADictionary, "Mac1,1", ""},
         "The '_LOCALIZABLE_' value of the machine attributes of Mac1,1 is no dictionary."},
        {attributesWith({{"Mac1,1", entryWith("_LOCALIZABLE_", std::nullopt, false)}}),
         {Kind::missingKey, "Mac1,1", "_LOCALIZABLE_"},
         "The machine attributes of Mac1,1 have no key '_LOCALIZABLE_'."},
        {attributesWith({{"Mac1,1", entryWith("architecture", std::nullopt, false)}}),
         {Kind::missingKey, "Mac1,1", "architecture"},
         "The machine attributes of Mac1,1 have no key 'architecture'."},
        {attributesWith({{"Mac1,1", entryWith("processor", std::nullopt, true)}}),
         {Kind::missingKey, "Mac1,1", "processor"},
         "The machine attributes of Mac1,1 have no key 'processor'."},
        {attributesWith({{"Mac1,1", entryWith("description", PlistValue(7), true)}}),
         {Kind::notText, "Mac1,1", "description"},
         "The 'description' value of the machine attributes of Mac1,1 is no text."},
    };
    for (const auto& testCase : cases) {
        const auto decoded = decodeMachineAttributes(testCase.value);
        // The assertion ends the test here if decoding succeeded, so error() is never asked of a
        // successful result.
        ASSERT_FALSE(decoded.has_value()) << testCase.text;
        EXPECT_EQ(decoded.error(), testCase.error);
        EXPECT_EQ(describe(decoded.error()), testCase.text);
    }
}

TEST(MachineAttributesTest, ReadsTheFileAndSaysWhichStepFailed) {
    platform::test::TemporaryFolder folder;
    const PlistValue attributes = attributesWith({{"Mac14,2", entry("MacBook Air")}});
    const MachineAttributes expected{
        {"Mac14,2", {{"MacBook Air", "MacBook Pro", "Intel Core i7"}, "x86_64"}}};

    // The same value is stored once as XML and once as binary, both under the same extension, so
    // the reader has to tell the formats apart by content and return equal attributes.
    writeFile(folder.path() / "xml.plist", PlistWriter::toXml(attributes));
    EXPECT_EQ(readMachineAttributesFile(folder.path() / "xml.plist").value(), expected);
    writeFile(folder.path() / "binary.plist", PlistWriter::toBinary(attributes));
    EXPECT_EQ(readMachineAttributesFile(folder.path() / "binary.plist").value(), expected);

    // The description passes on the system's message for the error number, here the one for a file
    // that does not exist.
    const auto missing = folder.path() / "missing.plist";
    EXPECT_EQ(
        readMachineAttributesFile(missing).error(),
        (MachineAttributesReadError{Step::reading, "The file " + missing.string() +
                                                       " could not be read: No such file or directory."}));
    // A folder exists, so it gets the text about the file type rather than a system message, but
    // it still counts as a failure of the reading step.
    EXPECT_EQ(readMachineAttributesFile(folder.path()).error(),
              (MachineAttributesReadError{Step::reading,
                                          "The file " + folder.path().string() + " is not a regular file."}));

    // In UTF-8 the byte E9 opens a three-byte sequence, and the "<" after it cannot continue one,
    // so the text is invalid although the markup is well formed. This fails between reading and
    // decoding, with an empty description.
    writeFile(folder.path() / "latin1.plist", "<plist><dict><key>Caf\xE9</key><string/></dict></plist>");
    EXPECT_EQ(readMachineAttributesFile(folder.path() / "latin1.plist").error(),
              (MachineAttributesReadError{Step::converting, ""}));

    // This text is plain ASCII, so it passes the conversion and fails only as a property list.
    // Just the prefix is compared, which leaves the wording after it free to change.
    writeFile(folder.path() / "text.plist", "not a property list");
    const auto unreadable = readMachineAttributesFile(folder.path() / "text.plist");
    EXPECT_EQ(unreadable.error().step, Step::decoding);
    EXPECT_TRUE(unreadable.error().description.starts_with("Invalid property list: "))
        << unreadable.error().description;

    // A well-formed property list of the wrong shape gives the same step as an unparsable one, but
    // the description is the decoder's own text without the prefix.
    writeFile(folder.path() / "shape.plist", PlistWriter::toXml(attributesWith({{"Mac1,1", "text"}})));
    EXPECT_EQ(
        readMachineAttributesFile(folder.path() / "shape.plist").error(),
        (MachineAttributesReadError{Step::decoding, "The machine attributes of Mac1,1 are no dictionary."}));
}

// Only the unreadable kind carries an error number that shows up in its text; the other two are
// built with 0 and have fixed sentences. The path is just quoted, so it need not exist.
TEST(MachineAttributesTest, FileReadFailuresHaveTheirTexts) {
    EXPECT_EQ(describe("/x/a.plist", FileReadError{FileReadError::Kind::unreadable, EACCES}),
              "The file /x/a.plist could not be read: Permission denied.");
    EXPECT_EQ(describe("/x/a.plist", FileReadError{FileReadError::Kind::notRegularFile, 0}),
              "The file /x/a.plist is not a regular file.");
    EXPECT_EQ(describe("/x/a.plist", FileReadError{FileReadError::Kind::tooLarge, 0}),
              "The file /x/a.plist is larger than 64 MiB.");
}

TEST(MachineAttributesTest, TheFileOfTheFirstPreferredLanguage) {
    platform::test::TemporaryFolder folder;
    const auto resources = folder.path() / "Resources";
    writeFile(resources / "French.lproj" / "SIMachineAttributes.plist", "<plist/>");
    writeFile(resources / "English.lproj" / "SIMachineAttributes.plist", "<plist/>");
    std::filesystem::create_directories(resources / "ja.lproj");
    // The list is captured by value because the function is called after this lambda has returned,
    // when its parameter is gone.
    const auto files = [&](std::vector<std::string> languages) {
        return MachineAttributesFiles(resources, [languages] { return languages; });
    };

    test::LogRecorder recorder;
    // The tag "fr-CA" matches the folder French.lproj: the region is ignored and the language is
    // recognised under its English name. The second language, which has a file too, is not
    // reached.
    EXPECT_EQ(files({"fr-CA", "en"}).localizedSIMachineAttributesFilePath(),
              (resources / "French.lproj" / "SIMachineAttributes.plist").string());
    // Without a matching language, or with no languages at all, the answer is the fixed name
    // en.lproj, even though the folder on disk is called English.lproj. Asking for the name does
    // not check that it exists, so nothing is logged.
    EXPECT_EQ(files({"es-ES"}).getResourcesFolderLocalizedNameForMachineAttributes(), "en.lproj");
    EXPECT_EQ(files({}).getResourcesFolderLocalizedNameForMachineAttributes(), "en.lproj");
    EXPECT_TRUE(recorder.entries().empty());

    // The chosen folder has no file: no other folder is tried.
    const auto japanese = resources / "ja.lproj" / "SIMachineAttributes.plist";
    EXPECT_EQ(files({"ja-JP", "fr"}).localizedSIMachineAttributesFilePath(), std::nullopt);
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::info,
                   "Problem while retrieving the SIMachineAttributes File Path: the path " +
                       japanese.string() + " is incorrect"}}));
}

TEST(MachineAttributesTest, AnUnlistableOrUnsetFolderGivesNoFile) {
    platform::test::TemporaryFolder folder;
    const auto missing = folder.path() / "Resources";
    test::LogRecorder recorder;

    // With no folder set there is nothing to list, so the preferred French is not looked up and
    // the fallback name is returned. This is an ordinary state and stays silent, unlike the
    // missing folder below.
    const MachineAttributesFiles unset(std::nullopt, [] { return std::vector<std::string>{"fr"}; });
    EXPECT_EQ(unset.localizedSIMachineAttributesFilePath(), std::nullopt);
    EXPECT_EQ(unset.getResourcesFolderLocalizedNameForMachineAttributes(), "en.lproj");
    EXPECT_TRUE(recorder.entries().empty()) << "no folder is set by default";

    // A folder that is set but missing gives two entries in this order: first the failed listing,
    // then the incorrect path. That path contains en.lproj although French is preferred, because
    // no folder name could be matched.
    const MachineAttributesFiles files(missing, [] { return std::vector<std::string>{"fr"}; });
    EXPECT_EQ(files.localizedSIMachineAttributesFilePath(), std::nullopt);
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::info, "Can't resolve the file path " + missing.string() +
                                                 ". The folder " + missing.string() +
                                                 " cannot be listed: No such file or directory."},
                  {platform::LogLevel::info,
                   "Problem while retrieving the SIMachineAttributes File Path: the path " +
                       (missing / "en.lproj" / "SIMachineAttributes.plist").string() + " is incorrect"}}));
}

} // namespace
} // namespace vestril::app
