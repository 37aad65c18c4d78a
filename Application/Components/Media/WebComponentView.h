#pragma once

#include "Application/Components/ComponentViewBase.h"
#include "Configuration/Components/WebComponent.h"

#include <optional>
#include <string>

class QWebEngineView;

namespace vestril::app::ComponentViews {

// A web page filling the component. The overflow the item hides is hidden by a style sheet
// injected into every document the view loads, links followed inside the page included; the page
// loads again at every change of a variable its address uses.
class Web : public Base<config::WebComponent> {
public:
    Web(config::WebComponent item, const CurrentConfiguration& configuration);
    Web(config::WebComponent item, ContentManager& store, const CurrentConfiguration& configuration);

    bool shouldFillSpace() const override { return true; }
    // Pauses every video and sound of the page.
    void pauseMedia() override;

    QWebEngineView* webView() const { return m_webView; }

    // "body {" + the overflow declarations + "}", or none when nothing is hidden.
    std::optional<std::string> overflowStyleSheet() const;
    // The script that adds the style sheet to a document's head.
    static std::string userScriptSource(const std::string& styleSheet);

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;

private:
    QWebEngineView* makeWebView();
    void loadPage();
    // Blank and transparent: the container's background shows through.
    void showEmptyPage();

    QWebEngineView* m_webView = nullptr;
    // The page's own background while an empty one stands for a page that failed (a QRgb).
    std::optional<unsigned int> m_backgroundBeforeFailure;
};

} // namespace vestril::app::ComponentViews
