// The desktop entries: valid for desktop-file-validate, and the file
// converter's declares the media types it opens, with the files to open as
// its arguments, so that a file manager's "Open with" reaches it.
#include "sources/outside.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString entryPath(const char *name)
{
    return QStringLiteral(TEST_SOURCE_DIR "../app/") + QLatin1String(name);
}

// The value of `key` in the entry's "[Desktop Entry]" group, as written.
QString entryValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    return QString();
}

} // namespace

TEST(DesktopEntries, PassDesktopFileValidate)
{
    for (const char *name : {"clipforge.desktop", "clipforge-dvd.desktop"}) {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(QStringLiteral("desktop-file-validate"), {entryPath(name)});
        ASSERT_TRUE(validate.waitForStarted(10000))
            << "desktop-file-validate (package desktop-file-utils) is missing";
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << name << ": " << validate.readAll().toStdString();
        EXPECT_TRUE(validate.readAll().isEmpty()) << name;
    }
}

TEST(DesktopEntries, TheConverterOpensTheMediaTypesOfItsAddDialog)
{
    const QString converter = entryPath("clipforge.desktop");
    EXPECT_EQ(entryValue(converter, QStringLiteral("Exec")), QStringLiteral("clipforge %F"));
    EXPECT_EQ(entryValue(converter, QStringLiteral("MimeType")),
              openedMimeTypes().join(QLatin1Char(';')) + QLatin1Char(';'));
    // The DVD ripper's entry takes one folder or IFO file (Add DVD on it)
    // and declares no media type: a folder is not one.
    const QString ripper = entryPath("clipforge-dvd.desktop");
    EXPECT_EQ(entryValue(ripper, QStringLiteral("Exec")), QStringLiteral("clipforge-dvd %f"));
    EXPECT_EQ(entryValue(ripper, QStringLiteral("MimeType")), QString());
}
