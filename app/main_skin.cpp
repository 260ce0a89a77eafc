// The skinned face: loading the skin, dispatching its named commands, and
// the three pop-up menus that lead to the same actions.
#include "app/main.h"

#include "app/skin.h"
#include "app/skincommand.h"
#include "engine/datafiles.h"
#include "engine/jobrecord.h"
#include "preview/previewlib.h"
#include "preview/previewrules.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

// The three object references and skinProblem are reset first, so a reload that fails leaves no
// pointer into an earlier skin. Each writer below tests its reference for null before use, so a
// missing face turns those writes into no-ops.
void Tfm_main::loadSkin()
{
    skin_profilestext = nullptr;
    skin_play_time = nullptr;
    skin_play_bar = nullptr;
    skinProblem.clear();
    // A missing or broken skin file leaves the window without its face and
    // without the three references; writes to them then do nothing. The
    // first show says so (reportBrokenDataFiles).
    const QString path = programFolder + QStringLiteral("skn.skn");
    const QString windowSkin = QStringLiteral("dovorizizozozivur");
    QString why;
    // The window skin is applied only after the file has loaded. The reason for the first failure
    // is kept in why and later becomes part of skinProblem.
    if (!Skin1->loadSkinFile(path))
        why = Skin1->loadError();
    else if (!Skin1->applyWindowSkin(windowSkin))
        why = QStringLiteral("%1: no window skin \"%2\"").arg(path, windowSkin);
    // skinProblem is filled only here. The return skips the three lookups, so every reference
    // stays null after a failed load.
    if (!why.isEmpty()) {
        skinProblem = QStringLiteral("The skin file could not be loaded (%1): the window has no "
                                     "buttons without it. %2")
                          .arg(why, QString::fromLatin1(reinstallAdvice));
        return;
    }
    // Only these three objects are kept. setSkinText and setPlayBarPosition reach the face through
    // them and through no other lookup.
    skin_profilestext = Skin1->findObject(QStringLiteral("profilestext"));
    skin_play_time = Skin1->findObject(QStringLiteral("play_time"));
    skin_play_bar = Skin1->findObject(QStringLiteral("play_bar"));
}

// beforeCommand runs once for each recognised name and never for None. A click on an unnamed or
// decorative object therefore changes no state at all.
void Tfm_main::Skin1Click(const QString &objectName)
{
    // Exact, case-sensitive names; a name not in the table does nothing.
    // The actions test their own guards.
    const SkinCommand command = skinCommandOf(objectName);
    if (command != SkinCommand::None)
        beforeCommand();
    switch (command) {
    case SkinCommand::None:
        break;
    case SkinCommand::Profiles:
        // The picker is given loadedProfile, the profile whose quality boxes are on show, and not
        // currentProfile.
        openPicker(loadedProfile);
        break;
    case SkinCommand::OpenFiles:
        addFiles();
        break;
    case SkinCommand::Chapter:
        switchList();
        break;
    case SkinCommand::IfoOpen:
        addIfo();
        break;
    case SkinCommand::DvdOpen:
        addDvd();
        break;
    case SkinCommand::OpenFolder:
        addFolder();
        break;
    case SkinCommand::Converter:
        startBatch();
        break;
    case SkinCommand::Remove:
        removeSelected();
        break;
    case SkinCommand::Clear:
        clearList();
        break;
    case SkinCommand::StopConverter:
        stopBatch();
        break;
    case SkinCommand::Browse:
        browseOutputFolder();
        break;
    case SkinCommand::Open:
        openOutputFolder();
        break;
    // Help, File and DvdFile only pop up menus. Their items reach actions through the connections
    // made in createMenus.
    case SkinCommand::Help:
        popupMenu(pop_help);
        break;
    case SkinCommand::File:
        popupMenu(pop_file);
        break;
    case SkinCommand::DvdFile:
        popupMenu(pop_dvd);
        break;
    case SkinCommand::Play:
        // In Dvd mode startDvdPreview plays the row. Otherwise startFilePreview plays it, and it
        // refuses while a batch converts.
        if (runMode == RunMode::Dvd)
            startDvdPreview();
        else
            startFilePreview();
        break;
    case SkinCommand::StopPlay:
        stopPreview();
        break;
    case SkinCommand::Pause:
        togglePreviewPause();
        break;
    case SkinCommand::Settings:
        showFinishSettings();
        break;
    }
}

