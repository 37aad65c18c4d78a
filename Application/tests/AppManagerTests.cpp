/*
 * Checks the application's start from command line to current configuration, against temporary
 * folders and a fake account database. A start picks a file name from the arguments or the saved
 * name, looks for it in the managed folder and then in the support folder, checks owner and mode,
 * reads, decodes and publishes the result. Tests run this path whole through AppManager or call
 * one stage directly, then compare the returned value, the exact log lines and the shared
 * CurrentConfiguration and ContentManager. The last two tests compose a manager and follow a quit
 * through its gate.
 */
#include "Application/Core/NotificationCenter.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Manager/AppManager.h"
#include "Application/Manager/ConfigurationFileLookup.h"
#include "Application/Manager/ConfigurationRetrieval.h"
#include "Application/Manager/LastConfigurationStore.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/FakeAccounts.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include <sys/stat.h>

namespace vestril::app {
namespace {

using Entries = std::vector<test::LogRecorder::Entry>;
using platform::LogLevel;

// The company name goes into the XML unescaped, so it must hold no markup characters. GREETING
// refers to COMPANY by placeholder, which lets a test tell a stored value from a filled one. The
// launch action's STATE variable gives the reload test something to set and see reset.
std::string configurationWith(const std::string& company) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
           "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>"
           "<key>General</key><dict><key>Variables</key><dict><key>COMPANY</key><string>" +
           company +
           "</string><key>GREETING</key><string>Hello ${COMPANY}</string></dict></dict>"
           "<key>ActionSets</key><array><dict><key>Type</key><string>Parallel</string>"
           "<key>Triggers</key><array><string>Launch</string></array><key>Actions</key><array><dict>"
           "<key>Type</key><string>ExecuteCommand</string><key>Command</key><string>true</string>"
           "<key>Variable</key><string>STATE</string></dict></array></dict></array>"
           "</dict></plist>";
}

std::string configurationLine(const std::string& text) {
    return std::string(emoji(LogSubject::configuration)) + " " + text;
}

// Temporary managed-preferences and Application Support folders, a saved-name file, and an account
// database that reads every file the test writes as owned by root:wheel. Nothing reaches the
// process's log files.
class AppManagerTest : public ::testing::Test {
protected:
    // Makes the two folders the lookup goes through, but leaves the folder of the saved-name file
    // uncreated. The store path is built from m_folder, so m_folder has to be initialized first,
    // which the order of the member declarations ensures.
    AppManagerTest() : m_store(m_folder.path() / "config" / "Vestril.plist") {
        std::filesystem::create_directories(managed());
        std::filesystem::create_directories(support() / "Vestril");
    }

    std::filesystem::path managed() const { return m_folder.path() / "Managed Preferences"; }
    std::filesystem::path support() const { return m_folder.path() / "Application Support"; }

    // Returns a fresh copy for a test to alter before it makes its manager. The pointers lead to
    // members of the fixture, so a manager built from them must not outlive the test, and what it
    // publishes can be read back from m_current and m_variables.
    AppManagerSettings settings() {
        AppManagerSettings settings;
        settings.managedPreferencesFolder = managed();
        settings.applicationSupportFolder = support();
        settings.lastConfiguration = &m_store;
        settings.accounts = &m_accounts;
        settings.current = &m_current;
        settings.store = &m_variables;
        return settings;
    }

    // Replaces the content and sets the mode afterwards by a separate call, so neither the umask
    // nor the mode of an earlier file of that name has a say. The default 0644 passes the owner
    // and mode check; tests that want a refusal give 0666 or the like.
    static std::filesystem::path write(const std::filesystem::path& file, const std::string& text,
                                       std::filesystem::perms mode = std::filesystem::perms(0644)) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its mode changes or a test reads it.
        std::ofstream(file) << text;
        std::filesystem::permissions(file, mode);
        return file;
    }

    test::LogRecorder m_log;
    platform::test::TemporaryFolder m_folder;
    LastConfigurationStore m_store;
    test::FakeAccounts m_accounts;
    CurrentConfiguration m_current;
    ContentManager m_variables;
};

