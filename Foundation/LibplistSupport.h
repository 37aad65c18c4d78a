#pragma once

// Internal to the property-list reader and writer: the only files that include libplist.

#include <plist/plist.h>

#include <clocale>
#include <locale.h>
#include <memory>

namespace vestril::libplist {

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using NodeHolder = std::unique_ptr<void, NodeDeleter>;

// libplist parses reals with the C library, which follows the locale; a program that sets a
// locale with a decimal comma would misread "1.5". This holds the "C" locale on this thread.
class ScopedCLocale {
public:
    ScopedCLocale()
        : m_locale(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))),
          m_previous(m_locale ? uselocale(m_locale) : static_cast<locale_t>(nullptr)) {}
    ~ScopedCLocale() {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous;
};

} // namespace vestril::libplist
