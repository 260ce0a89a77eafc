/*
 * Draws a drop-down list whose chosen text is elided at the right to fit the edit field, and
 * widens the open list to fit its widest item. The constructor connects updateTips to a change of
 * the current index and to row inserts, row removals, data changes and resets of the model the box
 * has at construction. resizeEvent also calls it, because a new width can change whether the text
 * is elided. paintEvent and updateTips both read shownText, so the painted label and the box's
 * tool tip always agree.
 */
#include "app/combobox.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &TComboBox::updateTips);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TComboBox::updateTips);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TComboBox::updateTips);
    connect(model(), &QAbstractItemModel::dataChanged, this, &TComboBox::updateTips);
    connect(model(), &QAbstractItemModel::modelReset, this, &TComboBox::updateTips);
}

int TComboBox::textWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label is drawn one pixel in from each side of the edit field.
    return style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
               .width() -
           2;
}

QString TComboBox::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textWidth());
}

void TComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The frame and arrow are drawn from the unchanged option; only the label gets the elided
    // text.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    updateTips();
}

void TComboBox::showPopup()
{
    // Wide enough for the widest item, however narrow the box.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(i)));
    // Each item's text advance is measured with the view's own font, plus both frame edges and a
    // fixed 24 pixels.
    view()->setMinimumWidth(widest + 2 * view()->frameWidth() + 24);
    QComboBox::showPopup();
}

void TComboBox::updateTips()
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i, Qt::ToolTipRole).toString() != itemText(i))
            setItemData(i, itemText(i), Qt::ToolTipRole);
    // Empty when the whole text fits, so the tip never just repeats what the box already shows.
    setToolTip(shownText() != currentText() ? currentText() : QString());
}
