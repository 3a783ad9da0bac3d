/*
 * Builds the statistics page once in the constructor and then fills it through refresh(), which
 * reads the store's records, reduces them with summarizeRecords and passes the results to the
 * tiles, charts, list and weak-key card. The store's changed signal leads back to refresh(), so
 * clearing needs no update of its own: confirmClear opens a dialog, a yes calls the store, and the
 * signal redraws the page. The helper widgets share `shadow`, the room a card keeps around its
 * body; distances on the page are meant between bodies, which is why shadow margins are subtracted
 * from so many spacings.
 */
#include "stats/stats_screen.h"

#include "models/practice_display.h"
#include "stats/charts.h"
#include "stats/stats_record_list.h"
#include "stats/weak_keys_section.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "ui/components.h"
#include "ui/confirm_dialog.h"
#include "ui/heading_row.h"
#include "ui/responsive_grid.h"
#include "ui/theme_change.h"
#include "ui/title_block.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

// The order has to match tiles_, because refresh() pairs values and tiles by index. "--" replaces
// a speed or an accuracy there is no basis for, so that an empty history does not read as a result
// of 0.
QStringList statsTileValues(const RecordTotals& t) {
    return {QString::number(t.recordCount) + QStringLiteral(" 次"),
            formatDurationShort(t.totalDuration),
            t.bestSpeed > 0 ? formatSpeed(t.bestSpeed) : QStringLiteral("--"),
            t.recordCount > 0 ? formatPercent(t.averageAccuracy) : QStringLiteral("--")};
}

namespace {

// Cards draw their shadow inside their own rectangle, around the card body; the page lines
// up card bodies, so every section reserves the same room at its sides.
const QMargins shadow = cardShadowMargins();

// The page column: centred, at most the content width plus its side margins.
class StatsPage final : public QWidget {
public:
    explicit StatsPage(QWidget* parent)
        : QWidget(parent) {}

protected:
    // Centres the column by widening its side margins. Up to maxWidth the margin is sideInset;
    // beyond it each side takes half of the excess, so a page 100 wider than maxWidth gets 20 + 50
    // = 70. The vertical margins repeat those set in the StatsScreen constructor and have to be
    // changed in both places.
    void resizeEvent(QResizeEvent* event) override {
        const int maxWidth =
            StatsScreen::maxContentWidth + shadow.left() + shadow.right() + 2 * sideInset;
        const int side = sideInset + std::max(0, (event->size().width() - maxWidth) / 2);
        // The page can be resized before it has a layout. Setting the margins just when they
        // differ spares a layout pass on resizes that leave them alone.
        if (layout() && layout()->contentsMargins().left() != side)
            layout()->setContentsMargins(side, 30, side, 32 - shadow.bottom());
        QWidget::resizeEvent(event);
    }

public:
    // 28 from the edge to a card body.
    static constexpr int sideInset = 20;
};

// A small red pill that asks to clear all records.
class ClearPill final : public ClickableWidget {
public:
    explicit ClearPill(QWidget* parent)
        : ClickableWidget(parent) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setToolTip(QStringLiteral("清空所有练习记录"));
    }
    // From left to right: 11 padding, the icon of 10.35, a gap of 5, the text and 11 padding.
    // paintEvent places icon and text with the same numbers, so the two must change together. The
    // height is the taller of text and icon plus 5 above and below.
    QSize sizeHint() const override {
        const QFontMetricsF fm(appText(11, QFont::DemiBold));
        return QSizeF(11 + 10.35 + 5 + fm.horizontalAdvance(label()) + 11,
                      std::max(fm.height(), 10.35) + 10)
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = AppColors::red();
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        // Pressed is tested before hovered, since a pressed pill normally has the pointer over it
        // as well and would otherwise keep the weaker hover tint.
        p.setBrush(scaleAlpha(c, isPressed() ? 0.24 : isHovered() ? 0.18 : 0.12));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        paintIcon(p, QRectF(11, 0, 10.35, r.height()), QStringLiteral("trash-2"), 10.35, c);
        p.setFont(appText(11, QFont::DemiBold));
        p.setPen(c);
        const double x = 11 + 10.35 + 5;
        p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   label());
    }

private:
    static QString label() { return QStringLiteral("清空记录"); }
};

