#pragma once

#include "Configuration/Books/Book.h"
#include "Configuration/Books/BookShelf.h"
#include "Configuration/Decoding/DecodingContext.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace vestril::config {

// The books that inheritable keys look model names up in: the colour styles, the font styles and
// the models of the API requests section. They live in the decoding context; the root decoding
// stores each as soon as it has decoded it, before the sections that use it:
//
//   Library::store(Library::colorStyles, container.decodeWithTypeMessage<Book<ColorItem>>("ColorStyles"));
//
// and every inheritable key takes its book from Library::current() when it is created. A loaded
// configuration gives its own books (LoadedConfiguration).
class Library {
public:
    static constexpr LibraryBook fontStyles = LibraryBook::fontStyles;
    static constexpr LibraryBook colorStyles = LibraryBook::colorStyles;
    // The "Models" book of the API requests section.
    static constexpr LibraryBook apiRequests = LibraryBook::apiRequestModels;

    // The books as the decoding running on this thread holds them; empty books outside one.
    static Library current() {
        const DecodingContext* context = DecodingContext::current();
        return Library(context ? &context->modelBooks : nullptr);
    }

    // The books of a finished decoding's context.
    explicit Library(const BookShelf* shelf) : m_shelf(shelf) {}

    // The book of that slot, an empty one until a decoding stored it. Slots are kept apart by
    // model type too, so models of another type stored there are never seen.
    template <class Model> std::shared_ptr<const Book<Model>> book(LibraryBook which) const {
        if (m_shelf) {
            if (auto stored = m_shelf->find<Model>(which)) {
                return stored;
            }
        }
        static const auto empty = std::make_shared<const Book<Model>>();
        return empty;
    }

    // Stores the book in the decoding running on this thread, for every inheritable key created
    // after it, and gives the stored book. Without a running decoding it is a programming error
    // (std::logic_error).
    template <class Model>
    static std::shared_ptr<const Book<Model>> store(LibraryBook which, Book<Model> book) {
        DecodingContext* context = DecodingContext::current();
        if (!context) {
            throw std::logic_error("a book can only be stored while a decoding runs");
        }
        auto stored = std::make_shared<const Book<Model>>(std::move(book));
        context->modelBooks.store<Model>(which, stored);
        return stored;
    }

private:
    const BookShelf* m_shelf = nullptr;
};

} // namespace vestril::config
