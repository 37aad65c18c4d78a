#pragma once

#include "Application/Core/ThreadSafe.h"
#include "Application/Variables/ContentObserver.h"
#include "Application/Variables/VariableLogging.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Conditions/ConditionSources.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestril::app {

// The application's variables: name to text, with observers told about every change.
class ContentManager : public config::VariableSource {
public:
    using ObserverId = std::uint64_t;

    ContentManager();
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;

    // The process's store, created on first use.
    static ContentManager& shared();

    // A copy of the whole table.
    config::VariableTable variables() const override;

    // Adds or changes the variable; a name may carry its "${" and "}". Writing the value it
    // already holds logs nothing and notifies nobody.
    void setVariable(std::string_view name, std::string value,
                     VariableLogging logging = VariableLogging::value);
    void setVariables(const std::vector<std::pair<std::string, std::string>>& variables);
    // A built-in placeholder, written without a log line.
    void update(config::GeneralSectionPlaceholders placeholder, std::string value);

    // An existing registration of the identifier is replaced.
    void addObserver(ObserverId id, std::weak_ptr<ContentObserver> observer);
    void removeObserver(ObserverId id);

    static ObserverId newObserverId();

private:
    struct Change {
        std::string name;
        std::optional<std::string> oldValue;
        std::string newValue;
        VariableLogging logging = VariableLogging::value;
    };

    void deliverPending();
    void announce(const Change& change);

    ThreadSafe<config::VariableTable> m_variables;
    ThreadSafe<std::map<ObserverId, std::weak_ptr<ContentObserver>>> m_observers;

    // Changes wait here in write order; one thread at a time logs and notifies them, outside
    // both tables, so every observer sees the changes of a variable in the order they were made.
    std::mutex m_pendingMutex;
    std::deque<Change> m_pending;
    bool m_delivering = false;
};

} // namespace vestril::app
