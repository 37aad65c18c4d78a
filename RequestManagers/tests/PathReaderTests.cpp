/*
 * Reads path strings from parsed JSON and XML answers and compares the value found, or the exact
 * text of the failure, with tables of expected strings. One helper folds both outcomes into a
 * single string, so a table can mix successes and failures. Each large table parses its document
 * once and reads every row from that same answer, so no row may depend on what an earlier one did.
 * Further cases cover which data parses at all and the string similarity behind the "Best match
 * found" hints, which are part of the failure texts.
 */
#include "RequestManagers/JaroWinkler.h"
#include "RequestManagers/PathReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::api::test {
namespace {

// Stands between the path walked so far and the message of a failure. It begins with the closing
// quote of that path, so a row writes only the opening quote: "'items" + arrow + "Index 5 ..."
// yields the quoted path, the triangle and the message. U+FE0E asks for the text form of the
// triangle; it is invisible in most editors but takes part in the comparison.
const std::string arrow = "' \u25B6\uFE0E ";

struct PathRow {
    std::string path;
    std::string expected; // the value, or the failure's text
};

// The error's description stands in for a missing value, so a change in the wording of a failure
// breaks a row just as a wrong value does.
std::string readOrFailure(const std::string& path, const AnswerDocument& answer) {
    const auto value = readValue(path, answer);
    return value ? *value : value.error().description();
}

// "a->b" as one key and "a" holding "b" stand side by side: the parentheses in (a->b) select the
// first, the bare a->b walks the second. "#abc" starts like a pattern but has no closing #, so it
// stays a plain key. 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer and
// not exact as a double, yet every digit must come back.
const char* const jsonAnswer = R"({
    "items": [{"id": "a1", "name": "first"}, {"id": "b2", "name": "second"}, {"id": "c3", "name": "third"}],
    "a->b": "arrow",
    "a": {"b": "nested"},
    "#abc": "hash key",
    "key with blank": "blank",
    "general": {"name": "Mac", "serial": "C02"},
    "flag": true, "none": null, "count": 42, "negative": -7, "ratio": 1.5, "whole": 3.0,
    "big": 1e300, "tiny": 0.00001, "largest": 18446744073709551615
})";

// Negative indexes count from the end: with 3 elements -1 is the third and -4 is out of bounds.
// The end of a slice is included, so [:1] has 2 elements and [1:-1] still ends with "third"; an
// end past the last element fails instead of being cut to fit. When a step fails, the text names
// the path before that step; when the walk succeeds but ends on something that is no single value,
// it names the whole path.
TEST(PathReader, ReadsJsonAnswers) {
    const std::vector<PathRow> rows{
        // Brackets after a key or after the separator, and a separator at the end, read the same.
        {"items[0]->id", "a1"},
        {"items->[0]->id", "a1"},
        {"items->[0]->id->", "a1"},
        {"items[-1]->id", "c3"},
        {"items[+1]->id", "b2"},
        {"items[5]", "'items" + arrow + "Index 5 out of bounds to subscript the array with 3 elements"},
        {"items[-4]", "'items" + arrow + "Index -4 out of bounds to subscript the array with 3 elements"},
        {"items[99999999999999999999]",
         "'items" + arrow +
             "Index 99999999999999999999 out of bounds to subscript the array with 3 elements"},
        {"items[#]", "3"},
        {"general[#]", "2"},
        {"items[#]->id", "'items" + arrow + "The count [#] can only be the last element of the path"},
        {"count[#]", "'count" + arrow + "The value cannot be counted as it is not an array or a dictionary"},
        {"(a->b)", "arrow"},
        {"a->b", "nested"},
        {"key with blank", "blank"},
        {"#abc", "hash key"},
        {"#a.*#", "'#a.*#" + arrow + "The value is not a single value but a dictionary"},
        {"#gen.*#->general->name", "Mac"},
        {"#(#", "'" + arrow + "The string '(' is not a valid regular expression pattern"},
        {"items->#a#",
         "'items" + arrow +
             "The value cannot be filtered with a regular expression as it is not a dictionary"},
        {"a->->b", "The part '->b' of the path is invalid"},
        {"flag", "'flag" + arrow + "The value is not a single value but a Boolean"},
        {"none", "null"},
        {"count", "42"},
        {"negative", "-7"},
        {"ratio", "1.5"},
        {"whole", "3"},
        {"big", "1e+300"},
        {"tiny", "1e-05"},
        {"largest", "18446744073709551615"},
        {"genral", "'" + arrow + "Missing key 'genral' in dictionary. Best match found: 'general'"},
        {"general->nmae", "'general" + arrow + "Missing key 'nmae' in dictionary. Best match found: 'name'"},
        {"qqqq", "'" + arrow + "Missing key 'qqqq' in dictionary. Best match found: 'none'"},
        // A key never reaches into the elements of a list.
        {"items->id",
         "'items" + arrow + "The value cannot be subscripted with a string as it is not a dictionary"},
        {"general->name->x", "'general->name" + arrow +
                                 "The value cannot be subscripted with a string as it is not a dictionary"},
        {"general[0]",
         "'general" + arrow + "The value cannot be subscripted with an index as it is not an array"},
        {"items[1:]->[0]->id", "b2"},
        {"items[:1][#]", "2"},
        {"items[-2:][#]", "2"},
        {"items[1:-1]->[-1]->name", "third"},
        {"items[1:5]", "'items" + arrow + "Slice [1:5] out of bounds to slice the array with 3 elements"},
        {"items[0:1]", "'items->[0:1]" + arrow + "The value is not a single value but an array"},
        {"general[0:1]", "'general" + arrow + "The value cannot be sliced as it is not an array"},
        {"general{#}[0]", "name"},
        {"general{#}[#]", "2"},
        {"items{#}", "'items" + arrow + "The keys cannot be listed as the value is not a dictionary"},
        {"", "'" + arrow + "The value is not a single value but a dictionary"},
    };
    const auto answer = AnswerDocument::json(jsonAnswer);
    // The loop dereferences the answer for each row, so a failed parse has to end the test here.
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isJSON());
    // Null reads as the text "null" while a Boolean is refused. Reals lose a needless fraction,
    // 3.0 giving "3", and very large or small ones use an exponent, 0.00001 giving "1e-05".
    for (const auto& row : rows) {
        EXPECT_EQ(readOrFailure(row.path, *answer), row.expected) << row.path;
    }
}

