/*
 * Checks how AppMonitorUpdate and CustomTrigger turn into property-list bytes and back, and which
 * bytes they refuse. Some cases read back what the messages wrote themselves; others build their
 * input directly with libplist or as literal XML, so that a mistake shared by writer and reader
 * would still show. The two helpers at the top work as a pair: dictionary builds a node tree, and
 * binaryPropertyList turns it into bytes and frees it.
 */
#include "Notifier/AppMonitorUpdate.h"
#include "Notifier/CustomTrigger.h"
#include "Notifier/PropertyListCoder.h"
#include "Notifier/VeskNotifierVersion.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <string>

namespace vestril::notifier {
namespace {

using State = AppMonitorUpdate::State;

// Writes a binary property list by hand, so the decoder is checked against bytes it did not write.
QByteArray binaryPropertyList(plist_t root) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the bytes, so the buffer that libplist allocated can be released before returning.
    QByteArray data(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    // Takes over the caller's node: a tree passed in must not be used or freed afterwards.
    plist_free(root);
    return data;
}

plist_t dictionary(std::initializer_list<std::pair<const char*, plist_t>> entries) {
    plist_t root = plist_new_dict();
    for (const auto& [key, value] : entries) {
        // The dictionary owns each value once it is set, so freeing the root later frees the
        // values with it.
        plist_dict_set_item(root, key, value);
    }
    return root;
}

QString text(const char* value) {
    return QString::fromUtf8(value);
}

TEST(VeskNotifierVersionTest, IsOnePointZero) {
    EXPECT_STREQ(VeskNotifierVersion::current, "1.0.0");
}

TEST(AppMonitorUpdateStateTest, ListsTheFourStatesInOrderWithTheirTexts) {
    const std::vector<std::pair<State, const char*>> expected{
        {State::notInstalled, "notInstalled"},
        {State::installing, "installing"},
        {State::installed, "installed"},
        {State::failed, "failed"},
    };
    // Has to stop the test on a mismatch, since the loop indexes allStates by the length of the
    // expected list.
    ASSERT_EQ(AppMonitorUpdate::allStates.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(AppMonitorUpdate::allStates[index], expected[index].first);
        EXPECT_EQ(AppMonitorUpdate::text(expected[index].first), text(expected[index].second));
        EXPECT_EQ(AppMonitorUpdate::stateFromText(text(expected[index].second)), expected[index].first);
    }
}

// The match is exact: another case, a space on either side and the empty text all give no state.
TEST(AppMonitorUpdateStateTest, MakesNoStateFromAnyOtherText) {
    for (const char* other :
         {"Installed", "INSTALLING", "notinstalled", "done", "", " installed", "installed "}) {
        EXPECT_EQ(AppMonitorUpdate::stateFromText(text(other)), std::nullopt) << other;
    }
}

TEST(MessageCodingTest, MessagesAreBinaryPropertyListsThatReadBack) {
    for (const State state : AppMonitorUpdate::allStates) {
        // The dash and the accented letters show that text outside ASCII survives both
        // conversions.
        const AppMonitorUpdate update{state, QStringLiteral("Google Chrome – Ünïcode")};
        const auto bytes = update.data();
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(bytes.value().startsWith("bplist00"));
        const auto decoded = AppMonitorUpdate::from(bytes.value());
        ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
        EXPECT_EQ(decoded.value(), update);
    }

    const CustomTrigger trigger{QStringLiteral("welcome done")};
    const auto bytes = trigger.data();
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes.value().startsWith("bplist00"));
    const auto decoded = CustomTrigger::from(bytes.value());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), trigger);
}

TEST(MessageCodingTest, WritesExactlyTheEntriesOfEachMessage) {
    // Read with PropertyListCoder instead of AppMonitorUpdate::from, because from ignores keys it
    // does not know and would hide a surplus entry.
    const auto update =
        PropertyListCoder::decode(AppMonitorUpdate{State::failed, QStringLiteral("Safari")}.data().value());
    ASSERT_TRUE(update);
    EXPECT_EQ(update.value(),
              (PropertyListCoder::Dictionary{{QStringLiteral("state"), QStringLiteral("failed")},
                                             {QStringLiteral("name"), QStringLiteral("Safari")}}));

    const auto trigger = PropertyListCoder::decode(CustomTrigger{QStringLiteral("welcome")}.data().value());
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger.value(),
              (PropertyListCoder::Dictionary{{QStringLiteral("name"), QStringLiteral("welcome")}}));
}

