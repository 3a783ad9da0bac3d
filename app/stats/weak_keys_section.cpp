/*
 * Shows which keys and syllables need practice, judged from the store's key statistics. The
 * constructor creates all labels and buttons once, and refresh() then sets texts and visibility:
 * below keysForWeakness keys a line saying how many are missing, otherwise the heat map, the two
 * lists and the drill buttons. Heat map and key list come from the same ranking, so they agree.
 * Nothing here listens to the store; whoever owns the card calls refresh(). The drill buttons hand
 * a route to the context's navigate.
 */
#include "stats/weak_keys_section.h"

#include "data/weak_key_drill.h"
#include "models/keyboard_layout.h"
#include "store/app_store.h"
#include "theme/format.h"
#include "ui/heading_row.h"
#include "ui/themed_label.h"
#include "ui/virtual_keyboard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

// Builds the line from parts and leaves out those without data: a median of 0 or a missing
// commonWrong adds nothing. Rates are rounded to whole percent, so 0.126 reads 13%. Keys go
// through keyDisplayName, while syllables are shown as they are.
QString weakEntryLine(const WeakEntry& e, bool syllable) {
    const QString name = syllable ? e.name : keyDisplayName(e.name);
    QString line = name + QStringLiteral(" · 错误率 %1%").arg(std::lround(e.errorRate * 100));
    if (e.medianMs > 0)
        line += QStringLiteral(" · 中位 %1 毫秒").arg(std::lround(e.medianMs));
    if (e.commonWrong) {
        const QString wrong =
            syllable ? QString(*e.commonWrong) : keyDisplayName(QString(*e.commonWrong));
        // Both names go in with one arg call, so a name that itself contained a place marker would
        // not be filled in by the other.
        line += syllable ? QStringLiteral(" · 常错敲 %1").arg(wrong)
                         : QStringLiteral(" · 常把 %1 敲成 %2").arg(name, wrong);
    }
    return line;
}

// The counts are unsigned, so past the threshold a plain subtraction would wrap round to a huge
// number. That case does occur: refresh() sets this text even when the label is about to be
// hidden.
QString morePracticeLine(std::uint64_t keys) {
    const std::uint64_t more = keys >= keysForWeakness ? 0 : keysForWeakness - keys;
    return QStringLiteral("再练 %1 次按键，这里就会标出你的薄弱按键（已统计 %2 次）。")
        .arg(more)
        .arg(keys);
}

