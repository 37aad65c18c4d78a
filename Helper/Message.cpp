/*
 * Turns requests and replies into binary property lists and back. Writing builds a dictionary,
 * encodes it and, through frameOf, checks its size before the length goes in front. Reading parses
 * the bytes and takes each dictionary apart with a DictionaryReader, which notes the keys it hands
 * out so that leftovers can be refused at the end. Faults found while reading are thrown as
 * ShapeError and come out of the decode functions as failed results. The key and operation names
 * used for writing must match those used for reading.
 */
#include "Helper/Message.h"

#include "Helper/Frame.h"
#include "Helper/HelperError.h"
#include "Helper/HelperIdentity.h"
#include "Helper/WirePlist.h"
#include "ShellCommands/CompletionError.h"

#include <algorithm>
#include <limits>

namespace vestril::helper {
namespace {

constexpr std::string_view commanderErrorDomain = "Commander.CompletionError";

// A message that cannot be read, thrown from deep in its shape; caught where decoding starts.
struct ShapeError {
    // Holds any kind of MessageError, not only wrongShape: parsed() sends the property-list
    // reader's own error this way, with its kind unchanged.
    MessageError error;
};

ShapeError wrongShape(std::string description) {
    return ShapeError{{MessageError::Kind::wrongShape, std::move(description)}};
}

// The shape check of one dictionary: which keys, of which types; it refuses the keys that nobody
// asked for.
class DictionaryReader {
public:
    // Only a pointer into the value is kept, so the value must outlive the reader; a temporary
    // passed here would leave it dangling.
    DictionaryReader(const PlistValue& value, std::string what) : m_what(std::move(what)) {
        m_entries = value.asDictionary();
        if (m_entries == nullptr) {
            throw wrongShape(m_what + " is not a dictionary");
        }
    }

    // Looking does not count as reading: a key that is only tested here still makes finish()
    // refuse the dictionary.
    bool has(std::string_view key) const { return m_entries->contains(key); }

    // Every typed getter comes through here, so a missing key always gives the same error and a
    // key that was found is always noted for finish().
    const PlistValue& value(std::string_view key) {
        const PlistValue* found = m_entries->find(key);
        if (found == nullptr) {
            throw wrongShape("the key \"" + std::string(key) + "\" is missing from " + m_what);
        }
        m_read.emplace_back(key);
        return *found;
    }

    // The accessor gives null when the value holds another type, which becomes an error naming the
    // key and the expected kind. The returned reference points into the dictionary, so callers
    // copy what they keep.
    template <typename T>
    const T& typed(std::string_view key, const T* (PlistValue::*as)() const, const char* kind) {
        const T* found = (value(key).*as)();
        if (found == nullptr) {
            throw wrongType(key, kind);
        }
        return *found;
    }

    const std::string& text(std::string_view key) { return typed(key, &PlistValue::asString, "a text"); }
    bool flag(std::string_view key) { return typed(key, &PlistValue::asBoolean, "a Boolean"); }
    const std::vector<PlistValue>& array(std::string_view key) {
        return typed(key, &PlistValue::asArray, "an array");
    }
    std::uint64_t integer(std::string_view key) {
        const auto number = wireInteger(value(key));
        if (!number) {
            throw wrongType(key, "an integer");
        }
        return *number;
    }

    // One element that is not a text refuses the whole list, rather than being skipped, since
    // dropping an argument would change the command. An empty array is accepted.
    std::vector<std::string> texts(std::string_view key) {
        std::vector<std::string> result;
        for (const PlistValue& element : array(key)) {
            const auto* text = element.asString();
            if (text == nullptr) {
                throw wrongShape("the key \"" + std::string(key) + "\" of " + m_what +
                                 " holds a value that is not a text");
            }
            result.push_back(*text);
        }
        return result;
    }

    // Every key must have been read.
    void finish() const {
        // Call this after the last read, or keys still to be read count as unexpected. It checks
        // this dictionary only; a nested one needs its own reader and its own finish().
        for (const auto& [key, element] : *m_entries) {
            if (std::find(m_read.begin(), m_read.end(), key) == m_read.end()) {
                throw wrongShape("the key \"" + key + "\" of " + m_what + " is not expected");
            }
        }
    }

private:
    ShapeError wrongType(std::string_view key, const char* kind) const {
        return wrongShape("the key \"" + std::string(key) + "\" of " + m_what + " is not " + kind);
    }

