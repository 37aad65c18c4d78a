/*
 * Keeps titled secrets in one property list file and lets callers read, add, replace and delete
 * them. Each change goes through change(), which under one lock loads the whole list, applies the
 * caller's edit in memory and saves the whole list again, so a refused edit leaves the file
 * untouched. Loading and saving each open and check the folder anew, then reach the file only
 * through that folder's descriptor. A missing file counts as an empty store, while one that cannot
 * be read or parsed is an error.
 */
#include "Helper/SecretStore.h"

#include "Helper/FileReading.h"
#include "Helper/HelperLog.h"
#include "Helper/WirePlist.h"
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

// Shared by readItem and deleteItem, so a missing title is reported in the same words by both.
const std::string notFoundText = "The specified item could not be found in the keychain.";
const std::string duplicateText = "The specified item already exists in the keychain.";

// Takes a text rather than an errno because the reason may also come from the parser or from the
// shape of the list.
HelperError unreadable(const std::string& reason) {
    return HelperError::keychainError("The secret store could not be read: " + reason);
}

HelperError unwritable(int errorNumber) {
    return HelperError::keychainError(std::string("The secret store could not be written: ") +
                                      std::strerror(errorNumber));
}

// The folder, made when missing (readable by its owner alone), and opened. An existing one is used only
// when it is a folder of the helper's own user that nobody else can write: anyone who could put or
// replace files in it could read or forge the secrets. It is never repaired, only refused.
Result<commander::FileDescriptor, HelperError> openFolder(const std::filesystem::path& folder) {
    // The error is dropped on purpose: if the parent could not be made, the mkdir below fails too
    // and its errno is the one reported.
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    // EEXIST also covers a file or a link of that name; the open below refuses both through
    // O_DIRECTORY and O_NOFOLLOW.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return failure(unwritable(errno));
    }
    commander::FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.isOpen()) {
        return failure(unreadable(std::strerror(errno)));
    }
    // The status is taken from the open descriptor, not from the path, so the folder that is
    // checked is the same one the callers then use with openat.
    struct stat status {};
    if (::fstat(opened.get(), &status) != 0) {
        return failure(unreadable(std::strerror(errno)));
    }
    // Only write permission for group and others counts. Mode 0755 passes, since 0755 & 0022 is 0,
    // while 0775 leaves 0020 and is refused. The files inside are created with 0600, so a folder
    // others can list does not open them.
    if (status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return failure(HelperError::keychainError(
            "The secret store folder '" + folder.string() +
            "' is refused: it is not owned by the helper's user, or others can write to it"));
    }
    return opened;
}

// Writes beside the file, flushes to the disk, then puts the new file in the old one's place. The new
// file is always one this call made: a file or link of that name is never written through.
Result<void, int> writeWhole(int folder, const std::string& name, const std::string& bytes) {
    // The temporary name is fixed, so two writers at once would take each other's file away;
    // within one store the lock held by change() prevents that.
    const std::string temporary = name + ".new";
    // O_EXCL makes the call fail with EEXIST instead of opening whatever already has the name. It
    // is a lambda because the same call is repeated once after a leftover is removed.
    const auto create = [&]() {
        return ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0600);
    };
    commander::FileDescriptor file(create());
    if (!file.isOpen() && errno == EEXIST) {
        // Left by a write that did not finish; only the helper's user can have put it there.
        ::unlinkat(folder, temporary.c_str(), 0);
        file = commander::FileDescriptor(create());
    }
    if (!file.isOpen()) {
        return failure(errno);
    }
    // The error number is passed by value, so the caller's errno is read before unlinkat can
    // overwrite it. The old file is still in place whenever this runs.
    const auto fail = [&](int errorNumber) -> Result<void, int> {
        ::unlinkat(folder, temporary.c_str(), 0);
        return failure(errorNumber);
    };
    std::string_view rest = bytes;
    // A write may take only part of the bytes: with 10 left and a count of 4, the next round
    // starts at the fifth byte with 6 left. An interrupted call took nothing, so it is repeated
    // with the same rest.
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
    // The content must reach the disk before the rename. In the other order a crash could leave
    // the real name pointing at a file whose bytes were not yet written.
    if (::fsync(file.get()) != 0) {
        return fail(errno);
    }
    file.reset();
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        return fail(errno);
    }
    ::fsync(folder);
    return {};
}

