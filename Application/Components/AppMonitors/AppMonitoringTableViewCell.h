#pragma once

#include "Application/Components/AppMonitors/MonitoredApplication.h"
#include "Configuration/Items/FontItem.h"
#include "Foundation/Url.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBoxLayout;
class QLabel;
class QProgressBar;

namespace vestril::app {

class ApplicationResources;
class CurrentConfiguration;
class StyleConfigurableTextField;

// Where a row finds what it shows besides its monitor: the installed applications, the user's
// languages and the loading of configured icons.
struct AppMonitoringRowSources {
    // The image, or none with the reason it could not be had; always called later, on the main queue.
    using IconCompletion = std::function<void(std::optional<QImage> image, std::string errorDescription)>;
    using IconLoader = std::function<void(const Url& address, IconCompletion completion)>;

    static constexpr const char* genericApplicationIconPath =
        "/System/Library/CoreServices/CoreTypes.bundle/Contents/Resources/GenericApplicationIcon.icns";

    std::string genericIconFile = genericApplicationIconPath;
    std::shared_ptr<const ApplicationResources> applications;
    std::function<std::vector<std::string>()> preferredLanguages;
    IconLoader loadIcon;

    // The machine's applications and languages; icons loaded as the image views load theirs.
    static AppMonitoringRowSources defaults();
};

// One row of the monitoring table: the application's icon, its name, an optional detail line, and
// its state as a spinner while installing, else a tinted status symbol. The table sets the monitor
// and the fonts, then runs the five configuration steps in order.
class AppMonitoringTableViewCell : public QWidget {
public:
    // The texts and styles are read through the configuration, which outlives the row.
    explicit AppMonitoringTableViewCell(const CurrentConfiguration& configuration,
                                        AppMonitoringRowSources sources = AppMonitoringRowSources::defaults(),
                                        QWidget* parent = nullptr);

    std::shared_ptr<MonitoredApplication> monitor;
    std::optional<config::FontItem> nameFontConfiguration;
    std::optional<config::FontItem> detailFontConfiguration;

    void configureViews();
    void configureName();
    void configureDetail();
    void configureAppIcon();
    void configureStatus();

    QBoxLayout* stackView() const { return m_stackView; }
    QLabel* statusImageView() const { return m_statusImageView; }
    QWidget* labelsStackView() const { return m_labelsStackView; }
    StyleConfigurableTextField* nameTextField() const { return m_nameTextField; }
    StyleConfigurableTextField* detailTextField() const { return m_detailTextField; }
    QLabel* appIconImageView() const { return m_appIconImageView; }
    QProgressBar* spinner() const { return m_spinner; }

    // The image the icon view shows, at its own size.
    const QImage& appIcon() const { return m_appIcon; }
    // The symbol the status view shows ("checkmark.circle", ...); empty while none.
    const std::string& statusSymbol() const { return m_statusSymbol; }

private:
    void showIcon(const QImage& image);
    void replaceField(StyleConfigurableTextField*& field, const QString& text,
                      const std::optional<config::FontItem>& fontItem,
                      const std::optional<config::FontItem>& defaultStyle, const char* name);
    QImage genericIcon() const;

    const CurrentConfiguration& m_configuration;
    AppMonitoringRowSources m_sources;
    QBoxLayout* m_stackView = nullptr;
    QLabel* m_statusImageView = nullptr;
    QWidget* m_labelsStackView = nullptr;
    StyleConfigurableTextField* m_nameTextField = nullptr;
    StyleConfigurableTextField* m_detailTextField = nullptr;
    QLabel* m_appIconImageView = nullptr;
    QProgressBar* m_spinner = nullptr;
    QImage m_appIcon;
    std::string m_statusSymbol;
};

} // namespace vestril::app