TEST_F(AppManagerTest, NoFileAnywhereNamesBothFolders) {
    const struct {
        bool withSupportFolder;
        std::string text;
    } rows[] = {
        {true, "Internal error: Unable to build the path to the configuration file Vestril.plist at " +
                   managed().string() + " or " + (support() / "Vestril").string()},
        {false, "Internal error: Unable to build the path to the configuration file Vestril.plist at " +
                    managed().string() + " or Application Support Vestril path"},
    };
    for (const auto& row : rows) {
        auto withoutSupport = settings();
        if (!row.withSupportFolder)
            withoutSupport.applicationSupportFolder.reset();
        AppManager manager(withoutSupport);
        test::LogRecorder recorder;
        const auto loaded = manager.initialize({"/usr/bin/Vestril"});
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().description(), row.text);
        // One line in all: the lookup fails before anything is found, so no line about retrieving
        // or decoding precedes the error. The returned error's text is repeated in it.
        EXPECT_EQ(
            recorder.entries(),
            (Entries{{LogLevel::error, "A problem occurred while retrieving configuration: " + row.text}}));
        EXPECT_EQ(m_current.snapshot(), nullptr);
    }
}

TEST_F(AppManagerTest, TheDefaultFoldersAreTheSystemsOwn) {
    auto defaults = settings();
    const AppManagerSettings system;
    defaults.managedPreferencesFolder = system.managedPreferencesFolder;
    defaults.applicationSupportFolder = system.applicationSupportFolder;
    // With a real /Library folder the lookup could find a file there, and the outcome would depend
    // on the machine.
    if (std::filesystem::exists("/Library"))
        GTEST_SKIP() << "this machine has a /Library folder";
    AppManager manager(defaults);
    const auto loaded = manager.initialize({"Vestril"});
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().description(), "Internal error: Unable to build the path to the configuration "
                                            "file Vestril.plist at /Library/Managed "
                                            "Preferences or /Library/Application Support/Vestril");
}

TEST_F(AppManagerTest, TheNameComesFromTheOptionsWithPlistAppended) {
    // An option's value gets .plist appended unless it ends so in exactly this case: Setup.PLIST
    // becomes Setup.PLIST.plist. With both options given, -c wins in either order. A -c without a
    // value, and the forms --c and -config, count as no option, which leaves the default name.
    const struct {
        std::vector<std::string> arguments;
        std::string name;
    } rows[] = {
        {{"Vestril", "-c", "Setup"}, "Setup.plist"},
        {{"Vestril", "--config", "Setup.plist"}, "Setup.plist"},
        {{"Vestril", "-c", "Setup.PLIST"}, "Setup.PLIST.plist"},
        {{"Vestril", "--config", "Long", "-c", "Short"}, "Short.plist"},
        {{"Vestril", "-c", "Short", "--config", "Long"}, "Short.plist"},
        {{"Vestril", "-c"}, "Vestril.plist"},
        {{"Vestril", "--c", "Setup"}, "Vestril.plist"},
        {{"Vestril", "-config", "Setup"}, "Vestril.plist"},
        {{"Vestril"}, "Vestril.plist"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(configurationFileName(row.arguments, m_store), row.name)
            << ::testing::PrintToString(row.arguments);
    }
    EXPECT_EQ(m_store.read(), std::nullopt) << "nothing was saved";
}

TEST_F(AppManagerTest, SaveKeepsTheNameForLaterStartsWhereverItStands) {
    EXPECT_EQ(configurationFileName({"Vestril", "--save"}, m_store), "Vestril.plist");
    EXPECT_EQ(m_store.read(), std::nullopt) << "--save without a name stores nothing";

    // What is saved is the name with its suffix, so Setup comes back as Setup.plist. The next
    // start, with no options, takes it in place of the default.
    EXPECT_EQ(configurationFileName({"Vestril", "-c", "Setup", "--save"}, m_store), "Setup.plist");
    EXPECT_EQ(configurationFileName({"Vestril"}, m_store), "Setup.plist");
    EXPECT_EQ(configurationFileName({"Vestril", "--save", "--config", "Other"}, m_store), "Other.plist");
    EXPECT_EQ(m_store.read(), "Other.plist");
    // "--save" is the value of "-c" here, and it is the flag as well.
    EXPECT_EQ(configurationFileName({"Vestril", "-c", "--save"}, m_store), "--save.plist");
    EXPECT_EQ(m_store.read(), "--save.plist");
    // Called for the save alone: it replaces the odd name from the line above by Other.plist,
    // which is what the start below finds in the store.
    configurationFileName({"Vestril", "-c", "Other", "--save"}, m_store);

    // Saved before it is looked for: a name matching no file stays saved, and starts fail with it.
    write(support() / "Vestril" / "Vestril.plist", configurationWith("Acme"));
    // The manager reads the same m_store. Vestril.plist exists in the support folder and would
    // load, but the saved Other.plist decides, and there is no falling back to the default name.
    AppManager manager(settings());
    test::LogRecorder recorder;
    const auto loaded = manager.initialize({"Vestril"});
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().description().find("Other.plist"), std::string::npos);
}

