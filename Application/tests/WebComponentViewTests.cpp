#include "Application/Components/Media/WebComponentView.h"
#include "Application/UI/Appearance.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Coding/ConfigurationUrl.h"
#include "RequestManagers/tests/LoopbackServer.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace vestril::app {
namespace {

using ComponentViews::Web;
using test::waitFor;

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

std::unique_ptr<Web> makeWeb(config::WebComponent item) {
    test::widgetApplication();
    auto view = std::make_unique<Web>(std::move(item));
    view->load();
    view->resize(300, 200);
    view->show();
    return view;
}

// The value of a script in the page, once it gives one.
std::string evaluate(QWebEngineView& view, const QString& script) {
    std::optional<std::string> result;
    view.page()->runJavaScript(script,
                               [&result](const QVariant& value) { result = value.toString().toStdString(); });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    return result.value_or("no answer");
}

api::test::Reply page(const std::string& body) {
    api::test::Reply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = "<html><head><title>t</title></head><body>" + body + "</body></html>";
    return reply;
}

TEST(WebComponentView, injectsTheOverflowItHides) {
    struct Row {
        std::optional<bool> horizontal, vertical, disabled;
        std::optional<std::string> sheet;
    };
    const std::vector<Row> rows{
        {{}, {}, {}, "body {overflow-x: hidden; }"},
        {true, true, {}, "body {overflow-x: hidden; overflow-y: hidden; }"},
        {false, true, {}, "body {overflow-y: hidden; }"},
        {false, false, {}, std::nullopt},
        {false, false, true, "body {overflow: hidden; }"},
        {true, true, true, "body {overflow: hidden; }"},
    };
    for (const auto& row : rows) {
        const Web view(webItem("http://127.0.0.1:9/", row.horizontal, row.vertical, row.disabled));
        EXPECT_EQ(view.overflowStyleSheet(), row.sheet);
    }
    EXPECT_EQ(Web::userScriptSource("body {overflow: hidden; }"),
              "var style = document.createElement('style');\nstyle.innerHTML = 'body {overflow: hidden; }';\n"
              "document.head.appendChild(style);");
}

TEST(WebComponentView, showsThePageWithItsStyleAndFollowsLinks) {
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
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*view->webView(), QStringLiteral("getComputedStyle(document.body).overflowY")) ==
               "hidden";
    }));
    EXPECT_EQ(evaluate(*view->webView(), QStringLiteral("getComputedStyle(document.body).overflowX")),
              "hidden");
    evaluate(*view->webView(), QStringLiteral("document.getElementById('link').click(); 'clicked'"));
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*view->webView(),
                        QStringLiteral("document.getElementById('second') ? 'yes' : 'no'")) == "yes";
    }));
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*view->webView(), QStringLiteral("getComputedStyle(document.body).overflowY")) ==
               "hidden";
    }));
}

// In the dark appearance pages see "prefers-color-scheme: dark" and take their dark style. The
// engine takes the scheme when it starts: this holds for a process whose first page is made dark.
TEST(WebComponentView, aPageSeesTheDarkAppearanceAsItsPreferredColourScheme) {
    api::test::LoopbackServer server([](const api::test::RecordedRequest&) {
        return page(
            "<style>@media (prefers-color-scheme: dark) { body { background: rgb(1, 2, 3); } }</style>x");
    });
    Appearance::shared().force(true);
    auto view = makeWeb(webItem(server.url("/")));
    Appearance::shared().force(std::nullopt);
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
            .contains(QStringLiteral("preferredColorScheme=1"))) {
        GTEST_SKIP() << "the engine of this process started in the light appearance";
    }
    ASSERT_TRUE(waitFor(
        [&] { return evaluate(*view->webView(), QStringLiteral("document.readyState")) == "complete"; }));
    EXPECT_EQ(evaluate(*view->webView(),
                       QStringLiteral("String(matchMedia('(prefers-color-scheme: dark)').matches)")),
              "true");
    EXPECT_EQ(evaluate(*view->webView(), QStringLiteral("getComputedStyle(document.body).backgroundColor")),
              "rgb(1, 2, 3)");
}

TEST(WebComponentView, withNothingHiddenInjectsNoScript) {
    const Web view(webItem("http://127.0.0.1:9/", false, false));
    auto made = makeWeb(webItem("http://127.0.0.1:9/", false, false));
    EXPECT_TRUE(made->webView()->page()->scripts().toList().isEmpty());
}

TEST(WebComponentView, loadsAgainWhenAVariableOfItsAddressChanges) {
    ContentManager& store = ContentManager::shared();
    CurrentConfiguration::shared().setFillers({std::make_shared<PlaceholderPlugin>(store)});
    store.setVariable("MEDIA_WEB_PAGE", "one");
    api::test::LoopbackServer server([](const api::test::RecordedRequest&) { return page("x"); });
    auto view = makeWeb(webItem(server.url("/${MEDIA_WEB_PAGE}")));
    ASSERT_TRUE(waitFor([&] { return !server.requests().empty(); }));
    EXPECT_EQ(server.requests().front().target, "/one");
    store.setVariable("MEDIA_WEB_PAGE", "two");
    ASSERT_TRUE(waitFor([&] {
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(), [](const api::test::RecordedRequest& request) {
            return request.target == "/two";
        });
    }));
    CurrentConfiguration::shared().setFillers({});
}

} // namespace
} // namespace vestril::app
