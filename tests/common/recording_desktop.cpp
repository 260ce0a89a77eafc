/*
 * Implements the test Desktop by appending each request, as a kind and a text, to calls instead of
 * acting on it; notifications go to a list of their own. Answers come from fields a test sets
 * beforehand: confirmAnswer for every confirm, filesToChoose once, and foldersToChoose one per
 * call.
 */
#include "common/recording_desktop.h"

#include "dialogs/dir.h"

void RecordingDesktop::warning(QWidget *, const QString &text) { calls.append({"warning", text}); }
void RecordingDesktop::information(QWidget *, const QString &text)
{
    calls.append({"information", text});
}
void RecordingDesktop::error(QWidget *, const QString &text) { calls.append({"error", text}); }
bool RecordingDesktop::confirm(QWidget *, const QString &text)
{
    calls.append({"confirm", text});
    return confirmAnswer;
}
QStringList RecordingDesktop::chooseFiles(QWidget *, const QString &caption, const QStringList &filters)
{
    // The caption and filters are joined by '|', so "Open" with {"*.mp4"} is recorded as
    // "Open|*.mp4".
    calls.append({"chooseFiles", caption + QLatin1Char('|') + filters.join(QLatin1Char('|'))});
    QStringList files = filesToChoose;
    filesToChoose.clear();
    return files;
}
QString RecordingDesktop::chooseFolder(Tfm_dir *chooser, const QString &caption)
{
    calls.append({"chooseFolder", caption});
    const QString folder = foldersToChoose.isEmpty() ? QString() : foldersToChoose.takeFirst();
    // A chooser that is given gets its title and chosenFolder filled in as a real choice would; an
    // empty folder means the chooser was cancelled.
    if (chooser) {
        chooser->setWindowTitle(caption);
        chooser->chosenFolder = folder;
    }
    return folder;
}
void RecordingDesktop::openFolder(const QString &path) { calls.append({"openFolder", path}); }
void RecordingDesktop::openUrl(const QString &address) { calls.append({"openUrl", address}); }
void RecordingDesktop::notify(const QString &summary, const QString &body)
{
    notifications << summary + QLatin1Char('\n') + body;
}
void RecordingDesktop::shutdown(QWidget *) { calls.append({"shutdown", QString()}); }

QStringList RecordingDesktop::texts(const QString &kind) const
{
    QStringList result;
    for (const Call &call : calls)
        if (call.kind == kind)
            result << call.text;
    return result;
}
