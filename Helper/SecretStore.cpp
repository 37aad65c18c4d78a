#include "Helper/SecretStore.h"

#include "Helper/FileReading.h"
#include "Helper/HelperLog.h"
#include "Helper/WireValue.h"
#include "ShellCommands/FileDescriptor.h"
#include "ShellCommands/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::helper {
namespace {

const std::string notFoundText = "The specified item could not be found in the keychain.";
const std::string duplicateText = "The specified item already exists in the keychain.";

HelperError unreadable(const std::string& reason) {
    return HelperError::keychainError("The secret store could not be read: " + reason);
}

HelperError unwritable(int errorNumber) {
    return HelperError::keychainError(std::string("The secret store could not be written: ") +
                                      std::strerror(errorNumber));
}

// The folder, made when missing, readable by its owner alone.
tl::expected<void, int> prepareFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return tl::unexpected(errno);
    }
    if (::chmod(folder.c_str(), 0700) != 0) {
        return tl::unexpected(errno);
    }
    return {};
}

// Writes beside the file, flushes to the disk, then puts the new file in the old one's place.
tl::expected<void, int> writeWhole(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path temporary = path.string() + ".new";
    commander::FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        return tl::unexpected(errno);
    }
    const auto fail = [&temporary](int errorNumber) -> tl::expected<void, int> {
        ::unlink(temporary.c_str());
        return tl::unexpected(errorNumber);
    };
    if (::fchmod(file.get(), 0600) != 0) {
        return fail(errno);
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t count = ::write(file.get(), rest.data(), rest.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    if (::fsync(file.get()) != 0) {
        return fail(errno);
    }
    file.reset();
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail(errno);
    }
    const commander::FileDescriptor folder(
        ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen()) {
        ::fsync(folder.get());
    }
    return {};
}

// Items are found by label and account; the service is written but never looked at.
auto itemOf(const std::string& title) {
    return [&title](const auto& item) { return item.label == title && item.account == SecretStore::account; };
}

const std::string* textEntry(const WireValue& item, const char* key) {
    const WireValue* entry = item.find(key);
    return entry ? entry->as<std::string>() : nullptr;
}

} // namespace

SecretStore::SecretStore(Location location, std::shared_ptr<HelperLog> log)
    : m_location(std::move(location)), m_log(std::move(log)) {}

tl::expected<std::vector<SecretStore::Item>, HelperError> SecretStore::load() const {
    const auto bytes = readWholeFile(filePath().string(), O_NOFOLLOW);
    if (!bytes) {
        if (bytes.error() == ENOENT) {
            return std::vector<Item>{};
        }
        return tl::unexpected(unreadable(std::strerror(bytes.error())));
    }
    const auto root = fromBinaryPropertyList(*bytes);
    if (!root) {
        return tl::unexpected(unreadable(root.error()));
    }
    const auto* elements = root->as<WireValue::Array>();
    if (elements == nullptr) {
        return tl::unexpected(unreadable("it is not a list of items"));
    }
    std::vector<Item> items;
    for (const WireValue& element : *elements) {
        const std::string* service = textEntry(element, "service");
        const std::string* label = textEntry(element, "label");
        const std::string* itemAccount = textEntry(element, "account");
        const std::string* description = textEntry(element, "description");
        const WireValue* data = element.find("data");
        const auto* bytesOfData = data ? data->as<WireValue::Data>() : nullptr;
        if (!service || !label || !itemAccount || !description) {
            return tl::unexpected(unreadable("an item lacks its attributes"));
        }
        items.push_back({*service, *label, *itemAccount, *description,
                         bytesOfData ? std::optional<std::string>(bytesOfData->bytes) : std::nullopt});
    }
    return items;
}

tl::expected<void, HelperError> SecretStore::save(const std::vector<Item>& items) const {
    WireValue::Array elements;
    for (const Item& item : items) {
        WireValue::Dictionary entries{
            {"service", WireValue{item.service}},
            {"label", WireValue{item.label}},
            {"account", WireValue{item.account}},
            {"description", WireValue{item.description}},
        };
        if (item.data) {
            entries.push_back({"data", WireValue{WireValue::Data{*item.data}}});
        }
        elements.push_back(WireValue{std::move(entries)});
    }
    const auto bytes = toBinaryPropertyList(WireValue{std::move(elements)});
    if (!bytes) {
        return tl::unexpected(
            HelperError::keychainError("The secret store could not be written: " + bytes.error()));
    }
    if (const auto folder = prepareFolder(m_location.folder); !folder) {
        return tl::unexpected(unwritable(folder.error()));
    }
    if (const auto written = writeWhole(filePath(), *bytes); !written) {
        return tl::unexpected(unwritable(written.error()));
    }
    return {};
}

tl::expected<std::string, HelperError> SecretStore::readItem(const std::string& title) const {
    const std::lock_guard lock(m_mutex);
    const auto items = load();
    if (!items) {
        return tl::unexpected(items.error());
    }
    const auto found = std::find_if(items->begin(), items->end(), itemOf(title));
    if (found == items->end()) {
        return tl::unexpected(HelperError::keychainError(notFoundText));
    }
    if (!found->data || !commander::unicode::isValidUtf8(*found->data)) {
        return tl::unexpected(HelperError::keychainError("Unable to extract the item " + title));
    }
    return *found->data;
}

tl::expected<void, HelperError> SecretStore::change(const std::string& title, const char* action,
                                                    const Mutation& mutate) {
    const std::lock_guard lock(m_mutex);
    auto outcome = [&]() -> tl::expected<void, HelperError> {
        // A store that cannot be read is never replaced by one that lacks its items.
        auto items = load();
        if (!items) {
            return tl::unexpected(items.error());
        }
        if (auto refusal = mutate(*items)) {
            return tl::unexpected(std::move(*refusal));
        }
        return save(*items);
    }();
    if (!outcome) {
        m_log->write(std::string("Error while ") + action + " item " + title + " in the keychain. " +
                     outcome.error().debugDescription());
    }
    return outcome;
}

tl::expected<void, HelperError> SecretStore::deleteItem(const std::string& title) {
    return change(title, "updating", [&title](std::vector<Item>& items) -> std::optional<HelperError> {
        const auto removed = std::remove_if(items.begin(), items.end(), itemOf(title));
        if (removed == items.end()) {
            return HelperError::keychainError(notFoundText);
        }
        items.erase(removed, items.end());
        return std::nullopt;
    });
}

tl::expected<void, HelperError> SecretStore::addItem(const std::string& value, const std::string& title,
                                                     const std::string& description) {
    return change(title, "writing", [&](std::vector<Item>& items) -> std::optional<HelperError> {
        if (std::any_of(items.begin(), items.end(), itemOf(title))) {
            return HelperError::keychainError(duplicateText);
        }
        items.push_back({title, title, account, description, value});
        return std::nullopt;
    });
}

tl::expected<void, HelperError> SecretStore::saveOrUpdate(const std::string& value, const std::string& title,
                                                          const std::string& description) {
    return change(title, "writing", [&](std::vector<Item>& items) -> std::optional<HelperError> {
        const Item replacement{title, title, account, description, value};
        const auto found = std::find_if(items.begin(), items.end(), itemOf(title));
        if (found == items.end()) {
            items.push_back(replacement);
        } else {
            *found = replacement;
        }
        return std::nullopt;
    });
}

} // namespace vestril::helper