namespace {

// True when `objectName` is the preview bar of a preview that plays while no
// batch runs: the bar a press starts dragging and a release seeks with, in
// both run modes.
bool isPreviewBar(const Tfm_main &w, const QString &objectName)
{
    // All three conditions must hold. A press on the bar while a batch runs, or while no preview
    // is flagged as playing, starts no drag.
    return !w.converting && objectName == QLatin1String("play_bar") && w.previewing;
}

} // namespace

void Tfm_main::Skin1MouseDown(const QString &objectName)
{
    // Any press on the face hides the picker first, whatever object the press hits.
    hidePicker();
    if (isPreviewBar(*this, objectName))
        barDragging = true;
}

void Tfm_main::Skin1MouseUp(const QString &objectName)
{
    // Releasing "play_bar" during a preview seeks to the released place; a
    // paused preview shows the picture there.
    if (isPreviewBar(*this, objectName)) {
        // The seek target comes from the bar's current position, the row's duration in seconds,
        // and the start offset taken from the preview's first positive position event.
        Seek(seekPositionFor(playBarPosition(), previewDuration(), previewStartOffset));
    }
    // Every release ends a drag, also one whose preview ended before it, so
    // that the next preview's bar moves again.
    barDragging = false;
}

namespace {

// The pop-up menus' look: items 21 pixels high, separators 5, an icon bar
// 26 pixels wide on the left, white text on the highlight colour for the
// selected item.
class MenuStyle : public QProxyStyle
{
public:
    // These heights are fixed whatever the font is. sizeFromContents returns them directly for
    // items and separators.
    static constexpr int itemHeight = 21;
    static constexpr int separatorHeight = 5;
    static constexpr int iconBar = 26;

    // The proxy wraps a Fusion base style. Every metric and element not overridden below is
    // therefore left to Fusion.
    MenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // Only four metrics are fixed here. A small-icon size of 16 matches the 16x16 pixmap that
    // drawControl paints.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
            return 0;
        case PM_MenuVMargin:
            return 2;
        case PM_SmallIconSize:
            return 16;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // The base style sizes any contents that are not a menu item, and any option that does not
        // cast to a menu-item option.
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(size.width(), separatorHeight);
        const int text = QFontMetrics(item->font).horizontalAdvance(item->text);
        // Width is the icon bar plus a 10-pixel gap, the text and 30 pixels of slack, with 150 as
        // the minimum. A 60-pixel caption gives 26+10+60+30 = 126, which is raised to 150. A
        // 120-pixel caption gives 186.
        return QSize(std::max(150, iconBar + 10 + text + 30), itemHeight);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelMenu) {
            // The panel is filled white, and a strip one pixel wider than the icon bar is painted
            // down its left side.
            painter->fillRect(option->rect, background);
            painter->fillRect(QRect(option->rect.left(), option->rect.top(), iconBar + 1,
                                    option->rect.height()),
                              bar);
            return;
        }
        if (element == PE_FrameMenu) {
            painter->setPen(frame);
            painter->setBrush(Qt::NoBrush);
            // adjusted(0, 0, -1, -1) keeps the one-pixel outline inside the rectangle. A pen-drawn
            // QRect covers one pixel past its right and bottom edges.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // The empty area is left unpainted, so the fill from PE_PanelMenu shows through.
        if (element == CE_MenuEmptyArea)
            return;
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QRect r = item->rect;
        const QRect barRect(r.left(), r.top(), iconBar, r.height());
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->fillRect(barRect, bar);
            painter->setPen(separator);
            // The line runs at mid-height, from 4 pixels right of the icon bar to 4 pixels short
            // of the right edge. With the 5-pixel separator height, y is top + 2.
            const int y = r.top() + r.height() / 2;
            painter->drawLine(r.left() + iconBar + 4, y, r.right() - 4, y);
            return;
        }
        // An item counts as selected only when it is also enabled. A hovered disabled item keeps
        // the white background, the bar strip and grey text.
        const bool selected = (item->state & State_Selected) && (item->state & State_Enabled);
        if (selected) {
            painter->fillRect(r, item->palette.color(QPalette::Highlight));
        } else {
            painter->fillRect(r, background);
            painter->fillRect(barRect, bar);
        }
        if (!item->icon.isNull()) {
            // The pixmap is requested at the device's pixel ratio and centred in the bar. With a
            // 21-pixel item it sits (26-16)/2 = 5 pixels in from the left and (21-16)/2 = 2 pixels
            // down.
            const QPixmap pixmap = item->icon.pixmap(QSize(16, 16), painter->device()->devicePixelRatioF());
            painter->drawPixmap(QRect(r.left() + (iconBar - 16) / 2,
                                      r.top() + (r.height() - 16) / 2, 16, 16),
                                pixmap);
        }
        painter->setFont(item->font);
        painter->setPen(selected                                ? QColor(Qt::white)
                        : (item->state & State_Enabled) ? text
                                                                : QColor(0xa0, 0xa6, 0xb0));
        // Text starts 10 pixels right of the icon bar, and its box stops 4 pixels before the right
        // edge. TextShowMnemonic underlines the letter marked by an ampersand instead of printing
        // the ampersand.
        painter->drawText(QRect(r.left() + iconBar + 10, r.top(), r.width() - iconBar - 14,
                                r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item->text);
    }

private:
    const QColor background{0xff, 0xff, 0xff};
    const QColor bar{0xee, 0xf1, 0xf6};
    const QColor frame{0xb8, 0xc0, 0xcc};
    const QColor separator{0xd9, 0xde, 0xe7};
    const QColor text{0x1f, 0x29, 0x37};
};

