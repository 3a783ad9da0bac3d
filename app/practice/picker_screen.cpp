/*
 * Builds the page for one practice mode from top to bottom: back link, header, then either a body
 * made by the caller or a grid of lesson cards. All widgets are created in the constructor;
 * refresh() afterwards only passes best speeds from the store's records to the header and the
 * cards. It runs once at the end of construction and again whenever the store reports a change.
 * The back link and the cards leave the page through the context's navigate function.
 */
#include "practice/picker_screen.h"

#include "data/catalog.h"
#include "models/practice_display.h"
#include "practice/lesson_card.h"
#include "store/app_store.h"
#include "store/record_stats.h"
#include "theme/app_theme.h"
#include "theme/format.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "ui/components.h"
#include "ui/mode_presentation.h"
#include "ui/page_column.h"
#include "ui/responsive_grid.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

// The mode's gradient tile, title and description, and its best speed at the right.
class ModeHeader final : public QWidget {
public:
    // The side insets are set as contents margins, which paintEvent() picks up through
    // contentsRect(). The row above the lesson grid uses the same insets, so their edges line up.
    ModeHeader(PracticeMode mode, QWidget* parent)
        : QWidget(parent)
        , mode_(mode) {
        setObjectName(QStringLiteral("modeHeader"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setContentsMargins(cardInset(), 0, cardInset(), 0);
    }
    void setBestSpeed(double speed) {
        // Every change in the store leads here, so an unchanged speed must not cause a repaint.
        if (speed == best_)
            return;
        best_ = speed;
        update();
    }
    double bestSpeed() const { return best_; }
    QSize sizeHint() const override {
        // The height is that of the tile or of the two text lines with their gap of 4, whichever
        // is larger, so larger fonts make the header grow beyond 58.
        const double text =
            QFontMetricsF(titleFont()).height() + 4 + QFontMetricsF(descriptionFont()).height();
        return {400, int(std::ceil(std::max(tileSize, text)))};
    }

protected:
    // Width is given out from the outside in: the tile at the left, the best speed at the right,
    // and the title and description elided into what remains between them.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette& pal = activePalette();
        const QRectF r = contentsRect();
        const QRectF tile(r.left(), r.center().y() - tileSize / 2, tileSize, tileSize);
        paintModeTile(p, tile, mode_, 16, 26);

        double right = r.right();
        // Zero stands for no best speed. The column is then left out and the title gets its room.
        if (best_ > 0) {
            const QFont lf = appText(11), vf = appText(20, QFont::Bold);
            const QFontMetricsF lfm(lf), vfm(vf);
            const QString value = formatSpeed(best_);
            // The column is as wide as the wider of label and figure, plus a pixel against
            // rounding, so both can be aligned to the same right edge.
            const double w = std::max(lfm.horizontalAdvance(QStringLiteral("最佳速度")),
                                      vfm.horizontalAdvance(value)) +
                             1;
            const double top = r.center().y() - (lfm.height() + vfm.height()) / 2;
            p.setFont(lf);
            p.setPen(pal.textFaint);
            p.drawText(QRectF(right - w, top, w, lfm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("最佳速度"));
            p.setFont(vf);
            p.setPen(practiceModeTint(mode_));
            p.drawText(QRectF(right - w, top + lfm.height(), w, vfm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, value);
            right -= w + 20;
        }

        const double x = tile.right() + 16;
        // With contents from 0 to 600, the text starts at 58 + 16 = 74 and has 526 to use. A speed
        // column 61 wide moves the right edge to 600 - 61 - 20 = 519 and leaves 445.
        const double w = std::max(0.0, right - x);
        const QFont tf = titleFont(), df = descriptionFont();
        const QFontMetricsF tfm(tf), dfm(df);
        const double top = r.center().y() - (tfm.height() + 4 + dfm.height()) / 2;
        p.setFont(tf);
        p.setPen(pal.textPrimary);
        p.drawText(QRectF(x, top, w, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tfm.elidedText(practiceModeTitle(mode_), Qt::ElideRight, w));
        p.setFont(df);
        p.setPen(pal.textSecondary);
        p.drawText(QRectF(x, top + tfm.height() + 4, w, dfm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   dfm.elidedText(practiceModeDescription(mode_), Qt::ElideRight, w));
    }

private:
    static constexpr double tileSize = 58;
    static QFont titleFont() { return appText(24, QFont::Bold); }
    static QFont descriptionFont() { return appText(13); }

    PracticeMode mode_;
    double best_ = 0;
};

namespace {} // namespace

// chineseBody is called at most once, during construction and only for the chinese mode. It may be
// empty or return null; the page then ends below the header.
PickerScreen::PickerScreen(PracticeMode mode, const AppContext& context, QWidget* parent,
                           std::function<QWidget*(QWidget* parent)> chineseBody)
    : QWidget(parent)
    , mode_(mode)
    , context_(context) {
    setObjectName(QStringLiteral("pickerScreen"));
    QVBoxLayout* column = makeCenteredPage(this);
    // The layout's parent widget is the page itself, and the parts below are created as its
    // children.
    QWidget* page = column->parentWidget();

    auto* backRow = new QWidget(page);
    auto* backLayout = new QHBoxLayout(backRow);
    backLayout->setContentsMargins(cardInset() - 2, 0, cardInset(), 0);
    // The callback goes through the member context_, not the constructor's parameter, because it
    // runs long after the constructor has returned.
    auto* back = new TextLink(
        QStringLiteral("首页"), QStringLiteral("chevron-left"),
        [] { return appText(12, QFont::Medium); }, paletteColor(&AppPalette::textSecondary),
        &AppColors::accent, [this] { context_.navigate(HomeRoute{}); });
    back->setObjectName(QStringLiteral("backLink"));
    backLayout->addWidget(back);
    backLayout->addStretch(1);
    column->addWidget(backRow);
    column->addSpacing(14);

    header_ = new ModeHeader(mode, page);
    column->addWidget(header_);
    column->addSpacing(24);

    // This branch returns early, leaving grid_ null and cards_ empty. refresh() relies on that and
    // stops after the header, so it must not touch the grid unchecked.
    if (mode == PracticeMode::chinese) {
        if (chineseBody) {
            if (QWidget* body = chineseBody(page))
                column->addWidget(body, 1);
        }
        column->addStretch(1);
        refresh();
        // With this screen as the receiver, Qt drops the connection when the screen is destroyed.
        connect(&context_.store, &AppStore::changed, this, &PickerScreen::refresh);
        return;
    }

    auto* lessonsRow = new QWidget(page);
    auto* lessonsLayout = new QHBoxLayout(lessonsRow);
    lessonsLayout->setContentsMargins(cardInset(), 0, cardInset(), 0);
    lessonsLayout->setSpacing(16);
    lessonsLayout->addWidget(new TextLine(
        QStringLiteral("选择课程"), [] { return appText(15, QFont::Bold); },
        paletteColor(&AppPalette::textPrimary), lessonsRow));
    auto* hint = new TextLine(
        practiceModeLessonHint(mode), [] { return appText(12); },
        paletteColor(&AppPalette::textFaint), lessonsRow);
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lessonsLayout->addWidget(hint, 1);
    column->addWidget(lessonsRow);
    column->addSpacing(10);

    grid_ = new ResponsiveGrid(320, 16, 2, page);
    grid_->setObjectName(QStringLiteral("lessonGrid"));
    grid_->setBleed(cardShadowMargins());
    for (LessonData& lesson : context_.catalog.lessonsFor(mode)) {
        // The route has to be built before the lesson is moved into its card, since it reads the
        // lesson's id. The callback then keeps its own copy.
        const AppRoute target = PracticeRoute{mode, lesson.id()};
        auto* card = new LessonCard(
            std::move(lesson), std::nullopt, [this, target] { context_.navigate(target); }, grid_);
        grid_->addWidget(card);
        // These pointers are only for refresh(); the cards are created as children of the grid, so
        // nothing is deleted through this list.
        cards_.push_back(card);
    }
    column->addWidget(grid_);
    column->addStretch(1);
    refresh();
    connect(&context_.store, &AppStore::changed, this, &PickerScreen::refresh);
}

// Reads back what the header was last given, so it is as current as the last refresh().
double PickerScreen::bestSpeed() const {
    return header_->bestSpeed();
}

void PickerScreen::refresh() {
    const QList<PracticeRecord>& records = context_.store.records();
    header_->setBestSpeed(bestSpeedOfMode(records, mode_));
    if (cards_.empty())
        return;
    // Worked out once for all cards, so the records are not searched again for each card.
    const LessonSpeeds bestByLesson = bestSpeedByLesson(records);
    for (LessonCard* card : cards_) {
        // A lesson without an entry gets an empty optional, not zero. That hides the figure on the
        // card and also clears one shown earlier if its records are gone.
        auto it = bestByLesson.constFind(card->lesson().id());
        card->setBestSpeed(it == bestByLesson.constEnd() ? std::nullopt
                                                         : std::optional<double>(*it));
    }
}

} // namespace keyquill