// The whole content of a file in the folder, or the errno of why it cannot be read.
Result<std::string, int> readIn(int folder, const std::string& name) {
    const commander::FileDescriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen()) {
        return failure(errno);
    }
    return readWhole(file.get());
}

// Items are found by label and account; the service is written but never looked at.
auto itemOf(const std::string& title) {
    // The predicate keeps a reference to the title, so it must not outlive the caller's string.
    // Its parameter is generic because Item is private to SecretStore and cannot be named here.
    return [&title](const auto& item) { return item.label == title && item.account == SecretStore::account; };
}

// Gives null both for a missing key and for an entry that is not a text, so load() treats the two
// alike.
const std::string* textEntry(const PlistDictionary& item, const char* key) {
    const PlistValue* entry = item.find(key);
    return entry ? entry->asString() : nullptr;
}

} // namespace

SecretStore::SecretStore(Location location, std::shared_ptr<HelperLog> log)
    : m_location(std::move(location)), m_log(std::move(log)) {}

// Expects the caller to hold the lock. Because openFolder makes the folder when it is missing,
// even a plain read can create it.
Result<std::vector<SecretStore::Item>, HelperError> SecretStore::load() const {
    const auto folder = openFolder(m_location.folder);
    if (!folder) {
        return failure(folder.error());
    }
    const auto bytes = readIn(folder->get(), m_location.fileName);
    if (!bytes) {
        // The folder is there but no secret has been saved yet, which is a normal first start and
        // not a failure.
        if (bytes.error() == ENOENT) {
            return std::vector<Item>{};
        }
        return failure(unreadable(std::strerror(bytes.error())));
    }
    const auto root = fromBinaryPropertyList(*bytes);
    if (!root) {
        return failure(unreadable(root.error().description));
    }
    const auto* elements = root->asArray();
    if (elements == nullptr) {
        return failure(unreadable("it is not a list of items"));
    }
    std::vector<Item> items;
    static const PlistDictionary noAttributes;
    for (const PlistValue& value : *elements) {
        // An element that is not a dictionary is read as an empty one, so it ends at the same
        // missing attributes error below.
        const PlistDictionary& element = value.asDictionary() ? *value.asDictionary() : noAttributes;
        const std::string* service = textEntry(element, "service");
        const std::string* label = textEntry(element, "label");
        const std::string* itemAccount = textEntry(element, "account");
        const std::string* description = textEntry(element, "description");
        const PlistValue* data = element.find("data");
        const auto* bytesOfData = data ? data->asData() : nullptr;
        // One bad item fails the whole load. Skipping it instead would let the next change write
        // the list back without it. Missing data is tolerated, and only readItem reports it.
        if (!service || !label || !itemAccount || !description) {
            return failure(unreadable("an item lacks its attributes"));
        }
        items.push_back({*service, *label, *itemAccount, *description,
                         bytesOfData ? std::optional<std::string>(std::in_place, bytesOfData->bytes.begin(),
                                                                  bytesOfData->bytes.end())
                                     : std::nullopt});
    }
    return items;
}

