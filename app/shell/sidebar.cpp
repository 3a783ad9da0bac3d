/*
 * Draws the navigation column: a logo row, a scrolling list of entries in sections, and a foot
 * with the practice streak and the version. Each entry pairs a clickable item with a test on the
 * current route. A click only asks the context to navigate, and the highlight moves when setRoute
 * runs the tests again. Store changes reach the streak card through refresh, while resizes and
 * theme changes go to fit, which tightens the rows or drops the card when the column is too short.
 * The painting code reads the active palette on each paint, so colours are not kept here.
 */
#include "shell/sidebar.h"

#include "base/app_version.h"
#include "models/game_kind.h"
#include "models/text_util.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/mode_presentation.h"
#include "ui/theme_change.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace keyquill {

// A base-31 hash over code points, reduced modulo 2^31 at each step, so the product stays far
// inside 64 bits and the index is never negative. For 首页 the code points are 39318 and 39029:
// 39318 * 31 + 39029 = 1257887, and 1257887 % 6 = 5. An empty label gives 0.
int sidebarTintIndex(QStringView label) {
    qint64 h = 0;
    forEachCodePoint(label, [&](char32_t c) { h = (h * 31 + c) % (qint64(1) << 31); });
    return int(h % 6);
}

QColor sidebarTint(QStringView label) {
    const SkinPrimitives& s = ThemeTokens::activePrimitives();
    // The six colours match the modulus in sidebarTintIndex: change the two together, or an index
    // can run past the end. The order matters too, since an entry keeps its colour only while its
    // place in this list stays the same; index 5, for 首页, is green.
    const QColor tints[] = {s.accent, s.teal, s.orange, s.pink, s.indigo, s.green};
    return tints[sidebarTintIndex(label)];
}

QString streakTitle(int days) {
    // Shares its threshold with streakCaption, so title and caption switch together: 0 days
    // invites a start, 1 day already counts as a streak.
    return days < 1 ? QStringLiteral("今天开始练习") : QStringLiteral("连续练习 %1 天").arg(days);
}

QString streakCaption(int days) {
    return days < 1 ? QStringLiteral("每天十分钟就很好") : QStringLiteral("保持手感，别停下来");
}

namespace {

// The entries of the practice modes and the games, with their icons.
constexpr std::pair<PracticeMode, const char*> modeEntries[] = {
    {PracticeMode::keyboard, "keyboard"},
    {PracticeMode::words, "case-lower"},
    {PracticeMode::articles, "file-text"},
    {PracticeMode::chinese, "languages"},
    {PracticeMode::free, "notebook-pen"}};
constexpr const char* homeIcon = "house";
constexpr const char* statsIcon = "chart-column";
constexpr const char* settingsIcon = "settings";
constexpr const char* streakIcon = "flame";
constexpr double streakIconSize = 16.1;
constexpr double itemIconSize = 13.8;

// The logo, the product name and its caption.
class LogoRow final : public QWidget {
public:
    // Also subtracted in Sidebar::fit, so the height reserved there follows this value.
    static constexpr int rowHeight = 58;