// The icons of the menu items, drawn like the face's own glyphs.
const QColor iconColour(0x3b, 0x4a, 0x5e);

// The object name is set separately from the caption. A null glyph leaves the item without an
// icon.
QAction *addItem(QMenu *menu, const char *name, const char *caption, const char *glyph)
{
    QAction *action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (glyph)
        action->setIcon(TSkin::glyphIcon(QString::fromLatin1(glyph), iconColour));
    return action;
}

} // namespace

void Tfm_main::createMenus()
{
    // The menus are created with the window as parent, so they are deleted along with it.
    pop_file = new QMenu(this);
    pop_file->setObjectName(QStringLiteral("pop_file"));
    // Items connect straight to the action members and do not call beforeCommand themselves,
    // unlike a click on the face.
    connect(addItem(pop_file, "AddFiles1", "Add Files", "addfiles"), &QAction::triggered, this,
            &Tfm_main::addFiles);
    connect(addItem(pop_file, "AddFolder1", "Add Folder", nullptr), &QAction::triggered, this,
            &Tfm_main::addFolder);
    pop_file->addSeparator();
    connect(addItem(pop_file, "Rmove1", "Remove", "remove"), &QAction::triggered, this,
            &Tfm_main::removeSelected);
    connect(addItem(pop_file, "Clear1", "Clear", nullptr), &QAction::triggered, this,
            &Tfm_main::clearList);
    pop_file->addSeparator();
    connect(addItem(pop_file, "Convert1", "Convert", "convert"), &QAction::triggered, this,
            &Tfm_main::startBatch);
    connect(addItem(pop_file, "Stop1", "Stop", nullptr), &QAction::triggered, this,
            &Tfm_main::stopBatch);
    pop_file->addSeparator();
    connect(addItem(pop_file, "Exit1", "Exit", nullptr), &QAction::triggered, this,
            &Tfm_main::exitCommand);

    pop_dvd = new QMenu(this);
    pop_dvd->setObjectName(QStringLiteral("pop_dvd"));
    connect(addItem(pop_dvd, "MenuItem3", "Add DVD", "dvd"), &QAction::triggered, this,
            &Tfm_main::addDvd);
    connect(addItem(pop_dvd, "MenuItem8", "Add IFO", nullptr), &QAction::triggered, this,
            &Tfm_main::addIfo);
    pop_dvd->addSeparator();
    connect(addItem(pop_dvd, "MenuItem10", "Select All", "selectall"), &QAction::triggered, this,
            [this] { checkAllRows(true); });
    connect(addItem(pop_dvd, "MenuItem11", "Unselect ALL", nullptr), &QAction::triggered, this,
            [this] { checkAllRows(false); });
    pop_dvd->addSeparator();
    connect(addItem(pop_dvd, "MenuItem13", "Convert", "convert"), &QAction::triggered, this,
            &Tfm_main::startBatch);
    connect(addItem(pop_dvd, "MenuItem14", "Stop", nullptr), &QAction::triggered, this,
            &Tfm_main::stopBatch);
    pop_dvd->addSeparator();
    connect(addItem(pop_dvd, "MenuItem16", "Exit", nullptr), &QAction::triggered, this,
            &Tfm_main::exitCommand);

    pop_help = new QMenu(this);
    pop_help->setObjectName(QStringLiteral("pop_help"));
    // Help and Our Website both call openHelpPage. Support and Contact us both call
    // openContactPage.
    connect(addItem(pop_help, "MenuItem1", "Help", "help"), &QAction::triggered, this,
            &Tfm_main::openHelpPage);
    connect(addItem(pop_help, "MenuItem2", "Support", nullptr), &QAction::triggered, this,
            &Tfm_main::openContactPage);
    connect(addItem(pop_help, "MenuItem4", "Our Website", nullptr), &QAction::triggered, this,
            &Tfm_main::openHelpPage);
    connect(addItem(pop_help, "MenuItem5", "Contact us", nullptr), &QAction::triggered, this,
            &Tfm_main::openContactPage);
    pop_help->addSeparator();
    connect(addItem(pop_help, "MenuItem7", "About", "about"), &QAction::triggered, this,
            &Tfm_main::showAbout);

    // One style instance serves all three menus. QWidget::setStyle does not take ownership, so
    // parenting the style to the window gives it the window's lifetime.
    auto *style = new MenuStyle;
    style->setParent(this);
    for (QMenu *menu : {pop_file, pop_dvd, pop_help})
        menu->setStyle(style);
}

