// Items are values: a copy holds copies of the key wrappers, and a const item gives only const
// access to them.

#include "CodingTestPrinters.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Components/ContainerItem.h"
#include "Configuration/Items/BorderItem.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/MarginsItem.h"
#include "Configuration/Items/MonitorAppItem.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vestril::config::test {
namespace {

// Through a const item only const members of a wrapper are reachable.
static_assert(std::is_same_v<decltype(std::declval<const TextComponent&>().text.operator->()),
                             const KeyWrapper<std::string>*>);
// The dereference operator is checked apart from the arrow, since either one returning a mutable
// wrapper would let a const item be changed.
static_assert(
    std::is_same_v<decltype(*std::declval<const TextComponent&>().text), const KeyWrapper<std::string>&>);
static_assert(!std::is_invocable_v<decltype(&KeyWrapper<std::string>::setValue),
                                   const KeyWrapper<std::string>&, std::string>);

// Changes a copy, then the original, each time checking that the other kept its value, by copy
// construction and by assignment.
template <class Item>
void expectIndependentCopies(const char* what, Item original, const std::function<void(Item&, int)>& change,
                             const std::function<std::string(const Item&)>& read) {
    SCOPED_TRACE(what);
    const std::string before = read(original);
    Item copy = original;
    change(copy, 1);
    EXPECT_EQ(read(original), before) << "changing a copy changed the original";
    // Shows that the change took effect and that read can see it; without this, a change that did
    // nothing would pass the check above.
    EXPECT_NE(read(copy), before);

    // Assignment goes onto an item that already has its own default keys, a different path from
    // copy construction, so it is tested apart.
    Item assigned;
    assigned = original;
    // The original gets 2 where the copy got 1, so the last check can tell them apart: for the
    // plain key the copy reads "changed 1", the original "changed 2" and the assigned item still
    // "Hello".
    change(original, 2);
    EXPECT_EQ(read(assigned), before) << "changing the original changed an assigned copy";
    EXPECT_NE(read(copy), read(original));
}

// Each block covers another sort of key, with a change that depends on n and a read that turns the
// value into text for comparison.
TEST(ItemValues, ACopyOfAnItemIsIndependentOfTheOriginal) {
    TextComponent text;
    text.text->setValue("Hello");
    expectIndependentCopies<TextComponent>(
        "a plain key", text,
        [](TextComponent& item, int n) { item.text->setValue("changed " + std::to_string(n)); },
        [](const TextComponent& item) { return item.text->rawValue(); });

    ContainerItem container;
    expectIndependentCopies<ContainerItem>(
        "a nested item", container,
        [](ContainerItem& item, int n) {
            // changeValue edits the nested margins inside the container's key, so a copy sharing
            // that nested item would show the change. Top becomes 10 for n = 1 and 20 for n = 2.
            item.margins->changeValue([&](MarginsItem& margins) { margins.top->setValue(n * 10.0); });
        },
        [](const ContainerItem& item) {
            const auto top = item.margins->rawValue().top->rawValue();
            return top ? std::to_string(*top) : std::string("none");
        });

    ButtonComponent button;
    expectIndependentCopies<ButtonComponent>(
        "an inheritable key", button,
        [](ButtonComponent& item, int n) {
            ColorItem color;
            color.alphaDark->setValue(n / 10.0);
            // A whole new colour replaces the stored one, with a dark alpha of 0.1 for n = 1 and
            // 0.2 for n = 2.
            item.color->setValue(color);
        },
        [](const ButtonComponent& item) {
            const auto& color = item.color->rawValue();
            return color ? std::to_string(color->alphaDark->rawValue()) : std::string("none");
        });

    TextComponent conditioned;
    expectIndependentCopies<TextComponent>(
        "a condition key", conditioned,
        [](TextComponent& item, int n) {
            item.condition->setValue(ConditionExpression::parse("STEP == " + std::to_string(n)));
        },
        [](const TextComponent& item) {
            const auto& condition = item.condition->rawValue();
            return condition ? condition->text() : std::string("none");
        });

    TextInput input;
    expectIndependentCopies<TextInput>(
        "a variable key", input,
        [](TextInput& item, int n) { item.variable->setValue("NAME_" + std::to_string(n)); },
        [](const TextInput& item) { return item.variable->rawValue(); });
}

TEST(ItemValues, ACopyKeepsTheFlagsAndPathsOfItsKeys) {
    // The item is decoded at a path so that its keys have something beyond their values to carry
    // over: the given flag and the path, which prints as Slides[0].
    const TextComponent decoded =
        TextComponent::decode(Decoder(dictionaryOf({{"Text", "Hi"}}), {"Slides", ConfigCodingKey::index(0)}));
    TextComponent copy = decoded;
    EXPECT_TRUE(copy.text->wasGivenValueWhileDecoding());
    EXPECT_EQ(copy.text->decodingPath(), "Slides[0]");
    EXPECT_EQ(copy.itemCodingPath(), decoded.itemCodingPath());
    EXPECT_TRUE(copy == decoded);
    // Equal items must still hold separate wrappers, or the reset below would reach the decoded
    // item too.
    EXPECT_NE(copy.text.wrapper(), decoded.text.wrapper());
    copy.text->resetToDefault();
    EXPECT_TRUE(decoded.text->wasGivenValueWhileDecoding());
    EXPECT_FALSE(copy == decoded);
}

// Items of one type share what their key declarations fix; changing it on one wrapper must leave
// every other item of the type, and items made later, as declared.
TEST(ItemValues, ChangingAKeysDeclarationChangesNoOtherItem) {
    // One row changes one part of the top key's declaration and reads that same part back as text,
    // so a single loop can compare every part.
    struct Case {
        const char* what;
        std::function<void(MarginsItem&)> change;
        std::function<std::string(const MarginsItem&)> read;
    };
    const std::vector<Case> cases = {
        {"range",
         [](MarginsItem& item) {
             item.top->setRange(ClosedRange{0, 1});
         },
         [](const MarginsItem& item) { return std::string(item.top->range() ? "range" : "no range"); }},
        {"requirement", [](MarginsItem& item) { item.top->setRequirement(RequirementType::required); },
         [](const MarginsItem& item) {
             return std::string(item.top->requirement().isRequired() ? "required" : "optional");
         }},
        {"key", [](MarginsItem& item) { item.top->setName(ConfigCodingKey("Elsewhere")); },
         [](const MarginsItem& item) { return item.top->keyName(); }},
        {"default", [](MarginsItem& item) { item.top->setInitialDefaultValue(4.0); },
         [](const MarginsItem& item) {
             const auto value = item.top->initialDefaultValue();
             return value ? std::to_string(*value) : std::string("none");
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        MarginsItem first;
        MarginsItem second;
        // The declared state is read from an item that is never changed, so the rows need not
        // repeat what MarginsItem declares.
        const std::string declared = testCase.read(second);
        MarginsItem copy = first;
        testCase.change(first);
        EXPECT_NE(testCase.read(first), declared);
        EXPECT_EQ(testCase.read(second), declared);
        EXPECT_EQ(testCase.read(copy), declared);
        // An item built after the change shows whether the shared declaration itself was edited.
        EXPECT_EQ(testCase.read(MarginsItem()), declared);
        // A changed declaration travels with its wrapper, so a copy made afterwards reads like
        // first and not as declared.
        MarginsItem copyOfChanged = first;
        EXPECT_EQ(testCase.read(copyOfChanged), testCase.read(first));
    }
}

// The condition, variable and inheritable keys share their declaration like plain keys, and keep
// what they add to it (the declared names, the book of models) their own.
TEST(ItemValues, DerivedKeysShareTheirDeclarationAndKeepTheirOwnParts) {
    {
        SCOPED_TRACE("condition");
        TextComponent first;
        TextComponent second;
        first.condition->setRequirement(RequirementType::required);
        EXPECT_TRUE(first.condition->requirement().isRequired());
        EXPECT_FALSE(second.condition->requirement().isRequired());
        EXPECT_FALSE(TextComponent().condition->requirement().isRequired());
    }
    {
        SCOPED_TRACE("variable");
        MonitorAppItem first;
        MonitorAppItem second;
        first.name->setName(ConfigCodingKey("Elsewhere"));
        EXPECT_EQ(second.name->keyName(), "Name");
        EXPECT_EQ(MonitorAppItem().name->keyName(), "Name");
        // The declared name is derived from the value: "Data Backup" is upper-cased, its space
        // becomes an underscore and _INSTALLATION_STATE is added. Renaming the key in first must
        // not disturb this.
        second.name->setValue("Data Backup");
        EXPECT_EQ(second.name->declaredNames(), std::vector<std::string>{"DATA_BACKUP_INSTALLATION_STATE"});
    }
    {
        SCOPED_TRACE("inheritable");
        BorderItem first;
        BorderItem second;
        first.color->setRequirement(RequirementType::required);
        EXPECT_FALSE(second.color->requirement().isRequired());
        // The book of models must still be there in second after the declaration was altered
        // through first.
        EXPECT_NE(second.color->book(), nullptr);
    }
}

} // namespace
} // namespace vestril::config::test