WeakKeysSection::WeakKeysSection(const AppContext& context, QWidget* parent)
    : AppCard(parent, -1, 0)
    , context_(context) {
    setObjectName(QStringLiteral("weakKeys"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    heading_ = new HeadingRow(QStringLiteral("薄弱按键"), {}, HeadingRow::card, this);
    top->addWidget(heading_, 1);
    syllableDrill_ = new SecondaryButton(QStringLiteral("拼音专项"), this);
    syllableDrill_->setAction(
        [this] { context_.navigate(weakKeyDrillRoute(PracticeMode::chinese)); });
    top->addWidget(syllableDrill_, 0, Qt::AlignVCenter);
    drill_ = new PrimaryButton(QStringLiteral("专项练习"), QStringLiteral("target"), this, true);
    drill_->setAction([this] { context_.navigate(weakKeyDrillRoute(PracticeMode::keyboard)); });
    top->addWidget(drill_, 0, Qt::AlignVCenter);
    column->addLayout(top);

    notEnough_ = new ThemedLabel({}, 12, QFont::Normal, &AppPalette::textSecondary, this);
    notEnough_->setWordWrap(true);
    column->addWidget(notEnough_);

    keyboard_ = new VirtualKeyboard(this);
    keyboard_->setLookDuration(0);
    keyboard_->setHeat({});
    keyboard_->setFixedHeight(250);
    column->addWidget(keyboard_);

    details_ = new QWidget(this);
    auto* lists = new QHBoxLayout(details_);
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(24);
    // Fills the title and row members through references, so one lambda serves both lists. Equal
    // stretch gives the two columns the same share of the width.
    const auto list = [&](ThemedLabel*& title, std::array<ThemedLabel*, 5>& rows,
                          const QString& text) {
        auto* box = new QVBoxLayout;
        box->setSpacing(6);
        title = new ThemedLabel(text, 12, QFont::DemiBold, &AppPalette::textPrimary, details_);
        box->addWidget(title);
        for (ThemedLabel*& row : rows) {
            row = new ThemedLabel({}, 12, QFont::Normal, &AppPalette::textSecondary, details_);
            box->addWidget(row);
        }
        // Keeps the rows at the top when the other list is taller.
        box->addStretch(1);
        lists->addLayout(box, 1);
    };
    list(keysTitle_, keys_, QStringLiteral("最薄弱的五个键"));
    list(syllablesTitle_, syllables_, QStringLiteral("最薄弱的五个音节"));
    column->addWidget(details_);
    // Has to come last, since it touches the widgets created above.
    refresh();
}

void WeakKeysSection::refresh() {
    const KeyStats& stats = context_.store.keyStats();
    const std::uint64_t total = stats.totalKeys();
    const bool enough = total >= keysForWeakness;
    heading_->setCaption(enough ? QStringLiteral("根据最近 %1 次按键 · 错误率与速度").arg(total)
                                : QStringLiteral("错误率与速度"));
    notEnough_->setText(morePracticeLine(total));
    notEnough_->setVisible(!enough);
    keyboard_->setVisible(enough);
    details_->setVisible(enough);
    drill_->setVisible(enough);
    const std::vector<WeakEntry> syllables =
        enough ? rankSyllables(stats) : std::vector<WeakEntry>();
    syllableDrill_->setVisible(!drillSyllables(stats).isEmpty() && enough);
    // The heat map and lists are hidden now, so their old contents may stay; they are set again
    // once there are enough keys.
    if (!enough)
        return;

    const std::vector<WeakEntry> keys = rankKeys(stats);
    // The hottest key is drawn hot, so that even a good learner sees where to work.
    double top = 0.25;
    // Heat is weakness divided by `top`. Weaknesses of 0.5 and 0.2 give 1 and 0.4. The floor of
    // 0.25 holds when the values are small: a highest weakness of 0.1 gives 0.4, not full heat.
    for (const WeakEntry& e : keys)
        top = std::max(top, e.weakness);
    QHash<QString, double> heat;
    // Several entries can belong to one key of the keyboard, which then takes the hottest value. A
    // name the layout does not know is left out of the map.
    for (const WeakEntry& e : keys)
        if (const auto info = KeyboardLayout::keyInfo(e.name))
            heat.insert(info->id, std::max(heat.value(info->id), e.weakness / top));
    keyboard_->setVariant(context_.store.keyboardVariantOption());
    keyboard_->setHeat(std::move(heat));

    // With fewer than five entries the remaining rows are emptied and hidden, so no line from an
    // earlier refresh stays.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys_[i]->setText(i < keys.size() ? weakEntryLine(keys[i], false) : QString());
        keys_[i]->setVisible(i < keys.size());
    }
    syllablesTitle_->setVisible(!syllables.empty());
    for (std::size_t i = 0; i < syllables_.size(); ++i) {
        syllables_[i]->setText(i < syllables.size() ? weakEntryLine(syllables[i], true)
                                                    : QString());
        syllables_[i]->setVisible(i < syllables.size());
    }
}

// isHidden() looks at the label's own flag, where isVisible() would also be false while the page
// is not on screen.
QStringList WeakKeysSection::keyLines() const {
    QStringList out;
    for (const ThemedLabel* l : keys_)
        if (!l->isHidden())
            out << l->text();
    return out;
}

QStringList WeakKeysSection::syllableLines() const {
    QStringList out;
    for (const ThemedLabel* l : syllables_)
        if (!l->isHidden())
            out << l->text();
    return out;
}

} // namespace keyquill
