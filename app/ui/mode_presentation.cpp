/*
 * Keeps the wording and icon name of each practice mode in one table and paints the small shapes
 * built on them: a gradient tile, a chip and wrapped text. The text and icon lookups go through
 * `of`, which turns the mode into a table index, and the tile fetches its icon the same way. The
 * chip's size function also sets the rectangle it is painted in, so layout and drawing agree.
 */
#include "ui/mode_presentation.h"

#include "models/practice_display.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "ui/components.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace keyquill {

namespace {
struct Presentation {
    const char16_t* description;
    const char16_t* hint;
    const char* icon;
};

// In the order of PracticeMode.
constexpr Presentation presentations[] = {
    {u"从基准键位开始，建立正确的指法记忆", u"双手放在基准键位，眼睛看屏幕，敲对才能继续。",
     "keyboard"},
    {u"常用单词与编程词汇，提升连续输入手感", u"保持稳定节奏，注意大写字母需要按 Shift。",
     "case-lower"},
    {u"整段英文输入，练习节奏与准确率", u"按标点与空格如实输入，遇到错误会标红。", "file-text"},
    {u"短文、诗词与自建文章，看汉字敲拼音", u"按提示输入完整拼音，拼完后自动跳到下一个字。",
     "languages"},
    {u"想到什么就写什么，每次录入都会自动保存", u"选一篇接着写，或新建一篇，内容会自动保存在本机。",
     "notebook-pen"},
    {u"英文单词与小学语文词语，落地前敲出它",
     u"敲出单词字母或词语拼音即可消除，词语触底会扣掉一颗心。", "gamepad-2"},
};

// The enum's value is the index, with no range check: a mode added to PracticeMode needs its entry
// in the table at the same position.
const Presentation& of(PracticeMode mode) {
    return presentations[static_cast<int>(mode)];
}
} // namespace

QString practiceModeDescription(PracticeMode mode) {
    return QString::fromUtf16(of(mode).description);
}

QString practiceModeLessonHint(PracticeMode mode) {
    return QString::fromUtf16(of(mode).hint);
}

QString practiceModeIcon(PracticeMode mode) {
    return QString::fromLatin1(of(mode).icon);
}

QString gameKindIcon(GameKind kind) {
    switch (kind) {
    case GameKind::falling:
        return QStringLiteral("circle-arrow-down");
    case GameKind::speed:
        return QStringLiteral("zap");
    case GameKind::mole:
        return QStringLiteral("pointer");
    case GameKind::tiles:
        return QStringLiteral("layout-grid");
    }
    // Reached only for a value outside the listed kinds; the name is then empty.
    return {};
}

void paintModeTile(QPainter& painter, const QRectF& tile, PracticeMode mode, double radius,
                   double iconSize) {
    const auto colors = practiceModeGradient(mode);
    QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
    gradient.setColorAt(0, colors[0]);
    gradient.setColorAt(1, colors[1]);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(tile, radius, radius);
    // Restored before the icon, so paintIcon starts from the caller's painter state.
    painter.restore();
    paintIcon(painter, tile, practiceModeIcon(mode), iconSize, Qt::white);
}

// Padding is 10 at each side and 4 above and below; an icon adds 10.35 + 5 to the width. A 40 wide
// label with an icon thus makes a chip 75.35 wide.
QSizeF paintedPillSize(const QString& label, bool withIcon) {
    const QFontMetricsF fm(appText(11, QFont::DemiBold));
    const double iconW = withIcon ? pillIconSize + 5 : 0;
    return {10 + iconW + fm.horizontalAdvance(label) + 10, std::max(fm.height(), pillIconSize) + 8};
}

void paintPill(QPainter& painter, const QPointF& origin, const QString& label, const QString& icon,
               const QColor& color) {
    const QRectF r(origin, paintedPillSize(label, !icon.isEmpty()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scaleAlpha(color, 0.12));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // These steps repeat the widths in paintedPillSize, so change both together: with an icon the
    // label starts 25.35 from the left edge.
    double x = r.left() + 10;
    if (!icon.isEmpty()) {
        paintIcon(painter, QRectF(x, r.top(), pillIconSize, r.height()), icon, pillIconSize, color);
        x += pillIconSize + 5;
    }
    painter.setFont(appText(11, QFont::DemiBold));
    painter.setPen(color);
    painter.drawText(QRectF(x, r.top(), r.right() - x, r.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label);
    painter.restore();
}

// QTextLayout only finds the line breaks here; each line is then drawn with drawText, its baseline
// one ascent below the line's top.
void paintWrappedText(QPainter& painter, const QRectF& rect, const QString& text, int maxLines) {
    const QFont font = painter.font();
    const QFontMetricsF fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = rect.top();
    for (int n = 0; n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line gets its characters only once its width is set, so `end` must be read after
        // this.
        line.setLineWidth(rect.width());
        const bool last = n == maxLines - 1;
        const int end = line.textStart() + line.textLength();
        if (last && end < text.size()) {
            // Elides everything from this line's start, not just the part that fitted, or no
            // ellipsis would appear. With two lines allowed, 50 characters and a second line
            // covering 20 to 39, `end` is 40, so characters 20 to 49 are elided to the width.
            const QString rest =
                fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
            painter.drawText(QPointF(rect.left(), y + fm.ascent()), rest);
        } else {
            painter.drawText(QPointF(rect.left(), y + fm.ascent()),
                             text.mid(line.textStart(), line.textLength()));
        }
        y += fm.lineSpacing();
    }
    layout.endLayout();
}

} // namespace keyquill
