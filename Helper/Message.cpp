#include "Helper/Message.h"

#include "Helper/Frame.h"
#include "Helper/HelperError.h"
#include "Helper/HelperIdentity.h"
#include "Helper/WireValue.h"
#include "ShellCommands/CompletionError.h"

#include <algorithm>
#include <limits>

namespace vestril::helper {
namespace {

constexpr std::string_view commanderErrorDomain = "Commander.CompletionError";

// A message whose shape is not the one expected; caught where decoding starts.
struct ShapeError {
    std::string reason;
};

// Reads the entries of one dictionary, and refuses the keys that nobody asked for.
class DictionaryReader {
public:
    DictionaryReader(const WireValue& value, std::string what) : m_what(std::move(what)) {
        m_entries = value.as<WireValue::Dictionary>();
        if (m_entries == nullptr) {
            throw ShapeError{m_what + " is not a dictionary"};
        }
    }

    bool has(std::string_view key) const { return entry(key) != nullptr; }

    const WireValue& value(std::string_view key) {
        const WireValue* found = entry(key);
        if (found == nullptr) {
            throw ShapeError{"the key \"" + std::string(key) + "\" is missing from " + m_what};
        }
        m_read.emplace_back(key);
        return *found;
    }

    template <typename T> const T& typed(std::string_view key, const char* kind) {
        const T* found = value(key).template as<T>();
        if (found == nullptr) {
            throw ShapeError{"the key \"" + std::string(key) + "\" of " + m_what + " is not " + kind};
        }
        return *found;
    }

    const std::string& text(std::string_view key) { return typed<std::string>(key, "a text"); }
    std::uint64_t integer(std::string_view key) { return typed<std::uint64_t>(key, "an integer"); }
    bool flag(std::string_view key) { return typed<bool>(key, "a Boolean"); }
    const WireValue::Array& array(std::string_view key) { return typed<WireValue::Array>(key, "an array"); }

    std::vector<std::string> texts(std::string_view key) {
        std::vector<std::string> result;
        for (const WireValue& element : array(key)) {
            const auto* text = element.as<std::string>();
            if (text == nullptr) {
                throw ShapeError{"the key \"" + std::string(key) + "\" of " + m_what +
                                 " holds a value that is not a text"};
            }
            result.push_back(*text);
        }
        return result;
    }

    // Every key must have been read.
    void finish() const {
        for (const auto& [key, element] : *m_entries) {
            if (std::find(m_read.begin(), m_read.end(), key) == m_read.end()) {
                throw ShapeError{"the key \"" + key + "\" of " + m_what + " is not expected"};
            }
        }
    }

private:
    const WireValue* entry(std::string_view key) const {
        for (const auto& [name, element] : *m_entries) {
            if (name == key) {
                return &element;
            }
        }
        return nullptr;
    }

