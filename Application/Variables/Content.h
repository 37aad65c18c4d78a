#pragma once

#include "Application/Variables/ContentManager.h"

#include <memory>

namespace vestril::app {

// An observer's registration with the store, and the way every user reaches the store. The
// handle never keeps its observer alive; releasing the handle unregisters it.
class Content {
public:
    explicit Content(ContentManager& store);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    void setObserver(std::weak_ptr<ContentObserver> observer);
    // Registers the handle once; later calls do nothing.
    void subscribe();
    bool subscribed() const { return m_subscribed; }

    ContentManager& wrappedValue() const { return m_store; }
    ContentManager* operator->() const { return &m_store; }

private:
    ContentManager& m_store;
    ContentManager::ObserverId m_id;
    bool m_subscribed = false;
    std::weak_ptr<ContentObserver> m_observer;
};

} // namespace vestril::app
