// The DVD source in the window: Add DVD and Add IFO, the title and chapter
// lists with their check boxes and tracks, DVD jobs and the DVD preview.
// The rules are the DVD source's (dvd/); this file binds them to controls.
#include "app/main.h"

#include "dialogs/desktop.h"
#include "dialogs/dir.h"
#include "dvd/discovery.h"
#include "dvd/drive.h"
#include "dvd/dvdjob.h"
#include "dvd/dvdtext.h"
#include "dvd/mounts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

const char *const dvdBeingRead = "Please wait, the DVD is being read!";

// How often the list is drawn while Add DVD searches, in milliseconds.
constexpr qint64 listDrawingMs = 100;

// Swallows the mouse and keyboard input of a list view (and its viewport)
// for its own lifetime.
class ListInputBlocker : public QObject
{
public:
    explicit ListInputBlocker(QAbstractItemView *view) : view_(view)
    {
        view_->installEventFilter(this);
        view_->viewport()->installEventFilter(this);
    }
    ~ListInputBlocker() override
    {
        view_->viewport()->removeEventFilter(this);
        view_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

private:
    QAbstractItemView *view_;
};

} // namespace

bool Tfm_main::refusedWhileReadingDvd()
{
    if (!dvdReading)
        return false;
    desktop().warning(this, QString::fromLatin1(dvdBeingRead));
    return true;
}

void Tfm_main::showNoTracks()
{
    cb_audio->clear();
    cb_audio->addItem(QString::fromLatin1(noAudioItem));
    cb_subtitle->clear();
    cb_subtitle->addItem(QString::fromLatin1(noSubtitleItem));
}

void Tfm_main::addDvd()
{
    if (refusedWhileBusy())
        return;
    const QString folder = desktop().chooseFolder(fm_dir, QStringLiteral("Select DVD Directory"));
    if (folder.isEmpty())
        return;
    addDvdPath(folder);
}

void Tfm_main::addDvdPath(const QString &path)
{
    if (refusedWhileBusy())
        return;
    dvdReading = true;
    dvdSource.forget(taskRows);
    showNoTracks();
    lv->show();
    // The list takes no input while it is being filled. (Disabling it would
    // redraw it and the face beneath it twice, which costs more than the
    // search itself.)
    const ListInputBlocker blocker(lv);

    // A disc drive may still be spinning up: wait until it answers, with
    // the window's events handled meanwhile.
    dvdSource.driveRoot = path;
    if (onDiscDrive(path))
        waitForDrive(dvdSource.driveRoot, dvdSource.driveWait, this);

    // The list is drawn ten times a second while the search runs, rather
    // than at every entry (drawing costs more than reading a folder on a
    // hard disk): on a slow disc the rows still appear as they are found.
    lv->setUpdatesEnabled(false);
    QElapsedTimer sinceDrawn;
    sinceDrawn.start();
    // Each file's rows get the Output Size of the profile chosen when it
    // is loaded; a profile chosen meanwhile recomputes the rows listed.
    const bool found = findIfoFiles(
        path,
        [this](const QString &file) { dvdSource.takeIfoFile(file, taskRows, qualityChoices()); },
        [this, &sinceDrawn] {
            const bool draw = sinceDrawn.elapsed() >= listDrawingMs;
            if (draw)
                lv->setUpdatesEnabled(true);
            QApplication::processEvents();
            QApplication::processEvents();
            if (draw) {
                lv->setUpdatesEnabled(false);
                sinceDrawn.restart();
            }
        });
    lv->setUpdatesEnabled(true);
    dvdReading = false;

    if (!found) {
        desktop().information(this, QString::fromLatin1(cantFindDvdMessage));
        return;
    }
    if (taskRows.isEmpty())
        return;
    afterDvdLoad(dvdSource.checkAfterLoad(taskRows));
}

