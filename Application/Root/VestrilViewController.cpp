/*
 * Assembles the root view from three children made by the injected factories, and keeps their
 * visibility and geometry in step with the configuration. The constructor makes them hidden, with
 * a placeholder as side container; setupView swaps in the configured one, decides what is shown
 * and wires the menu. setupLayout then records the visible parts in two flags, and place turns
 * these and the current size into geometry, again on each later resize. A reload sets the
 * visibility anew, repeats the layout and has the content rebuild its slides, without going
 * through setupView again.
 */
#include "Application/Root/VestrilViewController.h"

#include "Application/Containers/ContainerViewController.h"
#include "Application/Core/LocalizedTexts.h"
#include "Application/Core/ModalAlert.h"
#include "Application/Core/SlideNavigationNotifications.h"
#include "Application/Logging/Log.h"
#include "Application/Navigation/NavigationViewController.h"
#include "Application/Root/AdminMenu.h"
#include "Application/Root/MonitoringSimulationMenu.h"
#include "Application/Root/RootLayout.h"
#include "Application/Root/SideContainerMandatorySupervisor.h"
#include "Application/Slides/ContentViewController.h"
#include "Application/Slides/ContentViewModel.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace vestril::app {

namespace {

Config<config::WindowOnScreen> onScreenSetting(CurrentConfiguration& current) {
    return Config<config::WindowOnScreen>(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.window.onScreen->wrappedValue(fillers);
        },
        current);
}

Config<std::optional<config::SideContainerSection>> sideContainerSetting(CurrentConfiguration& current) {
    return Config<std::optional<config::SideContainerSection>>(
        [](const config::Configuration& configuration) { return configuration.sideContainer; }, current);
}

// Rounds to the nearest pixel, halves away from zero: 599.5 becomes 600, where a plain cast would
// cut it to 599.
int wholePixels(double value) {
    return static_cast<int>(std::lround(value));
}

QRect qtRect(const config::Rect& rect) {
    return {wholePixels(rect.origin.x), wholePixels(rect.origin.y), wholePixels(rect.size.width),
            wholePixels(rect.size.height)};
}

} // namespace

// The factories capture the configuration and the notification center by reference and copy the
// component services. Both referenced objects must therefore outlive every call to a factory,
// including the one setupView makes later for the side container.
VestrilViewController::Dependencies::Dependencies(CurrentConfiguration& current, NotificationCenter& center,
                                                  const ComponentServices& components)
    : configuration(&current), notificationCenter(&center), makeContent([&current, &center, components] {
          return new ContentViewController(ContentViewModel::Dependencies(current, center), components);
      }),
      makeNavigation([&current, &center] { return new NavigationViewController(current, center); }),
      makeSideContainer([&current, components](const config::ContainerItem& item, bool inSidebar) {
          ContainerEnvironment environment;
          environment.components = components;
          // The placeholder, made before any side container is configured, supervises nothing.
          if (!inSidebar) {
              return SideContainer{new ContainerViewController(item, ContainerViewController::Kind::inSlide,
                                                               nullptr, current, nullptr,
                                                               std::move(environment)),
                                   nullptr};
          }
          auto* container = new ContainerViewController(item, ContainerViewController::Kind::inSidebar,
                                                        nullptr, current, nullptr, std::move(environment));
          auto supervisor = std::make_shared<SideContainerMandatorySupervisor>(container->viewModel());
          // The model receives a plain pointer. Ownership stays with the shared pointer returned
          // beside the view, so whoever takes the SideContainer has to keep both together.
          container->viewModel().setMandatorySupervisor(supervisor.get());
          return SideContainer{container, std::move(supervisor)};
      }) {}

// The dependencies are moved into their member first, and the children are then made from that
// member. This relies on m_dependencies being declared before the children in the class, since
// members are initialized in declaration order.
VestrilViewController::VestrilViewController(Dependencies dependencies, QWidget* parent)
    : AbstractViewController(parent), m_dependencies(std::move(dependencies)),
      m_content(m_dependencies.makeContent()), m_navigation(m_dependencies.makeNavigation()),
      m_sideContainer(m_dependencies.makeSideContainer(config::ContainerItem::defaultValue(), false)) {
    setObjectName(QStringLiteral("root"));
    m_content->setObjectName(QStringLiteral("content"));
    m_navigation->setObjectName(QStringLiteral("navigation"));
    m_sideContainer.view->setObjectName(QStringLiteral("sideContainer"));
    // Children from the start, shown only when the case uses them.
    for (QWidget* child : {static_cast<QWidget*>(m_content), m_navigation, m_sideContainer.view}) {
        // The factories return widgets without a parent; from here on Qt deletes them together
        // with this controller.
        child->setParent(this);
        // The explicit hide is needed because Qt shows a child that was not itself hidden along
        // with its parent.
        child->hide();
    }
}

VestrilViewController::~VestrilViewController() = default;

