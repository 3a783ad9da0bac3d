/*
 * Builds the practice display panel and the modal dialog that holds it. Slider, switch and chip
 * actions write to the store, and the store's changed signal brings the values back through
 * refresh, so the controls keep no separate settings of their own. Fonts and label colours are
 * handled apart from the values, in restyle, which runs once at construction and again on a theme
 * change. The panel keeps a reference to the store, which must outlive it.
 */
#include "practice/display_settings.h"

#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "ui/app_slider.h"
#include "ui/choice_chip.h"
#include "ui/components.h"
#include "ui/dialog_frame.h"
#include "ui/divider.h"
#include "ui/icon_view.h"
#include "ui/theme_change.h"
#include "ui/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

// One font choice, its label drawn in its own face.
namespace {

// A small icon in the accent on a tile, or plain in `textFaint`.
IconView* iconLabel(const QString& icon, double size, bool accent, QWidget* parent) {
    // The accent form is tiled and the plain form is not. The box is 16 larger than the icon, so
    // an 18 icon gets a 34 by 34 box.
    auto* view = new IconView(
        icon, size, accent ? ColorSource(&AppColors::accent) : paletteColor(&AppPalette::textFaint),
        parent);
    view->setTiled(accent);
    view->setFixedSize(int(size + 16), int(size + 16));
    return view;
}

QLabel* label(const QString& text, QWidget* parent, const char* role) {
    auto* l = new QLabel(text, parent);
    // restyle reads this property back to choose the font and colour, so a label made here needs
    // no styling of its own. Hints and notes wrap, while titles and values stay on one line.
    l->setProperty("role", role);
    l->setWordWrap(std::string_view(role) == "hint" || std::string_view(role) == "note");
    return l;
}

} // namespace

PracticeDisplaySettings::PracticeDisplaySettings(AppStore& store, bool chinese, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , chinese_(chinese)
    , scale_(new AppSlider(0.75, 1.6, 0.05, this))
    , width_(new AppSlider(0.55, 1.0, 0.05, this))
    , scaleValue_(label({}, this, "value"))
    , widthValue_(label({}, this, "value")) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Lays out a title and hint on the left, the value at the top right and the slider below. The
    // value label and slider already exist as members; this only places them.
    const auto sliderRow = [&](const QString& title, const QString& hint, QLabel* value,
                               AppSlider* slider) {
        auto* head = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(title, this, "title"));
        texts->addWidget(label(hint, this, "hint"));
        head->addLayout(texts, 1);
        head->addWidget(value, 0, Qt::AlignRight | Qt::AlignTop);
        column->addLayout(head);
        column->addWidget(slider);
        column->addSpacing(8);
    };
    sliderRow(QStringLiteral("文本大小"),
              chinese ? QStringLiteral("田字格会随字号一起缩放")
                      : QStringLiteral("四线三格会随字号一起缩放"),
              scaleValue_, scale_);
    sliderRow(QStringLiteral("文本区域宽度"), QStringLiteral("示例文本在区域内居中显示"),
              widthValue_, width_);
    // The handlers do not touch the percentage labels. Those follow when the store signals a
    // change and refresh runs.
    scale_->setMoveHandler([this](double v) { store_.setPracticeTextScale(v); });
    width_->setMoveHandler([this](double v) { store_.setPracticeTextWidth(v); });

    column->addSpacing(8);
    column->addWidget(new Divider(this));
    column->addSpacing(8);
    // The pinyin switch and the font chips exist only in the Chinese panel. Otherwise their
    // pointers stay null, which refresh has to check.
    if (chinese) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(QStringLiteral("显示拼音"), this, "title"));
        texts->addWidget(label(QStringLiteral("关闭后只显示汉字和田字格"), this, "hint"));
        row->addLayout(texts, 1);
        pinyin_ = new ToggleSwitch(this);
        // Qt emits clicked for a user's action but not for setChecked, so refresh can set the
        // switch without writing back to the store.
        connect(pinyin_, &QAbstractButton::clicked, this,
                [this](bool on) { store_.setShowPinyin(on); });
        row->addWidget(pinyin_, 0, Qt::AlignVCenter);
        column->addLayout(row);
        column->addSpacing(10);
        column->addWidget(label(QStringLiteral("中文字体"), this, "title"));
        column->addSpacing(4);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        // The chip at index i stands for the font at index i, and refresh depends on that match.
        // The chips_ array has four slots, so the font list must not grow past four without it.
        for (std::size_t i = 0; i < allPracticeFonts.size(); ++i) {
            const PracticeFont font = allPracticeFonts[i];
            // The label's font is supplied by a function that captures this chip's font by value,
            // so each label is drawn in the face it offers and stays valid after the loop.
            auto* chip = new ChoiceChip(practiceFontLabel(font),
                                        {[font] { return kaiText(font, 14, QFont::DemiBold); },
                                         &AppColors::accent, &AppPalette::muted, 10, 32},
                                        this);
            chip->setObjectName(QStringLiteral("font:") + practiceFontName(font));
            chip->setAction([this, font] { store_.setPracticeFont(font); });
            chips_[i] = chip;
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        column->addLayout(chips);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(iconLabel(QStringLiteral("pen-line"), 16, false, this), 0, Qt::AlignTop);
        row->addWidget(label(QStringLiteral("英文示例文本使用课本标准手写体，铺在四线三格上；基线落"
                                            "在第三条线，字母主体占中间一格。"),
                             this, "note"),
                       1);
        column->addLayout(row);
    }
    // restyle finds labels by searching the children, so it must come after the labels have been
    // created. refresh then fills in the values before later changes are followed through the
    // signal.
    restyle();
    refresh();
    connect(&store_, &AppStore::changed, this, &PracticeDisplaySettings::refresh);
}