void Tfm_main::addIfo()
{
    if (refusedWhileBusy())
        return;
    const QStringList files = desktop().chooseFiles(this, QStringLiteral("Add IFO"),
                                                    {QStringLiteral("IFO Files(*.ifo)")});
    if (files.isEmpty())
        return;
    addIfoPaths(files);
}

void Tfm_main::addIfoPaths(const QStringList &paths)
{
    if (refusedWhileBusy() || paths.isEmpty())
        return;
    dvdSource.forget(taskRows);
    showNoTracks();
    lv->show();
    const bool valid = takeIfoFiles(dvdSource, taskRows, paths, qualityChoices(),
                                    [this] { afterDvdLoad(dvdSource.checkAfterLoad(taskRows)); });
    if (!valid)
        desktop().information(this, QString::fromLatin1(invalidIfoMessage));
}

void Tfm_main::afterDvdLoad(int longest)
{
    if (QTreeWidgetItem *item = lv->topLevelItem(longest)) {
        // Added to the selection: rows selected before stay selected.
        lv->selectionModel()->setCurrentIndex(
            lv->indexFromItem(item), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        lv->scrollToItem(item);
    }
    lvClick();
    lv->viewport()->update();
}

void Tfm_main::switchList()
{
    if (refusedWhileReadingDvd())
        return;
    // This command tests the preview first.
    if (previewing) {
        desktop().warning(this, QStringLiteral("Please first stop play!"));
        return;
    }
    if (refusedWhileConverting())
        return;
    const int longest = dvdSource.switchList(taskRows, qualityChoices());
    if (taskRows.isEmpty())
        return;
    afterDvdLoad(longest);
}

void Tfm_main::checkAllRows(bool checked)
{
    if (refusedWhileReadingDvd())
        return;
    dvdSource.checkAll(taskRows, checked);
}

void Tfm_main::lvClick()
{
    if (taskRows.isEmpty() || converting || runMode != RunMode::Dvd || dvdReading)
        return;
    dvdSource.rememberChecks(taskRows);
    const int row = firstSelectedRow();
    if (row >= 0)
        showRowTracks(row);
}

void Tfm_main::lvSelectionChange()
{
    if (runMode != RunMode::Dvd || dvdReading)
        return;
    const int row = firstSelectedRow();
    if (row >= 0)
        showRowTracks(row);
}

void Tfm_main::showRowTracks(int row)
{
    const std::optional<DvdRowTracks> tracks = dvdSource.rowTracks(taskRows, row);
    if (!tracks)
        return;
    cb_audio->clear();
    cb_audio->addItems(tracks->audioItems);
    cb_audio->setCurrentIndex(tracks->audioIndex);
    cb_subtitle->clear();
    cb_subtitle->addItems(tracks->subtitleItems);
    cb_subtitle->setCurrentIndex(tracks->subtitleIndex);
}

void Tfm_main::cb_audioChange()
{
    const int row = firstSelectedRow();
    if (taskRows.contains(row) && cb_audio->currentIndex() >= 0)
        chooseAudio(taskRows, row, cb_audio->currentIndex(), cb_audio->currentText());
}

void Tfm_main::cb_subtitleChange()
{
    const int row = firstSelectedRow();
    if (taskRows.contains(row) && cb_subtitle->currentIndex() >= 0)
        chooseSubtitle(taskRows, row, cb_subtitle->currentIndex(), cb_subtitle->currentText());
}

void Tfm_main::startDvdJob()
{
    outputFolder = ed_output->text();
    if (!startJob(
            fillDvdJob(qualityChoices(), taskRows.at(currentJob), ed_output->text(), jobRecord)))
        return;
    // The bar creeps once a second until the encoder reports a position.
    Timer2->start();
}

void Tfm_main::startDvdPreview()
{
    if (firstSelectedRow() < 0)
        return;
    if (refusedWhileReadingDvd())
        return;
    if (converting) {
        desktop().warning(this, QStringLiteral("Please first stop convert!"));
        return;
    }
    previewSelectedRow([this](int row) { return vtsReference(taskRows.at(row).convertInfo); },
                       false);
}
