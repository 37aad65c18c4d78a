/*
 * Keeps the list of shown monitors in step with their conditions and turns each change into row
 * edits of a table widget. An update runs in a fixed order: shown monitors whose condition fails
 * are dropped, the new list is built from the monitor source, and the two are compared to find the
 * rows to insert. The shown list changes at once, while the widget is edited later by a block on
 * the main queue that works from copies of the indexes. Conditions are evaluated separately for
 * the removal and the insertion pass.
 */
#include "Application/Components/AppMonitors/AppMonitoringTableViewDelegate.h"

#include "Application/Logging/Log.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QPointer>
#include <QTableWidget>

#include <algorithm>
#include <exception>

namespace vestril::app {

std::string componentPath(const config::AppMonitorComponent& item) {
    const auto& path = item.isMandatory->decodingPath();
    // A path such as "a.b.IsMandatory" gives "a.b"; a path without a dot gives an empty string.
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

AppMonitoringTableViewDelegate::AppMonitoringTableViewDelegate(config::AppMonitorComponent item,
                                                               const CurrentConfiguration& configuration,
                                                               MonitorsSource appMonitors,
                                                               AppMonitoringRowSources rowSources)
    : m_uniqueIdentifier(QUuid::createUuid()), m_configuration(configuration),
      m_appMonitors(std::move(appMonitors)), m_appMonitoringComponentItem(std::move(item)),
      m_rowSources(std::move(rowSources)) {}

std::optional<bool>
AppMonitoringTableViewDelegate::conditionHolds(const MonitoredApplication& monitor) const {
    const auto condition = monitor.condition();
    if (!condition) {
        return true;
    }
    // The exception stops here, so one bad condition does not end the pass over the other
    // monitors; each caller picks its own fallback for the empty result.
    try {
        return evaluateCondition(condition->condition(), ContentManager::shared(), m_configuration);
    } catch (const std::exception& error) {
        log().warning(componentPath(m_appMonitoringComponentItem) + ". Monitor " +
                      monitor.item().name->wrappedValue(m_configuration.fillers()) +
                      " condition error while evaluating: " + error.what());
        return std::nullopt;
    }
}

bool AppMonitoringTableViewDelegate::isShown(const MonitoredApplication& monitor) const {
    // Compares identifiers and not pointers, because a source may wrap the same monitor in a new
    // object at each read.
    return std::any_of(currentlyInsertedMonitors.begin(), currentlyInsertedMonitors.end(),
                       [&](const auto& shown) { return shown->identifier() == monitor.identifier(); });
}

// The indexes count rows of the list as it was before this call. With A, B, C, D shown and the
// conditions of B and D failing, it returns 1 and 3 and leaves A, C.
std::vector<int> AppMonitoringTableViewDelegate::getMonitorsIndexToRemove() {
    std::vector<int> removed;
    MonitoredApplications staying;
    for (std::size_t i = 0; i < currentlyInsertedMonitors.size(); ++i) {
        const auto& monitor = currentlyInsertedMonitors[i];
        // A condition that cannot be evaluated keeps the monitor where it is.
        if (conditionHolds(*monitor).value_or(true)) {
            staying.push_back(monitor);
        } else {
            removed.push_back(static_cast<int>(i));
        }
    }
    currentlyInsertedMonitors = std::move(staying);
    return removed;
}

MonitoredApplications AppMonitoringTableViewDelegate::getMonitorsToInsert() const {
    MonitoredApplications toShow;
    for (const auto& monitor : appMonitors()) {
        const auto holds = conditionHolds(*monitor);
        // One that cannot be evaluated stays out, unless it is shown already: the rows must keep
        // matching the shown list.
        if (holds.value_or(isShown(*monitor))) {
            toShow.push_back(monitor);
        }
    }
    return toShow;
}

// Walks both lists once, k over the new one and j over the shown one, so the shown monitors must
// appear in the new list in the same relative order. With A, C shown and A, B, C, D to show, A and
// C advance j, and B and D are reported as rows 1 and 3.
std::vector<int> AppMonitoringTableViewDelegate::getMonitorsIndexToInsert(MonitoredApplications toShow) {
    std::vector<int> inserted;
    std::size_t j = 0;
    for (std::size_t k = 0; k < toShow.size(); ++k) {
        if (j < currentlyInsertedMonitors.size() &&
            toShow[k]->identifier() == currentlyInsertedMonitors[j]->identifier()) {
            ++j;
        } else {
            inserted.push_back(static_cast<int>(k));
        }
    }
    currentlyInsertedMonitors = std::move(toShow);
    return inserted;
}

AppMonitoringTableViewCell* AppMonitoringTableViewDelegate::viewForRow(int row) const {
    if (row < 0 || row >= numberOfRows()) {
        return nullptr;
    }
    auto* cell = makeRow(currentlyInsertedMonitors[static_cast<std::size_t>(row)]);
    cell->setObjectName(QStringLiteral("row-%1").arg(row));
    return cell;
}

AppMonitoringTableViewCell*
AppMonitoringTableViewDelegate::makeRow(const std::shared_ptr<MonitoredApplication>& monitor) const {
    // The cell has no owner yet: setCellWidget hands it to the table in updateTableView, and a
    // caller of viewForRow has to take care of it.
    auto* cell = new AppMonitoringTableViewCell(m_configuration, m_rowSources);
    cell->monitor = monitor;
    cell->nameFontConfiguration =
        m_appMonitoringComponentItem.nameFontConfiguration->wrappedValue(m_configuration.fillers());
    cell->detailFontConfiguration =
        m_appMonitoringComponentItem.detailFontConfiguration->wrappedValue(m_configuration.fillers());
    cell->configureViews();
    cell->configureName();
    cell->configureDetail();
    cell->configureAppIcon();
    cell->configureStatus();
    return cell;
}

void AppMonitoringTableViewDelegate::updateTableView(QTableWidget& table) {
    // Removal has to come first, as it shrinks the shown list that the insertion pass compares
    // against.
    const auto removals = getMonitorsIndexToRemove();
    const auto insertions = getMonitorsIndexToInsert(getMonitorsToInsert());
    // The rows of the inserted monitors are made when they are applied; a later change of the shown
    // list queues its own batch after this one.
    auto inserted = std::make_shared<MonitoredApplications>();
    for (const int k : insertions) {
        // These indexes fit the shown list because getMonitorsIndexToInsert has just replaced it
        // with the new one.
        inserted->push_back(currentlyInsertedMonitors[static_cast<std::size_t>(k)]);
    }
    QPointer<QTableWidget> tableView(&table);
    platform::MainQueue::shared().async(tableView, [this, tableView, removals, insertions, inserted,
                                                    alive = std::weak_ptr<const bool>(m_alive)] {
        // makeRow reads members through the captured this, so the block must stop when the
        // delegate is gone.
        if (alive.expired()) {
            return;
        }
        // Goes from the last row to the first, so that a removal does not shift the rows still to
        // be removed. For 1 and 3, row 3 goes first; the other way round, the former row 4 would
        // be hit.
        for (auto row = removals.rbegin(); row != removals.rend(); ++row) {
            tableView->removeRow(*row);
        }
        // Goes upwards, because each index is a position in the final list and is right only once
        // the rows before it are in place. With two rows left and insertions 1 and 3, the first
        // makes three rows and the second appends.
        for (std::size_t n = 0; n < insertions.size(); ++n) {
            const int row = insertions[n];
            tableView->insertRow(row);
            tableView->setCellWidget(row, 0, makeRow((*inserted)[n]));
            tableView->resizeRowToContents(row);
        }
        // Rows that stayed may have moved, so every cell is named again after its present row.
        for (int row = 0; row < tableView->rowCount(); ++row) {
            if (auto* cell = tableView->cellWidget(row, 0)) {
                cell->setObjectName(QStringLiteral("row-%1").arg(row));
            }
        }
    });
}

} // namespace vestril::app
