/*
 * Checks how two JSON system reports, the computer name and a property list of model names become
 * device variables in a content store, and which messages are logged on the way. DeviceFixture
 * collects the made-up inputs, and launch() hands them to the service with queues that run work in
 * place, so the store and the log can be compared as soon as it returns. Inputs must be set before
 * launch(). The last test uses real queues and a real report provider over sample system files, so
 * it has to wait, and it also checks which thread writes the variables.
 */
#include "Application/Device/DevicePlaceholdersAppDelegateService.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MachineAttributesSamples.h"
#include "Application/tests/TestApplication.h"
#include "Foundation/PlistWriter.h"
#include "Platform/Device/ComputerName.h"
#include "Platform/Device/LinuxSystemReportProvider.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

namespace vestril::app {
namespace {

using Entries = std::vector<test::LogRecorder::Entry>;
using Variables = config::VariableTable;
using platform::LogLevel;
using platform::SystemReportType;

// Runs the work at once, on the calling thread.
class InlineQueue : public platform::DispatchQueue {
public:
    // The work is finished when this returns, even if it queues further work from inside. That
    // gives the log a fixed order which the tests can compare exactly.
    void async(Work work) override { work(); }
    const std::string& label() const override { return m_label; }

private:
    // label() returns a reference, so the text has to live as long as the queue.
    std::string m_label = "inline";
};

// Both reports start out as failures, so a test sets just the ones it needs and gets the path of a
// failed command for the other.
class FakeReports : public platform::SystemReportProvider {
public:
    Result<std::string, std::string> hardware = failure(std::string("no hardware report"));
    Result<std::string, std::string> power = failure(std::string("no power report"));

    Result<std::string, std::string> report(SystemReportType type) const override {
        // Any type other than hardware gets the power report.
        return type == SystemReportType::hardware ? hardware : power;
    }
};

// An empty optional stands for a computer whose name cannot be found.
class FakeComputerName : public platform::ComputerName {
public:
    explicit FakeComputerName(std::optional<std::string> name) : m_name(std::move(name)) {}
    std::optional<std::string> computerName() const override { return m_name; }

private:
    std::optional<std::string> m_name;
};

// The text stops inside the first record, right after the UUID, and the ending closes it. The
// argument must therefore be empty or begin with a comma; an empty one gives a valid report
// without a processor.
std::string hardwareDocument(const std::string& record) {
    return R"({"SPHardwareDataType": [{"machine_name": "ThinkPad X1 Carbon Gen 9", "machine_model": "20XW0055GE",
        "serial_number": "PF2ABCDE", "platform_UUID": "4C4C4544-0042")" +
           record + "}]}";
}

// Works like hardwareDocument(): the argument is empty or begins with a comma. The second entry
// has no charge information, so the values have to come from the battery entry before it.
std::string powerDocument(const std::string& chargeInfo) {
    return R"({"SPPowerDataType": [{"_name": "battery")" + chargeInfo + "}, {\"_name\": \"ac\"}]}";
}

// The brackets in "Intel(R)" do not end the raw string, since that takes a closing bracket
// followed directly by a quote.
const std::string intel = R"(, "cpu_type": "Intel(R) Core(TM) i7-1185G7", "cpu_vendor": "Intel")";
// The warning and critical levels differ on purpose. The critical variable is expected to be
// FALSE, which shows that it follows the warning level.
const std::string charging = R"(, "sppower_battery_charge_info": {"sppower_battery_state_of_charge": 87,
    "sppower_battery_is_charging": "TRUE", "sppower_battery_fully_charged": "FALSE",
    "sppower_battery_at_warn_level": "FALSE", "sppower_battery_at_critical_level": "TRUE"})";

// Messages about variables start with the emoji of their subject; the other warnings expected in
// these tests have no such prefix.
std::string variablesMessage(const std::string& text) {
    return std::string(emoji(LogSubject::variables)) + " " + text;
}

// A list, so that it can be compared with the whole log when nothing went wrong.
const Entries published{{LogLevel::info, variablesMessage("Successfully updated Device placeholders")}};
// Expected when the hardware report was read but no folder with machine attributes is known.
const test::LogRecorder::Entry noMachineAttributes{
    LogLevel::warning,
    "Couldn't retrieve the SIMachineAttributes.plist file to retrieve the marketing model name"};

