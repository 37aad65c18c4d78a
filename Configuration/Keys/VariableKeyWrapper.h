#pragma once

// A key whose value declares variables: names under which the application stores values at run
// time. After a successful decoding the wrapper derives the declared names from the value it
// holds with its transform and registers each of them, with the path of its item, among the
// declared variables of the decoding (the registered expressions of the general "Variables" book).
//
//   KeyField<VariableKeyWrapper<std::string>> variable{
//       this, "Variable", "", required, VariableKeyWrapper<std::string>::singleNameTransform};
//   KeyField<VariableKeyWrapper<std::string>> variable{
//       this, "Variable", "", required, VariableKeyWrapper<std::string>::noNameTransform};
//   using OptionalName = VariableKeyWrapper<std::optional<std::string>>;
//   KeyField<OptionalName> variable{this, "Variable", std::nullopt, optional,
//   OptionalName::optionalNameTransform}; KeyField<VariableKeyWrapper<std::string>> name{this, "Name", "",
//   required, installationStateVariableName};
//
// Any function from the value to a list of names is a transform (a request's reading paths: the
// keys of its map). The transform reads the stored value, never the value through the plugins.

#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Keys/KeyWrapper.h"

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

// The variable in which a watched application's installation state is published: the name
// upper-cased independently of the locale ("straße" gives "STRASSE"), every blank replaced by "_",
// then "_INSTALLATION_STATE" ("Data Backup" gives "DATA_BACKUP_INSTALLATION_STATE"). One name.
std::vector<std::string> installationStateVariableName(const std::string& name);

template <class T> class VariableKeyWrapper : public KeyWrapper<T> {
public:
    using Transform = std::function<std::vector<std::string>(const T&)>;

    VariableKeyWrapper(ConfigCodingKey name, T value, KeyRequirement requirement, Transform transform)
        : VariableKeyWrapper(std::make_shared<TypedKeyDeclaration<T>>(std::move(name), std::move(value),
                                                                      std::move(requirement), KeySettings()),
                             std::move(transform)) {}

    VariableKeyWrapper(std::shared_ptr<const TypedKeyDeclaration<T>> declaration, Transform transform)
        : KeyWrapper<T>(std::move(declaration)), m_transform(std::move(transform)) {}

    // The text itself is the one declared name.
    static std::vector<std::string>
    singleNameTransform(const T& value) requires std::same_as<T, std::string> {
        return {value};
    }

    // Declares nothing.
    static std::vector<std::string> noNameTransform(const T&) { return {}; }

    // The text when present, nothing when absent.
    static std::vector<std::string>
    optionalNameTransform(const T& value) requires std::same_as<T, std::optional<std::string>> {
        if (value) {
            return {*value};
        }
        return {};
    }

    std::unique_ptr<CodableKey> clone() const override { return std::make_unique<VariableKeyWrapper>(*this); }

    const Transform& transform() const { return m_transform; }

    // The names the value declares.
    std::vector<std::string> declaredNames() const {
        return m_transform ? m_transform(this->rawValue()) : std::vector<std::string>{};
    }

    // The plain key's decoding, then the registration of every declared name at the item's path,
    // given or default alike. A failed decoding registers nothing.
    void decode(const KeyedDecodingContainer& container) override {
        KeyWrapper<T>::decode(container);
        for (const std::string& declared : declaredNames()) {
            registerVariable(declared);
        }
    }

    // Registers one declared name at the path of the dictionary last decoded.
    void registerVariable(const std::string& declared) const {
        ExpressionRegistries::registerVariable(declared, this->decodingPath());
    }

private:
    Transform m_transform;
};

} // namespace vestril::config
