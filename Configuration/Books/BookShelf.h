#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace vestril::config {

class BookProtocol;
template <class Model> class Book;

// The books of named models that inheritable keys look names up in.
enum class LibraryBook { fontStyles, colorStyles, apiRequestModels };

// The books one decoding has stored, by slot and model type. Kept light (no model type known
// here) so that the decoding context can hold it; Library reads and writes it with the types.
class BookShelf {
public:
    // Replaces the book of that slot and model type.
    template <class Model> void store(LibraryBook which, std::shared_ptr<const Book<Model>> book) {
        m_books.insert_or_assign(Slot{which, std::type_index(typeid(Model))}, std::move(book));
    }

    // The book of that slot and model type, or null when none was stored.
    template <class Model> std::shared_ptr<const Book<Model>> find(LibraryBook which) const {
        const auto entry = m_books.find(Slot{which, std::type_index(typeid(Model))});
        return entry == m_books.end() ? nullptr : std::static_pointer_cast<const Book<Model>>(entry->second);
    }

private:
    using Slot = std::pair<LibraryBook, std::type_index>;
    std::map<Slot, std::shared_ptr<const BookProtocol>> m_books;
};

} // namespace vestril::config