// A card with a title line and a chart in an area 180 high below it. The chart widget reaches
// into the card's padding so that labels centred on its end points are not cut off.
AppCard* chartCard(QWidget* chart, const QString& title, const QString& caption, QWidget* parent) {
    // The chart row is inset by padding - bleed = 4 and the chart has contents margins of 16, so
    // the chart's contents start 4 + 16 = 20 from the card's edge, in line with the heading, while
    // the widget itself has 16 more on either side to draw in.
    constexpr int padding = 20, bleed = 16;
    auto* card = new AppCard(parent, -1, 0);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(card);
    // No side margins here: heading and chart row need different insets and bring their own.
    column->setContentsMargins(0, padding, 0, padding);
    column->setSpacing(0);
    auto* header = new HeadingRow(title, caption, HeadingRow::card, card);
    header->setContentsMargins(padding, 0, padding, 0);
    column->addWidget(header);
    column->addSpacing(12);
    // The charts are created without a parent; from here on the card owns them.
    chart->setParent(card);
    chart->setContentsMargins(bleed, 0, bleed, 0);
    chart->setFixedHeight(180);
    auto* chartRow = new QHBoxLayout;
    chartRow->setContentsMargins(padding - bleed, 0, padding - bleed, 0);
    chartRow->addWidget(chart);
    column->addLayout(chartRow);
    return card;
}

// The speed and accuracy cards: side by side from sideBySideWidth on, else stacked; 16 apart.
class TrendCards final : public QWidget {
public:
    // Takes both cards over from the parent they were built with. There is no layout in this
    // widget, so their positions and its own height come from arrange() alone.
    TrendCards(QWidget* first, QWidget* second, QWidget* parent)
        : QWidget(parent)
        , first_(first)
        , second_(second) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        first_->setParent(this);
        second_->setParent(this);
    }

protected:
    // arrange() sets a fixed height and so may cause another resize. The height depends on the
    // width and the first card's size hint, not on the current height, so the second pass finds
    // the same value and it ends there.
    void resizeEvent(QResizeEvent*) override { arrange(); }
    // The cards' heights follow the interface text size.
    bool event(QEvent* event) override {
        // A new text size can change the cards' size hints while this widget keeps its size, in
        // which case no resizeEvent would come to arrange them again.
        if (event->type() == themeChangeEventType())
            arrange();
        return QWidget::event(event);
    }

private:
    // Computes with card bodies and adds the shadow room back for the widget geometry. The first
    // card's size hint sets the height of both, which works because chartCard builds the two
    // alike.
    void arrange() {
        const int available = width() - shadow.left() - shadow.right();
        const int cardH = first_->sizeHint().height();
        if (available >= StatsScreen::sideBySideWidth) {
            // For 1001 available, bodyW is (1001 - 16) / 2 = 492 and the second body gets the
            // remaining 493, so the odd pixel is not lost at the right edge.
            const int bodyW = (available - gap) / 2;
            first_->setGeometry(0, 0, bodyW + shadow.left() + shadow.right(), cardH);
            // This x puts the second card's shadow room over that of the first. The first body
            // ends at shadow.left() + bodyW and the second starts at bodyW + gap + shadow.left(),
            // which leaves exactly `gap` between them.
            second_->setGeometry(bodyW + gap, 0,
                                 available - bodyW - gap + shadow.left() + shadow.right(), cardH);
            setFixedHeight(cardH);
        } else {
            // The second body starts `gap` below the first: its top margin and the first's
            // bottom margin already make up that gap.
            const int y = cardH - shadow.top() - shadow.bottom() + gap;
            first_->setGeometry(0, 0, width(), cardH);
            second_->setGeometry(0, y, width(), cardH);
            setFixedHeight(y + cardH);
        }
    }

    static constexpr int gap = 16;
    QWidget* first_;
    QWidget* second_;
};

// Shown instead of charts and list while there is no record at all.
class EmptyState final : public QWidget {
public:
    explicit EmptyState(QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Adds up the stack that paintEvent draws: 40 padding, the disc of 60, 16, the title, 6, one
    // line of text and 40 padding. A distance changed in one of the two has to change in the
    // other. The shadow room comes on top, because the card body is the rectangle without it.
    QSize sizeHint() const override {
        const double h = padY + circle + 16 + QFontMetricsF(titleFont()).height() + 6 +
                         QFontMetricsF(textFont()).height() + padY;
        return {300, int(std::ceil(h)) + shadow.top() + shadow.bottom()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF body = QRectF(rect()).marginsRemoved(QMarginsF(shadow));
        paintCard(p, body, ThemeTokens::activeMetrics().cardRadius);
        const AppPalette& pal = activePalette();
        const QColor accent = AppColors::accent();
        const QRectF disc(body.center().x() - circle / 2, body.top() + padY, circle, circle);
        p.setPen(Qt::NoPen);
        p.setBrush(scaleAlpha(accent, 0.12));
        p.drawEllipse(disc);
        paintIcon(p, disc, QStringLiteral("chart-column"), 26, accent);
        const QFontMetricsF tfm(titleFont()), xfm(textFont());
        const double titleTop = disc.bottom() + 16;
        const QRectF inner = body.adjusted(20, 0, -20, 0);
        p.setFont(titleFont());
        p.setPen(pal.textPrimary);
        p.drawText(QRectF(inner.left(), titleTop, inner.width(), tfm.height()), Qt::AlignCenter,
                   QStringLiteral("还没有成绩记录"));
        p.setFont(textFont());
        p.setPen(pal.textSecondary);
        // sizeHint reserves a single line for this text, so on a narrow page it is shortened with
        // an ellipsis instead of wrapping.
        p.drawText(
            QRectF(inner.left(), titleTop + tfm.height() + 6, inner.width(), xfm.height()),
            Qt::AlignCenter,
            xfm.elidedText(QStringLiteral("完成任意一次练习或游戏后，这里会生成速度与正确率趋势。"),
                           Qt::ElideRight, inner.width()));
    }

private:
    static QFont titleFont() { return appText(15, QFont::Bold); }
    static QFont textFont() { return appText(12); }
    static constexpr double padY = 40, circle = 60;
};

} // namespace

StatsScreen::StatsScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    // The page takes the viewport's width, which lets StatsPage centre its column and makes a
    // horizontal bar needless.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    auto* page = new StatsPage(scroll_);
    auto* column = new QVBoxLayout(page);
    // The same margins StatsPage sets while the page is no wider than its maximum.
    column->setContentsMargins(StatsPage::sideInset, 30, StatsPage::sideInset,
                               32 - shadow.bottom());
    column->setSpacing(0);

