/*
 * Checks Notification by itself and its translation to and from a D-Bus signal, without sending
 * anything over a bus. A message is encoded into bytes under the "package" key of the user info,
 * and package<Message>() decodes it again. The tests pin down the names, the exact failure texts
 * and the parts of the signal, which posters and observers have to agree on.
 */
#include "Notifier/Notification.h"
#include "Notifier/NotificationName.h"
#include "Notifier/NotificationSignal.h"
#include "Notifier/PropertyListCoder.h"

#include <gtest/gtest.h>

namespace vestril::notifier {
namespace {

using State = AppMonitorUpdate::State;

// Expected wherever the user info holds no byte array under "package", whether it comes from a
// Notification built here or from a signal.
const QString noPackage = QStringLiteral("No package value in the user info");

// Written out as literals because these names travel on the bus as interface and member, so a
// change would separate programs that use the old and the new ones.
TEST(NotificationNameTest, NamesTheTwoNotifications) {
    EXPECT_EQ(NotificationName::monitorUpdate(), QStringLiteral("com.corvane.vestril.monitorUpdate"));
    EXPECT_EQ(NotificationName::customTrigger(), QStringLiteral("com.corvane.vestril.customTrigger"));
    EXPECT_EQ(Notification::packageKey(), QStringLiteral("package"));
}

TEST(NotificationTest, MessageNotificationsCarryOnlyThePackage) {
    const auto update = Notification::monitorUpdate(State::installing, QStringLiteral("Safari"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update.value().name(), NotificationName::monitorUpdate());
    ASSERT_TRUE(update.value().userInfo());
    // Comparing the whole key list also rules out additional entries beside the package.
    EXPECT_EQ(update.value().userInfo()->keys(), QStringList{QStringLiteral("package")});
    EXPECT_EQ(update.value().userInfo()->value(QStringLiteral("package")).toByteArray(),
              (AppMonitorUpdate{State::installing, QStringLiteral("Safari")}.data().value()));
    const auto read = update.value().package<AppMonitorUpdate>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), (AppMonitorUpdate{State::installing, QStringLiteral("Safari")}));

    const auto trigger = Notification::customTrigger(QStringLiteral("welcome"));
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger.value().name(), NotificationName::customTrigger());
    EXPECT_EQ(trigger.value().userInfo()->keys(), QStringList{QStringLiteral("package")});
    EXPECT_EQ(trigger.value().package<CustomTrigger>().value(), CustomTrigger{QStringLiteral("welcome")});
}

TEST(NotificationTest, WithReplacesTheWholeUserInfo) {
    // Starts with a foreign key and with package bytes that are no property list, so the checks
    // below fail if with merges into the old map instead of replacing it.
    const Notification original(
        QStringLiteral("com.corvane.vestril.customTrigger"),
        QVariantMap{{QStringLiteral("other"), 1}, {QStringLiteral("package"), QByteArray("x")}});
    const auto replaced = original.with(CustomTrigger{QStringLiteral("welcome")});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced.value().name(), original.name());
    EXPECT_EQ(replaced.value().userInfo()->keys(), QStringList{QStringLiteral("package")});
    EXPECT_EQ(replaced.value().package<CustomTrigger>().value().name, QStringLiteral("welcome"));
    // The original stays as it was.
    EXPECT_EQ(original.userInfo()->size(), 2);
}

