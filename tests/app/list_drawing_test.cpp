// The window reads right: text in the task list keeps its underscores and
// descenders clear of the grid lines, and the quality boxes show long items
// elided with the whole text as a tool tip, their open lists whole.
#include "app/combobox.h"
#include "app/main_fixture.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

bool dark(const QColor &c)
{
    return c.lightness() < 128;
}

} // namespace

TEST(ListDrawing, UnderscoresAndDescendersStayClearOfTheGridLine)
{
    MainWindow w(QStringLiteral("clipforge"));
    for (const char *name : {"__________", "gjpqy_gjpqy", "clip_h264"}) {
        Toriginalinfo source;
        source.sourcePath = QStringLiteral("/v/") + QLatin1String(name) + QStringLiteral(".avi");
        w->taskRows.add(fileRow(source, QString()));
    }
    w->lv->show();
    QApplication::processEvents();
    const QImage image = w->lv->viewport()->grab().toImage();
    const int left = w->lv->header()->sectionViewportPosition(0);
    const int width = w->lv->header()->sectionSize(0);
    for (int row = 0; row < 3; ++row) {
        const QRect cell = w->lv->visualItemRect(w->lv->topLevelItem(row));
        EXPECT_GE(cell.height(), w->lv->fontMetrics().height() + 2) << row;
        // The lowest pixel row holding ink, inside the cell's own part.
        int lowest = -1;
        for (int y = cell.top(); y < cell.bottom(); ++y)
            for (int x = left; x < left + width - 1; ++x)
                if (dark(image.pixelColor(x, y)))
                    lowest = y;
        ASSERT_GE(lowest, 0) << "row " << row << " shows no text";
        EXPECT_LT(lowest, cell.bottom()) << row;
        // The grid line itself is never covered by text.
        for (int x = left; x < left + width - 1; ++x)
            ASSERT_FALSE(dark(image.pixelColor(x, cell.bottom()))) << row << " at " << x;
    }
    image.save(QStringLiteral(TEST_BINARY_DIR "list-underscores.png"));
}

TEST(QualityBoxes, LongItemsAreElidedWithTheWholeTextAsTip)
{
    MainWindow w(QStringLiteral("clipforge"));
    w->currentProfile = 2;
    w->loadProfile(2);
    for (QComboBox *box : {w->cb_size, w->cb_videobitrate, w->cb_audiobitrate, w->cb_channel,
                           w->cb_audio, w->cb_subtitle})
        ASSERT_NE(qobject_cast<TComboBox *>(box), nullptr) << box->objectName().toStdString();

    auto *video = qobject_cast<TComboBox *>(w->cb_videobitrate);
    const QString original = QStringLiteral("The Original Video Quliay");
    const int index = video->findText(original);
    ASSERT_GE(index, 0);
    video->setCurrentIndex(index);
    const QString shown = video->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(original.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(video->toolTip(), original);
    for (int i = 0; i < video->count(); ++i)
        EXPECT_EQ(video->itemData(i, Qt::ToolTipRole).toString(), video->itemText(i));

    // A short item shows whole, without a tip.
    video->setCurrentIndex(0);
    EXPECT_EQ(video->shownText(), video->currentText());
    EXPECT_EQ(video->toolTip(), QString());

    // The open list shows every item whole.
    video->showPopup();
    EXPECT_GE(video->view()->viewport()->width(),
              video->view()->fontMetrics().horizontalAdvance(original));
    video->hidePopup();
}
