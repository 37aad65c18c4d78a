/*
 * Runs the web component view with a real Qt web engine against loopback servers and reads the
 * result back out of the page with scripts. webItem() builds the configuration, makeWeb() loads
 * and shows the view, and evaluate() asks the page, mostly inside waitFor(), because loading,
 * scripts and painting finish later through the event loop. The engine takes its colour scheme and
 * sandbox settings once, when it starts, and all views of the process share it. The tests of those
 * two therefore depend on what ran before them.
 */
#include "Application/Components/Media/WebComponentView.h"
#include "Application/Components/Media/WebEngineSandbox.h"
#include "Application/UI/Appearance.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Coding/ConfigurationUrl.h"
#include "RequestManagers/tests/LoopbackServer.h"

#include <QEventLoop>
#include <QPalette>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

namespace vestril::app {
namespace {

using ComponentViews::Web;
using test::waitFor;

// An empty optional leaves the field at the component's own default, which is not the same as
// false: with no flags given, the horizontal scroll bar is hidden and the vertical one is not.
config::WebComponent webItem(const std::string& address, std::optional<bool> horizontal = {},
                             std::optional<bool> vertical = {}, std::optional<bool> disabled = {}) {
    config::WebComponent item;
    item.url->setValue(config::urlFromConfigurationText(address));
    if (horizontal) {
        item.isHorizontalScrollBarHidden->setValue(*horizontal);
    }
    if (vertical) {
        item.isVerticalScrollBarHidden->setValue(*vertical);
    }
    if (disabled) {
        item.isScrollDisabled->setValue(*disabled);
    }
    return item;
}

std::unique_ptr<Web> makeWeb(config::WebComponent item,
                             const CurrentConfiguration& configuration = test::unloadedConfiguration()) {
    // Comes first, as Qt allows no widget before the application object exists.
    test::widgetApplication();
    auto view = std::make_unique<Web>(std::move(item), configuration);
    view->load();
    view->resize(300, 200);
    view->show();
    return view;
}

// The value of a script in the page, once it gives one.
std::string evaluate(QWebEngineView& view, const QString& script) {
    // The script's answer arrives later through the event loop, so the local is filled while
    // waitFor() runs. If none comes in time, the expectation fails and the caller gets "no
    // answer". A result that has no text, such as undefined, reads as an empty string.
    std::optional<std::string> result;
    view.page()->runJavaScript(script,
                               [&result](const QVariant& value) { result = value.toString().toStdString(); });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    return result.value_or("no answer");
}

api::test::Reply page(const std::string& body) {
    api::test::Reply reply;
    // Makes the engine render the body as HTML, so that its elements and styles exist for the
    // scripts.
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = "<html><head><title>t</title></head><body>" + body + "</body></html>";
    return reply;
}

TEST(WebComponentView, InjectsTheOverflowItHides) {
    struct Row {
        std::optional<bool> horizontal, vertical, disabled;
        std::optional<std::string> sheet;
    };
    // Disabled scrolling replaces both single rules by one for all directions, whatever the two
    // flags say. With nothing to hide there is no sheet at all, rather than an empty body rule.
    const std::vector<Row> rows{
        {{}, {}, {}, "body {overflow-x: hidden; }"},
        {true, true, {}, "body {overflow-x: hidden; overflow-y: hidden; }"},
        {false, true, {}, "body {overflow-y: hidden; }"},
        {false, false, {}, std::nullopt},
        {false, false, true, "body {overflow: hidden; }"},
        {true, true, true, "body {overflow: hidden; }"},
    };
    for (const auto& row : rows) {
        const Web view(webItem("http://127.0.0.1:9/", row.horizontal, row.vertical, row.disabled),
                       test::unloadedConfiguration());
        EXPECT_EQ(view.overflowStyleSheet(), row.sheet);
    }
    // The sheet sits inside a single-quoted JavaScript string, so the quotes around it are part of
    // the expected source.
    EXPECT_EQ(Web::userScriptSource("body {overflow: hidden; }"),
              "var style = document.createElement('style');\nstyle.innerHTML = 'body {overflow: hidden; }';\n"
              "document.head.appendChild(style);");
}

TEST(WebComponentView, ShowsThePageWithItsStyleAndFollowsLinks) {
    // The two pages differ in the ids of their elements, by which the scripts below tell which one
    // is showing.
    api::test::LoopbackServer server([](const api::test::RecordedRequest& request) {
        if (request.target == "/next") {
            return page("<p id='second'>second</p>");
        }
        return page("<a id='link' href='/next'>next</a>");
    });
    auto view = makeWeb(webItem(server.url("/first"), true, true));
    ASSERT_NE(view->webView(), nullptr);
    EXPECT_EQ(view->webView()->objectName(), QStringLiteral("web"));
    EXPECT_TRUE(view->shouldFillSpace());
    EXPECT_EQ(view->webView()->page()->scripts().toList().size(), 1);
    ASSERT_TRUE(waitFor(
        [&] { return evaluate(*view->webView(), QStringLiteral("document.readyState")) == "complete"; }));
    // Polled rather than read once, because the blank page a view starts with can also report
    // "complete" above. Once the vertical overflow is hidden the sheet is in place, and the
    // horizontal one can be read directly.
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*view->webView(), QStringLiteral("getComputedStyle(document.body).overflowY")) ==
               "hidden";
    }));
    EXPECT_EQ(evaluate(*view->webView(), QStringLiteral("getComputedStyle(document.body).overflowX")),
              "hidden");
    // click() itself returns nothing, so the trailing string gives the script a value to hand
    // back.
    evaluate(*view->webView(), QStringLiteral("document.getElementById('link').click(); 'clicked'"));
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*view->webView(),
                        QStringLiteral("document.getElementById('second') ? 'yes' : 'no'")) == "yes";
    }));
    // The new document starts without the style element of the first, so this shows that the
    // script runs again after a navigation.
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*view->webView(), QStringLiteral("getComputedStyle(document.body).overflowY")) ==
               "hidden";
    }));
}

