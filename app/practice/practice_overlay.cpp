/*
 * Builds the modal layer of the practice screen: a dimmed sheet over the parent with one card in
 * its middle. Each static factory constructs an overlay, fills the card's column from top to
 * bottom and ends with addActions, which adds the buttons, fixes the card's height and centres it.
 * The finished card also follows a running save: a watcher owned by the overlay rewrites one line
 * when the future completes. Colours are passed as callables, so the metrics ask for theirs at
 * paint time instead of keeping a fixed value.
 */
#include "practice/practice_overlay.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "ui/divider.h"
#include "ui/icon_view.h"
#include "ui/page_column.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

// A centred line of the overlay cards.
TextLine* centredLine(const QString& text, std::function<QFont()> font, ColorSource color,
                      QWidget* parent) {
    auto* line = new TextLine(text, std::move(font), std::move(color), parent);
    line->setAlignment(Qt::AlignCenter);
    return line;
}

// One figure of the result card: value and unit on one baseline, label below.
class ResultMetric final : public QWidget {
public:
    // Expanding width lets the figures of a row share the card's width, while the fixed height
    // holds them to the size hint.
    ResultMetric(QString label, QString value, QString unit, ColorSource color, QWidget* parent)
        : QWidget(parent)
        , label_(std::move(label))
        , value_(std::move(value))
        , unit_(std::move(unit))
        , color_(std::move(color)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The 4 between the two lines is the same gap paintEvent leaves, so both must change together
    // or the label is cut off.
    QSize sizeHint() const override {
        const QFontMetricsF v(appText(26, QFont::Bold)), l(appText(11));
        return QSizeF(100, v.height() + l.height() + 4).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFont vf = appText(26, QFont::Bold), uf = appText(11, QFont::Medium),
                    lf = appText(11);
        const QFontMetricsF v(vf), u(uf), l(lf);
        // The gap of 3 counts only when there is a unit, so a bare value is centred by itself.
        // With a width of 120, a value 40 wide and a unit 20 wide, total is 63, x is 28.5 and the
        // unit starts at 71.5.
        const double uw = unit_.isEmpty() ? 0 : u.horizontalAdvance(unit_) + 3;
        const double total = v.horizontalAdvance(value_) + uw;
        const double x = (width() - total) / 2;
        // Drawing at a point places the text's baseline there, which is how the smaller unit lines
        // up with the large value.
        const double baseline = v.ascent();
        p.setFont(vf);
        p.setPen(color_());
        p.drawText(QPointF(x, baseline), value_);
        if (!unit_.isEmpty()) {
            p.setFont(uf);
            p.setPen(activePalette().textFaint);
            p.drawText(QPointF(x + v.horizontalAdvance(value_) + 3, baseline), unit_);
        }
        p.setFont(lf);
        p.setPen(activePalette().textFaint);
        p.drawText(QRectF(0, v.height() + 4, width(), l.height()), Qt::AlignCenter, label_);
    }

private:
    QString label_, value_, unit_;
    ColorSource color_;
};

// A round badge: the icon on a disc of its colour.
IconView* badge(const QString& icon, ColorSource color, QWidget* parent) {
    auto* b = new IconView(icon, 26, std::move(color), parent);
    b->setDisc(0.13);
    b->setFixedSize(60, 60);
    return b;
}

} // namespace

namespace {
// Paints the card inside its own rectangle less the shadow margins. A widget can't paint outside
// itself, so the shadow needs that room within the widget; the PracticeOverlay constructor adds
// the same margins to the width and the contents.
class OverlayCard final : public QWidget {
public:
    explicit OverlayCard(QWidget* parent)
        : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintCard(p, QRectF(rect()).marginsRemoved(QMarginsF(cardShadowMargins())), 22);
    }
};
} // namespace

// cardWidth is the visible card; the widget is wider by the shadow on both sides. With side
// shadows of 20, 390 would give a widget of 430. The parent must not be null, since its rectangle
// is read here, and that rectangle is taken once: a later size has to be set on the overlay again.
PracticeOverlay::PracticeOverlay(double dim, int cardWidth, QWidget* parent)
    : QWidget(parent)
    , dim_(dim)
    , card_(new OverlayCard(this)) {
    setObjectName(QStringLiteral("overlay"));
    const QMargins shadow = cardShadowMargins();
    card_->setFixedWidth(cardWidth + shadow.left() + shadow.right());
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(shadow + QMargins(28, 28, 28, 26));
    column->setSpacing(8);
    column->setAlignment(Qt::AlignHCenter);
    setGeometry(parent->rect());
}

