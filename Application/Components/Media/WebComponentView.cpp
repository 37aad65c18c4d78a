/*
 * Shows a web page in a component and reloads it when its content updates. setupView() makes the
 * engine view, with the overflow script installed, connects the load handler and starts the first
 * load; setupLayout() then places the view. Each load goes through loadPage(), and a failed one
 * through showEmptyPage(). The two share m_backgroundBeforeFailure: the failure saves the page's
 * background there and the next load restores it.
 */
#include "Application/Components/Media/WebComponentView.h"

#include "Application/Components/Media/WebColorScheme.h"
#include "Application/Components/Media/WebEngineSandbox.h"
#include "Application/Logging/Log.h"
#include "Application/UI/Appearance.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace vestril::app::ComponentViews {

namespace {

// Failures that happen before anything of the page arrived (no server, no such host) are not
// reported, and neither is an error page a server sends.
bool isReported(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) {
        return false;
    }
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return false;
    // What remains, such as a certificate error, is logged.
    default:
        return true;
    }
}

} // namespace

Web::Web(config::WebComponent item, const CurrentConfiguration& configuration)
    : Web(std::move(item), ContentManager::shared(), configuration) {}

Web::Web(config::WebComponent item, ContentManager& store, const CurrentConfiguration& configuration)
    : Base(std::move(item), store, configuration) {}

std::optional<std::string> Web::overflowStyleSheet() const {
    return item().injectedStyle();
}

std::string Web::userScriptSource(const std::string& styleSheet) {
    return "var style = document.createElement('style');\nstyle.innerHTML = '" + styleSheet +
           "';\ndocument.head.appendChild(style);";
}

// Both preparations must come before the QWebEngineView is made, because the engine reads their
// settings when it starts.
QWebEngineView* Web::makeWebView() {
    prepareWebEngineSandbox();
    prepareWebColorScheme(Appearance::desktop().isDark());
    auto* view = new QWebEngineView(contentView());
    if (const auto sheet = overflowStyleSheet()) {
        QWebEngineScript script;
        script.setName(QStringLiteral("overflow"));
        script.setSourceCode(QString::fromStdString(userScriptSource(*sheet)));
        // At DocumentReady the DOM is built, so document.head exists when the script appends to
        // it.
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setRunsOnSubFrames(true);
        script.setWorldId(QWebEngineScript::MainWorld);
        view->page()->scripts().insert(script);
    }
    return view;
}

void Web::setupView() {
    Base::setupView();
    m_webView = makeWebView();
    m_webView->setObjectName(QStringLiteral("web"));
    // A page that cannot load leaves the component empty, over the container's background,
    // rather than showing the engine's error page with its reload button.
    m_webView->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // The view is the connection's context object, so the connection ends with it and the lambda
    // is not called for a view that is gone.
    QObject::connect(m_webView->page(), &QWebEnginePage::loadingChanged, m_webView,
                     [this](const QWebEngineLoadingInfo& info) {
                         if (isReported(info)) {
                             log().error(info.errorString().toStdString());
                         }
                         // Tested apart from isReported(): a failure that is not logged, such as
                         // an unknown host, blanks the page as well.
                         if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                             showEmptyPage();
                         }
                     });
    // Loading starts after the error page is disabled and the handler connected, so both cover the
    // first load.
    loadPage();
}

void Web::setupLayout() {
    Base::setupLayout();
    contentGuide()->addWidget(m_webView);
}

void Web::updateContent(const std::optional<std::string>& name) {
    Base::updateContent(name);
    // The view is null until setupView() has made it; an update before then loads nothing, and
    // setupView() loads the page itself.
    if (m_webView) {
        loadPage();
    }
}

void Web::loadPage() {
    // The address is filled in anew at each load, so it carries the variables' current values.
    const auto url = item().url->wrappedValue(configuration().fillers());
    // Only a load that follows a failure finds a saved colour; it is put back before the new page
    // arrives and then forgotten.
    if (m_backgroundBeforeFailure) {
        m_webView->page()->setBackgroundColor(QColor::fromRgba(*m_backgroundBeforeFailure));
        m_backgroundBeforeFailure.reset();
    }
    m_webView->load(QUrl(QString::fromStdString(url.absoluteString())));
}

void Web::showEmptyPage() {
    // What a failed load left (the page before it, or nothing) goes too.
    if (!m_backgroundBeforeFailure) {
        // Saved only for the first of several failures in a row. A second save would record the
        // transparent colour set below, and the page's own background would be lost.
        m_backgroundBeforeFailure = m_webView->page()->backgroundColor().rgba();
    }
    m_webView->page()->setBackgroundColor(Qt::transparent);
    m_webView->setHtml(QString());
}

void Web::pauseMedia() {
    if (m_webView) {
        // ApplicationWorld shares the DOM with the page but not its script globals, so the page's
        // own variables do not clash with this script.
        m_webView->page()->runJavaScript(
            QStringLiteral("document.querySelectorAll('video, audio').forEach(function (m) { m.pause(); });"),
            QWebEngineScript::ApplicationWorld);
    }
}

} // namespace vestril::app::ComponentViews
