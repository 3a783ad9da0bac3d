/*
 * Builds the rows of chips for choosing the paper, font and text size, and shows which choices are
 * in force. The constructor makes one chip per option and stores it at the option's index; each
 * chip's action only reports its value through `Actions`. The marks come from the other direction:
 * the owner calls `setLook()` with the settings, which compares every option with them. The paper
 * row wraps chip by chip, while fonts and sizes wrap as two whole groups.
 */
#include "writing/writing_look_bar.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "ui/choice_chip.h"
#include "ui/components.h"
#include "ui/flow_layout.h"
#include "writing/paper_metrics.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

// The options lie at least 0.2 apart, so at most one can match. A stored 1.195 selects the option
// 1.2, while 1.1 is 0.1 away from both neighbours and selects none.
bool isWritingSizeSelected(double storedScale, const WritingSizeOption& option) {
    return std::abs(storedScale - option.scale) < 0.01;
}

namespace {

// Labels, chips and the help button share this height, so they line up within a row.
constexpr int chipHeight = 26;
constexpr double iconSize = 14;

QFont rowLabelFont() {
    return appText(11.5);
}

// The icon and name in front of a row of chips.
class RowLabel final : public QWidget {
public:
    RowLabel(QString icon, QString text, QWidget* parent)
        : QWidget(parent)
        , icon_(std::move(icon))
        , text_(std::move(text)) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // Icon, gap of 5, text and 4 pixels to spare, rounded up: a text 23.4 wide gives 14 + 5 + 23.4
    // + 4 = 46.4, so 47. `paintEvent()` starts the text at the same `iconSize + 5`; the two must
    // change together.
    QSize sizeHint() const override {
        const double w = iconSize + 5 + QFontMetricsF(rowLabelFont()).horizontalAdvance(text_) + 4;
        return {int(std::ceil(w)), chipHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette& pal = activePalette();
        paintIcon(p, QRectF(0, 0, iconSize, height()), icon_, iconSize, pal.textFaint);
        p.setFont(rowLabelFont());
        p.setPen(pal.textSecondary);
        p.drawText(QRectF(iconSize + 5, 0, width() - iconSize - 5, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text_);
    }

private:
    QString icon_, text_;
};

// The question mark at the end of the paper row.
class HelpButton final : public ClickableWidget {
public:
    explicit HelpButton(QWidget* parent)
        : ClickableWidget(parent) {
        setToolTip(QStringLiteral("查看占格规范"));
        setAccessibleName(QStringLiteral("查看占格规范"));
        setFixedSize(chipHeight, chipHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette& pal = activePalette();
        if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(pal.muted);
            p.drawEllipse(QRectF(rect()));
        }
        paintIcon(p, QRectF(rect()), QStringLiteral("circle-question-mark"), 16,
                  isHovered() ? AppColors::green() : pal.textFaint);
    }
};

// The font is passed as a function, and the colours as a function and a member pointer, so none of
// them is fixed to a value when the chip is made.
ChoiceChip::Style chipStyle(std::function<QFont()> font) {
    ChoiceChip::Style style{std::move(font), &AppColors::green, &AppPalette::card, 8, 22};
    style.tinted = true;
    return style;
}

ChoiceChip* makeChip(const QString& label, std::function<QFont()> font, const QString& name,
                     QWidget* parent) {
    auto* chip = new ChoiceChip(label, chipStyle(std::move(font)), parent);
    chip->setObjectName(name);
    chip->setFixedHeight(chipHeight);
    return chip;
}

} // namespace

WritingLookBar::WritingLookBar(Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Made without a parent because `addLayout()` below places it inside the column; the widgets
    // get `this` as their parent directly.
    auto* paperRow = new FlowLayout(nullptr, 6, 5);
    paperRow->addWidget(new RowLabel(QStringLiteral("grid-3x3"), QStringLiteral("稿纸"), this));
    // `papers_` is filled by index here and read against `allWritingPapers` in `setLook()`, so the
    // two arrays must have the same length. The same holds for the fonts and sizes below.
    for (std::size_t i = 0; i < allWritingPapers.size(); ++i) {
        const WritingPaper paper = allWritingPapers[i];
        auto* chip = makeChip(
            writingPaperLabel(paper), [] { return appText(11.5); },
            QStringLiteral("paper:") + writingPaperName(paper), this);
        const PaperPalette colors = PaperPalette::of(paper);
        // The palette is captured by value, since the mark is painted long after this loop has
        // ended. The swatch is 9 by 9 around the middle of the box, and the half pixel taken off
        // each side keeps its outline within those 9 pixels.
        chip->setMark(
            [colors](QPainter& p, const QRectF& box) {
                const QRectF swatch(box.center().x() - 4.5, box.center().y() - 4.5, 9, 9);
                p.setPen(QPen(colors.line, 1));
                p.setBrush(colors.paper);
                p.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
            },
            9);
        chip->setAction([this, paper] {
            if (actions_.paper)
                actions_.paper(paper);
        });
        papers_[i] = chip;
        paperRow->addWidget(chip);
    }
    guide_ = new HelpButton(this);
    guide_->setObjectName(QStringLiteral("guide"));
    guide_->setAction([this] {
        if (actions_.guide)
            actions_.guide();
    });
    paperRow->addWidget(guide_);
    column->addLayout(paperRow);

    // Fonts and sizes each stay together with their label when the row wraps.
    auto* typeRow = new FlowLayout(nullptr, 16, 5);
    // Makes a box that starts with its label and returns it with its row, to which the caller adds
    // the chips. The fixed size policy keeps the box at the width of its contents, and since the
    // flow layout sees only the box, a group moves to the next line as a whole.
    const auto group = [this](const QString& icon, const QString& label) {
        auto* box = new QWidget(this);
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new RowLabel(icon, label, box));
        return std::pair{box, row};
    };
    auto [fontBox, fontRow] = group(QStringLiteral("type"), QStringLiteral("字体"));
    for (std::size_t i = 0; i < allPracticeFonts.size(); ++i) {
        const PracticeFont font = allPracticeFonts[i];
        auto* chip = makeChip(
            practiceFontLabel(font),
            [font] { return kaiText(font, 13 * 1.15 * activeInterfaceTextScale()); },
            QStringLiteral("font:") + practiceFontName(font), fontBox);
        chip->setAction([this, font] {
            if (actions_.font)
                actions_.font(font);
        });
        fonts_[i] = chip;
        fontRow->addWidget(chip);
    }
    typeRow->addWidget(fontBox);
    auto [sizeBox, sizeRow] = group(QStringLiteral("a-large-small"), QStringLiteral("字号"));
    for (std::size_t i = 0; i < writingSizeOptions.size(); ++i) {
        const WritingSizeOption& option = writingSizeOptions[i];
        // The object name carries the number in its shortest form: 0.75 gives "size:0.75", but 1.0
        // gives "size:1".
        auto* chip = makeChip(
            QString::fromUtf16(option.label), [] { return appText(11.5); },
            QStringLiteral("size:%1").arg(option.scale), sizeBox);
        const double scale = option.scale;
        chip->setAction([this, scale] {
            if (actions_.size)
                actions_.size(scale);
        });
        sizes_[i] = chip;
        sizeRow->addWidget(chip);
    }
    typeRow->addWidget(sizeBox);
    column->addLayout(typeRow);
}

// Only sets marks and calls none of the actions, so the owner can call it from within an action
// without starting another round. Sizes are compared with a tolerance, so possibly no size chip is
// marked; papers and fonts must match exactly.
void WritingLookBar::setLook(WritingPaper paper, PracticeFont font, double textScale) {
    for (std::size_t i = 0; i < papers_.size(); ++i)
        papers_[i]->setSelected(allWritingPapers[i] == paper);
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        fonts_[i]->setSelected(allPracticeFonts[i] == font);
    for (std::size_t i = 0; i < sizes_.size(); ++i)
        sizes_[i]->setSelected(isWritingSizeSelected(textScale, writingSizeOptions[i]));
}

// Uses the enum value as the index, while the chips were stored in the order of
// `allWritingPapers`. This holds only as long as that array lists the papers in enum order,
// starting at 0; `fontChip()` relies on the same for `allPracticeFonts`.
ChoiceChip* WritingLookBar::paperChip(WritingPaper paper) const {
    return papers_[static_cast<std::size_t>(paper)];
}

ChoiceChip* WritingLookBar::fontChip(PracticeFont font) const {
    return fonts_[static_cast<std::size_t>(font)];
}

} // namespace keyquill
