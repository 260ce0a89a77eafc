// What the DVD ripper's window tests share: the fixtures, Add DVD answered
// through the recording desktop, views of the list and the track boxes,
// and clicks as a user makes them.
#pragma once

#include "app/main_fixture.h"
#include "common/dvd_fixture.h"

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

inline QString dvdFixture(DvdFixtureKind kind = DvdFixtureKind::TwoListedSets)
{
    std::string errors;
    const QString root = QString::fromStdString(sharedDvdFixture(kind, &errors));
    EXPECT_FALSE(root.isEmpty()) << errors;
    return root;
}

// Add DVD, the chooser answered with `folder`.
inline void addDvd(MainWindow &w, const QString &folder)
{
    w.recorder.foldersToChoose = {folder};
    w->Skin1Click(QStringLiteral("dvdopen"));
}

inline QStringList listColumn(const MainWindow &w, int column)
{
    QStringList texts;
    for (int i = 0; i < w->lv->topLevelItemCount(); ++i)
        texts << w->lv->topLevelItem(i)->text(column);
    return texts;
}

inline QVector<bool> listChecks(const MainWindow &w)
{
    QVector<bool> checks;
    for (int i = 0; i < w->lv->topLevelItemCount(); ++i)
        checks << (w->lv->topLevelItem(i)->checkState(0) == Qt::Checked);
    return checks;
}

inline QVector<int> selectedRows(const MainWindow &w)
{
    QVector<int> rows;
    for (int i = 0; i < w->lv->topLevelItemCount(); ++i)
        if (w->lv->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

inline QStringList comboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A click on row `row`'s caption: it becomes the only selected row.
inline void clickRow(MainWindow &w, int row)
{
    QTreeWidgetItem *item = w->lv->topLevelItem(row);
    ASSERT_TRUE(item);
    const QRect rect = w->lv->visualItemRect(item);
    QTest::mouseClick(w->lv->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() + 60, rect.center().y()));
}

// A click on row `row`'s check box.
inline void clickCheckBox(MainWindow &w, int row)
{
    QTreeWidgetItem *item = w->lv->topLevelItem(row);
    ASSERT_TRUE(item);
    const Qt::CheckState before = item->checkState(0);
    // Where the style draws the box: the first pixels of the first column.
    const QRect rect = w->lv->visualItemRect(item);
    for (int x = rect.left() + 2; x < rect.left() + 30 && item->checkState(0) == before; x += 2)
        QTest::mouseClick(w->lv->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, rect.center().y()));
    ASSERT_NE(item->checkState(0), before) << "no check box found in row " << row;
}

// The user picks item `index` of a track box.
inline void pick(QComboBox *box, int index)
{
    ASSERT_LT(index, box->count());
    box->setCurrentIndex(index);
    emit box->activated(index);
}