// In the dark appearance pages see "prefers-color-scheme: dark" and take their dark style. The
// engine takes the scheme when it starts: this holds for a process whose first page is made dark.
TEST(WebComponentView, APageSeesTheDarkAppearanceAsItsPreferredColourScheme) {
    api::test::LoopbackServer server([](const api::test::RecordedRequest&) {
        return page(
            "<style>@media (prefers-color-scheme: dark) { body { background: rgb(1, 2, 3); } }</style>x");
    });
    // Set before the view is made, since that may start the engine. It is released straight
    // afterwards, so the forced appearance does not reach later tests.
    Appearance::desktop().force(true);
    auto view = makeWeb(webItem(server.url("/")));
    Appearance::desktop().force(std::nullopt);
    // These flags show that an earlier view already started the engine with the light scheme. It
    // cannot be changed any more in this process, so the test is skipped instead of failing.
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
            .contains(QStringLiteral("preferredColorScheme=1"))) {
        GTEST_SKIP() << "the engine of this process started in the light appearance";
    }
    // The blank page the view starts with is complete too: the server's page is waited for.
    const QString served =
        QStringLiteral("String(location.href === '%1' && document.readyState === 'complete')")
            .arg(QString::fromStdString(server.url("/")));
    ASSERT_TRUE(waitFor([&] { return evaluate(*view->webView(), served) == "true"; }));
    EXPECT_EQ(evaluate(*view->webView(),
                       QStringLiteral("String(matchMedia('(prefers-color-scheme: dark)').matches)")),
              "true");
    EXPECT_EQ(evaluate(*view->webView(), QStringLiteral("getComputedStyle(document.body).backgroundColor")),
              "rgb(1, 2, 3)");
}

// Both flags are given as false because leaving them out would hide the horizontal scroll bar and
// add a script.
TEST(WebComponentView, WithNothingHiddenInjectsNoScript) {
    const Web view(webItem("http://127.0.0.1:9/", false, false), test::unloadedConfiguration());
    auto made = makeWeb(webItem("http://127.0.0.1:9/", false, false));
    EXPECT_TRUE(made->webView()->page()->scripts().toList().isEmpty());
}

