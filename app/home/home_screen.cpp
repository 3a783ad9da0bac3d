/*
 * Builds the home page once and then refills the same widgets from the store. The constructor
 * calls `build()`, which lays the sections out from top to bottom with mostly blank figures, then
 * `refresh()`, which fills them in and runs again each time the store reports a change. Taps leave
 * through `context_.navigate`, with routes bound while building, except the drill's, which is made
 * at the tap. The store's `recordsLoaded()` gates the figures taken from records: until it is true
 * the pills stay hidden, the tiles are blank and the list shows a reading line. `refreshRecent()`
 * rebuilds its rows only when they would differ, while the rest is updated in place.
 */
#include "home/home_screen.h"

#include "data/catalog.h"
#include "data/weak_key_drill.h"
#include "home/mode_card.h"
#include "home/recent_row.h"
#include "models/key_weakness.h"
#include "store/app_store.h"
#include "store/record_stats.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/divider.h"
#include "ui/icon_view.h"
#include "ui/mode_presentation.h"
#include "ui/page_column.h"
#include "ui/record_row.h"
#include "ui/responsive_grid.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace keyquill {

namespace {

// The order here is the order of the cards in the mode grid. `iconDrawings()` walks the same
// array, so a mode added here brings its card's icons along.
constexpr std::array<PracticeMode, 5> homeModes = {PracticeMode::keyboard, PracticeMode::words,
                                                   PracticeMode::articles, PracticeMode::chinese,
                                                   PracticeMode::free};

// The icons' sizes.
constexpr double startIconSize = 13.8;
// Like its neighbours, this size serves both the painting and `iconDrawings()`, which keeps the
// two in step. The link's size hint and the chip's layout count their icons as a plain 12, so a
// new value for either size has to be carried over there as well.
constexpr double suggestionIconSize = 12;
constexpr double heroKeyboardSize = 150;
constexpr double chipIconSize = 12;
constexpr double emptyIconSize = 26;

// `fromRgba` reads the number as alpha, red, green, blue: 0xFF2F6BFF is opaque 47, 107, 255. The
// card's shadow uses the same three values, and the start button takes this colour for its icon
// and text.
const QColor heroFrom = QColor::fromRgba(0xFF2F6BFF);
const QColor heroTo = QColor::fromRgba(0xFF6C5CE7);

// The white "开始练习" button of the hero card.
class HeroButton final : public ClickableWidget {
public:
    // The button lies in no layout. `HeroCard::resizeEvent` gives it exactly its size hint, so the
    // hint alone decides how large it is.
    HeroButton(std::function<void()> action, QWidget* parent)
        : ClickableWidget(parent) {
        setObjectName(QStringLiteral("heroStartButton"));
        setAccessibleName(label());
        setAction(std::move(action));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // One source for the accessible name, the measured width and the painted text, so that the
    // button always fits what it shows.
    static QString label() { return QStringLiteral("开始练习"); }
    QSize sizeHint() const override {
        // From left to right: 20 of margin, the icon, a gap of 7, the text, 22 of margin.
        // `paintEvent` uses the same offsets, which puts the text at 20 + 13.8 + 7 = 40.8; a
        // change on one side needs the same change on the other. The font must also match the
        // painted one.
        const QFontMetricsF fm(appText(13, QFont::DemiBold));
        return QSizeF(20 + startIconSize + 7 + fm.horizontalAdvance(label()) + 22, fm.height() + 16)
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // While pressed, the top edge moves down by 1 and the bottom edge stays. Icon and text are
        // centred in this rectangle, so they sink by half a pixel with it.
        const QRectF r = QRectF(rect()).adjusted(0, isPressed() ? 1 : 0, 0, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 30));
        p.drawRoundedRect(r.translated(0, 2), r.height() / 2, r.height() / 2);
        p.setBrush(isHovered() ? QColor(0xF3, 0xF6, 0xFF) : QColor(Qt::white));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const QColor ink = heroFrom;
        paintIcon(p, QRectF(20, r.top(), startIconSize, r.height()), QStringLiteral("play"),
                  startIconSize, ink);
        p.setFont(appText(13, QFont::DemiBold));
        p.setPen(ink);
        // The rectangle runs on past the button's right edge, which does no harm: the text is
        // left-aligned, and the size hint has already made room for all of it.
        p.drawText(QRectF(20 + startIconSize + 7, r.top(), r.width(), r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label());
    }
};

// "今日建议：专项练习 F、G、B ›" beside the start button: opens a drill of the weakest keys.
class SuggestionLink final : public ClickableWidget {
public:
    explicit SuggestionLink(QWidget* parent)
        : ClickableWidget(parent) {
        setObjectName(QStringLiteral("heroSuggestion"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // A new text changes the size hint, but the link lies in no layout that would react to it.
    // `HeroCard::setSuggestion` therefore places the link again after calling this.
    void setText(const QString& text) {
        text_ = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override {
        const QFontMetricsF fm(appText(12.5, QFont::DemiBold));
        // Text, a gap of 6, the arrow's 12 and 2 to spare, matching the positions in `paintEvent`.
        // The 16 added to the height are the same as the start button's.
        return QSizeF(fm.horizontalAdvance(text_) + 6 + 12 + 2, fm.height() + 16).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink(255, 255, 255, isHovered() ? 255 : 230);
        p.setFont(appText(12.5, QFont::DemiBold));
        p.setPen(ink);
        const double w = QFontMetricsF(p.font()).horizontalAdvance(text_);
        // `drawText` clips to its rectangle, so the extra pixel leaves room for fractions in the
        // measured width.
        p.drawText(QRectF(0, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
        paintIcon(p, QRectF(w + 6, 0, suggestionIconSize, height()),
                  QStringLiteral("chevron-right"), suggestionIconSize, ink);
    }

private:
    QString text_;
};

// The gradient card that starts the basic keyboard lesson. Its colours stay the same in every skin.
class HeroCard final : public QWidget {
public:
    static constexpr int cardHeight = 210;

    // Both children are placed by hand, the button in `resizeEvent` and the link in
    // `placeSuggestion()`. The link starts hidden and appears with the first text that is not
    // empty.
    HeroCard(std::function<void()> start, std::function<void()> drill, QWidget* parent)
        : QWidget(parent)
        , button_(new HeroButton(std::move(start), this))
        , suggestion_(new SuggestionLink(this)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        suggestion_->setAction(std::move(drill));
        suggestion_->hide();
    }

    ClickableWidget* suggestion() const { return suggestion_; }
    // The line that suggests a drill; empty hides it.
    void setSuggestion(const QString& text) {
        // The text has to be set before the link is placed, because placing it reads the size hint
        // that follows from the text.
        suggestion_->setText(text);
        suggestion_->setVisible(!text.isEmpty());
        placeSuggestion();
    }

    // At least `cardHeight`; taller when large interface text needs the room for the chip, the
    // title, two lines of text and the button.
    QSize sizeHint() const override {
        // The sum goes down the card with the distances that `paintEvent` and `resizeEvent` use:
        // 22 above the chip, 8 below it, 2 below the title, 8 above the button and 20 below it. If
        // one of them changes there, it has to change here, or large text runs into the button.
        const double chip = QFontMetricsF(appText(11, QFont::DemiBold)).height() + 6;
        const double title = QFontMetricsF(appText(24, QFont::Bold)).height();
        const QFontMetricsF line(appText(13));
        const double content = 22 + chip + 8 + title + 2 + line.lineSpacing() + line.height() + 8 +
                               button_->sizeHint().height() + 20;
        // The shadow strip comes on top of the card's own height. Content of 190.4 stays under the
        // minimum and gives 210 + 10 = 220; content of 231.2 is rounded up to 232 and gives 242.
        return {480, std::max(cardHeight, int(std::ceil(content))) + shadowRoom};
    }
    // The width may shrink to nothing, since the title is elided and the link is narrowed, but the
    // height may not fall below what the content needs.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The button goes first, because `placeSuggestion()` lines the link up with the button's
        // geometry. In a card 220 high the body is 210, so a button 34 high gets its top at 210 -
        // 20 - 34 = 156.
        const QSize hint = button_->sizeHint();
        button_->setGeometry(QRect(QPoint(padding, bodyHeight() - 20 - hint.height()), hint));
        placeSuggestion();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        // Read at every paint and not stored, so a change of the theme's metrics shows with the
        // next repaint.
        const double radius = ThemeTokens::activeMetrics().cardRadius + 4;
        // A soft coloured shadow under the card.
        p.setPen(Qt::NoPen);
        // Four faint layers, each a pixel larger on every side than the one before, add up to a
        // soft edge. Their bottoms lie 4, 5, 6 and 7 below the body, within the 10 that
        // `shadowRoom` keeps free.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(QColor(47, 107, 255, 10));
            p.drawRoundedRect(
                QRectF(6 - i, 10 - i, r.width() - 12 + 2 * i, bodyHeight() + 2 * i - 6), radius,
                radius);
        }
        const QRectF body(0, 0, r.width(), bodyHeight());
        QPainterPath shape;
        shape.addRoundedRect(body, radius, radius);
        QLinearGradient gradient(body.topLeft(), body.bottomRight());
        gradient.setColorAt(0, heroFrom);
        gradient.setColorAt(1, heroTo);
        p.fillPath(shape, gradient);

        // The clip, the shift, the rotation and the opacity set from here on apply to the
        // decoration alone. `restore()` takes them back before the chip and the texts are painted.
        p.save();
        // Both circles reach outside the body: the first has its centre 20 below the top edge and
        // a radius of 120. Without the clip they would cover the rounded corners and the shadow
        // strip.
        p.setClipPath(shape);
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawEllipse(QPointF(body.right() - 70, body.top() + 20), 120, 120);
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawEllipse(QPointF(body.right() - 230, body.bottom() + 10), 86, 86);
        // The keyboard needs a wide card. The wrapped text ends at 28 + 430 = 458 at the latest,
        // while at a width just above 720 the tilted icon begins near 485, so the two stay apart.
        if (body.width() > 720) {
            // The origin moves to the icon's centre first, so that the rotation turns the icon
            // around itself and not around the card's corner.
            p.translate(body.right() - 150, body.center().y() + 4);
            p.rotate(-8);
            p.setOpacity(0.3);
            paintIcon(p, QRectF(-80, -80, 160, 160), QStringLiteral("keyboard"), heroKeyboardSize,
                      Qt::white);
        }
        p.restore();

        // The chip.
        const QFont chipFont = appText(11, QFont::DemiBold);
        const QFontMetricsF cfm(chipFont);
        const QString chip = QStringLiteral("每日十分钟");
        // Across: 12 of margin, 12 for the icon, a gap of 5, the text and 12 of margin. The text
        // below starts after the same 12 + 12 + 5.
        const QRectF chipRect(padding, 22, 12 + 12 + 5 + cfm.horizontalAdvance(chip) + 12,
                              cfm.height() + 6);
        p.setBrush(QColor(255, 255, 255, 46));
        p.drawRoundedRect(chipRect, chipRect.height() / 2, chipRect.height() / 2);
        paintIcon(p, QRectF(chipRect.left() + 12, chipRect.top(), chipIconSize, chipRect.height()),
                  QStringLiteral("sparkles"), chipIconSize, Qt::white);
        p.setFont(chipFont);
        p.setPen(Qt::white);
        p.drawText(chipRect.adjusted(12 + 12 + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, chip);

        // Title and line.
        const QFont titleFont = appText(24, QFont::Bold);
        const QFontMetricsF tfm(titleFont);
        // `y` is the running top edge from here on: below the chip, then below the title.
        double y = chipRect.bottom() + 8;
        // The cap of 430 keeps the lines short on a wide card; on a narrow one the text takes what
        // the padding leaves. The title has no such cap and is elided at the full inner width.
        const double textW = std::min(430.0, body.width() - 2 * padding);
        p.setFont(titleFont);
        p.drawText(QRectF(padding, y, body.width() - 2 * padding, tfm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   tfm.elidedText(QStringLiteral("从基准键位开始"), Qt::ElideRight,
                                  body.width() - 2 * padding));
        y += tfm.height() + 2;
        p.setFont(appText(13));
        p.setPen(QColor(255, 255, 255, 225));
        // The room ends 8 above the button, so this relies on `resizeEvent` having placed it. With
        // a room of 37, a line spacing of 20 and a line height of 17, the count below is (37 + 20
        // - 17) / 20 = 2, where a plain 37 / 20 would give 1. The result is held between 1 and 2,
        // however little or much room there is.
        const double lineRoom = button_->geometry().top() - 8 - y;
        const QFontMetricsF lfm(p.font());
        // The last line needs only its own height, not the gap to a next one.
        const int lines =
            std::max(1, int((lineRoom + lfm.lineSpacing() - lfm.height()) / lfm.lineSpacing()));
        paintWrappedText(
            p, QRectF(padding, y, textW, lineRoom),
            QStringLiteral("双手归位，眼睛看屏幕。把每一个按键敲准，速度会自己长出来。"),
            std::min(lines, 2));
    }

private:
    // The height of the coloured card without the shadow strip under it. Whatever sits at the
    // card's bottom is measured from here, not from the widget's height.
    int bodyHeight() const { return height() - shadowRoom; }
    void placeSuggestion() {
        // The link starts 16 right of the button, centred on it, and is narrowed to leave the
        // padding free at the right. In a card 300 wide with the button's right edge at 157, a
        // link that wants 210 gets 300 - 157 - 16 - 28 = 99. Where no room is left the width is 0,
        // never negative.
        const QRect b = button_->geometry();
        const QSize hint = suggestion_->sizeHint();
        const int width =
            std::min(hint.width(), std::max(0, this->width() - b.right() - 16 - padding));
        suggestion_->setGeometry(b.right() + 16, b.center().y() - hint.height() / 2, width,
                                 hint.height());
    }

    static constexpr int padding = 28;
    static constexpr int shadowRoom = 10;
    // Both are children of the card, so Qt deletes them with it.
    HeroButton* button_;
    SuggestionLink* suggestion_;
};

// A heading with a trailing text or link at the right.
QWidget* headingRow(const QString& title, QWidget* trailing, QWidget* parent) {
    // The title takes all spare width (stretch 1), which pushes `trailing` to the right end.
    // `trailing` may be null; otherwise the row becomes its parent and owns it, so callers can
    // create it without one.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(cardInset(), 0, cardInset(), 0);
    layout->setSpacing(12);
    layout->addWidget(new TextLine(
                          title, [] { return appText(16, QFont::Bold); },
                          paletteColor(&AppPalette::textPrimary), row),
                      1);
    if (trailing) {
        trailing->setParent(row);
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

// Free writing has no lessons to pick: its card opens the writing screen.
AppRoute modeTarget(PracticeMode mode) {
    if (mode == PracticeMode::free)
        return FreeTypingRoute{};
    return PickerRoute{mode};
}

} // namespace

// The order matters: `refresh()` writes into widgets that `build()` creates, and the store is
// connected last, when every one of them exists. With `this` as the receiver, Qt ends the
// connection when the screen is destroyed.
HomeScreen::HomeScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , hour_([] { return QTime::currentTime().hour(); }) {
    setObjectName(QStringLiteral("homeScreen"));
    build();
    refresh();
    connect(&context_.store, &AppStore::changed, this, &HomeScreen::refresh);
}

// Pairs of icon name and size for what this page draws, its mode cards and record rows included.
// "sparkles" is listed twice because the hero chip and the idle pill draw it at their own sizes.
// An icon or size added to the page belongs in this list too.
QList<IconDrawing> HomeScreen::iconDrawings() {
    QList<IconDrawing> icons{{QStringLiteral("play"), startIconSize},
                             {QStringLiteral("chevron-right"), suggestionIconSize},
                             {QStringLiteral("keyboard"), heroKeyboardSize},
                             {QStringLiteral("sparkles"), chipIconSize},
                             {QStringLiteral("sparkles"), pillIconSize},
                             {QStringLiteral("check"), pillIconSize},
                             {QStringLiteral("chart-column"), emptyIconSize}};
    // The same four names that `build()` gives to the figure tiles.
    for (const char* tile : {"clock", "flame", "zap", "target"})
        icons.push_back({QString::fromLatin1(tile), StatTile::iconSize});
    for (const PracticeMode mode : homeModes)
        icons << ModeCard::iconDrawings(mode);
    for (const PracticeMode mode : allPracticeModes)
        icons.push_back({practiceModeIcon(mode), recordRowIconSize});
    return icons;
}

// Both ends of each range count: 10 is still morning, 11 and 12 are noon, 17 is still afternoon.
// Whatever is left, 18 to 23 and 0 to 4, falls through to the evening greeting.
QString HomeScreen::greetingFor(int hour) {
    if (hour >= 5 && hour <= 10)
        return QStringLiteral("早上好");
    if (hour >= 11 && hour <= 12)
        return QStringLiteral("中午好");
    if (hour >= 13 && hour <= 17)
        return QStringLiteral("下午好");
    return QStringLiteral("晚上好");
}

// Shows the new hour at once. An empty function is allowed; `refresh()` then takes 12 and greets
// with "中午好".
void HomeScreen::setHourSource(std::function<int()> hour) {
    hour_ = std::move(hour);
    refresh();
}

// Called once, from the constructor. Texts that depend on the store are created empty, and
// `refresh()` finds their widgets again through the members set here.
void HomeScreen::build() {
    QVBoxLayout* column = makeCenteredPage(this);
    // Turns a route into a tap handler. The route is captured by value, because the handler runs
    // long after this function has returned.
    auto go = [this](AppRoute route) { return [this, route] { context_.navigate(route); }; };

    // 1. Greeting and today's pill.
    auto* greetingRow = new QWidget(this);
    auto* greetingLayout = new QHBoxLayout(greetingRow);
    greetingLayout->setContentsMargins(cardInset(), 0, cardInset(), 0);
    greetingLayout->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    greeting_ = new TextLine(
        QString(), [] { return appText(24, QFont::Bold); }, paletteColor(&AppPalette::textPrimary),
        greetingRow);
    greeting_->setObjectName(QStringLiteral("greeting"));
    texts->addWidget(greeting_);
    texts->addWidget(new TextLine(
        QStringLiteral("让指尖跟上思绪，从稳定的指法开始。"), [] { return appText(13); },
        paletteColor(&AppPalette::textSecondary), greetingRow));
    greetingLayout->addLayout(texts, 1);
    // Both pills exist all the time and `refresh()` chooses which one is visible. They share one
    // object name, so a search by that name finds two widgets.
    idlePill_ = new Pill(QStringLiteral("今天还没有练习"), QStringLiteral("sparkles"),
                         paletteColor(&AppPalette::textSecondary), greetingRow);
    idlePill_->setObjectName(QStringLiteral("todayPill"));
    idlePill_->setAccessibleName(QStringLiteral("今天还没有练习"));
    donePill_ = new Pill(QString(), QStringLiteral("check"), &AppColors::green, greetingRow);
    donePill_->setObjectName(QStringLiteral("todayPill"));
    greetingLayout->addWidget(idlePill_, 0, Qt::AlignVCenter);
    greetingLayout->addWidget(donePill_, 0, Qt::AlignVCenter);
    column->addWidget(greetingRow);
    column->addSpacing(22);

    // 2. The hero card.
    auto* hero = new QWidget(this);
    auto* heroLayout = new QHBoxLayout(hero);
    heroLayout->setContentsMargins(cardInset(), 0, cardInset(), 0);
    auto* heroCard = new HeroCard(
        go(PracticeRoute{PracticeMode::keyboard, QStringLiteral("kb-home")}),
        [this] { context_.navigate(weakKeyDrillRoute(PracticeMode::keyboard)); }, hero);
    // `HeroCard` is known in this file alone, so the member keeps a more general pointer, and
    // `refresh()` and `suggestionLink()` cast it back.
    heroCard_ = heroCard;
    heroLayout->addWidget(heroCard);
    column->addWidget(hero);
    column->addSpacing(6);

    // 3. Today and overall.
    auto* tiles = new ResponsiveGrid(170, 14, 4, this);
    tiles->setBleed(cardShadowMargins());
    todayTile_ = new StatTile(QStringLiteral("今日练习"), QString(), QStringLiteral("clock"),
                              &AppColors::accent, tiles);
    streakTile_ = new StatTile(QStringLiteral("连续天数"), QString(), QStringLiteral("flame"),
                               &AppColors::orange, tiles);
    speedTile_ = new StatTile(QStringLiteral("最佳速度"), QString(), QStringLiteral("zap"),
                              &AppColors::teal, tiles);
    accuracyTile_ = new StatTile(QStringLiteral("平均正确率"), QString(), QStringLiteral("target"),
                                 &AppColors::indigo, tiles);
    for (StatTile* tile : {todayTile_, streakTile_, speedTile_, accuracyTile_})
        tiles->addWidget(tile);
    // The accessible names are fixed titles; the changing figure goes into the accessible
    // description in `refresh()`.
    todayTile_->setAccessibleName(QStringLiteral("今日练习"));
    streakTile_->setAccessibleName(QStringLiteral("连续天数"));
    speedTile_->setAccessibleName(QStringLiteral("最佳速度"));
    accuracyTile_->setAccessibleName(QStringLiteral("平均正确率"));
    column->addWidget(tiles);
    column->addSpacing(18);

    // 4, 5. The practice modes.
    exerciseCount_ = new TextLine(
        QString(), [] { return appText(12); }, paletteColor(&AppPalette::textSecondary));
    // `exerciseCount_` was created without a parent; `headingRow` hands it to the row, which owns
    // it from then on.
    column->addWidget(headingRow(QStringLiteral("选择练习模式"), exerciseCount_, this));
    column->addSpacing(10);
    modeGrid_ = new ResponsiveGrid(320, 16, 2, this);
    modeGrid_->setBleed(cardShadowMargins());
    // The zero and the empty strings are placeholders that `refresh()` replaces. It casts every
    // widget in this grid to `ModeCard`, so nothing else may be added to the grid.
    for (PracticeMode mode : homeModes) {
        modeGrid_->addWidget(
            new ModeCard(mode, 0, QString(), QString(), go(modeTarget(mode)), modeGrid_));
    }
    column->addWidget(modeGrid_);
    column->addSpacing(18);

    // 6, 7. The latest records.
    auto* all = new TextLink(
        QStringLiteral("查看全部"), QString(), [] { return appText(12, QFont::DemiBold); },
        &AppColors::accent, &AppColors::accent, go(StatsRoute{}));
    all->setObjectName(QStringLiteral("allRecordsLink"));
    column->addWidget(headingRow(QStringLiteral("最近记录"), all, this));
    column->addSpacing(10);
    recentCard_ = new AppCard(this, -1, 0);
    recentCard_->setObjectName(QStringLiteral("recentCard"));
    recentLayout_ = new QVBoxLayout(recentCard_);
    // The card's widget includes its shadow, so the shadow's margins are added to the inner ones
    // of 18 and 6 to keep the rows inside the visible card.
    const QMargins shadow = cardShadowMargins();
    recentLayout_->setContentsMargins(shadow.left() + 18, shadow.top() + 6, shadow.right() + 18,
                                      shadow.bottom() + 6);
    recentLayout_->setSpacing(0);
    column->addWidget(recentCard_);
    // Takes up spare height, so that the sections stay together at the top of a tall window.
    column->addStretch(1);
}

ClickableWidget* HomeScreen::suggestionLink() const {
    // The cast holds because `build()` sets `heroCard_` to a `HeroCard` and to nothing else.
    return static_cast<HeroCard*>(heroCard_)->suggestion();
}

QString HomeScreen::drillSuggestion(const KeyStats& stats) {
    // No keys to drill gives an empty text, which hides the link on the hero card. Otherwise at
    // most three keys are named, in the order `drillKeys` returns them: with five keys the first
    // three appear, with two both do.
    const QStringList keys = drillKeys(stats);
    if (keys.isEmpty())
        return {};
    QStringList names;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, keys.size()); ++i)
        names << keyDisplayName(keys[i]);
    return QStringLiteral("今日建议：专项练习 ") + names.join(QStringLiteral("、"));
}

// Runs from the constructor, from `setHourSource` and on every change of the store. The greeting
// is set here as well, so it moves on with the hour at the next of these calls, not by itself.
void HomeScreen::refresh() {
    const AppStore& store = context_.store;
    const QList<PracticeRecord>& records = store.records();

    greeting_->setText(greetingFor(hour_ ? hour_() : 12) + QStringLiteral("，今天也来练一练"));
    static_cast<HeroCard*>(heroCard_)->setSuggestion(drillSuggestion(store.keyStats()));
    // A long history may still be on its way: no figure is drawn from part of it.
    const bool known = store.recordsLoaded();
    const int today = store.todayCount();
    // Once the records are loaded exactly one pill shows: the idle one for 0 today, the other from
    // 1 on. Before that neither does.
    idlePill_->setVisible(known && today < 1);
    donePill_->setVisible(known && today >= 1);
    const QString done =
        QStringLiteral("今日已完成 ") + QString::number(today) + QStringLiteral(" 次练习");
    donePill_->setLabel(done);
    donePill_->setAccessibleName(done);

    // A best speed of 0 is shown as "--", and so is the accuracy while there are no records, since
    // an average of nothing would read as a real result. A streak of 0 is shown as "0 天".
    const double best = store.bestSpeed();
    const std::pair<StatTile*, QString> values[] = {
        {todayTile_, formatDurationShort(store.todayDuration())},
        {streakTile_, QString::number(store.currentStreak()) + QStringLiteral(" 天")},
        {speedTile_, best > 0 ? formatSpeed(best) : QStringLiteral("--")},
        {accuracyTile_,
         records.isEmpty() ? QStringLiteral("--") : formatPercent(store.averageAccuracy())},
    };
    for (const auto& [tile, value] : values) {
        const QString shown = known ? value : QString();
        tile->setValue(shown);
        tile->setAccessibleDescription(shown); // what assistive tools (and tests) read
    }

    const ModeFigures bestByMode = known ? bestSpeedByMode(records) : ModeFigures{};

    const int articles = int(store.articles().size());
    const int entries = int(store.writingEntries().size());
    // Lessons and poems come from the catalog, articles and writing entries from the store, so the
    // total grows with what the user adds: 40 lessons, 10 poems, 2 articles and 3 entries make 55.
    const int total = int(context_.catalog.lessons().size() + context_.catalog.poems().size()) +
                      articles + entries;
    exerciseCount_->setText(QString::number(total) + QStringLiteral(" 个练习"));

    for (int i = 0; i < modeGrid_->count(); ++i) {
        // The mode is read back from the card and not taken from the index, so this loop does not
        // depend on the order of `homeModes`.
        auto* card = static_cast<ModeCard*>(modeGrid_->widgetAt(i));
        const PracticeMode mode = card->mode();
        // While the records are still loading the card gets -1, which no real speed can be, and
        // not the figure from the empty `bestByMode`.
        card->setBestSpeed(known ? bestByMode[mode] : -1);
        const int lessons = int(context_.catalog.lessonsFor(mode).size());
        QString meta;
        // With 12 lessons, 30 poems and 2 articles this reads "12 课 · 30 首诗词 · 2 篇文章"; without
        // articles the last part is dropped. Lessons and poems are given even when they are 0.
        if (mode == PracticeMode::chinese) {
            QStringList parts{QString::number(lessons) + QStringLiteral(" 课"),
                              QString::number(context_.catalog.poems().size()) +
                                  QStringLiteral(" 首诗词")};
            if (articles > 0)
                parts << QString::number(articles) + QStringLiteral(" 篇文章");
            meta = parts.join(QStringLiteral(" · "));
        } else if (mode == PracticeMode::free) {
            meta = entries > 0 ? QStringLiteral("自动保存 · ") + QString::number(entries) +
                                     QStringLiteral(" 篇")
                               : QStringLiteral("自动保存 · 可续写");
            card->setBadge(entries > 0 ? QString::number(entries) + QStringLiteral(" 篇记录")
                                       : QStringLiteral("还没有记录"));
        } else {
            meta = QString::number(lessons) + QStringLiteral(" 课");
        }
        card->setMeta(meta);
    }
    refreshRecent();
}

void HomeScreen::refreshRecent() {
    const QList<PracticeRecord>& records = context_.store.records();
    // The front of the store's list is taken as the latest records, so the rows rely on the
    // store's order; nothing is sorted here.
    const QList<PracticeRecord> shown =
        records.mid(0, std::min<qsizetype>(records.size(), recentLimit));
    const bool known = context_.store.recordsLoaded();
    // Rows are rebuilt only when the records shown change.
    if (recentBuilt_ && shown == recentShown_ && known == recentKnown_)
        return;
    // `recentBuilt_` lets the first call through even when the list is empty and would equal the
    // initial members. All three are stored before building, because two of the branches below
    // return early.
    recentBuilt_ = true;
    recentShown_ = shown;
    recentKnown_ = known;
    // `takeAt` hands the item over to the caller, and a layout item does not own its widget, so
    // both have to be deleted. The loop ends when the layout is empty and `takeAt` returns null.
    while (QLayoutItem* item = recentLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // This test comes before the one for an empty list: a history that is still loading may look
    // empty, and the page would wrongly say that there are no records.
    if (!known) {
        auto* reading = new QWidget(recentCard_);
        reading->setObjectName(QStringLiteral("recentReading"));
        auto* layout = new QVBoxLayout(reading);
        layout->setContentsMargins(0, 22, 0, 24);
        auto* line = new TextLine(
            QStringLiteral("正在读取练习记录…"), [] { return appText(12); },
            paletteColor(&AppPalette::textFaint), reading);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
        recentLayout_->addWidget(reading);
        return;
    }
    if (shown.isEmpty()) {
        auto* empty = new QWidget(recentCard_);
        empty->setObjectName(QStringLiteral("recentEmpty"));
        auto* layout = new QVBoxLayout(empty);
        layout->setContentsMargins(0, 22, 0, 24);
        layout->setSpacing(6);
        auto* icon = new IconView(QStringLiteral("chart-column"), emptyIconSize,
                                  paletteColor(&AppPalette::textFaint), empty);
        icon->setFixedHeight(emptyIconSize + 8);
        layout->addWidget(icon);
        auto* title = new TextLine(
            QStringLiteral("还没有练习记录"), [] { return appText(14, QFont::DemiBold); },
            paletteColor(&AppPalette::textPrimary), empty);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        auto* line = new TextLine(
            QStringLiteral("完成一次练习后，速度和正确率会记录在这里。"),
            [] { return appText(12); }, paletteColor(&AppPalette::textSecondary), empty);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
        recentLayout_->addWidget(empty);
        return;
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Dividers go between rows, not above the first or below the last: four records give three
        // dividers. They are items of the same layout, so the clearing loop above removes them
        // along with the rows.
        if (i > 0) {
            auto* divider = new Divider(recentCard_);
            divider->setStrength(0.8);
            recentLayout_->addWidget(divider);
        }
        recentLayout_->addWidget(new RecentRow(shown[i], recentCard_));
    }
}

} // namespace keyquill