    explicit LogoRow(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(rowHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette& pal = activePalette();
        const double size = Sidebar::logo.size;
        const double top = (height() - size) / 2.0;
        // The empty source rectangle stands for the whole pixmap, so its size in device pixels
        // need not be known here.
        p.drawPixmap(QRectF(16, top, size, size), logoPixmap(Sidebar::logo, devicePixelRatioF()),
                     QRectF());
        const double x = 16 + size + 10;
        const QFont title = appText(17, QFont::Bold);
        const QFont caption = appText(8, QFont::DemiBold, 1.2);
        const QFontMetricsF tfm(title), cfm(caption);
        // The two lines are centred as one block: the caption starts where the title's height
        // ends.
        const double textTop = height() / 2.0 - (tfm.height() + cfm.height()) / 2;
        p.setFont(title);
        p.setPen(pal.textPrimary);
        p.drawText(QRectF(x, textTop, width() - x - 8, tfm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   tfm.elidedText(QStringLiteral("KeyQuill"), Qt::ElideRight, width() - x - 8));
        p.setFont(caption);
        p.setPen(pal.textFaint);
        p.drawText(
            QRectF(x, textTop + tfm.height(), width() - x - 8, cfm.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            cfm.elidedText(QStringLiteral("TYPE PRACTICE"), Qt::ElideRight, width() - x - 8));
    }
};

} // namespace

// The practice streak, kept visible at the foot of the sidebar.
class StreakCard final : public QWidget {
public:
    explicit StreakCard(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(56);
    }
    // A negative count: not known yet (the records are still being read).
    void setStreak(int days) {
        // refresh calls this on every store change, most of which need not touch the streak; an
        // equal count costs no repaint.
        if (days == days_)
            return;
        days_ = days;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette& pal = activePalette();
        p.setPen(Qt::NoPen);
        p.setBrush(pal.muted);
        p.drawRoundedRect(rect(), 12, 12);
        const QColor orange = AppColors::orange();
        const QRectF circle(12, (height() - 30) / 2.0, 30, 30);
        p.setBrush(scaleAlpha(orange, 0.14));
        p.drawEllipse(circle);
        paintIcon(p, circle, QString::fromLatin1(streakIcon), streakIconSize, orange);
        const QFont f1 = appText(11, QFont::DemiBold), f2 = appText(9);
        const QFontMetricsF m1(f1), m2(f2);
        const double x = circle.right() + 10, w = width() - x - 10;
        const double top = height() / 2.0 - (m1.height() + m2.height()) / 2;
        // The placeholders take the same two line boxes as the texts below, so nothing shifts when
        // the count arrives. The return keeps a negative count away from streakTitle, which would
        // show it as a streak not yet begun.
        if (days_ < 0) {
            paintPendingFigure(p, QRectF(x, top, w, m1.height()), f1, 72);
            paintPendingFigure(p, QRectF(x, top + m1.height(), w, m2.height()), f2, 96);
            return;
        }
        const QString first = streakTitle(days_);
        const QString second = streakCaption(days_);
        p.setFont(f1);
        p.setPen(pal.textPrimary);
        p.drawText(QRectF(x, top, w, m1.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m1.elidedText(first, Qt::ElideRight, w));
        p.setFont(f2);
        p.setPen(pal.textFaint);
        p.drawText(QRectF(x, top + m1.height(), w, m2.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m2.elidedText(second, Qt::ElideRight, w));
    }

private:
    int days_ = -1;
};

namespace {
class VersionLine final : public QWidget {
public:
    explicit VersionLine(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(int(QFontMetricsF(appText(10)).height()) + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(appText(10));
        p.setPen(activePalette().textFaint);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("KeyQuill · 版本 ") + appVersion());
    }
};
} // namespace

Sidebar::Sidebar(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context) {
    setFixedWidth(columnWidth);
    // It fills all of itself with an opaque colour: nothing under it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* outer = new QVBoxLayout(this);
    // The right margin of 1 leaves free the column where paintEvent draws the border line. fit
    // reads these margins back from the layout, so they can change here alone.
    outer->setContentsMargins(0, 8, 1, 14);
    outer->setSpacing(0);
    outer->addWidget(new LogoRow(this));

    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(12, 6, 12, 6);
    items->setSpacing(2);
    items_ = items;

    addItem(items, QStringLiteral("首页"), QString::fromLatin1(homeIcon), HomeRoute{},
            [](const AppRoute& r) { return std::holds_alternative<HomeRoute>(r); });
    auto section = [&](const QString& text) {
        items->addSpacing(sectionGap);
        // The spacer just added is the last item only until the heading row follows, so it is
        // picked up at once. The layout owns it; the pointer is kept for fit to resize.
        sectionGaps_.push_back(items->itemAt(items->count() - 1)->spacerItem());
        auto* label = new SectionLabel(text, list);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 0, 0, 4);
        row->addWidget(label);
        items->addLayout(row);
    };
    section(QStringLiteral("打字练习"));
    for (const auto& [mode, icon] : modeEntries) {
        // Free typing has its own route, while the other modes go to the picker with their mode.
        // The highlight goes by routeMode instead of comparing with the target, so any route that
        // reports this mode lights the entry.
        const AppRoute target =
            mode == PracticeMode::free ? AppRoute(FreeTypingRoute{}) : AppRoute(PickerRoute{mode});
        addItem(items, practiceModeTitle(mode), QString::fromLatin1(icon), target,
                [m = mode](const AppRoute& r) { return routeMode(r) == m; });
    }
    section(QStringLiteral("娱乐"));
    for (const GameKind kind : allGameKinds) {
        addItem(items, gameKindTitle(kind), gameKindIcon(kind), GameRoute{kind},
                [kind](const AppRoute& r) {
                    // Both the route type and the kind must match, otherwise all the game entries
                    // would light up together.
                    const auto* g = std::get_if<GameRoute>(&r);
                    return g && g->kind == kind;
                });
    }
    section(QStringLiteral("记录"));
    addItem(items, QStringLiteral("成绩统计"), QString::fromLatin1(statsIcon), StatsRoute{},
            [](const AppRoute& r) { return std::holds_alternative<StatsRoute>(r); });
    addItem(items, QStringLiteral("设置"), QString::fromLatin1(settingsIcon), SettingsRoute{},
            [](const AppRoute& r) { return std::holds_alternative<SettingsRoute>(r); });
    // The scroll area stretches the list to at least its own height; this takes up the spare room
    // so that the rows stay together at the top.
    items->addStretch(1);
    // Handed over only once its layout is in place, as QScrollArea requires; the scroll area owns
    // the list from here.
    scroll->setWidget(list);
    styleScrollArea(scroll);
    outer->addWidget(scroll, 1);

    auto* foot = new QVBoxLayout;
    foot_ = foot;
    foot->setContentsMargins(12, 8, 12, 0);
    foot->setSpacing(10);
    streak_ = new StreakCard(this);
    foot->addWidget(streak_);
    auto* version = new VersionLine(this);
    auto* versionRow = new QHBoxLayout;
    versionRow->setContentsMargins(6, 0, 0, 0);
    versionRow->addWidget(version);
    foot->addLayout(versionRow);
    outer->addLayout(foot);

    // Needs the entries, as refresh needs the streak card, so both calls come after the building.
    // Home matches the route the shell starts with.
    setRoute(HomeRoute{});
    refresh();
    connect(&context_.store, &AppStore::changed, this, &Sidebar::refresh);
}

// Built from the same names and size constants the painting uses, so that icons drawn ahead match
// those requested later. A new icon painted in the sidebar outside the two tables has to be added
// here by hand.
QList<IconDrawing> Sidebar::iconDrawings() {
    QList<IconDrawing> icons{{QString::fromLatin1(homeIcon), itemIconSize},
                             {QString::fromLatin1(statsIcon), itemIconSize},
                             {QString::fromLatin1(settingsIcon), itemIconSize},
                             {QString::fromLatin1(streakIcon), streakIconSize}};
    for (const auto& entry : modeEntries)
        icons.push_back({QString::fromLatin1(entry.second), itemIconSize});
    for (const GameKind kind : allGameKinds)
        icons.push_back({gameKindIcon(kind), itemIconSize});
    return icons;
}

void Sidebar::addItem(QLayout* layout, const QString& label, const QString& icon, AppRoute target,
                      std::function<bool(const AppRoute&)> selectedFor) {
    auto* item = new SidebarItem(label, icon, this);
    // The target is copied into the action, which outlives this call. The action does not select
    // the item: that waits for setRoute.
    item->setAction([this, target] { context_.navigate(target); });
    layout->addWidget(item);
    // The item belongs to its parent widget; entries_ only points to it.
    entries_.push_back({item, std::move(selectedFor)});
}

// Asks every entry, so the old highlight is cleared in the same pass that sets the new one. A
// route no entry recognises leaves nothing selected.
void Sidebar::setRoute(const AppRoute& route) {
    for (const auto& entry : entries_)
        entry.item->setSelected(entry.selectedFor(route));
}

void Sidebar::refresh() {
    const AppStore& store = context_.store;
    // -1 keeps the card on its placeholders until the records are in; a 0 here would tell the
    // learner that there is no streak before that is known.
    streak_->setStreak(store.recordsLoaded() ? store.currentStreak() : -1);
}

void Sidebar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

bool Sidebar::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == themeChangeEventType())
        fit(); // the interface text size may have changed
    return handled;
}

// Each attempt applies its arrangement to the real widgets and then measures it, so the last one
// tried is the one that stays. It always starts from the roomy form, which lets the rows and the
// card come back when the column grows. Hiding the card frees its 56 pixels and the foot's spacing
// of 10.
void Sidebar::fit() {
    const QMargins margins = layout()->contentsMargins();
    const auto fitsWith = [&](bool compact, bool streak) {
        for (const auto& entry : entries_)
            entry.item->setCompact(compact);
        for (QSpacerItem* gap : sectionGaps_)
            gap->changeSize(0, compact ? sectionGap / 2 : sectionGap, QSizePolicy::Minimum,
                            QSizePolicy::Fixed);
        streak_->setVisible(streak);
        items_->setSpacing(compact ? 0 : 2);
        // A changed spacer does not announce itself to its layout. Without invalidating both
        // layouts, the size hints below could come from the previous attempt.
        items_->invalidate();
        foot_->invalidate();
        // What is left for the list: at a height of 600, the margins (8 + 14) and the logo row
        // (58) leave 520, less the foot's own hint, which is smaller while the card is hidden.
        const int room = height() - margins.top() - margins.bottom() - LogoRow::rowHeight -
                         foot_->sizeHint().height();
        return items_->sizeHint().height() <= room;
    };
    // Roomy rows with the streak card first, then tighter rows, then without the card; when even
    // that is too tall, the list scrolls.
    if (!fitsWith(false, true) && !fitsWith(true, true))
        fitsWith(true, false);
}

// Compares the whole displayed label; with equal labels the first entry added wins, and an unknown
// one gives null.
SidebarItem* Sidebar::item(const QString& label) const {
    for (const auto& entry : entries_)
        if (entry.item->label() == label)
            return entry.item;
    return nullptr;
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette& pal = activePalette();
    // Has to cover the whole widget, because the constructor declares it opaque and Qt then clears
    // nothing beneath it.
    p.fillRect(rect(), pal.surface);
    p.fillRect(QRect(width() - 1, 0, 1, height()), pal.border);
}

SidebarItem::SidebarItem(QString label, QString icon, QWidget* parent)
    : ClickableWidget(parent)
    , label_(std::move(label))
    , icon_(std::move(icon)) {
    // The fixed vertical policy makes the height from sizeHint binding, so a row changes height
    // only through setCompact or the font.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SidebarItem::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void SidebarItem::setCompact(bool compact) {
    if (compact == compact_)
        return;
    compact_ = compact;
    // The new height hint has to reach the layout; selection, by contrast, changes only the
    // painting and needs just an update.
    updateGeometry();
}

QSize SidebarItem::sizeHint() const {
    const QFontMetricsF fm(appText(12.5));
    const int text = int(std::ceil(fm.height()));
    // The minimum heights hold up to a text height of 22, and above that the row grows with the
    // text. A text height of 17 gives 34, or 26 when compact; 30 gives 42, or 34.
    return QSize(180, compact_ ? std::max(26, text + 4) : std::max(34, text + 12));
}

void SidebarItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QColor tint = sidebarTint(label_);
    const double radius = ThemeTokens::activeMetrics().controlRadius;
    p.setPen(Qt::NoPen);
    // Selection wins over hovering, so the current entry does not change its background under the
    // pointer.
    if (selected_)
        p.setBrush(scaleAlpha(tint, 0.14));
    else if (isHovered())
        p.setBrush(pal.muted);
    else
        p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rect(), radius, radius);

    const QRectF box(8, (height() - 24) / 2.0, 24, 24);
    p.setBrush(scaleAlpha(tint, selected_ ? 0.22 : 0.13));
    p.drawRoundedRect(box, 8, 8);
    paintIcon(p, box, icon_, itemIconSize, tint);

    const QFont font = appText(12.5, selected_ ? QFont::DemiBold : QFont::Normal);
    p.setFont(font);
    p.setPen(selected_ ? pal.textPrimary : pal.textSecondary);
    // The text starts 9 after the icon box, which ends at 32, and stops 6 before the edge: a row
    // 180 wide leaves 133, and longer labels are elided.
    const QRectF text(box.right() + 9, 0, width() - box.right() - 9 - 6, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(label_, Qt::ElideRight, text.width()));
}

} // namespace keyquill