TEST(WebComponentView, APageThatCannotLoadLeavesAnEmptyPageOverTheContainersBackground) {
    // Nothing listens on the loopback's first port: the load fails at once, as offline.
    QWidget container;
    // Makes the container paint its palette colour itself, which the pixel check at the end looks
    // for through the view.
    container.setAutoFillBackground(true);
    QPalette palette = container.palette();
    palette.setColor(QPalette::Window, QColor(10, 120, 30));
    container.setPalette(palette);
    auto view = makeWeb(webItem("http://127.0.0.1:1/"));
    // The container becomes the Qt parent while the unique_ptr still owns the view. This works
    // because the view is declared later and so destroyed first, which takes it off the
    // container's list of children.
    view->setParent(&container);
    // Needed a second time: setParent() hides a widget even if it was visible before.
    view->show();
    container.resize(300, 200);
    container.show();
    std::optional<bool> failed;
    // Once a load has failed the flag stays true: a failure followed by a successful load gives
    // true || false. Loading an empty page afterwards thus cannot wipe out the failure.
    QObject::connect(view->webView()->page(), &QWebEnginePage::loadFinished, view->webView(),
                     [&failed](bool ok) { failed = failed.value_or(false) || !ok; });
    ASSERT_TRUE(waitFor([&] { return failed.has_value() && *failed; }));
    // Not the engine's error page with its text and reload button: nothing at all.
    ASSERT_TRUE(waitFor([&] {
        // Joins the state and the length of the visible text, so "complete:0" means a finished
        // page without a word on it. A document without a body counts as length 0.
        return evaluate(*view->webView(), QStringLiteral("document.readyState + ':' + (document.body ? "
                                                         "document.body.innerText.length : 0)")) ==
               "complete:0";
    }));
    // Alpha 0 makes the page itself transparent; the grab below then checks that the colour really
    // comes through.
    EXPECT_EQ(view->webView()->page()->backgroundColor().alpha(), 0);
    // Probes the middle of the 300 by 200 container, and repeats this because the engine paints in
    // its own time.
    ASSERT_TRUE(waitFor([&] {
        return container.grab().toImage().pixelColor(150, 100) == QColor(10, 120, 30);
    })) << "the container's background shows through";
}

TEST(WebComponentView, LoadsAgainWhenAVariableOfItsAddressChanges) {
    // The store is shared by the whole process, so the variable keeps its last value after this
    // test; its name should stay unique to it.
    ContentManager& store = ContentManager::shared();
    CurrentConfiguration configuration;
    configuration.setFillers({std::make_shared<PlaceholderPlugin>(store)});
    // Set before the view is made, so that the first address already resolves to /one.
    store.setVariable("MEDIA_WEB_PAGE", "one");
    api::test::LoopbackServer server([](const api::test::RecordedRequest&) { return page("x"); });
    auto view = makeWeb(webItem(server.url("/${MEDIA_WEB_PAGE}")), configuration);
    // The first load must have reached the server before the variable changes, or /one might never
    // be requested.
    ASSERT_TRUE(waitFor([&] { return !server.requests().empty(); }));
    EXPECT_EQ(server.requests().front().target, "/one");
    store.setVariable("MEDIA_WEB_PAGE", "two");
    ASSERT_TRUE(waitFor([&] {
        // One copy for both iterators, as the list can grow while the view is loading. The whole
        // list is searched because the engine may ask for more than the page, such as an icon.
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(), [](const api::test::RecordedRequest& request) {
            return request.target == "/two";
        });
    }));
}

// Compared word for word with the log entry in both sandbox tests.
const std::string sandboxWarning = "Running as root: the web engine's sandbox is switched off, as the "
                                   "engine cannot run sandboxed for the superuser.";