// Builds a dictionary with one model, keyed by the identifier that the hardware report gives as
// machine_model.
PlistValue machineAttributes(const std::string& identifier, const std::string& marketingName) {
    return test::machineAttributesWith({{identifier, test::machineAttributesEntry(marketingName)}});
}

// One service over a store of its own, fake reports and inline queues; the reports run at once.
class DeviceFixture {
public:
    FakeReports reports;
    std::optional<std::string> computerName = "Ada's Laptop";
    // Stays empty until attributesFile() is called, and the look-up then ends in the
    // noMachineAttributes warning.
    std::optional<std::filesystem::path> machineAttributesFolder;
    ContentManager store;
    test::LogRecorder recorder;

    // The machine-attributes file of the English folder.
    std::filesystem::path attributesFile() {
        // Asking for the path also makes launch() search this folder, even if no file is written
        // there. The preferred language en-GB set in launch() has to lead to English.lproj.
        machineAttributesFolder = m_folder.path() / "Resources";
        return *machineAttributesFolder / "English.lproj" / "SIMachineAttributes.plist";
    }
    void writeAttributes(const std::string& bytes) {
        const auto file = attributesFile();
        // The temporary folder starts without these subfolders, and opening the stream would not
        // create them.
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given, including property lists in binary form. The
        // stream is a temporary that closes at the end of the statement, so the file is complete
        // before launch() reads it.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Copies the reports, the name and the folder into the environment, so later changes to those
    // fields have no effect on this run. One inline queue serves as both work queue and main
    // queue.
    void launch() {
        auto environment = std::make_shared<const DevicePlaceholdersAppDelegateService::Environment>(
            DevicePlaceholdersAppDelegateService::Environment{
                store, std::make_shared<FakeReports>(reports),
                std::make_shared<FakeComputerName>(computerName),
                MachineAttributesFiles(machineAttributesFolder,
                                       [] { return std::vector<std::string>{"en-GB"}; }),
                m_queue, m_queue});
        // The service is a temporary that is gone after this statement; the inline queues have
        // done its work by then.
        DevicePlaceholdersAppDelegateService(environment).applicationWillFinishLaunching();
    }
    Entries entries() const { return recorder.entries(); }

private:
    InlineQueue m_queue;
    platform::test::TemporaryFolder m_folder;
};

TEST(DevicePlaceholdersTest, CompleteReportsPublishEveryDeviceVariable) {
    DeviceFixture fixture;
    fixture.reports.hardware = hardwareDocument(intel);
    fixture.reports.power = powerDocument(charging);
    fixture.writeAttributes(
        PlistWriter::toXml(machineAttributes("20XW0055GE", "ThinkPad X1 Carbon (9th Gen)")));
    fixture.launch();

    // The whole table is compared, so an extra variable fails as well. The model name is the
    // report's machine_name, while the marketing name is looked up by its machine_model,
    // 20XW0055GE.
    EXPECT_EQ(fixture.store.variables(),
              (Variables{{"DEVICE_MODEL_NAME", "ThinkPad X1 Carbon Gen 9"},
                         {"DEVICE_MARKETING_MODEL_NAME", "ThinkPad X1 Carbon (9th Gen)"},
                         {"DEVICE_NAME", "Ada's Laptop"},
                         {"DEVICE_SERIAL_NUMBER", "PF2ABCDE"},
                         {"DEVICE_UUID", "4C4C4544-0042"},
                         {"DEVICE_PROCESSOR", "Intel(R) Core(TM) i7-1185G7"},
                         {"PROCESSOR_TYPE", "Intel"},
                         {"DEVICE_BATTERY_STATUS", "87"},
                         {"DEVICE_BATTERY_IS_CHARGING", "TRUE"},
                         {"DEVICE_BATTERY_IS_FULLY_CHARGED", "FALSE"},
                         {"DEVICE_BATTERY_IS_CRITICAL", "FALSE"}}));
    // A marketing name that is found logs nothing, which leaves the one message about the
    // publication.
    EXPECT_EQ(fixture.entries(), published);
}

TEST(DevicePlaceholdersTest, TheProcessorAndItsMaker) {
    // Each case lists just the variables and messages that the processor part adds to those common
    // to all cases.
    struct Case {
        const char* label;
        std::string record;
        Variables processor;
        Entries messages;
    };
    const test::LogRecorder::Entry noProcessor{
        LogLevel::warning,
        variablesMessage("Unable to find the value for the 'DEVICE_PROCESSOR' placeholder.")};
    // "Intel" in the processor text wins over the vendor, and its case matters: "Genuine Intel(R)
    // CPU" from "Other" gives Intel, but "intel-like core" from ARM gives ARM. A missing maker
    // gives an empty type, whereas a missing processor leaves out both variables and logs a
    // warning.
    const std::vector<Case> cases{
        {"Intel in the text",
         R"(, "cpu_type": "Genuine Intel(R) CPU", "cpu_vendor": "Other")",
         {{"DEVICE_PROCESSOR", "Genuine Intel(R) CPU"}, {"PROCESSOR_TYPE", "Intel"}},
         {}},
        {"the maker otherwise",
         R"(, "cpu_type": "AMD Ryzen 7 5800X", "cpu_vendor": "AMD")",
         {{"DEVICE_PROCESSOR", "AMD Ryzen 7 5800X"}, {"PROCESSOR_TYPE", "AMD"}},
         {}},
        {"intel only in lower case",
         R"(, "cpu_type": "intel-like core", "cpu_vendor": "ARM")",
         {{"DEVICE_PROCESSOR", "intel-like core"}, {"PROCESSOR_TYPE", "ARM"}},
         {}},
        {"a chip without a maker",
         R"(, "chip_type": "Apple M2")",
         {{"DEVICE_PROCESSOR", "Apple M2"}, {"PROCESSOR_TYPE", ""}},
         {}},
        {"no processor", "", {}, {noProcessor}},
    };
    for (const auto& testCase : cases) {
        DeviceFixture fixture;
        // The power report stays a failure, so no battery variables appear and its warning opens
        // the log.
        fixture.reports.hardware = hardwareDocument(testCase.record);
        fixture.launch();

        Variables expected{{"DEVICE_MODEL_NAME", "ThinkPad X1 Carbon Gen 9"},
                           {"DEVICE_NAME", "Ada's Laptop"},
                           {"DEVICE_SERIAL_NUMBER", "PF2ABCDE"},
                           {"DEVICE_UUID", "4C4C4544-0042"}};
        // insert() does not replace existing keys, which is fine here because the processor keys
        // are not among the common ones.
        expected.insert(testCase.processor.begin(), testCase.processor.end());
        EXPECT_EQ(fixture.store.variables(), expected) << testCase.label;

        // The order is part of the check: the power report is handled first, then the hardware
        // report with its processor warning, then the publication, and the marketing look-up last.
        Entries messages{{LogLevel::warning,
                          "Couldn't execute the `system_profiler` command to retrieve device "
                          "attributes. no power report"}};
        messages.insert(messages.end(), testCase.messages.begin(), testCase.messages.end());
        messages.insert(messages.end(), {published.front(), noMachineAttributes});
        EXPECT_EQ(fixture.entries(), messages) << testCase.label;
    }
}

TEST(DevicePlaceholdersTest, AReportThatDoesNotDecodePublishesNothing) {
    struct Case {
        const char* label;
        std::string hardware;
        std::string power;
    };
    // The first hardware record lacks platform_UUID, and its power record has text where the
    // charge should be a number. The other two cases have an empty array or the top-level key of
    // the other report.
    const std::vector<Case> cases{
        {"a missing key",
         R"({"SPHardwareDataType": [{"machine_name": "M", "machine_model": "M1,1", "serial_number": "S"}]})",
         R"({"SPPowerDataType": [{"sppower_battery_charge_info": {"sppower_battery_state_of_charge": "full"}}]})"},
        {"empty arrays", R"({"SPHardwareDataType": []})", R"({"SPPowerDataType": []})"},
        {"another report", R"({"SPPowerDataType": [{}]})", R"({"SPHardwareDataType": []})"},
    };
    for (const auto& testCase : cases) {
        DeviceFixture fixture;
        fixture.reports.hardware = testCase.hardware;
        fixture.reports.power = testCase.power;
        fixture.launch();

        // One missing key rejects the whole record, even though name, model and serial number are
        // there. DEVICE_NAME is absent too, although the computer name is known, because it is
        // published together with the hardware values.
        EXPECT_EQ(fixture.store.variables(), Variables{}) << testCase.label;
        // There is no warning about the marketing name, since without a decoded report there is no
        // model identifier to look up.
        EXPECT_EQ(fixture.entries(),
                  (Entries{{LogLevel::warning, "Could not read information from command output: "
                                               "`system_profiler SPPowerDataType -json`"},
                           {LogLevel::warning, "Could not read information from command output: "
                                               "`system_profiler SPHardwareDataType -json`"}}))
            << testCase.label;
    }
}

TEST(DevicePlaceholdersTest, TheBatteryVariables) {
    struct Case {
        const char* label;
        std::string chargeInfo;
        Variables battery;
    };
    // All four variables are published in every case: a missing charge becomes "0" and a missing
    // flag an empty string. In the second case the critical level is TRUE but there is no warning
    // level, so the critical variable is empty. In the third the warning level is TRUE and the
    // critical level FALSE, which gives TRUE.
    const std::vector<Case> cases{
        {"no battery",
         "",
         {{"DEVICE_BATTERY_STATUS", "0"},
          {"DEVICE_BATTERY_IS_CHARGING", ""},
          {"DEVICE_BATTERY_IS_FULLY_CHARGED", ""},
          {"DEVICE_BATTERY_IS_CRITICAL", ""}}},
        {"no state of charge",
         R"(, "sppower_battery_charge_info": {"sppower_battery_fully_charged": "TRUE",
             "sppower_battery_at_critical_level": "TRUE"})",
         {{"DEVICE_BATTERY_STATUS", "0"},
          {"DEVICE_BATTERY_IS_CHARGING", ""},
          {"DEVICE_BATTERY_IS_FULLY_CHARGED", "TRUE"},
          {"DEVICE_BATTERY_IS_CRITICAL", ""}}},
        {"critical is the warning level",
         R"(, "sppower_battery_charge_info": {"sppower_battery_state_of_charge": 3,
             "sppower_battery_is_charging": "FALSE", "sppower_battery_at_warn_level": "TRUE",
             "sppower_battery_at_critical_level": "FALSE"})",
         {{"DEVICE_BATTERY_STATUS", "3"},
          {"DEVICE_BATTERY_IS_CHARGING", "FALSE"},
          {"DEVICE_BATTERY_IS_FULLY_CHARGED", ""},
          {"DEVICE_BATTERY_IS_CRITICAL", "TRUE"}}},
    };
    for (const auto& testCase : cases) {
        DeviceFixture fixture;
        // With the hardware report failing, the store holds the battery variables alone. The text
        // given here comes back at the end of the warning.
        fixture.reports.hardware = failure(std::string("not asked"));
        fixture.reports.power = powerDocument(testCase.chargeInfo);
        fixture.launch();

        EXPECT_EQ(fixture.store.variables(), testCase.battery) << testCase.label;
        // The power report logs nothing of its own.
        EXPECT_EQ(fixture.entries(),
                  (Entries{{LogLevel::warning, "Couldn't execute the `system_profiler` command "
                                               "to retrieve device attributes. not asked"}}))
            << testCase.label;
    }
}

