/*
 * Builds input components from property-list snippets, turns them into loaded views and drives
 * these as a user would. What a view accepts is then looked for in the content store, which holds
 * variables as text, and in the input manager, which keeps typed values and writes the inputs
 * file. A supervisor attached after loading records the reports on validity, so the tests can tell
 * an input that blocks from one that does not. The store and the manager belong to the fixture and
 * are shared by the views a test makes with its helper, so a value written by one view is there
 * when the next one loads.
 */
#include "Application/Components/ComponentViewFactory.h"
#include "Application/Components/Inputs/CheckboxesInputComponentView.h"
#include "Application/Components/Inputs/ListInputComponentView.h"
#include "Application/Components/Inputs/SecureTextInputComponentView.h"
#include "Application/Components/Inputs/TextInputComponentView.h"
#include "Application/Components/MandatorySupervision.h"
#include "Application/Inputs/InputVariableManager.h"
#include "Application/UI/StyleConfigurableTextField.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/ComponentTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vestril::app {
namespace {

using Variables = config::VariableTable;
using namespace ComponentViews::Input;

// Stores the validity as it stands at the moment of each report, so the list gives both the number
// of reports and their order.
class CountingSupervisor : public MandatorySupervisor {
public:
    void mandatoryElementDidChange(MandatorySupervised& element) override {
        mandatoryElements().insert(element);
        reports.push_back(element.isValid());
    }
    std::vector<bool> reports;
};

// The keys are pasted in as finished XML and nothing is escaped, so a value holding & or < has to
// arrive as an entity.
std::string input(const std::string& kind, const std::string& keys) {
    return "<dict><key>Type</key><string>Input</string><key>InputType</key><string>" + kind + "</string>" +
           keys + "</dict>";
}

std::string key(const std::string& name, const std::string& value) {
    return "<key>" + name + "</key><string>" + value + "</string>";
}

std::string items(const std::vector<std::string>& texts) {
    std::string xml = "<key>Items</key><array>";
    for (const auto& text : texts) {
        xml += "<string>" + text + "</string>";
    }
    return xml + "</array>";
}

class InputViewsTest : public testing::Test {
protected:
    // Qt needs its application object before the first widget, and the views are made later, in
    // the test bodies.
    void SetUp() override { test::widgetApplication(); }

    template <class View>
    std::unique_ptr<View> made(const test::ScopedComponents& components, std::size_t index) {
        // The component is narrowed twice, to an input and then to the item type the view names.
        // Neither result is checked before it is dereferenced, so the entry at index must be of
        // the kind View expects. The item refers into components, which the tests declare before
        // the view and so destroy after it.
        const auto& item = *components.at(index).as<config::InputComponent>()->as<typename View::ItemType>();
        auto view = std::make_unique<View>(item, store, components.configuration(), inputs);
        view->load();
        return view;
    }
    // As the user's typing does: the text changes and the field says so.
    static void typed(QLineEdit* field, const QString& text) {
        // QLineEdit emits textEdited for typing but not for setText, so the signal is raised by
        // hand; otherwise code listening for edits would hear nothing.
        field->setText(text);
        field->textEdited(text);
    }

    ContentManager store;
    testsupport::TemporaryFolder home;
    // Takes its folder from home, which must therefore stay declared above it.
    InputVariableManager inputs{InputVariableManager::Settings{[] { return std::optional<std::string>(); },
                                                               [] { return config::InputFileFormat::JSON; },
                                                               home.path()}};
    test::LogRecorder recorder;
};

TEST_F(InputViewsTest, ATextInputWritesOnlyTextsItsPatternCoversWhole) {
    const test::ScopedComponents components(
        input("Text", key("Variable", "CODE") + key("Label", "Code") +
                          "<key>Validation</key><dict><key>Regex</key><string>[0-9]+</string></dict>"));
    ASSERT_TRUE(components.loaded());
    auto view = made<Text>(components, 0);
    CountingSupervisor supervisor;
    view->setMandatorySupervisor(&supervisor);
    // Attaching the supervisor is enough for a first report, because the empty field does not
    // match the pattern.
    EXPECT_EQ(supervisor.reports, std::vector<bool>{false});

    typed(view->textField(), QStringLiteral("12"));
    EXPECT_EQ(store.variables().at("CODE"), "12");
    // The pattern finds 12 inside this text but does not cover all of it, so the text is refused
    // and the store keeps the last accepted value.
    typed(view->textField(), QStringLiteral("12ab"));
    EXPECT_EQ(store.variables().at("CODE"), "12");
    EXPECT_FALSE(view->isValid());
    view->showInvalidState();
    // The view is never shown, so isVisible would be false whatever the label's state; isHidden
    // tells whether the label itself is hidden.
    EXPECT_FALSE(view->labelWarningTextField()->isHidden());
    EXPECT_EQ(view->labelWarningTextField()->text(), QStringLiteral("Incorrect or empty value"));
    // In order: the empty field on attaching, then 12, then 12ab.
    EXPECT_EQ(supervisor.reports, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(std::get<std::string>(inputs.variables().at("CODE")), "12");
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("field")), view->textField());
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("label")), nullptr);
}

