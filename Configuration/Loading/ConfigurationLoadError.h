#pragma once

#include <string>
#include <variant>

namespace vestril::config {

// The one error of loading the configuration file: why there is no configuration, as the message
// the administrator sees (description()). An internal fault of the program is a case of its own,
// so that it is never shown as the configuration's message.
class ConfigurationLoadError {
public:
    // The file could not be opened or read; `reason` is the system's text of the failure.
    struct Unreadable {
        std::string path;
        std::string reason;
        friend bool operator==(const Unreadable&, const Unreadable&) = default;
    };
    // A folder, a device, a FIFO or a socket.
    struct NotRegularFile {
        std::string path;
        friend bool operator==(const NotRegularFile&, const NotRegularFile&) = default;
    };
    // More than maximumFileSize bytes.
    struct TooLarge {
        std::string path;
        friend bool operator==(const TooLarge&, const TooLarge&) = default;
    };
    // The bytes are no property list; the reader's message.
    struct NotPropertyList {
        std::string message;
        friend bool operator==(const NotPropertyList&, const NotPropertyList&) = default;
    };
    // The property list is no valid configuration; the message of the first failure.
    struct Invalid {
        std::string message;
        friend bool operator==(const Invalid&, const Invalid&) = default;
    };
    // A fault of the program itself, not of the file.
    struct InternalFault {
        std::string detail;
        friend bool operator==(const InternalFault&, const InternalFault&) = default;
    };

    using Case = std::variant<Unreadable, NotRegularFile, TooLarge, NotPropertyList, Invalid, InternalFault>;

    explicit ConfigurationLoadError(Case errorCase) : m_case(std::move(errorCase)) {}

    const Case& errorCase() const { return m_case; }
    template <class C> const C* as() const { return std::get_if<C>(&m_case); }
    bool isInternalFault() const { return as<InternalFault>() != nullptr; }

    // The message of the case.
    std::string description() const;

    friend bool operator==(const ConfigurationLoadError&, const ConfigurationLoadError&) = default;

private:
    Case m_case;
};

} // namespace vestril::config