bool VestrilViewController::isNavigationHidden(CurrentConfiguration& current) {
    const Config<config::WindowOnScreen> onScreen = onScreenSetting(current);
    const Config<bool> isHidden(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.navigation.isHidden->wrappedValue(fillers);
        },
        current);
    return onScreen.wrappedValue() == config::WindowOnScreen::menuBar || isHidden.wrappedValue();
}

bool VestrilViewController::hasSideContainer() const {
    return sideContainerSetting(*m_dependencies.configuration).wrappedValue().has_value();
}

// An absent section gives no value rather than 0: RootLayout leaves the side container out for the
// first, but would still return a rectangle of zero width for the second.
std::optional<double> VestrilViewController::sideContainerWidth() const {
    const auto section = sideContainerSetting(*m_dependencies.configuration).wrappedValue();
    if (!section) {
        return std::nullopt;
    }
    return section->width->wrappedValue();
}

void VestrilViewController::setupView() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Half of each dimension, so a quarter of the area: a 1920 by 1080 screen gives 960 by
        // 540.
        const QSize half = screen->size() / 2;
        resize(half);
        setupObservers();
    }
    // Without a section the placeholder stays in place, hidden, so the code below can use
    // m_sideContainer.view without a null check.
    const auto section = sideContainerSetting(*m_dependencies.configuration).wrappedValue();
    if (section) {
        SideContainer replacement =
            m_dependencies.makeSideContainer(section->container->wrappedValue(), true);
        replacement.view->setObjectName(QStringLiteral("sideContainer"));
        replacement.view->setParent(this);
        replacement.view->hide();
        // The field still points to the deleted widget until the assignment on the next line, so
        // nothing that reads the side container may come between the two.
        delete m_sideContainer.view;
        m_sideContainer = std::move(replacement);
        m_sideContainerSupervisor = m_sideContainer.supervisor;
        // Set before the content is built and shown, so that its model already knows whom to ask
        // about the side container when a quit is attempted.
        m_content->viewModel().terminationDelegate = m_sideContainerSupervisor;
    }
    m_content->view();
    m_content->show();
    m_showsNavigation = !isNavigationHidden(*m_dependencies.configuration);
    m_navigation->setVisible(m_showsNavigation);
    m_showsSideContainer = section.has_value();
    m_sideContainer.view->setVisible(m_showsSideContainer);
    configureReloadInterfaceMenuItem();
    configureReloadInterfaceSavingVariablesMenuItem();
    if (m_dependencies.menu) {
        // The source is handed over uncalled: the simulation is looked up at each click, not while
        // the menu is being wired.
        wireMonitoringSimulationMenu(m_dependencies.menu(), *this, m_dependencies.monitoringSimulation);
    }
}

void VestrilViewController::setupLayout() {
    // Asks whether the child would be visible if this view were. Plain isVisible would be false
    // for as long as the window itself is not shown, and both parts would then be laid out as
    // absent.
    m_showsNavigation = m_navigation->isVisibleTo(this);
    m_showsSideContainer = m_sideContainer.view->isVisibleTo(this);
    place();
}

// Works from the recorded flags, but reads the side container's width from the configuration each
// time. A part without a rectangle keeps its old geometry, which does not matter while it is
// hidden.
void VestrilViewController::place() {
    const RootLayout layout =
        RootLayout::compute({static_cast<double>(width()), static_cast<double>(height())}, m_showsNavigation,
                            m_showsSideContainer ? sideContainerWidth() : std::nullopt);
    m_content->setGeometry(qtRect(layout.content));
    if (layout.navigation) {
        m_navigation->setGeometry(qtRect(*layout.navigation));
    }
    if (layout.sideContainer) {
        m_sideContainer.view->setGeometry(qtRect(*layout.sideContainer));
    }
}

void VestrilViewController::resizeEvent(QResizeEvent* event) {
    AbstractViewController::resizeEvent(event);
    // A resize can arrive before the view is loaded; the first placement is then left to
    // setupLayout.
    if (isViewLoaded()) {
        place();
    }
}

void VestrilViewController::viewDidAppear() {
    const Config<bool> alwaysOnTop(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.window.alwaysOnTop->wrappedValue(fillers);
        },
        *m_dependencies.configuration);
    if (!alwaysOnTop.wrappedValue() ||
        onScreenSetting(*m_dependencies.configuration).wrappedValue() != config::WindowOnScreen::simple) {
        return;
    }
    // Changing a window's flags hides it: done once the show is over, and shown again where it was.
    platform::MainQueue::shared().async(this, [this] {
        QWidget* window = this->window();
        // Nothing to do when this view is its own window, or when the flag is already set. The
        // second test also keeps a repeated appearance from hiding and showing the window again.
        if (window == this || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            return;
        }
        const QRect geometry = window->geometry();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window->setGeometry(geometry);
        window->show();
    });
}

