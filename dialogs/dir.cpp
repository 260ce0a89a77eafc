/*
 * A modal folder chooser: a read-only tree of folders, an optional list of mounted media above it,
 * and Ok and Cancel buttons. chooseFolder runs the dialog and returns chosenFolder. Only
 * btn_okClick fills chosenFolder, and only with an existing folder; reject clears it. So after
 * exec, chosenFolder holds either a real folder or nothing. Each time the dialog is shown it
 * rereads the mounted media and centres itself over its parent. The constructor preselects the
 * home folder.
 */
#include "dialogs/dir.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

Tfm_dir::Tfm_dir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fm_dir"));
    setWindowTitle(QStringLiteral("Output Directory"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    model_ = new QFileSystemModel(this);
    // Directories and drives are listed, "." and ".." are hidden, and plain files never appear.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setReadOnly(true);
    // The root is "/" so that model_->index can resolve any absolute path passed to selectPath.
    model_->setRootPath(QStringLiteral("/"));

    lb_media = new QListWidget(this);
    lb_media->setObjectName(QStringLiteral("lb_media"));
    lb_media->setSelectionMode(QAbstractItemView::SingleSelection);
    lb_media->setFixedHeight(58);
    lb_media->hide();
    // showMedia stores each item's mount point in its UserRole data; a click passes that path to
    // selectPath.
    connect(lb_media, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { selectPath(item->data(Qt::UserRole).toString()); });

    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(model_);
    // Only column 0, the name, stays visible; every other model column is hidden.
    for (int column = 1; column < model_->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->header()->hide();
    ShellTreeView1->setRootIsDecorated(true);
    ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);

    btn_ok = new QPushButton(QStringLiteral("Ok"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_ok->setDefault(true);
    btn_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    connect(btn_ok, &QPushButton::clicked, this, &Tfm_dir::btn_okClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfm_dir::btn_cancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lb_media);
    layout->addWidget(ShellTreeView1);
    layout->addLayout(buttons);

    // Slightly larger than the classic 287 x 248 so that long folder names
    // stay readable; the user may enlarge it further.
    resize(320, 300);
    selectPath(QDir::homePath());
}

QString Tfm_dir::chooseFolder(const QString &caption)
{
    setWindowTitle(caption);
    // exec blocks until btn_okClick accepts or reject runs; both settle chosenFolder before exec
    // returns, so the value read here is current.
    exec();
    return chosenFolder;
}

QString Tfm_dir::selectedPath() const
{
    const QModelIndex index = ShellTreeView1->currentIndex();
    // A current index alone is not enough: the tree can keep a current node that the user has
    // deselected, and that counts as no selection.
    if (!index.isValid() || !ShellTreeView1->selectionModel()->isSelected(index))
        return QString();
    return model_->filePath(index);
}

void Tfm_dir::showMedia(const QList<MountEntry> &media)
{
    lb_media->clear();
    for (const MountEntry &mount : media) {
        const QString name = QFileInfo(mount.mountPoint).fileName();
        auto *item =
            new QListWidgetItem(QStringLiteral("%1   %2").arg(
                                    name.isEmpty() ? mount.mountPoint : name, mount.mountPoint),
                                lb_media);
        item->setData(Qt::UserRole, mount.mountPoint);
        item->setToolTip(mount.mountPoint);
    }
    // The list is hidden when nothing is mounted, so the tree takes its space.
    lb_media->setVisible(!media.isEmpty());
}

void Tfm_dir::selectPath(const QString &path)
{
    const QModelIndex index = model_->index(path);
    // If the model cannot resolve the path, the current selection and view stay as they were.
    if (!index.isValid())
        return;
    ShellTreeView1->setCurrentIndex(index);
    ShellTreeView1->scrollTo(index);
    ShellTreeView1->expand(index);
}

void Tfm_dir::btn_okClick()
{
    chosenFolder = selectedPath();
    // Only a folder that really exists can be confirmed; otherwise the
    // dialog stays open until the user picks one or cancels.
    if (chosenFolder.isEmpty() || !QFileInfo(chosenFolder).isDir()) {
        chosenFolder.clear();
        return;
    }
    accept();
}

void Tfm_dir::btn_cancelClick()
{
    reject();
}

void Tfm_dir::reject()
{
    // Every way out other than "Ok" hands back nothing.
    chosenFolder.clear();
    QDialog::reject();
}

void Tfm_dir::showEvent(QShowEvent *event)
{
    // The list is rebuilt on every show, so media mounted or removed since the last show are
    // reflected.
    showMedia(mountedMedia());
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        // Puts the dialog's centre on the parent frame's centre. A parent centred at (500, 400)
        // and a 320 x 300 dialog (rect centre (159, 149)) give a top-left of (341, 251).
        move(owner.center() - rect().center());
    }
    QDialog::showEvent(event);
}
