#include "tools/ui-driver/Commands.h"
#include "tools/ui-driver/ViewPaths.h"

#include <QComboBox>
#include <QPointer>
#include <QStandardItemModel>

namespace vestril::uidriver {

namespace {

// The list at the path: the view itself, else the one list among its descendants.
QComboBox& listAt(const std::string& path) {
    QWidget& view = viewAt(path);
    if (auto* list = qobject_cast<QComboBox*>(&view)) {
        return *list;
    }
    const auto lists = view.findChildren<QComboBox*>();
    if (lists.size() != 1) {
        throw CommandError("the view at path '" + path + "' holds no single list");
    }
    return *lists.front();
}

bool isEnabledItem(const QComboBox& list, int index) {
    const auto* model = qobject_cast<const QStandardItemModel*>(list.model());
    return model == nullptr || model->item(index) == nullptr || model->item(index)->isEnabled();
}

// The item a person reads as the text: the one titled so, else the only one ending with it (items
// may carry the input's label before their text).
int itemIndex(const QComboBox& list, const QString& text) {
    if (const int exact = list.findText(text, Qt::MatchExactly); exact >= 0) {
        return exact;
    }
    int found = -1;
    for (int index = 0; index < list.count(); ++index) {
        if (list.itemText(index).endsWith(text)) {
            if (found >= 0) {
                return -1;
            }
            found = index;
        }
    }
    return found;
}

} // namespace

std::string runSelect(Driver&, const std::string& arguments) {
    const auto [path, text] = splitFirstWord(arguments);
    expectArgument("select", text, "a PATH and a TEXT");
    QComboBox& list = listAt(path);
    if (!list.isVisible() || !list.isEnabled()) {
        throw CommandError("the list at path '" + path + "' cannot be chosen from");
    }
    const int index = itemIndex(list, QString::fromStdString(text));
    if (index < 0 || !isEnabledItem(list, index)) {
        throw CommandError("no item '" + text + "' to choose in the list at path '" + path + "'");
    }
    // As a person's choice in the open list: the current item changes, then the list says which
    // item was activated.
    afterAnswer(list, [list = QPointer<QComboBox>(&list), index] {
        if (list) {
            list->setCurrentIndex(index);
            emit list->activated(index);
            emit list->textActivated(list->itemText(index));
        }
    });
    return "ok";
}

} // namespace vestril::uidriver
