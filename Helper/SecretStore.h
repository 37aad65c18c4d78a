#pragma once

#include "Helper/HelperError.h"

#include "Foundation/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vestril::helper {

class HelperLog;

// The helper's secrets: one item per title, kept in one binary property list that only root can read,
// written whole on every change so that a failed write leaves the previous file as it was. Values are
// never logged.
class SecretStore {
public:
    struct Location {
        std::filesystem::path folder = "/var/lib/vestril-helper";
        std::string fileName = "secrets.plist";
    };

    // The account of every item.
    static constexpr const char* account = "Vestril Helper";

    SecretStore(Location location, std::shared_ptr<HelperLog> log);

    Result<std::string, HelperError> readItem(const std::string& title) const;
    Result<void, HelperError> deleteItem(const std::string& title);
    Result<void, HelperError> addItem(const std::string& value, const std::string& title,
                                      const std::string& description);
    // Replaces the item of the title, description included, or adds it; in one write.
    Result<void, HelperError> saveOrUpdate(const std::string& value, const std::string& title,
                                           const std::string& description);

    std::filesystem::path filePath() const { return m_location.folder / m_location.fileName; }

private:
    struct Item {
        std::string service;
        std::string label;
        std::string account;
        std::string description;
        std::optional<std::string> data; // none when the file lost it: reading the item reports it
    };

    Result<std::vector<Item>, HelperError> load() const;
    Result<void, HelperError> save(const std::vector<Item>& items) const;
    // Reads every item, lets `mutate` change them (or refuse with an error) and writes them back whole;
    // a failure is logged with the action ("writing" or "updating") and the title.
    using Mutation = std::function<std::optional<HelperError>(std::vector<Item>&)>;
    Result<void, HelperError> change(const std::string& title, const char* action, const Mutation& mutate);

    Location m_location;
    std::shared_ptr<HelperLog> m_log;
    // One change at a time: each one reads the whole store and writes it back.
    mutable std::mutex m_mutex;
};

} // namespace vestril::helper