TEST(NotificationTest, UnpackingFailsWithTheExactTexts) {
    // Encoded directly, since no AppMonitorUpdate::State has the text "done".
    const QByteArray badState =
        PropertyListCoder::encode({{QStringLiteral("state"), QStringLiteral("done")},
                                   {QStringLiteral("name"), QStringLiteral("Safari")}})
            .value();
    struct Case {
        const char* label;
        std::optional<QVariantMap> userInfo;
        QString monitorUpdateFailure;
        QString customTriggerFailure;
    };
    // Two failures are kept apart. The text "bplist00" resembles the start of a property list but
    // is a string and not a byte array, so it counts as no package. The bytes "garbage" are a
    // package, yet one that cannot be decoded, so the error names the message type. A null QString
    // in the last column means that reading as CustomTrigger succeeds.
    const std::vector<Case> cases{
        {"no user info", std::nullopt, noPackage, noPackage},
        {"no package entry", QVariantMap{{QStringLiteral("name"), QStringLiteral("Safari")}}, noPackage,
         noPackage},
        {"package that is a text", QVariantMap{{QStringLiteral("package"), QStringLiteral("bplist00")}},
         noPackage, noPackage},
        {"package that is no property list", QVariantMap{{QStringLiteral("package"), QByteArray("garbage")}},
         QStringLiteral("The data in the user info is not convertible to AppMonitorUpdate"),
         QStringLiteral("The data in the user info is not convertible to CustomTrigger")},
        {"state outside the four", QVariantMap{{QStringLiteral("package"), badState}},
         QStringLiteral("The data in the user info is not convertible to AppMonitorUpdate"), QString()},
    };
    for (const auto& testCase : cases) {
        // The name stays monitorUpdate although the package is also read as CustomTrigger below:
        // the type argument decides how it is decoded, not the name.
        const Notification notification(NotificationName::monitorUpdate(), testCase.userInfo);
        const auto update = notification.package<AppMonitorUpdate>();
        ASSERT_FALSE(update) << testCase.label;
        EXPECT_EQ(update.error().message, testCase.monitorUpdateFailure) << testCase.label;
        EXPECT_EQ(update.error().description(), testCase.monitorUpdateFailure) << testCase.label;

        const auto trigger = notification.package<CustomTrigger>();
        // Tests for null and not for empty, so that an expected empty text would still count as a
        // failure to compare.
        if (testCase.customTriggerFailure.isNull()) {
            // The trigger reads its "name" and ignores the rest.
            EXPECT_TRUE(trigger) << testCase.label;
        } else {
            ASSERT_FALSE(trigger) << testCase.label;
            EXPECT_EQ(trigger.error().message, testCase.customTriggerFailure) << testCase.label;
        }
    }
}

TEST(NotificationSignalTest, SplitsTheNameIntoInterfaceAndMember) {
    // "com.corvane.vestril.customTrigger" is split at its last dot: what stands before it becomes
    // the interface, and "customTrigger" the member.
    const auto signal =
        NotificationSignal::signalFor(Notification::customTrigger(QStringLiteral("welcome")).value());
    EXPECT_EQ(signal.type(), QDBusMessage::SignalMessage);
    EXPECT_EQ(signal.path(), QStringLiteral("/com/corvane/vestril"));
    EXPECT_EQ(signal.interface(), QStringLiteral("com.corvane.vestril"));
    EXPECT_EQ(signal.member(), QStringLiteral("customTrigger"));
    // Stops here on any other count, as the way back relies on the user info being the single
    // argument.
    ASSERT_EQ(signal.arguments().size(), 1);

    const auto back = NotificationSignal::notificationFrom(signal);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), NotificationName::customTrigger());
    EXPECT_EQ(back->package<CustomTrigger>().value().name, QStringLiteral("welcome"));
}

TEST(NotificationSignalTest, AnArgumentOfAnotherShapeGivesNoUserInfo) {
    QDBusMessage noArgument =
        QDBusMessage::createSignal(NotificationSignal::objectPath(), QStringLiteral("com.corvane.vestril"),
                                   QStringLiteral("monitorUpdate"));
    QDBusMessage text = noArgument;
    text << QStringLiteral("package");
    QDBusMessage twoMaps = noArgument;
    twoMaps << QVariantMap{} << QVariantMap{};
    for (const auto& message : {noArgument, text, twoMaps}) {
        const auto notification = NotificationSignal::notificationFrom(message);
        ASSERT_TRUE(notification);
        // An argument that does not fit is no error at this level: the notification still comes
        // back, but without user info. Only unpacking then fails, with the same text as for a
        // notification that never had any.
        EXPECT_FALSE(notification->userInfo());
        EXPECT_EQ(notification->package<AppMonitorUpdate>().error().message, noPackage);
    }
}

} // namespace
} // namespace vestril::notifier
