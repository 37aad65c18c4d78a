/*
 * Ties one observer id to the store: subscribing registers it, and the destructor removes it if it
 * was registered.
 */
#include "Application/Variables/Content.h"

namespace vestril::app {

Content::Content(ContentManager& store) : m_store(store), m_id(ContentManager::newObserverId()) {}

Content::~Content() {
    if (m_subscribed)
        m_store.removeObserver(m_id);
}

void Content::setObserver(std::weak_ptr<ContentObserver> observer) {
    m_observer = std::move(observer);
    // The id stays the same, so this replaces the registered observer.
    if (m_subscribed)
        m_store.addObserver(m_id, m_observer);
}

void Content::subscribe() {
    if (m_subscribed)
        return;
    m_store.addObserver(m_id, m_observer);
    m_subscribed = true;
}

} // namespace vestril::app
