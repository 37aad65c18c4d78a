/*
 * Checks how a key's requirement is judged from which keys of an item were present in the decoded
 * dictionary. The parameterised test builds a map of the keys A, B and C, marks some as given,
 * validates A and compares the resulting text with the row. Presence is a flag on each wrapper,
 * separate from its value, so the helpers set it directly instead of decoding. The tests at the
 * end cover a pair of keys that name each other, values set by code, and the order of the range
 * and requirement checks.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Keys/KeyMap.h"
#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// The key A of an item whose other keys are B and C; "given" lists the keys present in the
// decoded dictionary.
struct RequirementRow {
    KeyRequirement requirementOfA;
    std::string given;
    std::string failure; // empty: passes
};

// B and C are optional, so they matter only through their presence; the requirement under test
// belongs to A alone.
KeyMap itemKeys(const KeyRequirement& requirementOfA, const std::string& given) {
    KeyMap keys;
    for (const char* key : {"A", "B", "C"}) {
        // Comparing with a std::string compares the characters; two const char pointers would
        // compare addresses.
        auto wrapper = std::make_shared<KeyWrapper<std::string>>(
            key, "", key == std::string("A") ? requirementOfA : KeyRequirement(RequirementType::optional));
        // Every key is a single letter, so a substring search is enough: "BC" marks B and C, and
        // an empty text marks none.
        wrapper->setWasGivenValueWhileDecoding(given.find(key) != std::string::npos);
        keys.insert(wrapper);
    }
    return keys;
}

// Validates A and returns an empty text when it passes. The prefix names the exception type, so a
// row also fixes whether a broken requirement or a configuration error was thrown.
std::string validationFailure(const KeyMap& keys) {
    try {
        keys.find("A")->validate(keys);
    } catch (const KeyValidationError& error) {
        return "KeyValidationError: " + error.description();
    } catch (const ConfigurationError& error) {
        return "ConfigurationError: " + error.description();
    }
    return {};
}

class Requirement : public testing::TestWithParam<RequirementRow> {};

TEST_P(Requirement, JudgesPresenceWithTheExactMessage) {
    const auto& row = GetParam();
    EXPECT_EQ(validationFailure(itemKeys(row.requirementOfA, row.given)), row.failure)
        << "given: " << row.given;
}

using R = RequirementType;
// The message lists all keys of the requirement, not just those that decided the case.
const std::string m1AB =
    R"(KeyValidationError: The key 'A' is required when the key(s) '["B", "C"]' is/are specified.)";
const std::string m2 =
    R"(KeyValidationError: The key A is required when one of the following keys is missing: ["B"].)";
const std::string m3 = R"(KeyValidationError: The key A excludes a key specified in ["B"].)";
const std::string m4 =
    R"(KeyValidationError: One of the keys ["A", "B"] has to be specified. But only one can be specified.)";

// A case named by the requirement of A, its keys and the keys given.
std::string requirementCaseName(const testing::TestParamInfo<RequirementRow>& row) {
    // Indexed by the numeric value of RequirementType, so the order here has to follow the enum,
    // and a new type needs an entry.
    static const char* const types[] = {"requiredIfSpecified",
                                        "requiredIfNotSpecified",
                                        "exclude",
                                        "requiredExcluding",
                                        "optional",
                                        "required"};
    std::string description = types[static_cast<std::size_t>(row.param.requirementOfA.type)];
    for (const ConfigCodingKey& key : row.param.requirementOfA.keys)
        description += " " + key.stringValue();
    return testsupport::tableCaseName(description + " given " + row.param.given, row.index);
}

// requiredIfSpecified applies only when all its keys are given: with {"B", "C"}, "BC" fails but
// "B" passes. requiredIfNotSpecified applies as soon as one is missing, and exclude as soon as one
// is present beside A. With an empty key list the first therefore always applies and the second
// never does. The last two rows name D, which the map does not hold; that is a ConfigurationError,
// even when A itself is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, Requirement,
    testing::Values(
        RequirementRow{{R::requiredIfSpecified, {"B", "C"}}, "BC", m1AB},
        RequirementRow{{R::requiredIfSpecified, {"B", "C"}}, "B", ""},
        RequirementRow{{R::requiredIfSpecified, {"B", "C"}}, "", ""},
        RequirementRow{{R::requiredIfSpecified, {"B", "C"}}, "ABC", ""},
        RequirementRow{{R::requiredIfSpecified, {}},
                       "B",
                       "KeyValidationError: The key 'A' is required when the key(s) '[]' is/are specified."},
        RequirementRow{{R::requiredIfSpecified, {}}, "A", ""},
        RequirementRow{{R::requiredIfNotSpecified, {"B"}}, "", m2},
        RequirementRow{{R::requiredIfNotSpecified, {"B"}}, "C", m2},
        RequirementRow{{R::requiredIfNotSpecified, {"B"}}, "B", ""},
        RequirementRow{{R::requiredIfNotSpecified, {"B"}}, "A", ""},
        RequirementRow{
            {R::requiredIfNotSpecified, {"B", "C"}},
            "B",
            R"(KeyValidationError: The key A is required when one of the following keys is missing: ["B", "C"].)"},
        RequirementRow{{R::requiredIfNotSpecified, {}}, "", ""},
        RequirementRow{{R::exclude, {"B"}}, "AB", m3}, RequirementRow{{R::exclude, {"B"}}, "A", ""},
        RequirementRow{{R::exclude, {"B"}}, "B", ""},
        RequirementRow{{R::exclude, {"B", "C"}},
                       "AC",
                       R"(KeyValidationError: The key A excludes a key specified in ["B", "C"].)"},
        RequirementRow{{R::requiredExcluding, {"B"}}, "", m4},
        RequirementRow{{R::requiredExcluding, {"B"}}, "AB", m4},
        RequirementRow{{R::requiredExcluding, {"B"}}, "A", ""},
        RequirementRow{{R::requiredExcluding, {"B"}}, "B", ""},
        RequirementRow{
            {R::requiredExcluding, {}},
            "",
            R"(KeyValidationError: One of the keys ["A"] has to be specified. But only one can be specified.)"},
        RequirementRow{{R::optional}, "", ""},
        RequirementRow{{R::required}, "BC", "KeyValidationError: Missing required key A"},
        RequirementRow{{R::required}, "A", ""},
        RequirementRow{{R::exclude, {"B", "D"}}, "", "ConfigurationError: Missing value for key D."},
        RequirementRow{
            {R::requiredIfSpecified, {"D", "B"}}, "ABC", "ConfigurationError: Missing value for key D."}),
    requirementCaseName);

// Two keys that exclude each other, each naming the other in its requirement, as opposed to the
// one-sided rows above.
TEST(RequirementPair, EachSideOfARequiredExcludingPairNamesItselfFirst) {
    KeyMap keys;
    auto index =
        std::make_shared<KeyWrapper<int>>("Index", 0, KeyRequirement(R::requiredExcluding, {"Offset"}));
    auto offset =
        std::make_shared<KeyWrapper<int>>("Offset", 0, KeyRequirement(R::requiredExcluding, {"Index"}));
    keys.insert(index);
    keys.insert(offset);
    // Neither is given yet, so both sides fail.
    for (const auto& wrapper : {index, offset}) {
        EXPECT_THROW(wrapper->validate(keys), KeyValidationError);
    }
    // The loop above has already shown that this call throws, so the try block needs no failure of
    // its own.
    try {
        offset->validate(keys);
    } catch (const KeyValidationError& error) {
        EXPECT_EQ(
            error.description(),
            R"(One of the keys ["Offset", "Index"] has to be specified. But only one can be specified.)");
    }
    // One given key settles both sides: Index stands alone, and Offset finds its partner present.
    index->setWasGivenValueWhileDecoding(true);
    EXPECT_NO_THROW(index->validate(keys));
    EXPECT_NO_THROW(offset->validate(keys));
}

TEST(RequirementPresence, AValueSetByCodeDoesNotCountAsSpecified) {
    KeyMap keys = itemKeys({R::required}, "");
    // The map gives const access; the wrappers are this test's own.
    const_cast<KeyWrapper<std::string>&>(dynamic_cast<const KeyWrapper<std::string>&>(*keys.find("A")))
        .setValue("set by code");
    // The wrapper now holds a value, but its flag still says it was not given while decoding, and
    // the requirement looks at the flag.
    EXPECT_EQ(validationFailure(keys), "KeyValidationError: Missing required key A");
}

TEST(RequirementPresence, TheRangeIsCheckedBeforeTheRequirement) {
    KeyMap keys;
    // Breaks both rules at once: 2.0 lies outside 0 to 1, and the required key is not given. Only
    // the range error is reported. The key must be named A because validationFailure looks that
    // name up.
    auto width =
        std::make_shared<KeyWrapper<double>>("A", 2.0, KeyRequirement(R::required), ClosedRange{0, 1});
    keys.insert(width);
    EXPECT_EQ(validationFailure(keys),
              "ConfigurationError: Wrong value 2.0 in allowed range 0.0...1.0 at A.");
}

} // namespace
} // namespace vestril::config::test