// Found ahead without a log line or a save, it is the file the load then finds.
TEST_F(AppManagerTest, TheFileFoundAheadIsTheOneTheLoadFinds) {
    const auto managedFile = managed() / "Vestril.plist";
    const auto supportSetup = support() / "Vestril" / "Setup.plist";
    const auto supportSaved = support() / "Vestril" / "Saved.plist";
    const struct {
        std::string description;
        std::vector<std::filesystem::path> files;
        std::optional<std::string> saved;
        std::vector<std::string> arguments;
        std::optional<std::filesystem::path> found;
    } rows[] = {
        {"the managed file first",
         {managedFile, support() / "Vestril" / "Vestril.plist"},
         {},
         {"Vestril"},
         managedFile},
        {"the name on the command line",
         {managedFile, supportSetup},
         {},
         {"Vestril", "-c", "Setup"},
         supportSetup},
        {"the saved name", {supportSaved}, "Saved", {"Vestril", "--save"}, supportSaved},
        {"the command line over the saved name",
         {supportSaved, supportSetup},
         "Saved",
         {"Vestril", "--config", "Setup", "--save"},
         supportSetup},
        {"no file", {}, {}, {"Vestril", "-c", "Setup"}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        for (const auto& file : row.files) {
            write(file, configurationWith("Acme"));
        }
        // A store file for each row, named after its description, keeps a name saved by one row
        // from reaching the next.
        const auto store = m_folder.path() / (row.description + ".plist");
        LastConfigurationStore saved(store);
        saved.write(row.saved);
        const auto before = saved.read();
        test::LogRecorder recorder;

        // Two rows pass --save to this call. Looking ahead must ignore the flag, since the real
        // lookup is the one that saves.
        const auto found =
            configurationFileAhead(row.arguments, saved, ConfigurationFolders{managed(), support()});
        EXPECT_EQ(found, row.found);
        EXPECT_TRUE(recorder.entries().empty());
        EXPECT_EQ(saved.read(), before) << "nothing saved ahead";
        // This must come after the comparison with the stored name: configurationFileName obeys
        // --save, and in the fourth row it overwrites the saved name with Setup.plist.
        const auto looked =
            configurationFileURL(configurationFileName(row.arguments, saved), {managed(), support()});
        EXPECT_EQ(looked ? std::optional(*looked) : std::nullopt, row.found) << "the load finds it too";
        // Rows share paths, so leftovers would change later answers: Setup.plist from the fourth
        // row would make the last row find a file.
        for (const auto& file : row.files) {
            std::filesystem::remove(file);
        }
    }
}

// The load decodes nothing twice: a retrieval reading the bytes decoded ahead takes that decode,
// once, and still checks and logs as it would alone.
TEST_F(AppManagerTest, ARetrievalTakesTheDecodeAheadOfTheBytesItReads) {
    const auto file = write(managed() / "Vestril.plist", configurationWith("Acme"));
    const auto other = write(m_folder.path() / "other.plist", configurationWith("Other"));
    const auto open =
        write(m_folder.path() / "open.plist", configurationWith("Acme"), std::filesystem::perms(0666));
    Entries alone;
    {
        test::LogRecorder recorder;
        ASSERT_TRUE(retrieveCheckedConfiguration(file, m_accounts));
        alone = recorder.entries();
    }
    // A decode is used when its bytes are those the retrieval reads: other.plist decoded ahead is
    // left untaken while Vestril.plist loads. A missing file ahead does not disturb the retrieval,
    // and a refused file leaves its decode untaken although the bytes match.
    const struct {
        std::string description;
        std::filesystem::path ahead;
        std::filesystem::path retrieved;
        bool loads;
        bool taken;
    } rows[] = {
        {"the same file", file, file, true, true},
        {"other bytes", other, file, true, false},
        {"no file ahead", m_folder.path() / "missing.plist", file, true, false},
        {"a file the check refuses", open, open, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // Nothing passes this object to the retrieval below; it is enough that it exists, so it
        // has to live across that call. Being local to the loop, it is gone before the next row
        // makes its own.
        const ConfigurationDecodeAhead ahead(row.ahead);
        test::LogRecorder recorder;
        const auto loaded = retrieveCheckedConfiguration(row.retrieved, m_accounts);
        ASSERT_EQ(static_cast<bool>(loaded), row.loads);
        EXPECT_EQ(ahead.taken(), row.taken);
        if (row.loads) {
            EXPECT_EQ((*loaded)->variables().models().at("COMPANY"), "Acme");
            EXPECT_EQ(recorder.entries(), alone);
        } else {
            EXPECT_EQ(loaded.error().description(),
                      VestrilError::incorrectPermissionsOnConfigFile(open.string()).description());
        }
    }

    // One decode ahead, two retrievals: the first takes it, the second has to do the work again.
    // Comparing the two results compares pointers, so equal content from the same file does not
    // make them equal.
    const ConfigurationDecodeAhead ahead(file);
    const auto first = retrieveCheckedConfiguration(file, m_accounts);
    const auto second = retrieveCheckedConfiguration(file, m_accounts);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(ahead.taken());
    EXPECT_NE(*first, *second) << "the second retrieval decodes the file itself";
}

// Follows a good start step by step. initialize loads and publishes the configuration, while start
// registers the variables, runs the callback and then adds the filler, in that order.
TEST_F(AppManagerTest, ASuccessfulLoadLogsItsStepsInOrderAndBecomesCurrent) {
    const auto file = write(support() / "Vestril" / "Setup.plist", configurationWith("Acme"));
    AppManager manager(settings());
    test::LogRecorder recorder;
    const auto loaded = manager.initialize({"Vestril", "-c", "Setup"});
    ASSERT_TRUE(loaded) << loaded.error().description();
    EXPECT_EQ(recorder.entries(),
              (Entries{
                  {LogLevel::info, configurationLine("Found configuration file at " + file.string())},
                  {LogLevel::debug, "Retrieving configuration file content..."},
                  {LogLevel::info, configurationLine("Successfully retrieved configuration file content")},
                  {LogLevel::debug, "Decoding configuration file..."},
                  {LogLevel::info, configurationLine("Successfully decoded configuration file")},
              }));
    EXPECT_EQ(manager.configurationFileURL(), file);
    EXPECT_EQ(manager.configuration(), *loaded);
    EXPECT_EQ(m_current.snapshot(), *loaded);
    EXPECT_TRUE(m_current.fillers().empty()) << "placeholders are filled only once started";

    // What the application sets up in the start step (monitoring, the action sets) sees the
    // variables registered and reads values as written.
    bool setUp = false;
    // The callback has to run before start returns, as setUp is checked right after the call; the
    // filler appears between the callback's end and that return.
    manager.start([&] {
        setUp = true;
        EXPECT_EQ(m_variables.variables().at("COMPANY"), "Acme");
        EXPECT_TRUE(m_current.fillers().empty());
    });
    EXPECT_TRUE(setUp);
    EXPECT_EQ(m_variables.variables().at("COMPANY"), "Acme");
    EXPECT_EQ(m_variables.variables().at("GREETING"), "Hello ${COMPANY}");
    ASSERT_EQ(m_current.fillers().size(), 1u);
    EXPECT_EQ(m_current.fillers().front()->processText("${COMPANY}!"), "Acme!");
}

TEST_F(AppManagerTest, TheManagedPreferencesFolderWins) {
    const auto managedFile = write(managed() / "Vestril.plist", configurationWith("Managed"));
    write(support() / "Vestril" / "Vestril.plist", configurationWith("Local"));
    AppManager manager(settings());
    test::LogRecorder recorder;
    const auto loaded = manager.initialize({"Vestril"});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(manager.configurationFileURL(), managedFile);
    EXPECT_EQ(recorder.entries().front().second,
              configurationLine("Found configuration file at " + managedFile.string()));
    EXPECT_EQ((*loaded)->variables().models().at("COMPANY"), "Managed");
}

TEST_F(AppManagerTest, RefusedOwnerOrModeEndsTheStartWithTheirLogLines) {
    const auto file = managed() / "Vestril.plist";
    // One error for all three rows: the caller learns of the refusal, and the log alone tells an
    // unsuitable mode from one that could not be read.
    const std::string refusal = VestrilError::incorrectPermissionsOnConfigFile(file.string()).description();
    // Mode 0666 is readable and wrong, so it is spelt out as -rw-rw-rw- behind the owner and
    // group. A sticky bit on 0644, or an owner without a name, leads to the other message,
    // although the nine permission bits alone would pass.
    const struct {
        std::filesystem::perms mode;
        std::optional<std::string> owner;
        std::string logged;
    } rows[] = {
        {std::filesystem::perms(0666), "root",
         "Config file at '" + file.string() +
             "' has the following invalid owner/permissions:\n [root:wheel -rw-rw-rw-]"},
        {std::filesystem::perms(0644) | std::filesystem::perms::sticky_bit, "root",
         "Unable to read the permissions and owner of the config file at '" + file.string() + "'"},
        {std::filesystem::perms(0644), std::nullopt,
         "Unable to read the permissions and owner of the config file at '" + file.string() + "'"},
    };
    for (const auto& row : rows) {
        write(file, configurationWith("Acme"), row.mode);
        m_accounts.ownerName = row.owner;
        AppManager manager(settings());
        test::LogRecorder recorder;
        const auto loaded = manager.initialize({"Vestril"});
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().description(), refusal);
        // The file is reported as found before its check, and the refusal comes before any
        // reading, so there is no line about retrieving the content.
        EXPECT_EQ(
            recorder.entries(),
            (Entries{{LogLevel::info, configurationLine("Found configuration file at " + file.string())},
                     {LogLevel::error, row.logged},
                     {LogLevel::error, "A problem occurred while retrieving configuration: " + refusal}}));
    }
}

TEST_F(AppManagerTest, AFileSwappedForALinkAfterTheLookUpIsJudgedAsTheLink) {
    const auto file = write(managed() / "Vestril.plist", configurationWith("Acme"));
    const auto elsewhere = write(m_folder.path() / "elsewhere.plist", configurationWith("Elsewhere"));
    ASSERT_TRUE(configurationFileURL("Vestril.plist", {managed(), support()}));
    std::filesystem::remove(file);
    // The link's target has mode 0644 and would pass if the link were followed. The expected
    // -rwxrwxrwx is the mode of the link itself, as Linux reports it.
    std::filesystem::create_symlink(elsewhere, file);

    test::LogRecorder recorder;
    const auto loaded = retrieveCheckedConfiguration(file, m_accounts);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().description(),
              VestrilError::incorrectPermissionsOnConfigFile(file.string()).description());
    EXPECT_EQ(recorder.entries(),
              (Entries{{LogLevel::error,
                        "Config file at '" + file.string() +
                            "' has the following invalid owner/permissions:\n [root:wheel -rwxrwxrwx]"}}));
}

