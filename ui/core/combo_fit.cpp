#include "ui/core/combo_fit.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace {

constexpr const char* kDesignWidth = "comboFitDesignWidth";
constexpr const char* kDesignFont = "comboFitDesignFont";

// The room the style leaves for the current entry's text in a list `width` wide.
int textRoom(const QComboBox* combo, int width)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.rect.setWidth(width);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    // The label inside the field keeps a margin of a few pixels on either side in the common styles.
    return field.width() - 4;
}

int widestEntry(const QComboBox* combo, const QFont& font)
{
    const QFontMetrics fm(font);
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
    return widest;
}

}  // namespace

bool comboEntryCut(const QComboBox* combo, int index)
{
    if (!combo || index < 0 || index >= combo->count()) return false;
    return QFontMetrics(combo->font()).horizontalAdvance(combo->itemText(index)) > textRoom(combo, combo->width());
}

void fitComboEntries(QComboBox* combo, int rightLimit)
{
    if (!combo) return;
    // Every fit starts from the list as the window laid it out, so that a shorter list shrinks back.
    if (!combo->property(kDesignWidth).isValid()) {
        combo->setProperty(kDesignWidth, combo->width());
        combo->setProperty(kDesignFont, combo->font());
    }
    const int designWidth = combo->property(kDesignWidth).toInt();
    QFont font = combo->property(kDesignFont).value<QFont>();
    const int mostWidth = std::max(designWidth, rightLimit - combo->x());
    int width = designWidth;
    for (;;) {
        combo->setFont(font);
        const int needed = widestEntry(combo, font);
        width = designWidth;
        while (width < mostWidth && textRoom(combo, width) < needed) ++width;
        if (textRoom(combo, width) >= needed || font.pointSizeF() <= 6.0) break;
        font.setPointSizeF(font.pointSizeF() - 1.0);
    }
    combo->resize(width, combo->height());
}

void keepComboEntriesWhole(QComboBox* combo, int rightLimit)
{
    if (!combo) return;
    const auto refit = [combo, rightLimit] { fitComboEntries(combo, rightLimit); };
    QAbstractItemModel* model = combo->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, refit);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, refit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, refit);
    refit();
}