// An empty path takes the root itself, so a string comes back without its quotes. The key "a"
// fails on the root list, before any step has succeeded, which leaves nothing between the quotes
// of the path in the failure.
TEST(PathReader, ReadsAJsonAnswerThatIsOneValue) {
    EXPECT_EQ(readOrFailure("", *AnswerDocument::json("\"text\"")), "text");
    EXPECT_EQ(readOrFailure("", *AnswerDocument::json("-0.25")), "-0.25");
    EXPECT_EQ(readOrFailure("a", *AnswerDocument::json("[1]")),
              "'" + arrow + "The value cannot be subscripted with a string as it is not a dictionary");
}

// The root has both an attribute and a child called general, and a child with the root's own name.
// The blank element holds only white space and counts as having no text, whereas serial keeps the
// spaces around its digits. The text of mixed lies in two pieces and a CDATA section, which are
// joined in document order.
const char* const xmlAnswer = R"(<?xml version="1.0" encoding="UTF-8"?>
<computer id="7" name="attribute" general="attribute">
  <general><name>Mac</name><serial> 42 </serial><blank>
     </blank><empty/></general>
  <computer>inner</computer>
  <groups><group>a</group><group>b</group><group>c</group></groups>
  <mixed>hi<b/>there<![CDATA[ & more]]></mixed>
</computer>)";

