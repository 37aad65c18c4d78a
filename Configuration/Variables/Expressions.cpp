#include "Configuration/Variables/Expressions.h"

#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vestril::config {

namespace {

// One expression being looked at by a walk, with the names it uses and the next one to look at.
// Walks keep their own stack of these, so a chain of references of any length never deepens
// the call stack.
struct Frame {
    const AnyExpression* expression;
    // The model's name; empty for the starting expression.
    std::string name;
    std::vector<std::string> names;
    std::size_t next = 0;
};

Frame frameOf(const AnyExpression& expression, std::string name) {
    return Frame{&expression, std::move(name),
                 std::vector<std::string>(expression.variables().begin(), expression.variables().end())};
}

} // namespace

void NameTable::add(std::string_view name) {
    // Many declarations repeat a name (the same checkbox input on many slides): the table grows
    // with the distinct names, kept at most three quarters full.
    if ((m_names.size() + 1) * 4 > m_slots.size() * 3) {
        std::vector<Slot> grown(std::max<std::size_t>(16, m_slots.size() * 2));
        const std::size_t mask = grown.size() - 1;
        for (const Slot& each : m_slots) {
            if (each.position != 0) {
                std::size_t slot = each.hash & mask;
                while (grown[slot].position != 0) {
                    slot = (slot + 1) & mask;
                }
                grown[slot] = each;
            }
        }
        m_slots = std::move(grown);
    }
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    for (; m_slots[slot].position != 0; slot = (slot + 1) & mask) {
        if (m_slots[slot].hash == hash && m_names[m_slots[slot].position - 1] == name) {
            return;
        }
    }
    m_names.push_back(name);
    m_slots[slot] = Slot{static_cast<std::uint32_t>(m_names.size()), hash};
}

bool NameTable::contains(std::string_view name) const {
    if (m_slots.empty()) {
        return false;
    }
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask; m_slots[slot].position != 0; slot = (slot + 1) & mask) {
        if (m_slots[slot].hash == hash && m_names[m_slots[slot].position - 1] == name) {
            return true;
        }
    }
    return false;
}

namespace detail {

ExpressionChecker::ExpressionChecker(const ExpressionModels& models, RegisteredNames registered)
    : m_models(models), m_registered(registered) {}

// `following` holds the models on the current path of references: books refuse cycles before
// anything is checked, but models handed over from elsewhere may hold them. A model that passed
// is not looked at again by this checker, so models that share references many times over, and
// the many expressions of one book, stay cheap.
void ExpressionChecker::check(const AnyExpression& expression) {
    std::set<std::string> following;
    std::vector<Frame> stack{frameOf(expression, {})};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.names.size()) {
            if (!frame.name.empty()) {
                following.erase(frame.name);
                m_passed.insert(frame.name);
            }
            stack.pop_back();
            continue;
        }
        const std::string& name = frame.names[frame.next++];
        if (const auto model = m_models.find(name); model != m_models.end()) {
            if (!m_passed.contains(name) && following.insert(name).second) {
                stack.push_back(frameOf(model->second, name));
            }
        } else if (!m_registered.contains(name)) {
            throw ExpressionError::undefinedVariable(name, frame.expression->text());
        }
    }
}

void checkExpressionVariables(const AnyExpression& expression, const ExpressionModels& models,
                              RegisteredNames registered) {
    ExpressionChecker(models, registered).check(expression);
}

std::set<std::string> resolveExpressionVariables(const AnyExpression& expression,
                                                 const ExpressionModels& models) {
    // Each frame gathers the names its expression resolves to; a model's names are kept once
    // resolved, and a model reached again while it is still being followed adds nothing.
    struct Resolving {
        Frame frame;
        std::set<std::string> names;
    };
    std::set<std::string> following;
    std::map<std::string, std::set<std::string>> resolved;
    std::vector<Resolving> stack;
    stack.push_back({frameOf(expression, {}), expression.variables()});
    while (true) {
        Resolving& top = stack.back();
        if (top.frame.next == top.frame.names.size()) {
            if (top.frame.name.empty()) {
                return std::move(top.names);
            }
            std::string name = std::move(top.frame.name);
            std::set<std::string> names = std::move(top.names);
            stack.pop_back();
            following.erase(name);
            stack.back().names.insert(names.begin(), names.end());
            resolved.emplace(std::move(name), std::move(names));
            continue;
        }
        const std::string& name = top.frame.names[top.frame.next++];
        const auto model = models.find(name);
        if (model == models.end()) {
            continue;
        }
        top.names.erase(name);
        if (const auto known = resolved.find(name); known != resolved.end()) {
            top.names.insert(known->second.begin(), known->second.end());
        } else if (following.insert(name).second) {
            stack.push_back({frameOf(model->second, name), model->second.variables()});
        }
    }
}

} // namespace detail

void checkVariables(const std::string& text, const RegisteredExpressionBooks& books) {
    detail::checkExpressionVariables(AnyExpression(text), books.namedVariables(), books.declaredVariables());
}

} // namespace vestril::config