TEST(DevicePlaceholdersTest, AReportThatIsNoUtf8OrAnUnknownComputerName) {
    DeviceFixture fixture;
    fixture.reports.hardware = hardwareDocument(intel);
    // The byte C0 cannot occur in valid UTF-8, so this report is refused before its JSON is
    // considered.
    fixture.reports.power = std::string("{\"SPPowerDataType\": [{\"_name\": \"\xC0\"}]}");
    fixture.computerName = std::nullopt;
    fixture.launch();

    // An unknown name is published as an empty string, not left out; at() would throw if the key
    // were missing.
    EXPECT_EQ(fixture.store.variables().at("DEVICE_NAME"), "");
    EXPECT_FALSE(fixture.store.variables().contains("DEVICE_BATTERY_STATUS"));
    // The refused power report does not hold up the hardware values, which are published after its
    // warning.
    EXPECT_EQ(fixture.entries(),
              (Entries{{LogLevel::warning,
                        "Unable to make readable data from the `system_profiler` command output."},
                       published.front(),
                       noMachineAttributes}));
}

TEST(DevicePlaceholdersTest, TheMarketingNameAndWhyItIsMissing) {
    const std::string english = "English.lproj/SIMachineAttributes.plist";
    struct Case {
        const char* label;
        std::optional<std::string> file; // none: a folder in its place
        std::string message;             // empty: the name is published
    };
    // The failing cases stop at different points: a valid dictionary without the model, a list in
    // place of a dictionary, broken XML, bytes that are not UTF-8, and a path that cannot be read
    // as a file. The one that succeeds uses the binary form; the XML form is covered by the test
    // with complete reports.
    const std::vector<Case> cases{
        {"found", PlistWriter::toBinary(machineAttributes("20XW0055GE", "ThinkPad X1")), ""},
        {"another model", PlistWriter::toXml(machineAttributes("Mac14,2", "MacBook Air")),
         "Couldn't find the model identifier 20XW0055GE in the localised SIMachineAttributes"},
        {"no dictionary", PlistWriter::toXml(PlistValue(std::vector<PlistValue>{})),
         "Error while decoding SIMachineAttributes: The machine attributes are no dictionary of model "
         "identifiers."},
        {"no property list", std::string("<plist><dict><key>a</key></plist>"),
         "Error while decoding SIMachineAttributes: Invalid property list: "},
        {"no UTF-8", std::string("<plist>\xFF</plist>"),
         "Error while converting the SIMachineAttributes.plist to a data struct to retrieve the marketing "
         "model name"},
        {"a folder", std::nullopt,
         "{path} is not a regular file. while retrieving the marketing model: {path} is not "
         "a regular file."},
    };
    for (const auto& testCase : cases) {
        DeviceFixture fixture;
        fixture.reports.hardware = hardwareDocument(intel);
        // Called in every case, because it also tells the fixture which folder to search.
        const auto file = fixture.attributesFile();
        if (testCase.file) {
            fixture.writeAttributes(*testCase.file);
        } else {
            // Creates a folder at the file's own path, so the path exists without being a regular
            // file.
            std::filesystem::create_directories(file);
        }
        fixture.launch();

        const auto variables = fixture.store.variables();
        // The model name is there in every case, so a failed marketing look-up does not hold back
        // the other variables.
        EXPECT_EQ(variables.at("DEVICE_MODEL_NAME"), "ThinkPad X1 Carbon Gen 9") << testCase.label;
        const auto entries = fixture.entries();
        ASSERT_FALSE(entries.empty());
        // The look-up comes after the publication, so the last entry shows its result: the
        // publication message if the name was found, otherwise the warning.
        EXPECT_EQ(entries.back().first, testCase.message.empty() ? LogLevel::info : LogLevel::warning);
        if (testCase.message.empty()) {
            EXPECT_EQ(variables.at("DEVICE_MARKETING_MODEL_NAME"), "ThinkPad X1") << testCase.label;
            continue;
        }
        EXPECT_FALSE(variables.contains("DEVICE_MARKETING_MODEL_NAME")) << testCase.label;
        std::string expected = testCase.message;
        // Replaces the marker of six characters until none is left; the folder case has it twice.
        // The loop ends because the inserted path does not contain the marker itself.
        for (auto at = expected.find("{path}"); at != std::string::npos; at = expected.find("{path}"))
            expected.replace(at, 6, "The file " + file.string());
        // Compares the beginning alone, so the parser's own details after "Invalid property list:
        // " are left open.
        EXPECT_TRUE(entries.back().second.starts_with(expected))
            << testCase.label << ": " << entries.back().second;
    }
}

