#pragma once

#include <exception>
#include <string>

namespace vestril::notifier {

// The tool's own error; its one case is a failed completion-script installation.
class RuntimeError : public std::exception {
public:
    enum class Kind { completionScriptInstallation };

    static RuntimeError completionScriptInstallation(std::string text);

    Kind kind() const { return m_kind; }
    const std::string& payload() const { return m_payload; }
    const std::string& description() const { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

private:
    RuntimeError(Kind kind, std::string payload);

    Kind m_kind;
    std::string m_payload;
    std::string m_description;
};

} // namespace vestril::notifier
