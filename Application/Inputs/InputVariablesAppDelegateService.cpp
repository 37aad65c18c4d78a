/*
 * Saves the input variables once more at application termination, through the given manager, or
 * through the shared one when the pointer is null.
 */
#include "Application/Inputs/InputVariablesAppDelegateService.h"

#include "Application/Inputs/InputVariableManager.h"

namespace vestril::app {

InputVariablesAppDelegateService::InputVariablesAppDelegateService(InputVariableManager* manager)
    : m_manager(manager) {}

void InputVariablesAppDelegateService::applicationWillTerminate(const AppNotification&) {
    (m_manager != nullptr ? *m_manager : InputVariableManager::shared()).save();
}

} // namespace vestril::app