// Keeps the variable writes with the thread that made them.
class ThreadRecordingObserver : public ContentObserver {
public:
    // Notes the calling thread, which is the one that made the write. The values are ignored, as
    // the test reads them from the store.
    void contentDidChange(const std::string& name, const std::optional<std::string>&,
                          const std::string&) override {
        std::lock_guard lock(m_mutex);
        m_writes.emplace_back(name, std::this_thread::get_id());
    }
    std::vector<std::pair<std::string, std::thread::id>> writes() const {
        // Returns a copy made under the lock, so the caller can go through it while further writes
        // are recorded.
        std::lock_guard lock(m_mutex);
        return m_writes;
    }

private:
    // Mutable because writes() is const and still has to lock it.
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::thread::id>> m_writes;
};

TEST(DevicePlaceholdersTest, ThisMachinesReportsArePublishedOnTheMainQueue) {
    test::guiApplication();
    platform::test::TemporaryFolder folder;
    // Creates the parent folders first and ends each text with a line break, so the provider has
    // to trim what it reads.
    const auto write = [](const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text << "\n";
    };
    // The model name is expected to be "XPS", from the family file and not this one. There are no
    // files for the serial number and UUID; those variables become empty and the report is still
    // accepted.
    write(folder.path() / "dmi/product_name", "XPS 13 9310");
    write(folder.path() / "dmi/product_family", "XPS");
    write(folder.path() / "cpuinfo", "vendor_id\t: AuthenticAMD\nmodel name\t: AMD Ryzen 5 PRO 4650U");
    write(folder.path() / "power_supply/BAT0/type", "Battery");
    write(folder.path() / "power_supply/BAT0/capacity", "64");
    // "Discharging" makes both the charging and the fully charged variable FALSE. Nothing here
    // gives a warning level, so the critical variable stays empty.
    write(folder.path() / "power_supply/BAT0/status", "Discharging");

    ContentManager store;
    auto observer = std::make_shared<ThreadRecordingObserver>();
    Content handle(store);
    handle.setObserver(observer);
    // Has to come before the launch, or early writes could be missed and the count below would not
    // be reached.
    handle.subscribe();
    test::LogRecorder recorder;
    {
        auto environment = std::make_shared<const DevicePlaceholdersAppDelegateService::Environment>(
            DevicePlaceholdersAppDelegateService::Environment{
                store,
                std::make_shared<platform::LinuxSystemReportProvider>(platform::SystemReportSources{
                    folder.path() / "dmi", folder.path() / "cpuinfo", folder.path() / "power_supply"}),
                std::make_shared<FakeComputerName>("xps"), MachineAttributesFiles(),
                platform::GlobalQueue::shared(platform::QualityOfService::userInteractive),
                platform::MainQueue::shared()});
        // The service goes at once, as the delegate's does; its work carries on.
        DevicePlaceholdersAppDelegateService(environment).applicationWillFinishLaunching();
    }
    // Ten writes are four for the device, two for the processor and four for the battery; the
    // marketing name is not found and adds none. They are made on this thread, so the wait has to
    // let the main queue run while it polls.
    ASSERT_TRUE(platform::test::waitUntil([&] { return observer->writes().size() == 10; }))
        << observer->writes().size();

    EXPECT_EQ(store.variables(), (Variables{{"DEVICE_MODEL_NAME", "XPS"},
                                            {"DEVICE_NAME", "xps"},
                                            {"DEVICE_SERIAL_NUMBER", ""},
                                            {"DEVICE_UUID", ""},
                                            {"DEVICE_PROCESSOR", "AMD Ryzen 5 PRO 4650U"},
                                            {"PROCESSOR_TYPE", "AMD"},
                                            {"DEVICE_BATTERY_STATUS", "64"},
                                            {"DEVICE_BATTERY_IS_CHARGING", "FALSE"},
                                            {"DEVICE_BATTERY_IS_FULLY_CHARGED", "FALSE"},
                                            {"DEVICE_BATTERY_IS_CRITICAL", ""}}));
    // Every write has to come from the test's own thread, although the reports are read on another
    // queue.
    for (const auto& [name, thread] : observer->writes())
        EXPECT_EQ(thread, std::this_thread::get_id()) << name;
    // The marketing warning may arrive after the tenth write, so the log needs a wait of its own.
    EXPECT_TRUE(platform::test::waitUntil([&] { return recorder.entries().size() == 2; }));
    // The marketing look-up runs on the work queue, beside the publication on the main queue.
    auto entries = recorder.entries();
    // The two messages can come in either order, so both lists are sorted, by level and then by
    // text, before they are compared.
    std::sort(entries.begin(), entries.end());
    Entries expected{published.front(), noMachineAttributes};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
}

} // namespace
} // namespace vestril::app