TEST_F(AppManagerTest, AFileThatIsReadButNotDecodedGivesTheModelsText) {
    write(managed() / "Vestril.plist", "Hello\n");
    AppManager manager(settings());
    test::LogRecorder recorder;
    const auto loaded = manager.initialize({"Vestril"});
    ASSERT_FALSE(loaded);
    const std::string text = "Invalid property list: it is neither an XML nor a binary property list.";
    EXPECT_EQ(loaded.error().description(), text);
    const auto entries = recorder.entries();
    // The five lines are those of a good start up to the decoding step, with the last replaced by
    // the error. Index 2 therefore shows that reading succeeded, and index 4 holds the decoder's
    // text behind the general prefix.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2].second, configurationLine("Successfully retrieved configuration file content"));
    EXPECT_EQ(entries[4],
              (test::LogRecorder::Entry{LogLevel::error,
                                        "A problem occurred while retrieving configuration: " + text}));
}

TEST_F(AppManagerTest, AnItemThatIsNoRegularFileIsNamedSoNotMissing) {
    // A folder nobody else may enter and a named pipe both pass the owner check; neither is read.
    const auto folder = managed() / "Vestril plist";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0750));
    const auto fifo = managed() / "Vestril.fifo";
    // Opening a pipe without a writer for reading normally blocks, so a retrieval that just opened
    // the item would hang here. Its kind has to be recognised without waiting for data.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const auto& item : {folder, fifo}) {
        test::LogRecorder recorder;
        const auto loaded = retrieveCheckedConfiguration(item, m_accounts);
        ASSERT_FALSE(loaded) << item;
        const std::string message =
            "The configuration file at '" + item.string() + "' is not a regular file.";
        EXPECT_EQ(loaded.error().description(), message);
        // The log line is the general one; the path and the reason go into the context recorded
        // with it, in square brackets, and into the returned error.
        EXPECT_EQ(recorder.entries(),
                  (Entries{{LogLevel::debug, "Retrieving configuration file content..."},
                           {LogLevel::error, "An error occurred while retrieving the configuration file"}}));
        EXPECT_EQ(recorder.contexts().back(), "[" + message + "]");
    }
}