// Registers the two refusal notifications through one helper; they differ only in the name, the
// configured text's key and the key of the fallback text.
void VestrilViewController::setupObservers() {
    // One alert per refusal of the quit gate: the configured text, else the application's own.
    const auto observe = [this](std::string_view name,
                                config::Key<std::optional<std::string>> config::NavigationSection::*key,
                                const char* localizedKey) {
        // The callback holds a guarded pointer, so a notification that arrives after the
        // controller is gone finds null and returns.
        const QPointer<VestrilViewController> self(this);
        CurrentConfiguration& current = *m_dependencies.configuration;
        m_observers.emplace_back(
            std::string(name),
            [self, &current, key, localizedKey](const AppNotification&) {
                if (!self) {
                    return;
                }
                // The text is read when the notification arrives, not when the observer is
                // registered, so a text changed by a reload is the one shown.
                const Config<std::optional<std::string>> text(
                    [key](const config::Configuration& configuration, const config::PluginList& fillers) {
                        // The parentheses are required: the arrow binds tighter than the member
                        // pointer operator and would otherwise be applied to the key itself.
                        return (configuration.navigation.*key)->wrappedValue(fillers);
                    },
                    current);
                const auto configured = text.wrappedValue();
                self->showAlert(
                    QString::fromStdString(configured ? *configured : localizedText(localizedKey)));
            },
            *m_dependencies.notificationCenter);
    };
    observe(notifications::userTriesToQuitWhenNotAllMonitorsAreInstalled,
            &config::NavigationSection::installationIncompleteQuitText,
            "general.alerts.wait-for-complete-installation-before-quitting.title");
    observe(notifications::userTriesToQuitWhenNotAllMonitoredFilesArePresent,
            &config::NavigationSection::mandatoryFilesMissingQuitText,
            "general.alerts.wait-for-mandatory-files-before-quitting.title");
}

void VestrilViewController::showAlert(const QString& text) {
    // Without a window around the view there is nothing to show the alert on.
    if (parentWidget() == nullptr) {
        return;
    }
    auto* alert = new QMessageBox(window());
    alert->setObjectName(QStringLiteral("quitAlert"));
    alert->setIcon(QMessageBox::Warning);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        // The pixmap takes the place of the warning icon set above, which remains only when the
        // application has no icon.
        alert->setIconPixmap(icon.pixmap(64, 64));
    }
    alert->setText(text);
    alert->setWindowModality(Qt::WindowModal);
    // A sheet: the quit gate's post returns first, and nothing waits for the answer.
    platform::MainQueue::shared().async(alert, [alert] { openAlert(alert); });
}

void VestrilViewController::configureReloadInterfaceMenuItem() {
    // A missing menu source is passed on as a null menu, for which submenu returns null, so both
    // cases end in the same check.
    QMenu* admin = AdminMenu::submenu(m_dependencies.menu ? m_dependencies.menu() : nullptr);
    // Titles are compared whole, so this does not pick the "(saving variables)" item, although its
    // title begins with the same words.
    QAction* item = admin ? AdminMenu::firstItemTitled(*admin, QStringLiteral("Reload interface")) : nullptr;
    if (item != nullptr) {
        AdminMenu::wire(*item, QKeySequence(Qt::CTRL | Qt::Key_R), *this,
                        [self = QPointer<VestrilViewController>(this)] {
                            if (self) {
                                self->reloadInterfaceResetingVariables();
                            }
                        });
    }
}

void VestrilViewController::configureReloadInterfaceSavingVariablesMenuItem() {
    QMenu* admin = AdminMenu::submenu(m_dependencies.menu ? m_dependencies.menu() : nullptr);
    QAction* item =
        admin ? AdminMenu::firstItemTitled(*admin, QStringLiteral("Reload interface (saving variables)"))
              : nullptr;
    if (item != nullptr) {
        // Shift keeps this apart from the plain reload on Ctrl+R. Two items with the same
        // application-wide shortcut would be ambiguous to Qt, and the key would trigger neither.
        AdminMenu::wire(*item, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), *this,
                        [self = QPointer<VestrilViewController>(this)] {
                            if (self) {
                                self->reloadInterfaceSavingVariables();
                            }
                        });
    }
}

// Without a reload function the interface is still rebuilt, from the configuration as it stands.
void VestrilViewController::reloadInterface(bool resetingVariables) {
    if (m_dependencies.reloadConfiguration) {
        m_dependencies.reloadConfiguration(resetingVariables);
    }
    reloadInterface();
}

// The observers and menu items stay as setupView left them, so a reload does not register or wire
// them twice.
void VestrilViewController::reloadInterface() {
    m_navigation->setVisible(!isNavigationHidden(*m_dependencies.configuration));
    // The side container's controller is not rebuilt: one added by the reload shows the
    // placeholder, and a changed "Container" takes effect at the next start.
    m_sideContainer.view->setVisible(hasSideContainer());
    // Has to follow both visibility changes, which it reads to decide the layout, and to precede
    // the slides' rebuilding, because the new slides take their size from the content view.
    setupLayout();
    m_content->reloadSlides();
}

} // namespace vestril::app