    std::string m_what;
    const PlistDictionary* m_entries = nullptr;
    std::vector<std::string> m_read;
};

// An empty list still becomes an array, so the key stays in the message; texts() would refuse a
// missing one.
PlistValue textList(const std::vector<std::string>& texts) {
    return PlistValue(std::vector<PlistValue>(texts.begin(), texts.end()));
}

PlistDictionary dictionaryOf(std::initializer_list<std::pair<std::string, PlistValue>> entries) {
    PlistDictionary dictionary;
    for (const auto& [key, value] : entries) {
        dictionary.insertOrAssign(key, value);
    }
    return dictionary;
}

// Visits the call and writes exactly the keys that callFrom() reads for it. An additional key
// written here is refused by a reader that does not ask for it, so both must change together.
struct ArgumentWriter {
    PlistDictionary operator()(const ExecuteCommand& call) const {
        return dictionaryOf(
            {{"executablePath", call.executablePath}, {"arguments", textList(call.arguments)}});
    }
    PlistDictionary operator()(const ExecuteRawCommand& call) const {
        return dictionaryOf({{"rawCommand", call.rawCommand}});
    }
    // Each process becomes its own dictionary, in the order of the chain, with its arguments as
    // separate texts, so nothing has to be split again on the other side.
    PlistDictionary operator()(const ExecuteProcesses& call) const {
        std::vector<PlistValue> processes;
        for (const commander::Process& process : call.processes) {
            processes.emplace_back(dictionaryOf(
                {{"executablePath", process.executablePath}, {"arguments", textList(process.arguments)}}));
        }
        return dictionaryOf({{"processes", std::move(processes)}, {"displayText", call.displayText}});
    }
    PlistDictionary operator()(const ExecuteScript& call) const {
        return dictionaryOf({{"scriptPath", call.scriptPath}, {"arguments", textList(call.arguments)}});
    }
    PlistDictionary operator()(const KeychainSaveOrUpdate& call) const {
        return dictionaryOf(
            {{"value", call.value}, {"title", call.title}, {"description", call.description}});
    }
    PlistDictionary operator()(const RetrieveItem& call) const {
        return dictionaryOf({{"title", call.title}});
    }
    // The empty dictionary is sent all the same, because decodeRequest() requires the arguments
    // key for every operation.
    PlistDictionary operator()(const Stop&) const { return {}; }
};

commander::Process processFrom(const PlistValue& value) {
    DictionaryReader reader(value, "a process");
    commander::Process process{reader.text("executablePath"), reader.texts("arguments")};
    reader.finish();
    return process;
}

Call callFrom(const std::string& operation, const PlistValue& argumentsValue) {
    DictionaryReader arguments(argumentsValue, "the arguments");
    Call call;
    if (operation == "executeCommand") {
        call = ExecuteCommand{arguments.text("executablePath"), arguments.texts("arguments")};
    } else if (operation == "executeRawCommand") {
        // Either the command line as typed, or the processes it stands for with the text to log.
        if (arguments.has("processes")) {
            // When both forms are present this branch wins and "rawCommand" stays unread, so
            // finish() below refuses the message instead of ignoring one of them.
            ExecuteProcesses processes;
            for (const PlistValue& element : arguments.array("processes")) {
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
        throw wrongShape("the operation \"" + operation + "\" is unknown");
    }
    // Shared by all branches, so a branch must have read all its keys by now. For stop, which
    // reads none, any argument at all is refused.
    arguments.finish();
    return call;
}

PlistValue parsed(std::string_view bytes) {
    auto value = fromBinaryPropertyList(bytes);
    if (!value) {
        throw ShapeError{value.error()};
    }
    return std::move(*value);
}

// Takes the result of encode() whole, so that an encoding error passes through untouched. The
// limit counts the message without its length in front, and a message of exactly the maximum size
// is still sent.
Result<std::string, MessageError> framedWithinLimit(Result<std::string, MessageError> message) {
    if (!message) {
        return message;
    }
    if (message->size() > maximumMessageSize) {
        return failure(MessageError{MessageError::Kind::tooLarge, "it is " + std::to_string(message->size()) +
                                                                      " bytes long, over the limit of " +
                                                                      std::to_string(maximumMessageSize) +
                                                                      " bytes"});
    }
    return framed(*message);
}

} // namespace

// The domain has to travel with the code, since the number alone does not tell which error type it
// belongs to.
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
        // Shares its name with ExecuteRawCommand; on the way back, callFrom() tells the two apart
        // by the "processes" key.
        std::string_view operator()(const ExecuteProcesses&) const { return "executeRawCommand"; }
        std::string_view operator()(const ExecuteScript&) const { return "executeScript"; }
        std::string_view operator()(const KeychainSaveOrUpdate&) const { return "keychainSaveOrUpdate"; }
        std::string_view operator()(const RetrieveItem&) const { return "retrieveItem"; }
        std::string_view operator()(const Stop&) const { return "stop"; }
    };
    return std::visit(Namer{}, call);
}

// Name and arguments both come from the same variant, so they cannot disagree.
Result<std::string, MessageError> encode(const Request& request) {
    return toBinaryPropertyList(dictionaryOf({
        {"id", wireInteger(request.id)},
        {"operation", std::string(operationName(request.call))},
        {"arguments", std::visit(ArgumentWriter{}, request.call)},
        {"wantsReply", request.wantsReply},
    }));
}

// An absent output or error leaves its key out, so a save that worked is sent as the id alone. Set
// at most one of the two, because decodeReply() refuses a reply with both.
Result<std::string, MessageError> encode(const Reply& reply) {
    PlistDictionary entries = dictionaryOf({{"id", wireInteger(reply.id)}});
    if (reply.output) {
        entries.insertOrAssign("output", *reply.output);
    }
    if (reply.error) {
        entries.insertOrAssign(
            "error",
            dictionaryOf({{"domain", reply.error->domain},
                          {"code", wireInteger(static_cast<std::uint64_t>(std::max(reply.error->code, 0)))},
                          {"description", reply.error->description}}));
    }
    return toBinaryPropertyList(entries);
}

Result<std::string, MessageError> frameOf(const Request& request) {
    return framedWithinLimit(encode(request));
}

Result<std::string, MessageError> frameOf(const Reply& reply) {
    return framedWithinLimit(encode(reply));
}

Result<Request, MessageError> decodeRequest(std::string_view bytes) {
    try {
        // Must stay a named local: the readers below point into it until the request has been
        // filled with copies.
        const PlistValue root = parsed(bytes);
        DictionaryReader reader(root, "the request");
        Request request;
        request.id = reader.integer("id");
        const std::string operation = reader.text("operation");
        request.call = callFrom(operation, reader.value("arguments"));
        request.wantsReply = reader.flag("wantsReply");
        reader.finish();
        // Checked once the shape is known to be right. A client that waited for an answer to stop
        // would wait in vain, so the request is refused outright.
        if (request.wantsReply && std::holds_alternative<Stop>(request.call)) {
            throw wrongShape("the operation \"stop\" is never answered");
        }
        return request;
    } catch (const ShapeError& error) {
        return failure(error.error);
    }
}

Result<Reply, MessageError> decodeReply(std::string_view bytes) {
    try {
        const PlistValue root = parsed(bytes);
        DictionaryReader reader(root, "the reply");
        Reply reply;
        reply.id = reader.integer("id");
        if (reader.has("output")) {
            reply.output = reader.text("output");
        }
        if (reader.has("error")) {
            // Reading the value marks "error" as read in the outer dictionary; the keys inside are
            // checked by this second reader's own finish().
            DictionaryReader error(reader.value("error"), "the error");
            RemoteError remote;
            remote.domain = error.text("domain");
            const std::uint64_t code = error.integer("code");
            // Compared while still 64 bits wide, because the cast to int could turn a large number
            // into a different code. With a 32-bit int, 2147483647 passes and 2147483648 is
            // refused.
            if (code > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                throw wrongShape("the code of the error is out of range");
            }
            remote.code = static_cast<int>(code);
            remote.description = error.text("description");
            error.finish();
            reply.error = std::move(remote);
        }
        reader.finish();
        // Having neither is accepted and means success without a value. An empty output text still
        // counts as an output, so together with an error it is refused.
        if (reply.output && reply.error) {
            throw wrongShape("the reply carries both an output and an error");
        }
        return reply;
    } catch (const ShapeError& error) {
        return failure(error.error);
    }
}

} // namespace vestril::helper