TEST_F(AppManagerTest, AReloadIsCheckedAgainAndARefusalKeepsTheRunningConfiguration) {
    const auto file = write(managed() / "Vestril.plist", configurationWith("Acme"));
    AppManager manager(settings());
    ASSERT_TRUE(manager.initialize({"Vestril"}));
    manager.start();
    const auto running = manager.configuration();
    // Gives STATE a value that the reset must clear; without it the empty text below would prove
    // nothing.
    m_variables.setVariable("STATE", "done", VariableLogging::silent);

    write(file, configurationWith("Newer"), std::filesystem::perms(0666));
    {
        test::LogRecorder recorder;
        EXPECT_FALSE(manager.reloadInterface(true));
        EXPECT_EQ(manager.configuration(), running);
        const std::string refusal =
            VestrilError::incorrectPermissionsOnConfigFile(file.string()).description();
        const auto entries = recorder.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[1], (test::LogRecorder::Entry{LogLevel::error, refusal}));
        // The reset still runs, with the names of the configuration kept.
        EXPECT_EQ(m_variables.variables().at("STATE"), "");
        EXPECT_EQ(m_variables.variables().at("COMPANY"), "Acme");
    }

    // Owner and mode pass this time, but the top level is an array where a dictionary is needed,
    // so the reload fails in decoding and the running configuration stays once more.
    write(file, "<plist version=\"1.0\"><array/></plist>", std::filesystem::perms(0644));
    EXPECT_FALSE(manager.reloadInterface(false));
    EXPECT_EQ(manager.configuration(), running);

    write(file, configurationWith("Newer"));
    EXPECT_TRUE(manager.reloadInterface(false));
    EXPECT_EQ(manager.configuration()->variables().models().at("COMPANY"), "Newer");
    EXPECT_EQ(m_current.snapshot(), manager.configuration());
}

