#include "practice/prompt_bar.h"

#include "engine/typing_session.h"
#include "models/keyboard_layout.h"
#include "models/practice_display.h"
#include "models/text_util.h"
#include "practice/tian_zi_ge.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/text_styles.h"

#include <QPainter>

#include <algorithm>

namespace keyquill {

namespace {

bool hasNonAscii(QStringView c) {
    return std::any_of(c.begin(), c.end(), [](QChar ch) { return ch.unicode() > 127; });
}

const PracticeUnit* currentUnit(const TypingSession& session) {
    const auto& units = session.lesson().units();
    if (session.finished() || session.index() < 0 || session.index() >= int(units.size()))
        return nullptr;
    return &units[std::size_t(session.index())];
}

} // namespace

PromptBar::PromptBar(const TypingSession& session, QWidget* parent)
    : QWidget(parent)
    , session_(session) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PromptBar::setPracticeFont(PracticeFont font) {
    if (font != font_) {
        font_ = font;
        update();
    }
}

void PromptBar::sessionChanged() {
    if (session_.errorFlash() != paintedFlash_ || session_.finished() != paintedFinished_) {
        update();
        return;
    }
    // Clear of the rounded corners (radius 14) and the border line: the card's fill and text
    // only, a band short enough to be filled in one go.
    update(rect().adjusted(12, 2, -12, -2));
}

QSize PromptBar::sizeHint() const {
    const QFontMetricsF l(appText(10.5)), k(appText(17, QFont::DemiBold, 0, true));
    return QSizeF(400, std::max(46.0 + 24, l.height() + k.height() + 28)).toSize();
}

void PromptBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QColor accent = AppColors::accent();
    const bool finished = session_.finished();
    const bool chinese = session_.lesson().mode() == PracticeMode::chinese;
    const PracticeUnit* unit = currentUnit(session_);

    paintedFlash_ = session_.errorFlash();
    paintedFinished_ = finished;
    p.setPen(QPen(paintedFlash_ ? scaleAlpha(AppColors::red(), 0.55) : pal.border, 1));
    p.setBrush(pal.card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    // The key cap.
    const double cap = std::max(46.0, height() - 24.0);
    const QRectF capRect(14, (height() - cap) / 2, cap, cap);
    p.setPen(QPen(finished ? pal.border : scaleAlpha(accent, 0.5), 1.2));
    p.setBrush(finished ? pal.muted : scaleAlpha(accent, 0.12));
    p.drawRoundedRect(capRect.adjusted(0.6, 0.6, -0.6, -0.6), 11, 11);
    QString capText = finished ? QStringLiteral("✓") : QStringLiteral(" ");
    if (!finished && unit)
        capText = unit->c == QStringLiteral(" ") ? QStringLiteral("␣") : unit->c;
    if (!finished && unit && chinese && startsWithChineseCodePoint(unit->c)) {
        const QRectF square(capRect.center().x() - 16, capRect.center().y() - 16, 32, 32);
        paintTianZiGe(p, square, scaleAlpha(accent, 0.55), scaleAlpha(accent, 0.28), std::nullopt,
                      1);
        p.setFont(kaiText(font_, 25));
        p.setPen(accent);
        p.drawText(square, Qt::AlignCenter, capText);
    } else {
        p.setFont(chinese ? kaiText(font_, 19, QFont::Bold) : appText(19, QFont::Bold));
        p.setPen(finished ? pal.textPrimary : accent);
        p.drawText(capRect, Qt::AlignCenter, capText);
    }

    // The progress at the right.
    const QFont labelFont = appText(10.5);
    const QFont countFont = appText(13, QFont::DemiBold);
    const QFontMetricsF lfm(labelFont), cfm(countFont);
    const QString count = QString::number(session_.completedUnits()) + QStringLiteral(" / ") +
                          QString::number(session_.lesson().characterCount()) +
                          QStringLiteral(" ") +
                          (chinese ? QStringLiteral("字") : QStringLiteral("字符"));
    const double rightW =
        std::max(cfm.horizontalAdvance(count), lfm.horizontalAdvance(QStringLiteral("已完成"))) + 2;
    const double blockH = lfm.height() + 3 + cfm.height();
    const double top = (height() - blockH) / 2;
    const QRectF right(width() - 18 - rightW, top, rightW, blockH);
    p.setFont(labelFont);
    p.setPen(pal.textFaint);
    p.drawText(QRectF(right.left(), top, rightW, lfm.height()), Qt::AlignRight | Qt::AlignVCenter,
               chinese ? QStringLiteral("已完成") : QStringLiteral("进度"));
    p.setFont(countFont);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(right.left(), top + lfm.height() + 3, rightW, cfm.height()),
               Qt::AlignRight | Qt::AlignVCenter, count);

    // The prompt between them.
    const double x = capRect.right() + 16;
    const double maxX = right.left() - 16;
    const QFont keyFont = appText(17, QFont::DemiBold, 0, true);
    const QFontMetricsF kfm(keyFont);
    const double ptop = (height() - lfm.height() - 3 - kfm.height()) / 2;
    QString label;
    if (chinese)
        label = !unit || hasNonAscii(unit->c) ? QStringLiteral("当前字的拼音")
                                              : QStringLiteral("当前输入");
    else
        label = QStringLiteral("下一个按键");
    p.setFont(labelFont);
    p.setPen(pal.textFaint);
    p.drawText(QRectF(x, ptop, std::max(0.0, maxX - x), lfm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, label);
    const double baseline = ptop + lfm.height() + 3 + kfm.ascent();
    p.setFont(keyFont);
    p.save();
    p.setClipRect(QRectF(x, 0, std::max(0.0, maxX - x), height()));
    if (chinese) {
        const QString req = unit ? unit->req.value_or(unit->c) : QString();
        const qsizetype typed = std::min<qsizetype>(session_.typedPinyin().size(), req.size());
        p.setPen(accent);
        p.drawText(QPointF(x, baseline), req.left(typed));
        p.setPen(pal.textSecondary);
        p.drawText(QPointF(x + kfm.horizontalAdvance(req.left(typed)), baseline), req.mid(typed));
    } else {
        QString key = QStringLiteral(" ");
        if (unit)
            key = unit->c == QStringLiteral(" ") ? QStringLiteral("空格") : unit->c;
        const QFont keyTextFont =
            key == QStringLiteral("空格") ? appText(17, QFont::DemiBold) : keyFont;
        p.setFont(keyTextFont);
        p.setPen(accent);
        p.drawText(QPointF(x, baseline), key);
        const double kx = x + QFontMetricsF(keyTextFont).horizontalAdvance(key) + 12;
        const std::optional<QString> hint = unit ? KeyboardLayout::hint(unit->c) : std::nullopt;
        const QFont hintFont = appText(12);
        p.setFont(hintFont);
        p.setPen(pal.textSecondary);
        p.drawText(QPointF(kx, baseline),
                   hint && !hint->isEmpty() ? *hint : QStringLiteral("保持节奏"));
    }
    p.restore();
}

} // namespace keyquill
