/*
 * Builds the main window's controls in code at their designed geometry, then sets the starting
 * state in FormCreate. On the first show only, it takes the run mode and brand variant from the
 * start name and moves the controls to that variant's layout. A close is refused while a DVD is
 * read, a preview plays or a batch converts; otherwise it cancels a pending add and saves the
 * settings. The destructor ends any encoder run and probe. Mouse presses on the task list's
 * viewport and on the main icon reach their handlers through this window's event filter.
 */
#include "app/main.h"

#include "app/combobox.h"
#include "app/layout.h"
#include "app/skin.h"
#include "config/settings.h"
#include "dialogs/desktop.h"
#include "engine/datafiles.h"
#include "profiles/qualityboxes.h"
#include "sources/gettime.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Draws the task list's grid lines: a thin line below and right of every cell.
// The lines have a pixel row and column of their own, beside the cell's text,
// and a row is tall enough for the font's descenders and underscores
// ("clip_h264" never reads "clip h264").
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int padding = 2; // above and below the text

    // Adds one pixel each way for the grid lines, and makes the row at least the font height plus
    // twice the padding. For example, a font height of 13 and a base hint height of 16 give
    // max(16, 17) + 1 = 18.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int text = option.fontMetrics.height() + 2 * padding;
        return QSize(size.width() + 1, std::max(size.height(), text) + 1);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        // The cell's content stops one pixel short on the right and bottom, leaving that row and
        // column for the lines drawn on the full rect.
        cell.rect.adjust(0, 0, -1, -1);
        QStyledItemDelegate::paint(painter, cell, index);
        // Save and restore keep the grid pen from leaking into whatever is painted after this
        // cell.
        painter->save();
        painter->setPen(QColor(0xd0, 0xd4, 0xdb));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

// Each panel starts hidden and fills its own background, so it covers the skin beneath it whenever
// it is shown.
QFrame *makePanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

// Returns a TComboBox typed as QComboBox, so every box built here gets the elided label and the
// item tool tips.
QComboBox *makeCombo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new TComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setEditable(false);
    return box;
}

} // namespace

Tfm_main::Tfm_main(const QString &programFolder, const QString &startName, QWidget *parent)
    : QWidget(parent), programFolder(programFolder), startName(startName)
{
    setObjectName(QStringLiteral("fm_main"));
    createControls();
    FormCreate();
}

Tfm_main::~Tfm_main()
{
    // No encoder program outlives the window, a job's or a probe's.
    closeRunner(runner, this);
    endProbe();
}

