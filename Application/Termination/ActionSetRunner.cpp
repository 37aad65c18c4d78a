/*
 * Gives each action set its own identity and holds the process's current runner behind a mutex.
 * Callers receive a shared pointer of their own, so replacing the runner does not destroy one
 * still in use.
 */
#include "Application/Termination/ActionSetRunner.h"

#include <QUuid>
#include <mutex>

namespace vestril::app {

namespace {

std::mutex runnerMutex;
std::shared_ptr<ActionSetRunner> sharedRunner;

} // namespace

ActionSet::ActionSet(config::TriggeredActionSetItem setItem)
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()),
      item(std::move(setItem)) {}

std::shared_ptr<ActionSetRunner> ActionSetRunner::shared() {
    std::lock_guard lock(runnerMutex);
    return sharedRunner;
}

void ActionSetRunner::setShared(std::shared_ptr<ActionSetRunner> runner) {
    std::lock_guard lock(runnerMutex);
    sharedRunner = std::move(runner);
}

} // namespace vestril::app