TEST_F(InputViewsTest, ATextInputWithoutValidationWritesEveryTextAndNeverReports) {
    store.setVariable("NAME", "Ada");
    const test::ScopedComponents components(input("Text", key("Variable", "NAME")));
    auto view = made<Text>(components, 0);
    EXPECT_EQ(view->textField()->text(), QStringLiteral("Ada"));
    CountingSupervisor supervisor;
    view->setMandatorySupervisor(&supervisor);
    // An empty text counts as a value here: it replaces Ada in the store instead of being refused.
    typed(view->textField(), QString());
    EXPECT_EQ(store.variables().at("NAME"), "");
    EXPECT_TRUE(supervisor.reports.empty());
}

TEST_F(InputViewsTest, ASecureInputIsConfirmedLoggedMaskedAndKeptOutOfTheFile) {
    const test::ScopedComponents components(
        input("SecureText", key("Variable", "PASS") +
                                "<key>Validation</key><dict><key>Regex</key><string>.{4,}</string>"
                                "<key>IsConfirmEnabled</key><true/></dict>"));
    auto view = made<SecureText>(components, 0);
    ASSERT_NE(view->confirmTextField(), nullptr);
    EXPECT_EQ(view->textField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(view->firstLine()->height(), 75);

    typed(view->textField(), QStringLiteral("s3cret"));
    // Six characters satisfy the pattern, but the confirmation is still empty, so nothing may be
    // written yet.
    EXPECT_EQ(store.variables().count("PASS"), 0U);
    typed(view->confirmTextField(), QStringLiteral("s3cret"));
    EXPECT_EQ(store.variables().at("PASS"), "s3cret");
    // The two fields now differ by one letter, which makes the view invalid and leaves the
    // confirmed value in the store.
    typed(view->textField(), QStringLiteral("s3cretx"));
    EXPECT_EQ(store.variables().at("PASS"), "s3cret");
    EXPECT_FALSE(view->isValid());

    // Gives save an ordinary value to write next to the password that must stay out.
    inputs.setValue("OTHER", "1");
    inputs.save();
    std::ifstream file(home.path() / "Vestril" / "Vestril_inputs.json");
    std::ostringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str().find("s3cret"), std::string::npos);
    // Both texts typed above contain s3cret, so this one search covers the accepted password and
    // the refused one.
    for (const auto& entry : recorder.entries()) {
        EXPECT_EQ(entry.second.find("s3cret"), std::string::npos) << entry.second;
    }
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("confirmation")), view->confirmTextField());
}

// Shares are of the whole first line, whatever stands beside the control: a label as wide as its
// text, a column of checkboxes.
TEST_F(InputViewsTest, SharesAreOfTheWholeFirstLine) {
    const test::ScopedComponents components(
        input("Text", key("Variable", "A") + key("Label", "Name") + key("Distribution", "Fit")) +
        input("Text", key("Variable", "B") + key("Label", "Name") + key("Distribution", "Fit") +
                          "<key>PercentWidth</key><real>0.6</real>") +
        input("Checkboxes", key("Variable", "C") + key("Label", "Choose") + key("Distribution", "Center") +
                                items({"one", "two"})));
    auto fit = made<Text>(components, 0);
    auto wider = made<Text>(components, 1);
    auto center = made<Checkboxes>(components, 2);
    for (QWidget* view : std::initializer_list<QWidget*>{fit.get(), wider.get(), center.get()}) {
        // If the first line fills the 800 pixels, the shares come to 200, 480 and 400, and the
        // tolerance of 0.01 leaves 8 pixels for rounding.
        view->resize(800, view->sizeHint().height());
        view->show();
    }
    // Widths are settled while events are handled, so measuring before this could read sizes from
    // before the layout.
    test::processPendingEvents();
    const auto shareOf = [](const QWidget* control, const QWidget* line) {
        // Without the cast, integer division would turn every share below one into 0.
        return static_cast<double>(control->width()) / line->width();
    };
    EXPECT_NEAR(shareOf(fit->textField(), fit->firstLine()), 0.25, 0.01);
    EXPECT_NEAR(shareOf(wider->textField(), wider->firstLine()), 0.6, 0.01);
    EXPECT_NEAR(shareOf(center->labelInputTextField(), center->firstLine()), 0.5, 0.01);
}