// The help menu has its own offset and the other two menus share one. Each offset differs between
// brand variant A and the other variants.
QPoint Tfm_main::popupOffset(const QMenu *menu) const
{
    const bool a = brandVariant == BrandVariant::A;
    if (menu == pop_help)
        return a ? QPoint(366, 64) : QPoint(362, 54);
    return a ? QPoint(85, 64) : QPoint(76, 54);
}

void Tfm_main::popupMenu(QMenu *menu)
{
    // The selected item takes the face's accent colour.
    QPalette palette = menu->palette();
    // The menu's current highlight is passed as the second argument to colour, alongside the
    // accent name.
    palette.setColor(QPalette::Highlight,
                     Skin1->colour(QStringLiteral("accent"), palette.color(QPalette::Highlight)));
    // The palette is set before popup, so the first frame shown already uses it.
    menu->setPalette(palette);
    // The face is the window's client area, so the positions count from its
    // top-left corner (below the title bar the desktop draws).
    menu->popup(mapToGlobal(popupOffset(menu)));
}

// Only "profilestext" and "play_time" can be written. Any other name, or a reference left null by
// a failed skin load, returns with no effect.
void Tfm_main::setSkinText(const QString &objectName, const QString &text)
{
    TSkinObject *object = nullptr;
    if (objectName == QLatin1String("profilestext"))
        object = skin_profilestext;
    else if (objectName == QLatin1String("play_time"))
        object = skin_play_time;
    if (!object)
        return;
    object->setText(text);
    // A redraw follows each text change, so the face shows the new text.
    object->redraw();
}

void Tfm_main::setPlayBarPosition(int position)
{
    // The preview code calls this whether or not the skin loaded, so a missing bar must be ignored
    // here.
    if (!skin_play_bar)
        return;
    skin_play_bar->setPosition(position);
    skin_play_bar->redraw();
}

int Tfm_main::playBarPosition() const
{
    // Skin1MouseUp reads this to compute its seek. A face without a bar yields 0.
    return skin_play_bar ? skin_play_bar->position() : 0;
}
