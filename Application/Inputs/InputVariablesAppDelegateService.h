#pragma once

#include "Application/Core/AppDelegateService.h"

namespace vestril::app {

class InputVariableManager;

// Writes the input-variables file when the application terminates.
class InputVariablesAppDelegateService : public AppDelegateService {
public:
    // The shared manager unless one is given.
    explicit InputVariablesAppDelegateService(InputVariableManager* manager = nullptr);

    void applicationWillTerminate(const AppNotification&) override;

private:
    InputVariableManager* m_manager;
};

} // namespace vestril::app