void Tfm_main::createControls()
{
    setWindowTitle(QStringLiteral("DVD Ripper"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(designed::windowWidth, designed::windowHeight);

    Skin1 = new TSkin(this);
    Skin1->setGeometry(0, 0, designed::windowWidth, designed::windowHeight);
    connect(Skin1, &TSkin::objectClicked, this, &Tfm_main::Skin1Click);
    connect(Skin1, &TSkin::objectPressed, this, &Tfm_main::Skin1MouseDown);
    connect(Skin1, &TSkin::objectReleased, this, &Tfm_main::Skin1MouseUp);

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setGeometry(designed::lv);
    lv->setColumnCount(5);
    lv->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Width * Height"),
                         QStringLiteral("Time"), QStringLiteral("Output Size"),
                         QStringLiteral("Status")});
    // Five fixed widths that add up to 508 pixels, one for each header label in order.
    const int widths[5] = {150, 100, 80, 80, 98};
    for (int i = 0; i < 5; ++i)
        lv->setColumnWidth(i, widths[i]);
    lv->setRootIsDecorated(false);
    lv->setItemsExpandable(false);
    lv->setUniformRowHeights(true);
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setSortingEnabled(false);
    lv->header()->setSectionsClickable(false);
    lv->header()->setSectionsMovable(false);
    lv->setItemDelegate(new GridDelegate(lv));
    // Presses on the viewport reach lvMouseDown through eventFilter; the lambdas below drop the
    // signals' arguments.
    lv->viewport()->installEventFilter(this);
    connect(lv, &QTreeWidget::itemClicked, this, [this] { lvClick(); });
    connect(lv, &QTreeWidget::itemSelectionChanged, this, [this] { lvSelectionChange(); });
    bindTaskList();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(designed::ProgressBar1);
    // The range of 0–10000 in place of 0–100 lets the bar move in finer steps; no text is drawn on
    // it.
    ProgressBar1->setRange(0, 10000);
    ProgressBar1->setTextVisible(false);

    const QStringList rates = designedRateItems();
    cb_size = makeCombo(this, "cb_size", {});
    cb_videobitrate = makeCombo(this, "cb_videobitrate", rates);
    cb_audiobitrate = makeCombo(this, "cb_audiobitrate", rates);
    cb_channel = makeCombo(this, "cb_channel", designedChannelItems());
    cb_channel->setCurrentIndex(1);
    QComboBox *quality[4] = {cb_size, cb_videobitrate, cb_audiobitrate, cb_channel};
    for (int i = 0; i < 4; ++i)
        quality[i]->setGeometry(576, 128 + 41 * i, designed::qualityWidth, designed::comboHeight);
    // The user's pick (not a programmatic change) recomputes the estimates;
    // the channel box shares the size box's handler.
    connect(cb_size, &QComboBox::activated, this, [this] { cb_sizeChange(); });
    connect(cb_channel, &QComboBox::activated, this, [this] { cb_sizeChange(); });
    connect(cb_videobitrate, &QComboBox::activated, this, [this] { cb_videobitrateChange(); });
    connect(cb_audiobitrate, &QComboBox::activated, this, [this] { cb_audiobitrateChange(); });

    cb_audio = makeCombo(this, "cb_audio", {});
    cb_audio->setGeometry(designed::cb_audio);
    // The track boxes stay hidden unless a DVD-mode layout shows them in applyLayout.
    cb_audio->hide();
    cb_subtitle = makeCombo(this, "cb_subtitle", {});
    cb_subtitle->setGeometry(designed::cb_subtitle);
    cb_subtitle->hide();
    showNoTracks();
    connect(cb_audio, &QComboBox::activated, this, [this] { cb_audioChange(); });
    connect(cb_subtitle, &QComboBox::activated, this, [this] { cb_subtitleChange(); });

    ed_output = new QLineEdit(this);
    ed_output->setObjectName(QStringLiteral("ed_output"));
    ed_output->setGeometry(designed::ed_output);
    ed_output->setText(defaultOutputFolder());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(designed::Panel1);
    im_mainico = new QLabel(Panel1);
    im_mainico->setObjectName(QStringLiteral("im_mainico"));
    im_mainico->setGeometry(0, 0, designed::Panel1.width(), designed::Panel1.height());
    im_mainico->setCursor(Qt::PointingHandCursor);
    im_mainico->installEventFilter(this);

    pl_play = new QWidget(this);
    pl_play->setObjectName(QStringLiteral("pl_play"));
    pl_play->setGeometry(designed::pl_play);
    pl_play->setAutoFillBackground(true);
    QPalette black = pl_play->palette();
    black.setColor(QPalette::Window, Qt::black);
    pl_play->setPalette(black);

    // Neither timer is started here.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &Tfm_main::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &Tfm_main::Timer2Timer);

    pl_main = makePanel(this, QStringLiteral("pl_main"), designed::pl_main);
    // The order must match subPanels(), since index i is cast to Panel to get each panel's name
    // and width.
    QFrame **panels[subPanelCount] = {&pl_video1, &pl_video2, &pl_audio1, &pl_audio2, &pl_ipod,
                                      &pl_iphone, &pl_psp,    &pl_phone,  &pl_pmp,    &pl_appletv,
                                      &pl_animation, &pl_gphone, &pl_win, &pl_xbox,   &pl_hd,
                                      &pl_avi,    &pl_mpeg,   &pl_mp4,    &pl_mkv};
    for (int i = 0; i < subPanelCount; ++i) {
        const Panel panel = static_cast<Panel>(i);
        QRect geometry = designed::subPanel;
        // Every sub-panel shares the designed position and height, but takes the width of its own
        // panel.
        geometry.setWidth(picker::panelWidthOf(panel));
        *panels[i] = makePanel(this, picker::panelName(panel), geometry);
    }
    createPickerControls();
    createMenus();
    createShortcuts();
    // Files and folders dropped anywhere on the window.
    setAcceptDrops(true);
}

// The list must stay in the same order as the one in createControls; an index outside 0–18 gives
// nullptr.
QFrame *Tfm_main::subPanels(int i) const
{
    QFrame *const panels[subPanelCount] = {
        pl_video1, pl_video2, pl_audio1, pl_audio2, pl_ipod, pl_iphone, pl_psp,
        pl_phone,  pl_pmp,    pl_appletv, pl_animation, pl_gphone, pl_win, pl_xbox,
        pl_hd,     pl_avi,    pl_mpeg,   pl_mp4,   pl_mkv};
    return i >= 0 && i < subPanelCount ? panels[i] : nullptr;
}

void Tfm_main::FormCreate()
{
    currentCategory = -1;
    currentProfile = -1;
    dvdSource.titleMode = true;
    previewing = false;
    converting = false;
    barDragging = false;
    previewPaused = false;

    // Every job and every probe runs the encoder program beside the
    // executable, with the program folder as its working folder.
    jobRecord.encoderPath = programFolder + QStringLiteral("register.dat");
    jobRecord.workDir = programFolder;

    // Any skin problem is only recorded here; it is reported at the first show, together with the
    // encoder's.
    loadSkin();
    hidePicker();
}

