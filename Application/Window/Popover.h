#pragma once

#include <QWidget>

namespace vestril::app {

// A frameless window that shows a content widget it does not own, under the status item. A
// transient one closes at the first click elsewhere; a semi-transient one stays until closed.
// It deletes itself once closed and hands the content back unharmed.
class Popover : public QWidget {
public:
    enum class Behaviour { transient, semiTransient };

    Popover(QWidget& content, Behaviour behaviour, QSize contentSize);
    ~Popover() override;

    Behaviour behaviour() const { return m_behaviour; }

    // Shows it with its top edge centred under `anchor` (screen coordinates, top left).
    void showUnder(const QRect& anchor);

private:
    QWidget& m_content;
    Behaviour m_behaviour;
};

} // namespace vestril::app
