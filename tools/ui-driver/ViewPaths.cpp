/*
 * Turns widgets into slash-separated paths, finds the widget at such a path again, and dumps a
 * widget tree as JSON. Both directions rest on pathComponentOf: pathOf joins its results upwards
 * to the window, viewAt compares them downwards from one. Indexes are counted afresh from the live
 * widget lists on each call, so a path with "#" in it can go stale once siblings or windows come
 * and go, or a window is shown or hidden.
 */
#include "tools/ui-driver/ViewPaths.h"

#include "tools/ui-driver/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace vestril::uidriver {

namespace {

// A child window (an alert, a menu, a popover) is no child view: it is a window of its own.
QList<QWidget*> childViews(const QWidget& view) {
    QList<QWidget*> views = view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    views.removeIf([](const QWidget* child) { return child->isWindow(); });
    return views;
}

// The windows shown, then the others, each in the application's order.
QList<QWidget*> windows() {
    QList<QWidget*> shown;
    QList<QWidget*> hidden;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        (window->isVisible() ? shown : hidden).push_back(window);
    }
    return shown + hidden;
}

// The view's own class, also for views without meta-object of their own, without its namespace.
std::string className(const QWidget& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const std::string name = status == 0 && demangled ? demangled : view.metaObject()->className();
    // The buffer comes from malloc, so it is freed, not deleted, and only after name holds its
    // copy. After a failed demangling it is null, which free accepts.
    std::free(demangled);
    const auto separator = name.rfind("::");
    return separator == std::string::npos ? name : name.substr(separator + 2);
}

std::string textOf(const QWidget& view) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&view)) {
        return button->text().toStdString();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&view)) {
        return label->text().toStdString();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(&view)) {
        return field->text().toStdString();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(&view)) {
        return text->toPlainText().toStdString();
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&view)) {
        return text->toPlainText().toStdString();
    }
    // Reached only by widgets of none of the types above: a label that is itself a window reports
    // its text, not its title.
    if (view.isWindow()) {
        return view.windowTitle().toStdString();
    }
    return {};
}

std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> components;
    std::string::size_type start = 0;
    // The bound includes size() so that a trailing slash yields a last, empty component: "a/"
    // gives "a" and "". An empty path gives one empty component, so the result always has a front.
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        components.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return components;
}

QWidget* childNamed(const QWidget& parent, const std::string& component) {
    for (QWidget* child : childViews(parent)) {
        if (pathComponentOf(*child) == component) {
            return child;
        }
    }
    // This search goes through all depths, so "main-window/next" can reach a nested button, but it
    // compares object names only: a component made of class and index matches direct children
    // alone.
    return parent.findChild<QWidget*>(QString::fromStdString(component));
}

} // namespace

std::string pathComponentOf(const QWidget& view) {
    if (!view.objectName().isEmpty()) {
        return view.objectName().toStdString();
    }
    const QWidget* parent = view.isWindow() ? nullptr : view.parentWidget();
    // The index starts at zero and counts siblings of every class, hidden ones too: in label,
    // button, label, the second label is "QLabel#2".
    const qsizetype index = parent ? childViews(*parent).indexOf(const_cast<QWidget*>(&view))
                                   : windows().indexOf(const_cast<QWidget*>(&view));
    return className(view) + "#" + std::to_string(index);
}

std::string pathOf(const QWidget& view) {
    std::string path = pathComponentOf(view);
    for (const QWidget* parent = view.isWindow() ? nullptr : view.parentWidget(); parent;
         parent = parent->isWindow() ? nullptr : parent->parentWidget()) {
        path = pathComponentOf(*parent) + "/" + path;
    }
    return path;
}

QWidget& viewAt(const std::string& path) {
    const auto components = componentsOf(path);
    QWidget* view = nullptr;
    for (QWidget* window : windows()) {
        // The first match wins, so of two windows with the same name a shown one is taken before a
        // hidden one.
        if (pathComponentOf(*window) == components.front()) {
            view = window;
            break;
        }
    }
    for (std::size_t index = 1; view && index < components.size(); ++index) {
        // "a//b" splits into "a", "" and "b"; the empty component ends the walk in the error
        // below.
        view = components[index].empty() ? nullptr : childNamed(*view, components[index]);
    }
    if (!view || components.front().empty()) {
        throw CommandError("no view at path '" + path + "'");
    }
    return *view;
}

nlohmann::json dumpOf(const QWidget& view) {
    const QWidget* window = view.window();
    // A view at 10, 5 in a parent at 20, 30 of the window gets the origin 30, 35; a window gets 0,
    // 0, not its place on the screen.
    const QPoint origin = view.isWindow() ? QPoint(0, 0) : view.mapTo(window, QPoint(0, 0));
    nlohmann::json children = nlohmann::json::array();
    for (const QWidget* child : childViews(view)) {
        // A hidden child drops out with its whole subtree but still counts in its siblings'
        // indexes, so the paths dumped may skip numbers.
        if (child->isVisible()) {
            children.push_back(dumpOf(*child));
        }
    }
    return {{"class", className(view)},    {"name", view.objectName().toStdString()},
            {"path", pathOf(view)},        {"frame", {origin.x(), origin.y(), view.width(), view.height()}},
            {"visible", view.isVisible()}, {"enabled", view.isEnabled()},
            {"text", textOf(view)},        {"children", std::move(children)}};
}

} // namespace vestril::uidriver
