/*
 * Connects elements and supervisors through weak references to a small shared token that holds an
 * object's address, not the object itself. Each object owns its own token, so its destruction
 * expires the references others hold. The supervisor's table locks its entries whenever it is
 * read, which makes destroyed elements drop out of the results although their entries stay until
 * removed or cleared.
 */
#include "Application/Components/MandatorySupervision.h"

#include <algorithm>

namespace vestril::app {

MandatorySupervised::MandatorySupervised()
    : m_mandatoryIdentifier(QUuid::createUuid()), m_self(std::make_shared<MandatorySupervised* const>(this)) {
}

MandatorySupervised::~MandatorySupervised() = default;

MandatorySupervisor* MandatorySupervised::mandatorySupervisor() const {
    const auto supervisor = m_supervisor.lock();
    return supervisor ? *supervisor : nullptr;
}

void MandatorySupervised::setMandatorySupervisor(MandatorySupervisor* supervisor) {
    m_supervisor =
        supervisor ? supervisor->weakMandatorySupervisor() : std::weak_ptr<MandatorySupervisor* const>();
    // Runs for a null supervisor as well, so an override has to cope with having none.
    mandatorySupervisorDidChange();
}

void MandatoryElements::insert(MandatorySupervised& element) {
    const auto identifier = element.mandatoryIdentifier();
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& candidate) {
        return candidate.identifier == identifier;
    });
    if (entry != m_entries.end())
        entry->element = element.weakMandatoryElement();
    else
        m_entries.push_back({identifier, element.weakMandatoryElement()});
}

bool MandatoryElements::remove(const QUuid& identifier) {
    return std::erase_if(m_entries, [&](const Entry& entry) { return entry.identifier == identifier; }) > 0;
}

MandatorySupervised* MandatoryElements::find(const QUuid& identifier) const {
    for (const auto& entry : m_entries) {
        if (entry.identifier != identifier)
            continue;
        const auto element = entry.element.lock();
        // insert() keeps identifiers unique, so the search can end at the first match even if its
        // element is gone.
        return element ? *element : nullptr;
    }
    return nullptr;
}

std::vector<MandatorySupervised*> MandatoryElements::elements() const {
    std::vector<MandatorySupervised*> live;
    for (const auto& entry : m_entries) {
        if (const auto element = entry.element.lock())
            live.push_back(*element);
    }
    return live;
}

bool MandatoryElements::allValid() const {
    for (const auto& entry : m_entries) {
        const auto element = entry.element.lock();
        // A destroyed element is passed over, so a removed view that was invalid cannot hold up
        // the others.
        if (element && !(*element)->isValid())
            return false;
    }
    return true;
}

MandatorySupervisor::MandatorySupervisor() : m_self(std::make_shared<MandatorySupervisor* const>(this)) {}

MandatorySupervisor::~MandatorySupervisor() = default;

} // namespace vestril::app
