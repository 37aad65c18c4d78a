#pragma once

#include <string>

namespace vestril::config {

class InheritableBase;

// The lookup of a book of named models, seen without its model type.
class BookProtocol {
public:
    BookProtocol() = default;
    BookProtocol(const BookProtocol&) = default;
    BookProtocol(BookProtocol&&) = default;
    BookProtocol& operator=(const BookProtocol&) = default;
    BookProtocol& operator=(BookProtocol&&) = default;
    virtual ~BookProtocol() = default;

    // The stored model of that name, as it is stored at the moment of the call, or null. Applies
    // nothing.
    virtual const InheritableBase* model(const std::string& name) const = 0;
};

} // namespace vestril::config
