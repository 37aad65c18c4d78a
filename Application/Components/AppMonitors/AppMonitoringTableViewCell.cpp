/*
 * Builds and fills one table row: icon, name, detail line and installation state. The constructor
 * only lays out empty widgets; the configure steps then read the monitor, the configuration and
 * the row's sources. Name and detail are written by replacing the label, which carries over the
 * settings made in configureViews, so that step has to come before them. The icon may arrive later
 * through a loader callback, and the status is applied through the main queue, so both hold
 * guarded pointers in case the row is deleted meanwhile.
 */
#include "Application/Components/AppMonitors/AppMonitoringTableViewCell.h"

#include "Application/Components/ImageRetrieval.h"
#include "Application/Device/ApplicationResources.h"
#include "Application/Extensions/ImageExtensions.h"
#include "Application/Extensions/Symbols.h"
#include "Application/Logging/Log.h"
#include "Application/UI/StyleConfigurableTextField.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Platform/Device/PreferredLanguages.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <filesystem>

namespace vestril::app {

namespace {

// Side of the square icon view. Generic and status symbols are requested at twice their shown size
// and scaled down, so this one is asked for at 64 and shown at 32.
constexpr int iconSize = 32;
constexpr int statusSize = 20;

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// No snapshot means no default style, and the field is then made without one.
std::optional<config::FontItem> defaultStyle(const CurrentConfiguration& configuration, bool primary) {
    const auto snapshot = configuration.snapshot();
    if (!snapshot) {
        return std::nullopt;
    }
    return primary ? snapshot->defaultPrimaryFont() : snapshot->defaultSecondaryFont();
}

// The image loader of the image views: a local file when one exists at the path, else a download.
void retrieveIcon(const Url& address, AppMonitoringRowSources::IconCompletion completion) {
    // Turns the single result into the two arguments a row expects: an image with an empty error,
    // or no image with the reason.
    retrieveImage(address, ImageFileManager::defaultManager(),
                  [completion = std::move(completion)](ImageResult result) {
                      if (result) {
                          completion(*result, {});
                      } else {
                          completion(std::nullopt, result.error().localizedDescription());
                      }
                  });
}

struct StatusLook {
    const char* symbol;
    SystemColor tint;
};

// An empty result means "show the spinner" and is not an error. The return after the switch gives
// the same answer for a value outside the enumerators.
std::optional<StatusLook> statusLook(MonitoredApplicationState state) {
    switch (state) {
    case MonitoredApplicationState::installing:
        return std::nullopt;
    case MonitoredApplicationState::installed:
        return StatusLook{"checkmark.circle", SystemColor::green};
    case MonitoredApplicationState::installationFailed:
        return StatusLook{"xmark.circle", SystemColor::red};
    case MonitoredApplicationState::notInstalled:
        return StatusLook{"circle.dashed", SystemColor::gray};
    }
    return std::nullopt;
}

} // namespace

// Leaves genericIconFile at its member default, so only the three lookups are filled in here.
AppMonitoringRowSources AppMonitoringRowSources::defaults() {
    AppMonitoringRowSources sources;
    sources.applications = std::make_shared<const ApplicationResources>();
    sources.preferredLanguages = [] { return platform::preferredLanguages(); };
    sources.loadIcon = retrieveIcon;
    return sources;
}

AppMonitoringTableViewCell::AppMonitoringTableViewCell(const CurrentConfiguration& configuration,
                                                       AppMonitoringRowSources sources, QWidget* parent)
    : QWidget(parent), m_configuration(configuration), m_sources(std::move(sources)) {
    m_stackView = new QHBoxLayout(this);
    m_stackView->setContentsMargins(4, 4, 4, 4);
    m_stackView->setSpacing(8);

    m_appIconImageView = new QLabel(this);
    m_appIconImageView->setObjectName(QStringLiteral("icon"));
    m_appIconImageView->setFixedSize(iconSize, iconSize);
    m_appIconImageView->setAlignment(Qt::AlignCenter);

    m_labelsStackView = new QWidget(this);
    m_labelsStackView->setObjectName(QStringLiteral("labels"));
    auto* labels = new QVBoxLayout(m_labelsStackView);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(2);
    // This label and the detail label below are placeholders without text or font; replaceField
    // swaps them out once the monitor's texts are known.
    m_nameTextField = new StyleConfigurableTextField(QString(), std::nullopt, std::nullopt, m_configuration,
                                                     m_labelsStackView);
    m_nameTextField->setObjectName(QStringLiteral("name"));
    m_detailTextField = new StyleConfigurableTextField(QString(), std::nullopt, std::nullopt, m_configuration,
                                                       m_labelsStackView);
    m_detailTextField->setObjectName(QStringLiteral("detail"));
    labels->addWidget(m_nameTextField);
    labels->addWidget(m_detailTextField);

    m_statusImageView = new QLabel(this);
    m_statusImageView->setObjectName(QStringLiteral("status"));
    m_statusImageView->setFixedSize(statusSize, statusSize);

    m_spinner = new QProgressBar(this);
    m_spinner->setObjectName(QStringLiteral("spinner"));
    m_spinner->setTextVisible(false);
    // Twice as wide and half as high as the status symbol: 40 by 10 for a status size of 20.
    m_spinner->setFixedSize(statusSize * 2, statusSize / 2);

    m_stackView->addWidget(m_appIconImageView);
    m_stackView->addWidget(m_labelsStackView, 1);
    m_stackView->addWidget(m_statusImageView);
    m_stackView->addWidget(m_spinner);
}

void AppMonitoringTableViewCell::configureViews() {
    // Two lines at most: the label wraps and is kept to two lines' height.
    m_detailTextField->setWordWrap(true);
    // Measured with the placeholder's font: a line spacing of 16 gives a limit of 32. replaceField
    // copies this number to the new label and doesn't measure again.
    m_detailTextField->setMaximumHeight(m_detailTextField->fontMetrics().lineSpacing() * 2);
    // A range of 0 to 1 keeps the bar still; configureStatus switches to 0 to 0 to animate it.
    m_spinner->setRange(0, 1);
    m_spinner->setHidden(true);
    m_stackView->setAlignment(Qt::AlignVCenter);
}

// Takes the member pointer by reference, so that the member names the new label afterwards.
// Pointers obtained earlier from nameTextField or detailTextField dangle once this has run.
void AppMonitoringTableViewCell::replaceField(StyleConfigurableTextField*& field, const QString& text,
                                              const std::optional<config::FontItem>& fontItem,
                                              const std::optional<config::FontItem>& style,
                                              const char* name) {
    // A field takes its style when it is made: of it a row's line takes only the colour.
    auto* replacement =
        new StyleConfigurableTextField(text, fontItem, style, m_configuration, m_labelsStackView,
                                       StyleConfigurableTextField::Styling::colorOnly);
    replacement->setObjectName(QString::fromLatin1(name));
    // Wrapping, height limit and visibility live on the widget itself, so they would be lost in
    // the swap if they weren't copied here.
    replacement->setWordWrap(field->wordWrap());
    replacement->setMaximumHeight(field->maximumHeight());
    replacement->setHidden(field->isHidden());
    // replaceWidget hands back the layout item of the old label, which the caller must delete. It
    // doesn't delete the label, hence the separate delete on the next line.
    delete m_labelsStackView->layout()->replaceWidget(field, replacement);
    delete field;
    field = replacement;
}

// Chooses the first text available: the configured display name, then the installed application's
// name in the user's first language, then the configured name. With languages "fr" and "en", only
// "fr" is looked up, and a miss falls straight back to the configured name.
void AppMonitoringTableViewCell::configureName() {
    if (!monitor) {
        return;
    }
    const auto& item = monitor->item();
    const auto applicationName = item.name->wrappedValue(m_configuration.fillers());
    std::optional<std::string> text = item.displayName->wrappedValue(m_configuration.fillers());
    if (!text && m_sources.applications) {
        const auto languages =
            m_sources.preferredLanguages ? m_sources.preferredLanguages() : std::vector<std::string>{};
        if (!languages.empty()) {
            text = m_sources.applications->getLocaleNameOfApplication(applicationName, languages.front());
        }
    }
    replaceField(m_nameTextField, qText(text.value_or(applicationName)), nameFontConfiguration,
                 defaultStyle(m_configuration, true), "name");
}

void AppMonitoringTableViewCell::configureDetail() {
    std::optional<std::string> detail;
    if (monitor) {
        detail = monitor->item().detail->wrappedValue(m_configuration.fillers());
    }
    replaceField(m_detailTextField, qText(detail.value_or(std::string())), detailFontConfiguration,
                 defaultStyle(m_configuration, false), "detail");
    // Set after the swap, because replaceField copies the old label's visibility. Only a missing
    // detail hides the line; one that is configured but empty stays visible.
    m_detailTextField->setHidden(!detail.has_value());
}

// Tries the configured file, then the named symbol. A file that exists but can't be decoded also
// falls through to the symbol, and if both fail the result is a null image, which showIcon treats
// as "clear".
QImage AppMonitoringTableViewCell::genericIcon() const {
    if (!m_sources.genericIconFile.empty() && QFileInfo::exists(qText(m_sources.genericIconFile))) {
        const auto image = imageAtFile(qText(m_sources.genericIconFile));
        if (!image.isNull()) {
            return image;
        }
    }
    return symbolImage("GenericApplicationIcon", iconSize * 2).value_or(QImage());
}

void AppMonitoringTableViewCell::showIcon(const QImage& image) {
    // Kept at full size, since only the pixmap below is scaled to the view.
    m_appIcon = image;
    if (image.isNull()) {
        m_appIconImageView->clear();
        return;
    }
    // Enlarged or shrunk to fit, in proportion.
    m_appIconImageView->setPixmap(
        QPixmap::fromImage(image.scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Shows the generic icon at once and replaces it when something better is found, so each failure
// below leaves the generic one in place. A configured address excludes the installed application's
// own icon, even when loading fails or no loader is set.
void AppMonitoringTableViewCell::configureAppIcon() {
    if (!monitor) {
        return;
    }
    showIcon(genericIcon());
    const auto& item = monitor->item();
    if (const auto address = item.iconURL->wrappedValue(m_configuration.fillers())) {
        // The monitor keeps an icon that was loaded earlier, so a row rebuilt after a state change
        // shows it without loading again.
        if (const auto icon = monitor->icon()) {
            showIcon(*icon);
            return;
        }
        if (!m_sources.loadIcon) {
            return;
        }
        // The answer can come after the table has replaced this row, so the callback holds a
        // guarded pointer and its own copy of the address text for the log.
        QPointer<AppMonitoringTableViewCell> row(this);
        m_sources.loadIcon(*address, [row, text = address->absoluteString()](std::optional<QImage> image,
                                                                             std::string error) {
            if (!image) {
                log().warning("Error while retrieving app icon at " + text + ". " + error);
                return;
            }
            if (!row) {
                return;
            }
            if (row->monitor) {
                // Stores the image on the monitor, which other rows for the same application can
                // then use.
                row->monitor->setIcon(*image);
            }
            row->showIcon(*image);
        });
        return;
    }
    if (!m_sources.applications) {
        return;
    }
    // Reached only without a configured address: the icon comes from the installed application,
    // and an application that isn't found keeps the generic one.
    if (const auto path = m_sources.applications->iconPathOfApplication(
            item.name->wrappedValue(m_configuration.fillers()))) {
        const auto image = imageAtFile(qText(*path));
        if (!image.isNull()) {
            showIcon(image);
        }
    }
}

void AppMonitoringTableViewCell::configureStatus() {
    if (!monitor) {
        return;
    }
    // Read now and captured by value, so the queued work shows the state as it was at this call.
    const auto state = monitor->installationState();
    QPointer<QLabel> statusView(m_statusImageView);
    QPointer<QProgressBar> spinnerView(m_spinner);
    QPointer<AppMonitoringTableViewCell> row(this);
    platform::MainQueue::shared().async(row, [state, statusView, spinnerView, row] {
        const auto look = statusLook(state);
        // While installing, the spinner takes the place of the symbol, and the recorded symbol
        // name is cleared to match what is shown.
        if (!look) {
            if (spinnerView) {
                spinnerView->setHidden(false);
                spinnerView->setRange(0, 0); // turning
            }
            if (statusView) {
                statusView->setHidden(true);
            }
            if (row) {
                row->m_statusSymbol.clear();
            }
            return;
        }
        if (statusView) {
            auto image = symbolImage(look->symbol, statusSize * 2).value_or(QImage());
            // If tinting yields nothing, the untinted symbol is used, so the status still appears.
            if (const auto tintedImage = tinted(image, systemColor(look->tint))) {
                image = *tintedImage;
            }
            statusView->setHidden(false);
            statusView->setPixmap(QPixmap::fromImage(
                image.scaled(statusSize, statusSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            if (row) {
                row->m_statusSymbol = look->symbol;
            }
        }
        // Undoes the spinner's busy range as well as hiding it, so a hidden bar doesn't keep
        // animating.
        if (spinnerView) {
            spinnerView->setRange(0, 1); // still
            spinnerView->setHidden(true);
        }
    });
}

} // namespace vestril::app