// Must come last in a factory, because the card is measured here with all its lines in place. The
// cast relies on the constructor having given card_ a QVBoxLayout.
void PracticeOverlay::addActions(std::vector<Action> actions) {
    auto* column = static_cast<QVBoxLayout*>(card_->layout());
    column->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    for (Action& a : actions) {
        // The casts give both branches one pointer type, which the conditional operator needs.
        ClickableWidget* button =
            a.primary ? static_cast<ClickableWidget*>(new PrimaryButton(a.label, {}, card_))
                      : static_cast<ClickableWidget*>(new SecondaryButton(a.label, card_));
        button->setObjectName(a.objectName);
        button->setAction(std::move(a.run));
        button->setKeyboardFocusable(true);
        // The first primary action wins. Without one, default_ stays null and defaultButton()
        // returns null.
        if (a.primary && !default_)
            default_ = button;
        row->addWidget(button, 0, Qt::AlignTop); // bodies line up; the primary's shadow hangs below
    }
    row->addStretch(1);
    column->addLayout(row);
    card_->adjustSize();
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown;
    // this centres the card at once.
    resizeEvent(nullptr);
}

// The fraction is rounded to a whole percentage: 0.456 reads 46%, and 0.996 already reads 100%.
PracticeOverlay* PracticeOverlay::paused(double progress, std::vector<Action> actions,
                                         QWidget* parent) {
    auto* o = new PracticeOverlay(0.22, 390, parent);
    o->setObjectName(QStringLiteral("pausedOverlay"));
    auto* column = static_cast<QVBoxLayout*>(o->card_->layout());
    column->addWidget(badge(QStringLiteral("pause"), &AppColors::accent, o->card_), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(centredLine(
        QStringLiteral("练习已暂停"), [] { return appText(18, QFont::Bold); },
        [] { return activePalette().textPrimary; }, o->card_));
    column->addWidget(centredLine(
        QStringLiteral("已完成 ") + QString::number(std::lround(progress * 100)) +
            QStringLiteral("%，休息一下再继续。"),
        [] { return appText(12.5); }, [] { return activePalette().textSecondary; }, o->card_));
    o->addActions(std::move(actions));
    return o;
}

PracticeOverlay* PracticeOverlay::finished(const PracticeRecord& record, const QString& lessonTitle,
                                           bool chinese, QFuture<Result<void>> saved,
                                           std::vector<Action> actions, QWidget* parent) {
    auto* o = new PracticeOverlay(0.30, 420, parent);
    o->setObjectName(QStringLiteral("finishedOverlay"));
    auto* column = static_cast<QVBoxLayout*>(o->card_->layout());
    column->addWidget(badge(QStringLiteral("trophy"), &AppColors::accent, o->card_), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(centredLine(
        QStringLiteral("练习完成"), [] { return appText(19, QFont::Bold); },
        [] { return activePalette().textPrimary; }, o->card_));
    // The save is usually done before the card shows; a failure is said in the error colour.
    auto failed = std::make_shared<bool>(false);
    // The flag is shared because the colour callable and showSaved both outlive this function; one
    // reads what the other writes.
    o->saveLine_ = centredLine(
        lessonTitle + QStringLiteral(" · 正在保存…"), [] { return appText(12); },
        [failed] { return *failed ? AppColors::red() : activePalette().textSecondary; }, o->card_);
    column->addWidget(o->saveLine_);
    // Sets the flag before the text, so a repaint after either change finds the matching colour.
    const auto showSaved = [line = o->saveLine_, lessonTitle, failed](const Result<void>& result) {
        *failed = !result.ok();
        line->setText(result.ok() ? lessonTitle + QStringLiteral(" · 成绩已保存")
                                  : QStringLiteral("成绩未能保存：") + result.error() +
                                        QStringLiteral("。记录仍在，稍后会再试。"));
        line->update();
    };
    // A save that is already done is shown at once, without a moment of "正在保存…". The count is
    // checked first because a future can finish without holding a result to read.
    if (saved.isFinished() && saved.resultCount() > 0) {
        showSaved(saved.result());
    } else if (saved.isValid()) {
        // The overlay is both the watcher's parent and the connection's context, so closing the
        // card during a save ends the callback before it could touch a deleted line.
        auto* watcher = new QFutureWatcher<Result<void>>(o);
        connect(watcher, &QFutureWatcherBase::finished, o, [watcher, showSaved] {
            if (watcher->future().resultCount() > 0)
                showSaved(watcher->result());
        });
        // Set after connecting, so a future that finishes in between can't have its signal missed.
        watcher->setFuture(saved);
    }
    column->addSpacing(14);
    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(0);
    // Copied because the colour callable runs at later paints, when the caller's record may be
    // gone.
    const double accuracy = record.accuracy;
    metrics->addWidget(new ResultMetric(QStringLiteral("速度"),
                                        QString::number(std::lround(record.speed)),
                                        QStringLiteral("字/分"), &AppColors::accent, o->card_));
    metrics->addWidget(new Divider(o->card_, Qt::Vertical));
    metrics->addWidget(new ResultMetric(
        QStringLiteral("正确率"), QString::number(std::lround(accuracy)), QStringLiteral("%"),
        [accuracy] { return accuracyColor(accuracy); }, o->card_));
    metrics->addWidget(new Divider(o->card_, Qt::Vertical));
    // The empty unit makes ResultMetric centre the clock text alone.
    metrics->addWidget(new ResultMetric(QStringLiteral("用时"), formatClock(record.duration), {},
                                        &AppColors::indigo, o->card_));
    column->addLayout(metrics);
    column->addSpacing(10);
    column->addWidget(centredLine(
        QStringLiteral("错按 ") + QString::number(record.errors) + QStringLiteral(" 次 · 完成 ") +
            QString::number(record.characters) + QStringLiteral(" ") +
            (chinese ? QStringLiteral("字") : QStringLiteral("字符")),
        [] { return appText(11.5); }, [] { return activePalette().textFaint; }, o->card_));
    o->addActions(std::move(actions));
    return o;
}

// Only the finished card has this line; the other cards give an empty string.
QString PracticeOverlay::saveLine() const {
    return saveLine_ ? saveLine_->text() : QString();
}

PracticeOverlay* PracticeOverlay::nothingToType(const QString& lessonTitle,
                                                std::vector<Action> actions, QWidget* parent) {
    auto* o = new PracticeOverlay(0.22, 390, parent);
    o->setObjectName(QStringLiteral("nothingToTypeOverlay"));
    auto* column = static_cast<QVBoxLayout*>(o->card_->layout());
    column->addWidget(badge(QStringLiteral("info"), &AppColors::orange, o->card_), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(centredLine(
        QStringLiteral("这篇内容没有可以练习的字"), [] { return appText(18, QFont::Bold); },
        [] { return activePalette().textPrimary; }, o->card_));
    // Each sentence becomes its own centred line in the column.
    for (const QString& line :
         {QStringLiteral("「") + lessonTitle + QStringLiteral("」里没有能按拼音输入的汉字。"),
          QStringLiteral("编辑文章，加入汉字后再来练习。")})
        column->addWidget(centredLine(
            line, [] { return appText(12.5); }, [] { return activePalette().textSecondary; },
            o->card_));
    o->addActions(std::move(actions));
    return o;
}

// The dim fraction becomes the alpha of black: 0.22 gives 56.1, rounded to 56 of 255.
void PracticeOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(std::round(255 * dim_))));
}

// Accepting the press stops it from travelling on to the parent, so the screen beneath can't be
// clicked. Presses that the card's children leave unhandled also end here.
void PracticeOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// Ignores its event, which is why addActions may pass null. An overlay 900 by 600 with a card 430
// by 360 puts the card at 235, 120. If the card is taller than the overlay, its top stays at 0 and
// the excess runs off the bottom.
void PracticeOverlay::resizeEvent(QResizeEvent*) {
    const QSize s = card_->sizeHint().expandedTo(card_->minimumSizeHint());
    const int h = card_->hasHeightForWidth() ? card_->heightForWidth(card_->width()) : s.height();
    card_->setGeometry((width() - card_->width()) / 2, std::max(0, (height() - h) / 2),
                       card_->width(), h);
}

} // namespace keyquill