// Keeps the process's own setting of the engine's sandbox out of a test's way, and puts it back.
class WithoutSandboxSetting {
public:
    WithoutSandboxSetting() {
        if (const char* value = std::getenv(name)) {
            // Copied into a string, because the pointer from getenv() may no longer hold after the
            // variable is removed.
            m_previous = value;
        }
        ::unsetenv(name);
    }
    ~WithoutSandboxSetting() {
        // Restores both situations: a former value is written back, and a variable that was not
        // set is removed again, together with anything the test put there.
        if (m_previous) {
            ::setenv(name, m_previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, at some other moment.
    WithoutSandboxSetting(const WithoutSandboxSetting&) = delete;
    WithoutSandboxSetting& operator=(const WithoutSandboxSetting&) = delete;

    static constexpr const char* name = "QTWEBENGINE_DISABLE_SANDBOX";

private:
    std::optional<std::string> m_previous;
};

TEST(WebEngineSandbox, IsSwitchedOffOnceWithAWarningForRootOnly) {
    // A real or an effective user id of 0 is enough on its own; only the row with neither keeps
    // the sandbox. The ids are handed in, so the table does not depend on who runs the test.
    const struct {
        uid_t user;
        uid_t effective;
        bool off;
    } rows[] = {{0, 0, true}, {1000, 0, true}, {0, 1000, true}, {1000, 1000, false}};
    for (const auto& row : rows) {
        EXPECT_EQ(webEngineSandboxMustBeOff(row.user, row.effective), row.off)
            << row.user << " " << row.effective;
        // Renewed for each row: otherwise the "1" set for a root row would still be there when the
        // row of an ordinary user expects no value.
        const WithoutSandboxSetting clean;
        test::LogRecorder recorder;
        WebEngineSandboxSwitch sandbox(row.user, row.effective);
        sandbox.beforeEngineStarts();
        // The second call must change nothing; another warning would make the entries below
        // differ.
        sandbox.beforeEngineStarts();
        const char* value = std::getenv(WithoutSandboxSetting::name);
        // Tells an unset variable from an empty one: a null pointer becomes nullopt, while an
        // empty value would be a string and fail.
        EXPECT_EQ(value ? std::optional<std::string>(value) : std::nullopt,
                  row.off ? std::optional<std::string>("1") : std::nullopt);
        const std::vector<test::LogRecorder::Entry> expected =
            row.off ? std::vector<test::LogRecorder::Entry>{{platform::LogLevel::warning, sandboxWarning}}
                    : std::vector<test::LogRecorder::Entry>{};
        EXPECT_EQ(recorder.entries(), expected);
    }
}

TEST(WebComponentView, ShowsItsPagesInAProcessOfRootWhoseEngineWasNotToldToRunUnsandboxed) {
    // The real user of the process counts here, unlike in the table above, because a real engine
    // has to start.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a process of root makes the engine refuse its sandbox";
    }
    // Before any web view of this process: the engine reads its settings when it starts.
    const WithoutSandboxSetting clean;
    // Has to be listening before the first view is made, as the warning belongs to the start of
    // the engine.
    test::LogRecorder recorder;
    api::test::LoopbackServer server([](const api::test::RecordedRequest&) { return page("<p>here</p>"); });
    auto first = makeWeb(webItem(server.url("/first")));
    // With a second view in the same process, a warning given per view instead of once would show
    // up twice.
    auto second = makeWeb(webItem(server.url("/second")));
    for (auto* view : {first.get(), second.get()}) {
        // An answer from the page shows that the engine is running at all, which it would not do
        // for root with its sandbox on.
        ASSERT_TRUE(waitFor(
            [&] { return evaluate(*view->webView(), QStringLiteral("document.readyState")) == "complete"; }));
    }
    std::vector<test::LogRecorder::Entry> warnings;
    for (const auto& entry : recorder.entries()) {
        // Entries of other levels are passed over, but each warning is kept, so an unrelated one
        // would fail the test as well.
        if (entry.first == platform::LogLevel::warning) {
            warnings.push_back(entry);
        }
    }
    EXPECT_EQ(warnings,
              (std::vector<test::LogRecorder::Entry>{{platform::LogLevel::warning, sandboxWarning}}));
}

} // namespace
} // namespace vestril::app