// An element serves as a list and as a dictionary at once: groups[1] is its second child, while
// groups{#}[0] is the key "group". Attributes are leaves and take neither a key nor an index. The
// result of a pattern can be counted here but takes no further key, unlike in the JSON answer,
// where #gen.*#->general->name goes on.
TEST(PathReader, ReadsXmlAnswersFromBelowTheRootElement) {
    const std::vector<PathRow> rows{
        {"general->name", "Mac"},
        {"general->serial", " 42 "},
        {"general->blank",
         "'general->blank" + arrow + "The value is not a single value but an element without text"},
        {"general->empty",
         "'general->empty" + arrow + "The value is not a single value but an element without text"},
        // A child comes before an attribute of the same name.
        {"general", "'general" + arrow + "The value is not a single value but an element without text"},
        // A child of the root's own name is found like any other.
        {"computer", "inner"},
        {"id", "7"},
        {"name", "attribute"},
        {"mixed", "hithere & more"},
        {"generl", "'" + arrow + "Missing key 'generl' in dictionary. Best match found: 'general'"},
        {"id->x", "'id" + arrow + "The value cannot be subscripted with a string as it is not a dictionary"},
        {"groups[1]", "b"},
        {"groups[-1]", "c"},
        {"groups[#]", "3"},
        {"groups[5]", "'groups" + arrow + "Index 5 out of bounds to subscript the array with 3 elements"},
        {"groups[1:][0]", "b"},
        {"groups[0:1]", "'groups->[0:1]" + arrow + "The value is not a single value but a list of elements"},
        {"groups{#}[0]", "group"},
        {"#gr.*#[#]", "1"},
        {"#gr.*#->group",
         "'#gr.*#" + arrow + "The value cannot be subscripted with a string as it is not a dictionary"},
        {"id[0]", "'id" + arrow + "The value cannot be subscripted with an index as it is not an array"},
    };
    const auto answer = AnswerDocument::xml(xmlAnswer);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->isJSON());
    for (const auto& row : rows) {
        EXPECT_EQ(readOrFailure(row.path, *answer), row.expected) << row.path;
    }
}

// Lookup starts at the root's children, so the root's own name is a missing key and the hint is
// chosen among those children.
TEST(PathReader, APathNamingTheRootElementMissesItsKey) {
    const auto answer = AnswerDocument::xml("<response><general><name>Mac</name></general></response>");
    EXPECT_EQ(readOrFailure("general->name", *answer), "Mac");
    EXPECT_EQ(readOrFailure("response->general->name", *answer),
              "'" + arrow + "Missing key 'response' in dictionary. Best match found: 'general'");
    // The only candidate is "id", which shares no letter with "responses". The similarity is then
    // 0 and the text says 'none', a fixed word here and not a key of the answer.
    EXPECT_EQ(readOrFailure("responses", *AnswerDocument::xml("<response><id>1</id></response>")),
              "'" + arrow + "Missing key 'responses' in dictionary. Best match found: 'none'");
}

// Each parser is also given the other's format and must refuse it. A lone comment fails as XML
// because a document needs a root element.
TEST(AnswerDocument, ParsesOnlyWhatIsJsonOrXml) {
    for (const char* data : {"", "not json", "{\"a\":", "<a></a>"}) {
        EXPECT_FALSE(AnswerDocument::json(data)) << data;
    }
    for (const char* data : {"", "plain text", "{\"a\":1}", "<a><b></a>", "<!-- only a comment -->"}) {
        EXPECT_FALSE(AnswerDocument::xml(data)) << data;
    }
}

TEST(JaroWinkler, WeighsMatchesTranspositionsAndACommonPrefix) {
    struct Row {
        std::string lhs;
        std::string rhs;
        double similarity;
    };
    // MARTHA and MARHTA share 6 letters with one transposed pair: (6/6 + 6/6 + 5/6) / 3 = 0.9444,
    // and a common prefix of 3 adds 3 * 0.1 * (1 - 0.9444), giving 0.9611. The accented row gives
    // 0.88 only if letters are compared as code points; counted in UTF-8 bytes, the longer first
    // string would bring it down to 0.84.
    const std::vector<Row> rows{
        {"MARTHA", "MARHTA", 0.9611},
        {"DIXON", "DICKSONX", 0.8133},
        {"DWAYNE", "DUANE", 0.84},
        {"abc", "abc", 1.0},
        {"abc", "xyz", 0.0},
        {"", "", 1.0},
        {"", "a", 0.0},
        {"h\u00e9llo", "hello", 0.88},
    };
    for (const auto& row : rows) {
        // The table holds rounded values, so the tolerance has to cover that rounding.
        EXPECT_NEAR(jaroWinklerSimilarity(row.lhs, row.rhs), row.similarity, 0.0005)
            << row.lhs << " " << row.rhs;
    }
    // "name" scores 0.925 and "names" 0.865, since the extra letter lowers the share of matched
    // letters.
    EXPECT_EQ(bestMatch("nmae", {"serial", "name", "names"}), "name");
    // A candidate with similarity 0 is no match at all, so the result is empty rather than the
    // first key.
    EXPECT_EQ(bestMatch("zz", {"serial", "name"}), std::nullopt);
    EXPECT_EQ(bestMatch("a", {}), std::nullopt);
}

} // namespace
} // namespace vestril::api::test