    // Heading row.
    auto* heading = new QWidget(page);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(shadow.left(), 0, shadow.right(), 0);
    headingRow->setSpacing(12);
    auto* title = new TitleBlock(QStringLiteral("成绩统计"),
                                 QStringLiteral("每一次练习都会留下记录，看看自己的速度曲线。"),
                                 TitleBlock::page, heading);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    headingRow->addWidget(title, 1);
    auto* pill = new ClearPill(heading);
    pill->setObjectName(QStringLiteral("clearRecords"));
    pill->setAction([this] { confirmClear(); });
    clearPill_ = pill;
    headingRow->addWidget(pill, 0, Qt::AlignTop);
    column->addWidget(heading);
    // The 22 is meant from the heading to the tile bodies; the tiles' own shadow room supplies
    // part of it.
    column->addSpacing(22 - shadow.top());

    // Summary tiles.
    // Tiles at least 170 wide, 14 apart, up to 4 a row.
    auto* grid = new ResponsiveGrid(170, 14, 4, page);
    grid->setBleed(shadow);
    grid->setObjectName(QStringLiteral("summaryTiles"));
    // Same order as statsTileValues. The values stay empty until refresh() fills them at the end
    // of this constructor.
    tiles_ = {
        new StatTile(QStringLiteral("总练习次数"), {}, QStringLiteral("circle-check"),
                     &AppColors::green, grid),
        new StatTile(QStringLiteral("累计练习时长"), {}, QStringLiteral("timer"),
                     &AppColors::accent, grid),
        new StatTile(QStringLiteral("最佳速度"), {}, QStringLiteral("zap"), &AppColors::teal, grid),
        new StatTile(QStringLiteral("平均正确率"), {}, QStringLiteral("target"), &AppColors::indigo,
                     grid)};
    for (StatTile* tile : tiles_)
        grid->addWidget(tile);
    column->addWidget(grid);
    // Card bodies 18 apart: the margins for the shadows make up the rest.
    column->addSpacing(18 - shadow.top() - shadow.bottom());

    // Takes the place of charts and list; refresh() shows either it or them. A hidden widget gives
    // up its room in the column, but the fixed spacings added between the sections remain.
    emptyState_ = new EmptyState(page);
    emptyState_->setObjectName(QStringLiteral("emptyState"));
    column->addWidget(emptyState_);

    // Trend cards, then the per-mode bars 16 below.
    speedTrend_ = new TrendChart(&AppColors::accent);
    speedTrend_->setObjectName(QStringLiteral("speedTrend"));
    accuracyTrend_ = new TrendChart(&AppColors::green, 100.0);
    accuracyTrend_->setObjectName(QStringLiteral("accuracyTrend"));
    trendCards_ = new TrendCards(chartCard(speedTrend_, QStringLiteral("速度趋势"),
                                           QStringLiteral("最近 20 次练习 · 字/分"), page),
                                 chartCard(accuracyTrend_, QStringLiteral("正确率趋势"),
                                           QStringLiteral("最近 20 次练习 · %"), page),
                                 page);
    trendCards_->setObjectName(QStringLiteral("trendCards"));
    column->addWidget(trendCards_);
    column->addSpacing(16 - shadow.top() - shadow.bottom());
    modeBars_ = new ModeBarChart;
    modeBars_->setObjectName(QStringLiteral("modeBars"));
    barCard_ = chartCard(modeBars_, QStringLiteral("各模式平均速度"),
                         QStringLiteral("按练习模式比较 · 字/分"), page);
    column->addWidget(barCard_);
    column->addSpacing(16 - shadow.top() - shadow.bottom());
    // This card is not switched by refresh(): it stays visible and decides for itself what to show
    // inside.
    weakKeys_ = new WeakKeysSection(context_, page);
    column->addWidget(weakKeys_);