// A configuration whose one action set runs on termination and saves the inputs.
std::string configurationWithTerminationSet() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
           "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>"
           "<key>ActionSets</key><array><dict><key>Type</key><string>Parallel</string>"
           "<key>Triggers</key><array><string>Termination</string></array><key>Actions</key><array>"
           "<dict><key>Type</key><string>SaveInputs</string></dict></array></dict></array>"
           "</dict></plist>";
}

// The root's quit gate hands over to the root's termination service, which runs the termination
// sets through the root's dispatcher (its actions acting through the composition's services) and
// then calls the composition's terminate request. Before anything made the dispatcher there is no
// runner: the quit terminates at once.
TEST_F(AppManagerTest, QuittingRunsTheTerminationSetsThroughTheComposedDispatcherThenTerminates) {
    test::guiApplication();
    write(managed() / "Vestril.plist", configurationWithTerminationSet());
    for (const bool dispatcherMade : {true, false}) {
        SCOPED_TRACE(dispatcherMade ? "dispatcher made" : "no dispatcher yet");
        AppManager manager(settings());
        ASSERT_TRUE(manager.initialize({"Vestril"}));
        std::mutex mutex;
        std::vector<std::string> steps;
        const auto step = [&](const std::string& name) {
            std::lock_guard lock(mutex);
            steps.push_back(name);
        };
        // The first part builds the environment for the dispatcher's actions from the store and
        // configuration of the manager it is given; the second is called to end the application.
        // Saving and terminating just record a step here, so their order can be compared.
        manager.compose({[&](AppManager& root) {
                             ActionEnvironment environment;
                             environment.store = root.settings().store;
                             environment.current = &root.current();
                             environment.saveInputs = [&] { step("saved"); };
                             return environment;
                         },
                         [&] { step("terminated"); }});
        if (dispatcherMade) {
            // Called for its effect: the first call makes the dispatcher, and with it a runner for
            // the termination sets.
            manager.dispatcher();
        }
        manager.quitGate().tryToQuitApplication();
        // The quit may finish later than its call returns, so the test waits for the last step.
        // The lock inside the condition is released between tries, which lets other threads add
        // theirs.
        ASSERT_TRUE(platform::test::waitUntil([&] {
            std::lock_guard lock(mutex);
            return !steps.empty() && steps.back() == "terminated";
        }));
        std::lock_guard lock(mutex);
        const std::vector<std::string> expected = dispatcherMade
                                                      ? std::vector<std::string>{"saved", "terminated"}
                                                      : std::vector<std::string>{"terminated"};
        EXPECT_EQ(steps, expected);
    }
}

// The gate publishes into the root's store and posts its refusal on the root's center.
TEST_F(AppManagerTest, TheQuitGateRefusesOnTheRootsCenterAndPublishesIntoItsStore) {
    test::guiApplication();
    write(managed() / "Vestril.plist", configurationWith("Acme"));
    NotificationCenter center;
    auto rootSettings = settings();
    rootSettings.notificationCenter = &center;
    AppManager manager(rootSettings);
    ASSERT_TRUE(manager.initialize({"Vestril"}));
    int refusals = 0;
    center.addObserver(std::string(QuitNotifications::notAllMonitorsInstalled),
                       [&](const AppNotification&) { ++refusals; });
    bool terminated = false;
    manager.compose({{}, [&] { terminated = true; }});

    manager.quitGate().setInstallationComplete(false);
    // With installation marked incomplete the gate refuses, and it posts the refusal before
    // returning, as the count is checked at once.
    manager.quitGate().tryToQuitApplication();
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(m_variables.variables().at("INSTALLATION_COMPLETE"), "false");
    // The condition is never true, so this waits the full 50 milliseconds and gives a terminate
    // request that came late the time to show. Its result is of no use.
    platform::test::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(terminated);
}

} // namespace
} // namespace vestril::app