bool PracticeDisplaySettings::event(QEvent* event) {
    // The event is still handed to the base class afterwards, so normal widget handling goes on.
    if (event->type() == themeChangeEventType())
        restyle();
    return QWidget::event(event);
}

void PracticeDisplaySettings::restyle() {
    const AppPalette& pal = activePalette();
    // The search covers labels with any role set by the label helper. The last branch takes hints
    // and notes, and would also take a label with no role.
    for (QLabel* l : findChildren<QLabel*>()) {
        const QByteArray role = l->property("role").toByteArray();
        QPalette lp = l->palette();
        if (role == "title") {
            l->setFont(appText(13, QFont::DemiBold));
            lp.setColor(QPalette::WindowText, pal.textPrimary);
        } else if (role == "value") {
            l->setFont(appText(13, QFont::Bold));
            lp.setColor(QPalette::WindowText, AppColors::accent());
        } else {
            l->setFont(appText(role == "note" ? 11.5 : 11));
            lp.setColor(QPalette::WindowText, role == "note" ? pal.textSecondary : pal.textFaint);
        }
        l->setPalette(lp);
    }
    update();
}

void PracticeDisplaySettings::refresh() {
    const AppStore& store = store_;
    scale_->setDoubleValue(store.practiceTextScale());
    width_->setDoubleValue(store.practiceTextWidth());
    // The percentage is taken from the slider after it has been set, not from the store, so the
    // label agrees with the position the slider actually holds. A value of 0.85 is formatted from
    // 85.
    scaleValue_->setText(formatPercent(scale_->doubleValue() * 100));
    widthValue_->setText(formatPercent(width_->doubleValue() * 100));
    if (pinyin_) {
        // Keeps the switch from announcing a change that came from the store; the block ends with
        // this scope.
        const QSignalBlocker quiet(pinyin_);
        pinyin_->setChecked(store.showPinyin());
    }
    const PracticeFont font = store.practiceFontOption();
    // In a panel without chips the slots are null and the loop changes nothing.
    for (std::size_t i = 0; i < chips_.size(); ++i)
        if (chips_[i])
            chips_[i]->setSelected(allPracticeFonts[i] == font);
}

// The panel writes to the store by itself, so the dialog has no result to apply: the button only
// accepts and closes. Its parent is the dialog, which therefore deletes it.
DisplaySettingsDialog::DisplaySettingsDialog(AppStore& store, bool chinese, QWidget* parent)
    : QDialog(parent, dialogFrameFlags)
    , panel_(nullptr) {
    setModal(true);
    setWindowTitle(QStringLiteral("练习显示"));
    setFixedWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 22);
    column->setSpacing(16);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(iconLabel(QStringLiteral("sliders-horizontal"), 18, true, this));
    auto* title = new QLabel(QStringLiteral("练习显示"), this);
    title->setFont(appText(16, QFont::Bold));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, activePalette().textPrimary);
    title->setPalette(tp);
    head->addWidget(title, 1);
    column->addLayout(head);

    panel_ = new PracticeDisplaySettings(store, chinese, this);
    column->addWidget(panel_);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    auto* done = new PrimaryButton(QStringLiteral("完成"), {}, this, true);
    done->setObjectName(QStringLiteral("done"));
    done->setAction([this] { accept(); });
    foot->addWidget(done);
    column->addLayout(foot);
}

void DisplaySettingsDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The card colour is looked up at paint time, so a repaint after a theme change uses the new
    // one.
    p.fillRect(rect(), activePalette().card);
}

} // namespace keyquill
