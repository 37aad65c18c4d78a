#pragma once

namespace vestril::config {

// Something that evaluates to a Boolean against the application's current state.
class Evaluatable {
public:
    virtual ~Evaluatable() = default;
    // Throws ConditionError when it cannot be evaluated.
    virtual bool evaluate() const = 0;
};

} // namespace vestril::config
