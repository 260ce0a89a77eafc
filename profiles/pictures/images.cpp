/*
 * Builds the relative paths of the picker's bitmaps from a category, header or button number,
 * lists the whole picture tree, and reads one bitmap from disk. Paths pick the "move" or "general"
 * folder from the highlight flag. loadPicture first reports the path to one shared observer, which
 * setReadObserver swaps. ReadLog installs a recorder while it lives and then restores the previous
 * observer, so logs nest when they end in reverse order of creation.
 */
#include "profiles/pictures/images.h"

#include "profiles/catalogue.h"
#include "profiles/picker.h"

#include <QFile>

namespace pictures {

namespace {

ReadObserver &observer()
{
    // A function-local static: one observer for every caller, built on first use and empty until
    // set, so loadPicture skips it by default.
    static ReadObserver current;
    return current;
}

bool reactsToPointing(int n)
{
    return picker::pointingOf(n) != picker::Pointing::None;
}

} // namespace

QString categoryFileName(int c)
{
    // The file names are the control names, but General Video's drops the
    // "g" of "img_gvideo1".
    return c == 1 ? QStringLiteral("img_video1") : picker::categoryImageName(c);
}

QString buttonPicturePath(int n, bool highlighted)
{
    // n = 0 or n = profileCount + 1 gives an empty path, and so does a highlighted request for a
    // button whose pointing is None.
    if (n < 1 || n > profileCount || (highlighted && !reactsToPointing(n)))
        return QString();
    // n = 5, highlighted gives "images/sub/move/5.bmp".
    return QStringLiteral("images/sub/%1/%2.bmp")
        .arg(highlighted ? QStringLiteral("move") : QStringLiteral("general"))
        .arg(n);
}

QString categoryPicturePath(int c, bool highlighted)
{
    const QString name = categoryFileName(c);
    if (name.isEmpty())
        return QString();
    return QStringLiteral("images/main/%1/%2.bmp")
        .arg(highlighted ? QStringLiteral("move") : QStringLiteral("general"), name);
}

QString headerPicturePath(int c)
{
    if (c < 1 || c > headerCount)
        return QString();
    return QStringLiteral("images/main/%1.bmp").arg(c);
}

QList<PictureFile> allPictureFiles()
{
    using Kind = PictureFile::Kind;
    QList<PictureFile> files;
    // Order: each category normal then highlighted, then the headers, then each button normal,
    // followed by its highlighted picture only when it reacts to pointing.
    for (int c = 1; c <= picker::categoryCount; ++c)
        for (bool highlighted : {false, true})
            files.append({Kind::Category, c, highlighted, categoryPicturePath(c, highlighted)});
    for (int c = 1; c <= headerCount; ++c)
        files.append({Kind::Header, c, false, headerPicturePath(c)});
    for (int n = 1; n <= profileCount; ++n) {
        files.append({Kind::Button, n, false, buttonPicturePath(n, false)});
        if (reactsToPointing(n))
            files.append({Kind::Button, n, true, buttonPicturePath(n, true)});
    }
    return files;
}

QStringList allPicturePaths()
{
    QStringList paths;
    for (const PictureFile &file : allPictureFiles())
        paths << file.path;
    return paths;
}

QImage loadPicture(const QString &fullPath, QString *error)
{
    // The observer runs before the open, so reads that fail are recorded too.
    if (observer())
        observer()(fullPath);
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, reason);
        return QImage();
    };
    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QImage image;
    // The format is forced to BMP, so any other image content fails whatever its extension.
    if (!image.loadFromData(file.readAll(), "BMP"))
        return fail(QStringLiteral("Bitmap image is not valid"));
    return image;
}

ReadObserver setReadObserver(ReadObserver next)
{
    // Moving the old observer out before installing lets the caller restore it later.
    ReadObserver previous = std::move(observer());
    observer() = std::move(next);
    return previous;
}

ReadLog::ReadLog()
{
    // The lambda captures this, so the destructor must restore the previous observer before the
    // object goes.
    previous_ = setReadObserver([this](const QString &path) { paths << path; });
}

ReadLog::~ReadLog()
{
    setReadObserver(std::move(previous_));
}

QStringList ReadLog::relativeTo(const QString &folder) const
{
    QStringList relative;
    for (const QString &path : paths)
        relative << (path.startsWith(folder) ? path.mid(folder.size()) : path);
    return relative;
}

} // namespace pictures
