/*
 * Turns configured font items and text alignments into their Qt counterparts. An item is first
 * completed from the default style, then resolved to a font: a family name is looked up among the
 * installed ones, and without a name the application's font is adapted. An empty result means no
 * font could be settled, so callers must handle it.
 */
#include "Application/UI/Fonts.h"

#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"

#include <QApplication>
#include <QFontDatabase>

namespace vestril::app {

std::optional<config::FontItem> currentDefaultPrimaryFont(const CurrentConfiguration& configuration) {
    // One snapshot is both tested and read, so the two steps cannot see different configurations.
    const auto snapshot = configuration.snapshot();
    return snapshot ? snapshot->defaultPrimaryFont() : std::nullopt;
}

std::optional<config::FontItem> completedStyle(const std::optional<config::FontItem>& item,
                                               const std::optional<config::FontItem>& defaultStyle,
                                               const config::PluginList& fillers) {
    if (!item) {
        return defaultStyle;
    }
    return item->filled(defaultStyle, fillers);
}

namespace {

bool isInstalledFamily(const QString& name) {
    const QStringList families = QFontDatabase::families();
    // Case is ignored, so "arial" finds "Arial".
    return families.contains(name, Qt::CaseInsensitive);
}

} // namespace

QFont systemFont(double pointSize, config::FontSystemFontWeight weight) {
    // Starts from a copy of the application's font, so the family stays and the application's own
    // font is untouched.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointSize);
    // The cast changes no number: numericWeight must already answer on Qt's weight scale.
    font.setWeight(static_cast<QFont::Weight>(config::numericWeight(weight)));
    return font;
}

std::optional<QFont> fontOf(const config::FontItem& item, const config::PluginList& fillers) {
    const auto selection = item.fontSelection(fillers);
    if (!selection) {
        return std::nullopt;
    }
    const double pointSize = selection->size.value_or(systemFontSize);
    if (!selection->name) {
        return systemFont(pointSize, selection->weight);
    }
    const QString family = QString::fromStdString(*selection->name);
    // Qt would otherwise quietly substitute another family for an unknown name.
    if (!isInstalledFamily(family)) {
        return std::nullopt;
    }
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}

Qt::Alignment alignmentOf(config::FontTextAlignment alignment) {
    switch (alignment) {
    case config::FontTextAlignment::left:
        return Qt::AlignLeft;
    case config::FontTextAlignment::center:
        return Qt::AlignHCenter;
    case config::FontTextAlignment::right:
        return Qt::AlignRight;
    case config::FontTextAlignment::justified:
        return Qt::AlignJustify;
    case config::FontTextAlignment::natural:
        return Qt::AlignLeading;
    }
    // Reached by a value that no case names, which then aligns as natural does.
    return Qt::AlignLeading;
}

} // namespace vestril::app
