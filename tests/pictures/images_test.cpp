/*
 * Checks the relative paths of the button, category and header pictures. It also checks loading a
 * picture with its error text, while ReadLog objects record each path asked for. The built tree
 * under PROGRAM_DIR must match the picker's rectangles, and the artwork drawn for buttons and
 * categories must differ by state and category. Path functions return an empty string for numbers
 * outside their range, and allPicturePaths lists every path once.
 */
#include "profiles/picker.h"
#include "profiles/pictures/artwork.h"
#include "profiles/pictures/images.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pictures;

TEST(PicturePaths, NamesOfTheTree)
{
    struct Case {
        QString path;
        const char *expected;
    } cases[] = {
        {buttonPicturePath(1, false), "images/sub/general/1.bmp"},
        {buttonPicturePath(132, false), "images/sub/general/132.bmp"},
        {buttonPicturePath(9, true), "images/sub/move/9.bmp"},
        {buttonPicturePath(109, true), "images/sub/move/109.bmp"},
        {buttonPicturePath(13, true), ""}, // inert: no highlighted picture
        {buttonPicturePath(0, false), ""},
        {buttonPicturePath(133, false), ""},
        {categoryPicturePath(1, false), "images/main/general/img_video1.bmp"},
        {categoryPicturePath(1, true), "images/main/move/img_video1.bmp"},
        {categoryPicturePath(2, true), "images/main/move/img_audio1.bmp"},
        {categoryPicturePath(13, false), "images/main/general/img_animation.bmp"},
        {categoryPicturePath(14, false), ""},
        {headerPicturePath(12), "images/main/12.bmp"},
        {headerPicturePath(14), "images/main/14.bmp"},
        {headerPicturePath(-1), ""},
        {headerPicturePath(15), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.path, QString::fromLatin1(c.expected)) << c.expected;

    const char *const names[] = {"img_video1",   "img_audio1",  "img_ipod", "img_iphone",
                                 "img_gphone",   "img_appletv", "img_psp",  "img_xbox",
                                 "img_phone",    "img_win",     "img_pmp",  "img_hd",
                                 "img_animation"};
    // categoryFileName(c) matches names[c - 1], so category 1 is "img_video1" and category 13 is
    // "img_animation".
    for (int c = 1; c <= 13; ++c)
        EXPECT_EQ(categoryFileName(c), QString::fromLatin1(names[c - 1]));

    // 26 category pictures, 14 headers, 132 normal and 126 highlighted buttons.
    const QStringList all = allPicturePaths();
    // 13 categories in two states give 26. 132 normal against 126 highlighted means six button
    // numbers, 13 among them, have no highlighted picture.
    EXPECT_EQ(all.size(), 26 + 14 + 132 + 126);
    QStringList unique = all;
    // removeDuplicates returns how many entries it dropped, so 0 means no path repeats.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST(PicturePaths, LoadingReportsWhatFailed)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("images/sub/general/1.bmp"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.bmp"));
    const QString good = dir.filePath(QStringLiteral("good.bmp"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A 5x4 bitmap that loads, next to a missing path and a text file named .bmp.
    ASSERT_TRUE(image.save(good, "BMP"));

    struct Case {
        QString path;
        bool loads;
        QString error;
    } cases[] = {
        {missing, false,
         QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing)},
        {garbage, false,
         QStringLiteral("Cannot open file \"%1\". Bitmap image is not valid").arg(garbage)},
        {good, true, QString()},
    };
    // A ReadLog alive during loadPicture records each path asked for, in call order, whether the
    // load fails or not.
    ReadLog log;
    for (const Case &c : cases) {
        QString error;
        const QImage loaded = loadPicture(c.path, &error);
        EXPECT_EQ(!loaded.isNull(), c.loads) << qPrintable(c.path);
        EXPECT_EQ(error, c.error);
        if (c.loads) {
            EXPECT_EQ(loaded.size(), QSize(5, 4));
        }
    }
    EXPECT_EQ(log.paths, (QStringList{missing, garbage, good}));
    // relativeTo strips the given folder prefix from each recorded path.
    EXPECT_EQ(log.relativeTo(dir.path() + QLatin1Char('/')),
              (QStringList{"images/sub/general/1.bmp", "garbage.bmp", "good.bmp"}));
}

TEST(PicturePaths, ReadLogsNestAndRestore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.bmp"));
    ReadLog outer;
    {
        ReadLog inner;
        // x.bmp is never created and no error string is asked for, yet the failed read is still
        // logged.
        loadPicture(path, nullptr);
        EXPECT_EQ(inner.paths, QStringList{path});
    }
    loadPicture(path, nullptr);
    // Only the read after inner is destroyed reaches outer; the one made while inner lived stays
    // in inner.
    EXPECT_EQ(outer.paths, QStringList{path});
}

// The build draws the whole tree into the program folder: every file is a
// bitmap at the size of the place it is shown in.
TEST(PictureTree, EveryPictureIsBuiltAtItsSize)
{
    const QString folder = QStringLiteral(PROGRAM_DIR);
    for (const QString &relative : allPicturePaths()) {
        QImageReader reader(folder + relative);
        ASSERT_EQ(reader.format(), QByteArray("bmp")) << qPrintable(relative);
        QSize expected;
        // Buttons take their size from picker::buttonRect in both states and categories from
        // picker::categoryRect. The loops stop at the first match.
        for (int n = 1; n <= profileCount && !expected.isValid(); ++n)
            if (relative == buttonPicturePath(n, false) || relative == buttonPicturePath(n, true))
                expected = picker::buttonRect(n).size();
        for (int c = 1; c <= 13 && !expected.isValid(); ++c)
            if (relative == categoryPicturePath(c, false) ||
                relative == categoryPicturePath(c, true))
                expected = picker::categoryRect(c).size();
        if (!expected.isValid())
            expected = QSize(artwork::headerWidth, artwork::headerHeight);
        EXPECT_EQ(reader.size(), expected) << qPrintable(relative);
    }
}

TEST(PictureArt, HighlightedPicturesDifferFromNormalOnes)
{
    for (int n : {1, 2, 8, 26, 45, 103, 109, 124, 131}) {
        const QImage normal = artwork::buttonPicture(n, false);
        const QImage highlighted = artwork::buttonPicture(n, true);
        EXPECT_EQ(normal.size(), picker::buttonRect(n).size()) << n;
        // Each highlighted button differs from its normal picture, which has the picker's size.
        EXPECT_NE(normal, highlighted) << n;
    }
    for (int c = 1; c <= 13; ++c)
        EXPECT_NE(artwork::categoryPicture(c, false), artwork::categoryPicture(c, true)) << c;
    // Every category has a colour of its own.
    for (int a = 1; a <= 13; ++a)
        for (int b = a + 1; b <= 13; ++b)
            EXPECT_NE(artwork::categoryColour(a), artwork::categoryColour(b)) << a << " " << b;
    // A path outside the tree gives a null image.
    EXPECT_TRUE(artwork::pictureForPath(QStringLiteral("images/none.bmp")).isNull());
}