void Tfm_main::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // shown_ makes FormShow run once; later show events only reach the base class.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfm_main::FormShow()
{
    // runMode and brandVariant must be known before applyLayout, which picks the layout variant by
    // both.
    exeName = exeNameFromArgv0(startName);
    runMode = runModeOf(exeName);
    brandVariant = brandVariantOf(exeName);

    applyLayout();
    reportBrokenDataFiles();
    // Every button shows its normal picture; a missing picture ends the pass.
    for (int n = 1; n <= 132; ++n)
        if (!restoreProfileButton(n))
            break;
    // The list and the progress bar start hidden, even in layouts that place them.
    loadSettings();
    lv->hide();
    ProgressBar1->hide();
}

void Tfm_main::applyLayout()
{
    const LayoutVariant &l = layoutVariantFor(runMode, brandVariant);
    subPanelOffset = l.subPanelOffset;
    ed_output->move(l.ed_output);
    Panel1->move(l.Panel1);
    pl_main->move(l.pl_main);
    for (int i = 0; i < subPanelCount; ++i)
        subPanels(i)->move(l.subPanels);
    QComboBox *quality[4] = {cb_size, cb_videobitrate, cb_audiobitrate, cb_channel};
    for (int i = 0; i < 4; ++i) {
        // A negative width in the variant keeps the box's current width; the height is always
        // kept.
        const int width = l.qualityWidth < 0 ? quality[i]->width() : l.qualityWidth;
        quality[i]->setGeometry(l.qualityLeft, l.qualityTops[i], width, quality[i]->height());
    }
    pl_play->move(l.pl_play);
    ProgressBar1->move(l.ProgressBar1);
    // As with the boxes, a negative width or height keeps the list's current one.
    lv->setGeometry(l.lv.left(), l.lv.top(), l.lv.width() < 0 ? lv->width() : l.lv.width(),
                    l.lv.height() < 0 ? lv->height() : l.lv.height());
    // Only DVD layouts show the track boxes, rename the first column "Title" and turn on check
    // boxes; nothing here undoes these.
    if (l.dvdControls) {
        cb_audio->setGeometry(l.cb_audio.left(), l.cb_audio.top(), l.cb_audio.width(),
                              cb_audio->height());
        cb_audio->show();
        cb_subtitle->setGeometry(l.cb_subtitle.left(), l.cb_subtitle.top(),
                                 l.cb_subtitle.width(), cb_subtitle->height());
        cb_subtitle->show();
        lv->headerItem()->setText(0, QStringLiteral("Title"));
        lvCheckBoxes = true;
    }
    Skin1->setEdition(runMode, brandVariant);
    showIdleHint();

    // Centred on the desktop.
    if (QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // For example, with an available area of 1920x1040 at (0,0) (centre 959,519) and an
        // 800x600 window (centre 399,299), the window moves to (560,220).
        move(available.center() - rect().center());
    }
}

void Tfm_main::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool Tfm_main::FormCloseQuery()
{
    // A DVD being read goes on inside this close request's caller.
    if (refusedWhileReadingDvd())
        return false;
    // The checks run in a fixed order: DVD reading first, then preview, then conversion, so only
    // the first busy state found is reported.
    if (previewing) {
        desktop().information(this, QStringLiteral("Please first stop play!"));
        return false;
    }
    if (converting) {
        desktop().information(this, QStringLiteral("Please first stop converting!"));
        return false;
    }
    // An add waiting for its probe runs under this close: it ends here. The
    // probe's encoder is ended (the add's wait then returns), and the files
    // not yet probed are not probed.
    if (adding) {
        addCancelled = true;
        endProbe();
    }
    // Settings are saved only on a close that goes on.
    saveSettings();
    return true;
}

void Tfm_main::reportBrokenDataFiles()
{
    QStringList problems;
    if (!skinProblem.isEmpty())
        problems << skinProblem;
    const QString encoder = encoderProblem();
    if (!encoder.isEmpty())
        problems << encoder;
    // Both problems go into one box, separated by a blank line; nothing is shown when both are
    // empty.
    if (!problems.isEmpty())
        desktop().error(this, problems.join(QStringLiteral("\n\n")));
}

QString Tfm_main::encoderProblem() const
{
    return encoderProgramProblem(jobRecord.encoderPath);
}

bool Tfm_main::refusedWithoutEncoder()
{
    const QString problem = encoderProblem();
    if (problem.isEmpty())
        return false;
    desktop().warning(this, problem);
    return true;
}

void Tfm_main::exitCommand()
{
    close();
}

bool Tfm_main::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses are handled, and the base filter's result is returned, so the press still
    // reaches the list or the label.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == lv->viewport())
            lvMouseDown();
        else if (watched == im_mainico)
            im_mainicoClick();
    }
    return QWidget::eventFilter(watched, event);
}
