#pragma once

#include <QUuid>

#include <memory>
#include <vector>

namespace vestril::app {

class MandatorySupervisor;

// A component that must be completed before the user may go on (an input marked mandatory, a
// monitoring table marked mandatory), or a group of them. It reports its validity to its
// supervisor, which it holds weakly; everything here lives on the main thread.
class MandatorySupervised {
public:
    MandatorySupervised();
    virtual ~MandatorySupervised();
    MandatorySupervised(const MandatorySupervised&) = delete;
    MandatorySupervised& operator=(const MandatorySupervised&) = delete;

    // Constant for the life of the element, new for every element object.
    const QUuid& mandatoryIdentifier() const { return m_mandatoryIdentifier; }
    virtual bool isValid() const = 0;

    // Null once the supervisor is gone.
    MandatorySupervisor* mandatorySupervisor() const;
    // Keeps a weak reference, then lets the element compute its validity and report
    // (`mandatorySupervisorDidChange()`).
    void setMandatorySupervisor(MandatorySupervisor* supervisor);

    // Makes the invalid state visible to the user; a valid element shows nothing.
    virtual void showInvalidState() = 0;

    // A reference that turns null when this element is destroyed.
    std::weak_ptr<MandatorySupervised* const> weakMandatoryElement() const { return m_self; }

protected:
    // Called after every `setMandatorySupervisor(...)`: an element that is invalid once it has a
    // supervisor reports it.
    virtual void mandatorySupervisorDidChange() {}

private:
    QUuid m_mandatoryIdentifier;
    std::shared_ptr<MandatorySupervised* const> m_self;
    std::weak_ptr<MandatorySupervisor* const> m_supervisor;
};

// The elements that reported to a supervisor, keyed by their identifiers, in the order they first
// reported. An entry does not keep its element alive: a destroyed element (a removed view) counts
// as gone from the table.
class MandatoryElements {
public:
    // Adds the element, or replaces the entry with its identifier in place.
    void insert(MandatorySupervised& element);
    // Whether there was an entry with that identifier.
    bool remove(const QUuid& identifier);
    void clear() { m_entries.clear(); }

    // Null when absent or destroyed.
    MandatorySupervised* find(const QUuid& identifier) const;
    // The live elements, in the table's order.
    std::vector<MandatorySupervised*> elements() const;
    // Whether every live element is valid (an empty table is); stops at the first invalid one.
    bool allValid() const;
    std::size_t size() const { return elements().size(); }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        QUuid identifier;
        std::weak_ptr<MandatorySupervised* const> element;
    };
    std::vector<Entry> m_entries;
};

// Receives the reports of mandatory elements and keeps them in its table.
class MandatorySupervisor {
public:
    MandatorySupervisor();
    virtual ~MandatorySupervisor();
    MandatorySupervisor(const MandatorySupervisor&) = delete;
    MandatorySupervisor& operator=(const MandatorySupervisor&) = delete;

    // Called by an element whose validity may have changed.
    virtual void mandatoryElementDidChange(MandatorySupervised& element) = 0;

    MandatoryElements& mandatoryElements() { return m_mandatoryElements; }
    const MandatoryElements& mandatoryElements() const { return m_mandatoryElements; }

    // A reference that turns null when this supervisor is destroyed.
    std::weak_ptr<MandatorySupervisor* const> weakMandatorySupervisor() const { return m_self; }

private:
    MandatoryElements m_mandatoryElements;
    std::shared_ptr<MandatorySupervisor* const> m_self;
};

} // namespace vestril::app
