/*
 * Builds the whole dialog in its constructor: a heading, then either a fixed sentence or a
 * scrolling list of note lines, then the buttons. The notes pass through noteLines first, and
 * whether that list is empty decides between the two bodies. The choice leaves the dialog as a
 * result code plus, for skipping and downloading, a signal; the dialog itself downloads and stores
 * nothing.
 */
#include "shell/update_dialog.h"

#include "models/text_util.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/dialog_frame.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace keyquill {

// Works on views into the notes and copies just the kept lines, so the result does not depend on
// the argument's lifetime. Empty notes split into one empty line, which is dropped, giving an
// empty list.
QStringList UpdateDialog::noteLines(const QString& notes) {
    QStringList lines;
    for (QStringView line : QStringView(notes).split(u'\n')) {
        const QStringView trimmed = trimWhiteSpace(line);
        if (!trimmed.isEmpty())
            lines << trimmed.toString();
    }
    return lines;
}

namespace {
// The small round mark before each note line, centred on the line's first row.
class Bullet final : public QWidget {
public:
    explicit Bullet(QWidget* parent)
        : QWidget(parent) {
        // One text row high: the 13.8-pixel entry font at 150% line height gives 20.7, cut to 20.
        // The font size and line height are set again where the entries are built, and the three
        // must change together for the mark to stay centred.
        setFixedSize(5, int(13.8 * 1.5));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(activePalette().textFaint);
        p.drawEllipse(QRectF(0, (height() - 5) / 2.0, 5, 5));
    }
};

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setWordWrap(true);
    return l;
}
} // namespace

UpdateDialog::UpdateDialog(const QString& version, const QString& runningVersion,
                           const QString& notes, QWidget* parent)
    : QDialog(parent, dialogFrameFlags) {
    setWindowTitle(QStringLiteral("KeyQuill 更新"));
    setModal(true);
    const AppPalette& pal = activePalette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(6);
    // The heading adds the "v" itself, so the new version is passed without one; the running
    // version is shown exactly as given.
    column->addWidget(label(QStringLiteral("KeyQuill v") + version + QStringLiteral(" 可用"),
                            appText(16, QFont::Bold), pal.textPrimary, this));
    column->addWidget(
        label(QStringLiteral("当前版本 ") + runningVersion, appText(11), pal.textFaint, this));
    column->addSpacing(12);

    auto* content = new QWidget(this);
    content->setFixedWidth(420);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    const QStringList lines = noteLines(notes);
    if (lines.isEmpty()) {
        contentColumn->addWidget(label(QStringLiteral("新版本已发布，建议更新到最新版本。"),
                                       appText(12), pal.textSecondary, content));
    } else {
        contentColumn->addWidget(label(QStringLiteral("本次更新"), appText(12, QFont::DemiBold),
                                       pal.textSecondary, content));
        auto* scroll = new QScrollArea(content);
        // The list follows the viewport's width, so long notes wrap instead of running out
        // sideways, and beyond 240 pixels of height they scroll.
        scroll->setWidgetResizable(true);
        scroll->setMaximumHeight(240);
        auto* list = new QWidget(scroll);
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 8, 0);
        listColumn->setSpacing(2);
        QFont entryFont = fontAtPixelSize(
            {"PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", "Segoe UI", "Arial"}, 13.8);
        for (const QString& line : lines) {
            auto* entry = new QHBoxLayout;
            entry->setSpacing(10);
            auto* bullet = new Bullet(list);
            // The label parses its text as HTML for the line height, so the note is escaped: a
            // line with "<b>" shows those characters and does not turn bold.
            auto* text = label(
                QStringLiteral("<div style='line-height:150%'>%1</div>").arg(line.toHtmlEscaped()),
                entryFont, pal.textPrimary, list);
            text->setTextFormat(Qt::RichText);
            // Aligned to the top so that the mark stays at the first row when the note wraps.
            entry->addWidget(bullet, 0, Qt::AlignTop);
            entry->addWidget(text, 1);
            listColumn->addLayout(entry);
        }
        listColumn->addStretch(1);
        scroll->setWidget(list);
        styleScrollArea(scroll);
        contentColumn->addWidget(scroll);
    }
    column->addWidget(content);
    column->addSpacing(16);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* skip = new SecondaryButton(QStringLiteral("跳过此版本"), this);
    // Skipping and downloading both end with the Accepted result, so a caller has to tell them
    // apart by signal; postponing gives Rejected and no signal. The dialog is closed before the
    // signal goes out, so a receiver that opens another window does not find this one still up.
    skip->setAction([this] {
        accept();
        Q_EMIT skipRequested();
    });
    auto* later = new SecondaryButton(QStringLiteral("暂不更新"), this);
    later->setAction([this] { reject(); });
    auto* download =
        new PrimaryButton(QStringLiteral("下载更新"), QStringLiteral("download"), this);
    download->setAction([this] {
        accept();
        Q_EMIT downloadRequested();
    });
    buttons->addWidget(skip);
    buttons->addStretch(1);
    buttons->addWidget(later);
    buttons->addWidget(download);
    column->addLayout(buttons);
}

void UpdateDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    p.fillRect(rect(), pal.card);
}

} // namespace keyquill
