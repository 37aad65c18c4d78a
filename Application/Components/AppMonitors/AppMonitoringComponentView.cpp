/*
 * Shows the monitored applications in a one-column table and derives from their states whether the
 * component is valid. Construction subscribes to the monitors and collects the variables their
 * conditions use; setupView then creates the delegate, which supplies the rows, and fills the
 * table. Two paths lead to a refresh: a variable change updates the table through the delegate,
 * while a monitor's state change hops to the main queue and rebuilds a single row. Both end in
 * updateValidity, which reads the delegate's list of shown monitors and informs the supervisor
 * when the component is mandatory.
 */
#include "Application/Components/AppMonitors/AppMonitoringComponentView.h"

#include "Application/Core/LocalizedTexts.h"
#include "Application/Core/ModalAlert.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vestril::app {

namespace ComponentViews {

// Subscribed to the monitors, which keep it weakly; the row is reloaded on the main thread, unless
// the view is gone by then.
class AppMonitoring::Subscriber : public MonitoredApplicationSubscriber {
public:
    // Made on the main thread, with the view.
    Subscriber(AppMonitoring& view, QUuid identifier) : m_view(&view), m_identifier(identifier) {}

    // Answers from its own copy, so a monitor can ask for the identifier without touching the
    // view.
    QUuid uniqueIdentifier() const override { return m_identifier; }