    // The record list, 20 below.
    column->addSpacing(20 - shadow.bottom());
    recordHeading_ = new HeadingRow(QStringLiteral("全部记录"), {}, HeadingRow::section, page);
    recordHeading_->setContentsMargins(shadow.left(), 0, shadow.right(), 0);
    recordHeading_->setObjectName(QStringLiteral("recordHeading"));
    column->addWidget(recordHeading_);
    // The heading has no shadow room, so just that of the list card is subtracted.
    column->addSpacing(12 - shadow.top());
    auto* listCard = new AppCard(page, -1, 0);
    auto* listColumn = new QVBoxLayout(listCard);
    listColumn->setContentsMargins(0, 4, 0, 4);
    recordList_ = new StatsRecordList(listCard);
    recordList_->setObjectName(QStringLiteral("recordList"));
    listColumn->addWidget(recordList_);
    recordCard_ = listCard;
    column->addWidget(recordCard_);
    // Takes up the spare height of a tall window, so that the sections stay together at the top.
    column->addStretch(1);

    scroll_->setWidget(page);
    styleScrollArea(scroll_);
    // The first fill has to come after all the widgets exist, since refresh() uses nearly every
    // pointer set above. Later fills come from the store's signal.
    refresh();
    connect(&context_.store, &AppStore::changed, this, &StatsScreen::refresh);
}

// confirm_ is a QPointer, so it is null if the dialog has already deleted itself on closing, and
// deleting null does nothing. Left to the QWidget destructor as an ordinary child, an open dialog
// would outlive this class's members, which its finished handler uses.
StatsScreen::~StatsScreen() {
    // An open question dies with the page, unanswered.
    delete confirm_.data();
}

// Reads everything anew instead of tracking what changed, as the changed signal does not say what
// it was about.
void StatsScreen::refresh() {
    const QList<PracticeRecord>& records = context_.store.records();
    const StatsSummary summary = summarizeRecords(records);
    const QStringList values = statsTileValues(summary.totals);
    // statsTileValues must return at least as many values as there are tiles.
    for (size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i]->setValue(values[qsizetype(i)]);

    // Two separate conditions: the tiles' count decides about list, clear pill and empty state,
    // while trends and bars need at least one practice run. With records but no such run, the page
    // shows the list and neither charts nor the empty state.
    const bool any = summary.totals.recordCount > 0;
    const bool practice = !summary.speedTrend.empty();
    clearPill_->setVisible(any);
    emptyState_->setVisible(!any);
    trendCards_->setVisible(practice);
    barCard_->setVisible(practice);
    recordHeading_->setVisible(any);
    recordCard_->setVisible(any);

    // The charts are filled even while hidden, so that clearing the records also removes the old
    // points.
    speedTrend_->setPoints(summary.speedTrend);
    accuracyTrend_->setPoints(summary.accuracyTrend);
    // Every mode in barChartModes gets an entry, whether or not it has records, which keeps the
    // bars in the same places.
    std::vector<ModeBarEntry> bars;
    for (const PracticeMode mode : barChartModes)
        bars.push_back(
            {practiceModeTitle(mode), summary.totals.averageSpeed[mode], practiceModeTint(mode)});
    modeBars_->setEntries(std::move(bars));
    // The caption counts all the records, the list stops at listedRecords: with 200 records it
    // says 200 above 60 rows.
    recordHeading_->setCaption(QStringLiteral("共 %1 条").arg(summary.totals.recordCount));
    recordList_->setRecords(records, listedRecords);
    weakKeys_->refresh();
}

// One question at a time: a second call while the dialog is open changes nothing. Once the dialog
// has deleted itself, confirm_ is null again and the next call builds a new one.
void StatsScreen::confirmClear() {
    if (confirm_ && confirm_->isVisible())
        return;
    confirm_ =
        new ConfirmDialog(QStringLiteral("清空所有练习记录？"),
                          QStringLiteral("清空后无法恢复，速度与正确率统计也会重置。"),
                          QStringLiteral("取消"), QStringLiteral("清空"), &AppColors::red, this);
    confirm_->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes for either answer, so the result is checked. The page may have been left
    // while the question was open; then even a yes clears nothing.
    connect(confirm_, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted && isVisible())
            context_.store.clearRecords();
    });
    // open() returns at once, so the answer arrives later through finished, and the handler has to
    // be connected before.
    confirm_->open();
}

} // namespace keyquill