    std::string m_what;
    const WireValue::Dictionary* m_entries = nullptr;
    std::vector<std::string> m_read;
};

WireValue textList(const std::vector<std::string>& texts) {
    WireValue::Array elements;
    for (const std::string& text : texts) {
        elements.push_back(WireValue{text});
    }
    return WireValue{std::move(elements)};
}

struct ArgumentWriter {
    WireValue::Dictionary operator()(const ExecuteCommand& call) const {
        return {{"executablePath", WireValue{call.executablePath}}, {"arguments", textList(call.arguments)}};
    }
    WireValue::Dictionary operator()(const ExecuteRawCommand& call) const {
        return {{"rawCommand", WireValue{call.rawCommand}}};
    }
    WireValue::Dictionary operator()(const ExecuteProcesses& call) const {
        WireValue::Array processes;
        for (const commander::Process& process : call.processes) {
            processes.push_back(
                WireValue{WireValue::Dictionary{{"executablePath", WireValue{process.executablePath}},
                                                {"arguments", textList(process.arguments)}}});
        }
        return {{"processes", WireValue{std::move(processes)}}, {"displayText", WireValue{call.displayText}}};
    }
    WireValue::Dictionary operator()(const ExecuteScript& call) const {
        return {{"scriptPath", WireValue{call.scriptPath}}, {"arguments", textList(call.arguments)}};
    }
    WireValue::Dictionary operator()(const KeychainSaveOrUpdate& call) const {
        return {{"value", WireValue{call.value}},
                {"title", WireValue{call.title}},
                {"description", WireValue{call.description}}};
    }
    WireValue::Dictionary operator()(const RetrieveItem& call) const {
        return {{"title", WireValue{call.title}}};
    }
    WireValue::Dictionary operator()(const Stop&) const { return {}; }
};

commander::Process processFrom(const WireValue& value) {
    DictionaryReader reader(value, "a process");
    commander::Process process{reader.text("executablePath"), reader.texts("arguments")};
    reader.finish();
    return process;
}

Call callFrom(const std::string& operation, const WireValue& argumentsValue) {
    DictionaryReader arguments(argumentsValue, "the arguments");
    Call call;
    if (operation == "executeCommand") {
        call = ExecuteCommand{arguments.text("executablePath"), arguments.texts("arguments")};
    } else if (operation == "executeRawCommand") {
        // Either the command line as typed, or the processes it stands for with the text to log.
        if (arguments.has("processes")) {
            ExecuteProcesses processes;
            for (const WireValue& element : arguments.array("processes")) {
                processes.processes.push_back(processFrom(element));
            }
            processes.displayText = arguments.text("displayText");
            call = std::move(processes);
        } else {
            call = ExecuteRawCommand{arguments.text("rawCommand")};
        }
    } else if (operation == "executeScript") {
        call = ExecuteScript{arguments.text("scriptPath"), arguments.texts("arguments")};
    } else if (operation == "keychainSaveOrUpdate") {
        call = KeychainSaveOrUpdate{arguments.text("value"), arguments.text("title"),
                                    arguments.text("description")};
    } else if (operation == "retrieveItem") {
        call = RetrieveItem{arguments.text("title")};
    } else if (operation == "stop") {
        call = Stop{};
    } else {
        throw ShapeError{"the operation \"" + operation + "\" is unknown"};
    }
    arguments.finish();
    return call;
}

WireValue parsed(std::string_view bytes) {
    auto value = fromBinaryPropertyList(bytes);
    if (!value) {
        throw ShapeError{value.error()};
    }
    return std::move(*value);
}

Result<std::string, std::string> framedWithinLimit(Result<std::string, std::string> message) {
    if (!message) {
        return message;
    }
    if (message->size() > maximumMessageSize) {
        return failure("it is " + std::to_string(message->size()) + " bytes long, over the limit of " +
                       std::to_string(maximumMessageSize) + " bytes");
    }
    return framed(*message);
}

} // namespace

RemoteError RemoteError::from(const commander::CompletionError& error) {
    return {std::string(commanderErrorDomain), error.code(), error.description()};
}

RemoteError RemoteError::from(const HelperError& error) {
    return {std::string(HelperError::domain), error.code(), error.description()};
}

std::string_view operationName(const Call& call) {
    struct Namer {
        std::string_view operator()(const ExecuteCommand&) const { return "executeCommand"; }
        std::string_view operator()(const ExecuteRawCommand&) const { return "executeRawCommand"; }
        std::string_view operator()(const ExecuteProcesses&) const { return "executeRawCommand"; }
        std::string_view operator()(const ExecuteScript&) const { return "executeScript"; }
        std::string_view operator()(const KeychainSaveOrUpdate&) const { return "keychainSaveOrUpdate"; }
        std::string_view operator()(const RetrieveItem&) const { return "retrieveItem"; }
        std::string_view operator()(const Stop&) const { return "stop"; }
    };
    return std::visit(Namer{}, call);
}

Result<std::string, std::string> encode(const Request& request) {
    return toBinaryPropertyList(WireValue{WireValue::Dictionary{
        {"id", WireValue{request.id}},
        {"operation", WireValue{std::string(operationName(request.call))}},
        {"arguments", WireValue{std::visit(ArgumentWriter{}, request.call)}},
        {"wantsReply", WireValue{request.wantsReply}},
    }});
}

Result<std::string, std::string> encode(const Reply& reply) {
    WireValue::Dictionary entries{{"id", WireValue{reply.id}}};
    if (reply.output) {
        entries.push_back({"output", WireValue{*reply.output}});
    }
    if (reply.error) {
        entries.push_back(
            {"error", WireValue{WireValue::Dictionary{
                          {"domain", WireValue{reply.error->domain}},
                          {"code", WireValue{static_cast<std::uint64_t>(std::max(reply.error->code, 0))}},
                          {"description", WireValue{reply.error->description}}}}});
    }
    return toBinaryPropertyList(WireValue{std::move(entries)});
}

Result<std::string, std::string> frameOf(const Request& request) {
    return framedWithinLimit(encode(request));
}

Result<std::string, std::string> frameOf(const Reply& reply) {
    return framedWithinLimit(encode(reply));
}

Result<Request, std::string> decodeRequest(std::string_view bytes) {
    try {
        const WireValue root = parsed(bytes);
        DictionaryReader reader(root, "the request");
        Request request;
        request.id = reader.integer("id");
        const std::string operation = reader.text("operation");
        request.call = callFrom(operation, reader.value("arguments"));
        request.wantsReply = reader.flag("wantsReply");
        reader.finish();
        if (request.wantsReply && std::holds_alternative<Stop>(request.call)) {
            throw ShapeError{"the operation \"stop\" is never answered"};
        }
        return request;
    } catch (const ShapeError& error) {
        return failure(error.reason);
    }
}

Result<Reply, std::string> decodeReply(std::string_view bytes) {
    try {
        const WireValue root = parsed(bytes);
        DictionaryReader reader(root, "the reply");
        Reply reply;
        reply.id = reader.integer("id");
        if (reader.has("output")) {
            reply.output = reader.text("output");
        }
        if (reader.has("error")) {
            DictionaryReader error(reader.value("error"), "the error");
            RemoteError remote;
            remote.domain = error.text("domain");
            const std::uint64_t code = error.integer("code");
            if (code > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                throw ShapeError{"the code of the error is out of range"};
            }
            remote.code = static_cast<int>(code);
            remote.description = error.text("description");
            error.finish();
            reply.error = std::move(remote);
        }
        reader.finish();
        if (reply.output && reply.error) {
            throw ShapeError{"the reply carries both an output and an error"};
        }
        return reply;
    } catch (const ShapeError& error) {
        return failure(error.reason);
    }
}

} // namespace vestril::helper