    void monitorDidChangeState(const QUuid& monitorIdentifier) override {
        platform::MainQueue::shared().async(
            m_view, [view = m_view, monitorIdentifier] { view->reloadRow(monitorIdentifier); });
    }

private:
    // Becomes null when the view is destroyed, so work queued for the view holds no dangling
    // pointer.
    const QPointer<AppMonitoring> m_view;
    const QUuid m_identifier;
};

AppMonitoring::AppMonitoring(config::AppMonitorComponent item, const CurrentConfiguration& configuration,
                             MonitorsSource appMonitors)
    : AppMonitoring(std::move(item), ContentManager::shared(), configuration, std::move(appMonitors)) {}

// Subscribes before any widget exists. A state change that arrives before setupView is harmless,
// since reloadRow returns while there is no delegate.
AppMonitoring::AppMonitoring(config::AppMonitorComponent item, ContentManager& store,
                             const CurrentConfiguration& configuration, MonitorsSource appMonitors,
                             AppMonitoringRowSources rowSources)
    : Base(std::move(item), store, configuration), m_appMonitors(std::move(appMonitors)),
      m_rowSources(std::move(rowSources)) {
    // The view has to own the subscriber: the monitors keep it weakly, so without this member it
    // would vanish at the end of the constructor.
    m_subscriber = std::make_shared<Subscriber>(*this, uniqueIdentifier());
    const auto snapshot = configuration.snapshot();
    for (const auto& monitor : this->appMonitors()) {
        m_subscriptions.push_back(monitor->subscribe(m_subscriber));
        // Conditions are resolved against the snapshot. Without a snapshot, or for a monitor
        // without a condition, nothing is added and updateContent won't react on that monitor's
        // behalf.
        if (const auto condition = monitor->condition(); condition && snapshot) {
            m_appMonitorsVariables.merge(snapshot->resolvedVariables(*condition));
        }
    }
}

// Unsubscribes by identifier, the same one the subscriber was given in the constructor.
AppMonitoring::~AppMonitoring() {
    for (const auto& monitor : appMonitors()) {
        monitor->unsubscribe(uniqueIdentifier());
    }
}

std::set<std::string> AppMonitoring::allInvolvedVariables() const {
    auto names = Base::allInvolvedVariables();
    names.insert(m_appMonitorsVariables.begin(), m_appMonitorsVariables.end());
    return names;
}

// The delegate comes first because the table's rows are counted and built by it.
void AppMonitoring::setupView() {
    Base::setupView();
    m_tableViewDelegate = std::make_unique<AppMonitoringTableViewDelegate>(item(), configuration(),
                                                                           m_appMonitors, m_rowSources);
    // Row i of the table stands for element i of this list. reloadRow depends on that match to
    // turn a monitor's position into a row number.
    m_tableViewDelegate->currentlyInsertedMonitors = m_tableViewDelegate->getMonitorsToInsert();

    // The table is its own scroll view.
    m_tableView = new QTableWidget(0, 1, contentView());
    m_tableView->setObjectName(QStringLiteral("table"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setContentsMargins(0, 0, 0, 0);
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->setShowGrid(false);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setMinimumSectionSize(static_cast<int>(columnMinimumWidth));
    // The only column is also the last, so it stretches to the table's width, which is why no
    // horizontal scroll bar is needed.
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setColumnWidth(0, static_cast<int>(columnWidth));
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(item().showScroller->wrappedValue() ? Qt::ScrollBarAsNeeded
                                                                                : Qt::ScrollBarAlwaysOff);
    // The table's own loading.
    for (int row = 0; row < m_tableViewDelegate->numberOfRows(); ++row) {
        // The row must exist before its cell widget is set; the table then owns the widget.
        m_tableView->insertRow(row);
        m_tableView->setCellWidget(row, 0, m_tableViewDelegate->viewForRow(row));
    }
    m_tableView->resizeRowsToContents();
}

void AppMonitoring::setupLayout() {
    Base::setupLayout();
    contentGuide()->addWidget(m_tableView);
}

void AppMonitoring::updateContent(const std::optional<std::string>& name) {
    if (!name) {
        // At creation the rows were loaded with the table; the validity waits for the supervisor.
        return;
    }
    // Variables that no monitor's condition mentions can't change which rows are shown, so they
    // cause no table work.
    if (!m_appMonitorsVariables.contains(*name)) {
        return;
    }
    if (m_tableViewDelegate) {
        m_tableViewDelegate->updateTableView(*m_tableView);
    }
    // Runs after the table update because validity is computed from the delegate's list of shown
    // monitors.
    updateValidity();
}

// The background is a system colour copied into the palette, so it has to be set again when the
// appearance is reapplied as well as at first polish. The null check covers events that arrive
// before setupView, and the base class still gets the event in either case.
bool AppMonitoring::event(QEvent* event) {
    if (m_tableView && (Appearance::isReapplyEvent(event) || event->type() == QEvent::Polish)) {
        QPalette palette = m_tableView->palette();
        palette.setColor(QPalette::Base, systemColor(SystemColor::controlBackground));
        m_tableView->setPalette(palette);
    }
    return Base::event(event);
}

void AppMonitoring::updateValidity() {
    const auto& shown =
        m_tableViewDelegate ? m_tableViewDelegate->currentlyInsertedMonitors : MonitoredApplications{};
    // With no rows shown this is true, so an empty table counts as valid. With three applications,
    // two installed and one still installing, it is false.
    m_isValid = std::all_of(shown.begin(), shown.end(), [](const auto& monitor) {
        return monitor->installationState() == MonitoredApplicationState::installed;
    });
    // The flag is already stored at this point, so isValid stays accurate for an optional
    // component; only the notice to the supervisor is skipped.
    if (!item().isMandatory->wrappedValue()) {
        return;
    }
    if (auto* supervisor = mandatorySupervisor()) {
        supervisor->mandatoryElementDidChange(*this);
    }
}

// Goes through the subscriber so that a direct call takes the same hop to the main queue as a
// monitor's own notice.
void AppMonitoring::monitorDidChangeState(const QUuid& monitorIdentifier) {
    m_subscriber->monitorDidChangeState(monitorIdentifier);
}

// Touches widgets, so it must run on the main thread. A monitor that isn't shown, for instance
// because its condition doesn't hold, is ignored.
void AppMonitoring::reloadRow(const QUuid& monitorIdentifier) {
    if (!m_tableViewDelegate) {
        return;
    }
    const auto& shown = m_tableViewDelegate->currentlyInsertedMonitors;
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const auto& monitor) {
        return monitor->identifier() == monitorIdentifier;
    });
    if (found == shown.end()) {
        return;
    }
    const int row = static_cast<int>(found - shown.begin());
    // Guards against a list that is longer than the table, where the row to replace doesn't exist.
    if (row < m_tableView->rowCount()) {
        // Builds a whole new row instead of editing the old one; the table deletes the widget it
        // replaces. The height is then recomputed, as the new content may differ.
        m_tableView->setCellWidget(row, 0, m_tableViewDelegate->viewForRow(row));
        m_tableView->resizeRowToContents(row);
    }
    updateValidity();
}

void AppMonitoring::showInvalidState() {
    if (m_isValid) {
        return;
    }
    // The configured warning text wins; the localized one is used only when none is set.
    const auto text = item()
                          .waitForApplicationToBeInstalledWarningText->wrappedValue(configuration().fillers())
                          .value_or(localizedText(waitForInstallationTitleKey));
    QWidget* window = nullptr;
    for (auto* candidate : QApplication::topLevelWidgets()) {
        // Picks the first visible window that isn't itself a message box, so an alert is never
        // attached to another alert. If there is none, the alert has no parent.
        if (candidate->isWindow() && candidate->isVisible() && !qobject_cast<QMessageBox*>(candidate)) {
            window = candidate;
            break;
        }
    }
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), QString::fromStdString(text),
                                  QMessageBox::Ok, window);
    if (window) {
        // A sheet: modal to its window only, dismissed by its button.
        alert->setWindowModality(Qt::WindowModal);
    }
    openAlert(alert);
}

} // namespace ComponentViews

} // namespace vestril::app