Result<void, HelperError> SecretStore::save(const std::vector<Item>& items) const {
    std::vector<PlistValue> elements;
    for (const Item& item : items) {
        PlistDictionary entries;
        entries.insertOrAssign("service", item.service);
        entries.insertOrAssign("label", item.label);
        entries.insertOrAssign("account", item.account);
        entries.insertOrAssign("description", item.description);
        // An item without data is written without the entry, so it comes back from the next load
        // in the same state instead of with an empty secret.
        if (item.data) {
            entries.insertOrAssign("data", PlistData{{item.data->begin(), item.data->end()}});
        }
        elements.emplace_back(std::move(entries));
    }
    // Encoding comes before the folder is touched, so a title or description the format cannot
    // carry, such as one with a null character, fails with the stored file unchanged.
    const auto bytes = toBinaryPropertyList(PlistValue(std::move(elements)));
    if (!bytes) {
        return failure(HelperError::keychainError("The secret store could not be written: " +
                                                  bytes.error().description));
    }
    const auto folder = openFolder(m_location.folder);
    if (!folder) {
        return failure(folder.error());
    }
    if (const auto written = writeWhole(folder->get(), m_location.fileName, *bytes); !written) {
        return failure(unwritable(written.error()));
    }
    return {};
}

Result<std::string, HelperError> SecretStore::readItem(const std::string& title) const {
    const std::lock_guard lock(m_mutex);
    const auto items = load();
    if (!items) {
        return failure(items.error());
    }
    const auto found = std::find_if(items->begin(), items->end(), itemOf(title));
    if (found == items->end()) {
        return failure(HelperError::keychainError(notFoundText));
    }
    // Data entries can hold any bytes, but the result is handed out as text, so bytes that are not
    // UTF-8 are reported like missing data.
    if (!found->data || !commander::unicode::isValidUtf8(*found->data)) {
        return failure(HelperError::keychainError("Unable to extract the item " + title));
    }
    return *found->data;
}

// The mutation runs with the lock held, and the mutex is not recursive: calling a public method of
// the same store from inside it would deadlock. Load errors, refusals and save errors all leave
// through the one outcome below, so each is logged in a single place.
Result<void, HelperError> SecretStore::change(const std::string& title, const char* action,
                                              const Mutation& mutate) {
    const std::lock_guard lock(m_mutex);
    auto outcome = [&]() -> Result<void, HelperError> {
        // A store that cannot be read is never replaced by one that lacks its items.
        auto items = load();
        if (!items) {
            return failure(items.error());
        }
        // A returned error means refusal and skips the save; nullopt means the edited list is to
        // be written.
        if (auto refusal = mutate(*items)) {
            return failure(std::move(*refusal));
        }
        return save(*items);
    }();
    if (!outcome) {
        m_log->write(std::string("Error while ") + action + " item " + title + " in the keychain. " +
                     outcome.error().debugDescription());
    }
    return outcome;
}

Result<void, HelperError> SecretStore::deleteItem(const std::string& title) {
    return change(title, "updating", [&title](std::vector<Item>& items) -> std::optional<HelperError> {
        // Removes all matching items, not just the first: from A, B, A the deletion of A leaves B.
        // When nothing matched, remove_if returns the end, and this becomes the not found error.
        const auto removed = std::remove_if(items.begin(), items.end(), itemOf(title));
        if (removed == items.end()) {
            return HelperError::keychainError(notFoundText);
        }
        items.erase(removed, items.end());
        return std::nullopt;
    });
}

Result<void, HelperError> SecretStore::addItem(const std::string& value, const std::string& title,
                                               const std::string& description) {
    return change(title, "writing", [&](std::vector<Item>& items) -> std::optional<HelperError> {
        if (std::any_of(items.begin(), items.end(), itemOf(title))) {
            return HelperError::keychainError(duplicateText);
        }
        // The title serves as both service and label. The values follow the field order of Item:
        // service, label, account, description, data.
        items.push_back({title, title, account, description, value});
        return std::nullopt;
    });
}

Result<void, HelperError> SecretStore::saveOrUpdate(const std::string& value, const std::string& title,
                                                    const std::string& description) {
    return change(title, "writing", [&](std::vector<Item>& items) -> std::optional<HelperError> {
        const Item replacement{title, title, account, description, value};
        // A match is overwritten in place, so the item keeps its position in the list; otherwise
        // the new one goes to the end.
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