TEST(MessageCodingTest, ReadsEntriesInAnyOrderAndIgnoresOtherKeys) {
    // "name" comes before "state" to show that order does not matter. "extra" holds a number,
    // which the decoder drops because it keeps only texts.
    const auto update = AppMonitorUpdate::from(binaryPropertyList(dictionary({
        {"name", plist_new_string("Safari")},
        {"extra", plist_new_uint(7)},
        {"state", plist_new_string("installing")},
    })));
    ASSERT_TRUE(update);
    EXPECT_EQ(update.value(), (AppMonitorUpdate{State::installing, QStringLiteral("Safari")}));

    // Here the surplus entry is a text, so it passes the decoder and CustomTrigger itself has to
    // ignore it.
    const auto trigger = CustomTrigger::from(binaryPropertyList(dictionary({
        {"name", plist_new_string("welcome")},
        {"other", plist_new_string("ignored")},
    })));
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger.value(), CustomTrigger{QStringLiteral("welcome")});
}

TEST(MessageCodingTest, ReadsAnXmlPropertyListAsWell) {
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><dict><key>name</key><string>welcome</string></dict></plist>\n";
    const auto trigger = CustomTrigger::from(xml);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger.value().name, QStringLiteral("welcome"));
}

TEST(MessageCodingTest, RefusesBytesThatDoNotHoldTheMessage) {
    // Each row is read as both messages, with one expected outcome for each. CustomTrigger needs
    // only a text "name", so {"state": "done", "name": "Safari"} fails as an update but reads as a
    // trigger.
    struct Case {
        const char* label;
        QByteArray bytes;
        bool monitorUpdateReads;
        bool customTriggerReads;
    };
    // A numeric "name" is dropped while decoding, so both messages fail as if it were absent. The
    // truncated row keeps 20 bytes: the 8 of "bplist00" and 12 more, so the start looks right
    // while the trailer at the end of the format is gone.
    const std::vector<Case> cases{
        {"state outside the four",
         binaryPropertyList(
             dictionary({{"state", plist_new_string("done")}, {"name", plist_new_string("Safari")}})),
         false, true},
        {"state in another case",
         binaryPropertyList(
             dictionary({{"state", plist_new_string("Installed")}, {"name", plist_new_string("Safari")}})),
         false, true},
        {"no name", binaryPropertyList(dictionary({{"state", plist_new_string("installed")}})), false, false},
        {"no state", binaryPropertyList(dictionary({{"name", plist_new_string("Safari")}})), false, true},
        {"name that is a number",
         binaryPropertyList(
             dictionary({{"state", plist_new_string("installed")}, {"name", plist_new_uint(3)}})),
         false, false},
        {"root that is an array", binaryPropertyList(plist_new_array()), false, false},
        {"root that is a text", binaryPropertyList(plist_new_string("name")), false, false},
        {"no property list", QByteArray("not a property list"), false, false},
        {"truncated binary list",
         AppMonitorUpdate{State::installed, QStringLiteral("Safari")}.data().value().left(20), false, false},
        {"no bytes", QByteArray(), false, false},
    };
    for (const auto& testCase : cases) {
        // The cast is needed because the conversion of a result to bool is explicit. EXPECT lets
        // the remaining rows run, and the label tells which one failed.
        EXPECT_EQ(static_cast<bool>(AppMonitorUpdate::from(testCase.bytes)), testCase.monitorUpdateReads)
            << testCase.label;
        EXPECT_EQ(static_cast<bool>(CustomTrigger::from(testCase.bytes)), testCase.customTriggerReads)
            << testCase.label;
    }
}

TEST(MessageCodingTest, RefusesToWriteATextWithANullCharacterRatherThanCutIt) {
    // The text has eight characters with the null in fourth place. Handled as a C string it would
    // end after "wel", so writing must fail and name the key at fault.
    const auto bytes = CustomTrigger{QStringLiteral("wel") + QChar(u'\0') + QStringLiteral("come")}.data();
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().message, QStringLiteral("The value of \"name\" contains a null character"));
}

} // namespace
} // namespace vestril::notifier