// Entries are preceded by four blanks and centred, except beside a label in "Fit".
TEST_F(InputViewsTest, ListEntriesAreCentredUnlessTheyStandBesideALabelInFit) {
    struct Row {
        std::string keys;
        bool centred;
    };
    const std::vector<Row> rows{
        {key("Distribution", "Center") + key("Label", "Pick"), true},
        {key("Distribution", "Fit"), true},
        {key("Distribution", "Fit") + key("Label", "Pick"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        const test::ScopedComponents components(
            input("List", key("Variable", "L") + row.keys + items({"a", "b"})));
        auto view = made<List>(components, 0);
        QComboBox* popup = view->popupButton();
        ASSERT_EQ(popup->count(), 2);
        for (int index = 0; index < popup->count(); ++index) {
            EXPECT_EQ(popup->itemText(index).startsWith(QStringLiteral("    ")), row.centred);
            // An entry with no alignment set gives an invalid variant, which converts to 0 and so
            // counts as not centred.
            EXPECT_EQ(popup->itemData(index, Qt::TextAlignmentRole).toInt() == Qt::AlignCenter, row.centred);
        }
    }
}

TEST_F(InputViewsTest, AListWithoutValidationStartsOnItsFirstItemAndWritesEachChoice) {
    const test::ScopedComponents components(
        input("List", key("Variable", "COUNTRY") + items({"France", "Spain"})));
    auto view = made<List>(components, 0);
    // Loading alone writes the first item, so the variable has a value before the user touches the
    // list.
    EXPECT_EQ(store.variables().at("COUNTRY"), "France");
    ASSERT_EQ(view->popupButton()->count(), 2);
    EXPECT_EQ(view->popupButton()->itemText(1), QStringLiteral("    Spain"));
    // The entry shown has four leading blanks, but the stored value must be the bare item text.
    view->itemSelected(1);
    EXPECT_EQ(store.variables().at("COUNTRY"), "Spain");
    EXPECT_EQ(std::get<std::string>(inputs.variables().at("COUNTRY")), "Spain");
}

TEST_F(InputViewsTest, AMandatoryListShowsItsInstructionUntilAChoiceAndIsPreselectedFromTheStore) {
    const std::string mandatory =
        input("List", key("Variable", "COUNTRY") + key("Label", "Country") + key("Distribution", "Fit") +
                          items({"France", "Spain", "Italy"}) + "<key>Validation</key><dict>" +
                          key("Instruction", "Pick one") + "</dict>");
    const test::ScopedComponents components(mandatory);
    auto view = made<List>(components, 0);
    CountingSupervisor supervisor;
    view->setMandatorySupervisor(&supervisor);
    EXPECT_EQ(supervisor.reports, std::vector<bool>{false});
    EXPECT_EQ(view->popupButton()->itemText(0), QStringLiteral("Pick one"));
    // Three items plus two entries ahead of them, the instruction being the first. The items thus
    // start at index 2, which is why selecting 3 below gives Spain.
    EXPECT_EQ(view->popupButton()->count(), 5);
    EXPECT_TRUE(store.variables().empty());
    view->itemSelected(3);
    EXPECT_EQ(store.variables().at("COUNTRY"), "Spain");
    // The first choice removes both leading entries, so from here on indexes count the items
    // alone.
    EXPECT_EQ(view->popupButton()->count(), 3);
    EXPECT_EQ(supervisor.reports, (std::vector<bool>{false, true}));

    ContentManager other;
    other.setVariable("COUNTRY", "Italy");
    // Built by hand because the helper always passes the fixture's store, where COUNTRY is already
    // Spain.
    auto preselected =
        std::make_unique<List>(*components.at(0).as<config::InputComponent>()->as<config::ListInput>(), other,
                               components.configuration(), inputs);
    preselected->load();
    CountingSupervisor second;
    preselected->setMandatorySupervisor(&second);
    // A view that is valid when the supervisor is attached has nothing to report.
    EXPECT_TRUE(second.reports.empty());
    EXPECT_EQ(preselected->popupButton()->currentText(), QStringLiteral("Italy"));
    EXPECT_EQ(other.variables().at("COUNTRY"), "Italy");
}

TEST_F(InputViewsTest, AnEmptyMandatoryListWarnsAndDoesNotBlock) {
    const test::ScopedComponents components(input("List", key("Variable", "NONE") + items({}) +
                                                              "<key>Validation</key><dict>" +
                                                              key("Instruction", "Pick") + "</dict>"));
    auto view = made<List>(components, 0);
    CountingSupervisor supervisor;
    view->setMandatorySupervisor(&supervisor);
    // With no item to choose, a mandatory list could never be satisfied, so it counts as valid and
    // logs one warning instead.
    EXPECT_TRUE(view->isValid());
    EXPECT_TRUE(supervisor.reports.empty());
    ASSERT_EQ(recorder.entries().size(), 1U);
    EXPECT_EQ(recorder.entries()[0].first, platform::LogLevel::warning);
}

TEST_F(InputViewsTest, CheckboxesWriteOneVariableEachAndTheListToTheFile) {
    store.setVariable("TERMS-0", "true");
    // Any value but a recognised one leaves the box unchecked: maybe loads as false.
    store.setVariable("TERMS-1", "maybe");
    const test::ScopedComponents components(
        input("Checkboxes", key("Variable", "TERMS") + items({"A", "B"}) + "<key>Validation</key><dict/>"));
    auto view = made<Checkboxes>(components, 0);
    EXPECT_EQ(view->checkboxesStates(), (std::vector<bool>{true, false}));
    CountingSupervisor supervisor;
    view->setMandatorySupervisor(&supervisor);
    // The empty Validation dictionary already makes the input mandatory, and one checked box of
    // two is not enough.
    EXPECT_EQ(supervisor.reports, std::vector<bool>{false});

    auto* second = view->findChild<QCheckBox*>(QStringLiteral("checkbox-1"));
    ASSERT_NE(second, nullptr);
    second->click();
    EXPECT_EQ(store.variables().at("TERMS-1"), "true");
    // The store holds one text per box, under the name plus the box's index, while the manager
    // holds all states as one list under the plain name.
    EXPECT_EQ(std::get<std::vector<bool>>(inputs.variables().at("TERMS")), (std::vector<bool>{true, true}));
    EXPECT_TRUE(view->isValid());
    view->findChild<QCheckBox*>(QStringLiteral("checkbox-0"))->click();
    EXPECT_EQ(store.variables().at("TERMS-0"), "false");
    // Unchecking the first box makes the view invalid again, hence the third report.
    EXPECT_EQ(supervisor.reports, (std::vector<bool>{false, true, false}));
}

TEST_F(InputViewsTest, TheFactoryMakesTheViewOfEachInputKind) {
    const test::ScopedComponents components(input("Text", key("Variable", "A")) +
                                            input("SecureText", key("Variable", "B")) +
                                            input("List", key("Variable", "C") + items({"x"})) +
                                            input("Checkboxes", key("Variable", "D") + items({"y"})));
    // The view made by the factory is a temporary that dies with the full expression, so the cast
    // pointer is compared with null and not kept.
    EXPECT_NE(dynamic_cast<Text*>(makeComponentView(components.at(0), components.configuration(), {}).get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<SecureText*>(makeComponentView(components.at(1), components.configuration(), {}).get()),
        nullptr);
    EXPECT_NE(dynamic_cast<List*>(makeComponentView(components.at(2), components.configuration(), {}).get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<Checkboxes*>(makeComponentView(components.at(3), components.configuration(), {}).get()),
        nullptr);
}

} // namespace
} // namespace vestril::app
