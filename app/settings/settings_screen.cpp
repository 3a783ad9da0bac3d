/*
 * Builds the settings page as a scrolling column of cards and ties it to the store. Controls write
 * to the store, and its changed signal leads to refresh, which reads the stored values back into
 * the controls. Two further signals drive the user data card: one rebuilds the rows for unreadable
 * files, the other switches the buttons between idle and importing. Export, import and retry run
 * asynchronously and end in continuations on this screen; backupRunning_ keeps export and import
 * from overlapping. The cards have to be built before the first refresh, since it uses their
 * widgets without checking them.
 */
#include "settings/settings_screen.h"

#include "services/sound_service.h"
#include "settings/appearance_selector.h"
#include "settings/setting_row.h"
#include "settings/skin_chip.h"
#include "settings/text_scale_slider.h"
#include "settings/update_card.h"
#include "store/app_store.h"
#include "store/user_data_host.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/divider.h"
#include "ui/flow_layout.h"
#include "ui/keyboard_variant_picker.h"
#include "ui/pill_buttons.h"
#include "ui/themed_label.h"
#include "ui/toast.h"
#include "ui/toggle_switch.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace keyquill {

namespace {

constexpr int maxColumnWidth = 820;

AppCard* newCard(QWidget* parent, QVBoxLayout*& column) {
    auto* card = new AppCard(parent, -1, ThemeTokens::activeMetrics().cardPadding);
    // The fixed height policy keeps a card at its hint, so spare page height goes to the stretch
    // below the last card.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0); // the card's own margins hold its padding
    column->setSpacing(12);
    return card;
}

ThemedLabel* cardHeading(const QString& text, QWidget* parent) {
    return new ThemedLabel(text, 13.5, QFont::DemiBold, &AppPalette::textPrimary, parent);
}

ThemedLabel* hint(const QString& text, QWidget* parent) {
    auto* label = new ThemedLabel(text, 10, QFont::Normal, &AppPalette::textFaint, parent);
    label->setWordWrap(true);
    return label;
}

// A widget holding a flow of widgets that wraps when the card is narrow.
QWidget* flow(QWidget* parent, const std::vector<QWidget*>& items) {
    auto* holder = new QWidget(parent);
    auto* layout = new FlowLayout(holder, 10);
    for (QWidget* item : items) {
        // The item moves from its first parent to the holder, which then owns it and shows or
        // hides it along with itself.
        item->setParent(holder);
        layout->addWidget(item);
    }
    return holder;
}

} // namespace

QString SettingsScreen::recordCountLine(qsizetype count) {
    return QStringLiteral("共 %1 条记录 · 保存在本机应用数据目录").arg(count);
}

SettingsScreen::SettingsScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , store_(context.store)
    , sounds_(context.sounds)
    , userData_(context.userData) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The page takes the viewport's width, so in a narrow window the cards get narrower and their
    // flows wrap.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* page = new QWidget(scroll);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(20, 18, 20, 24);
    auto* column = new QWidget(page);
    // With a viewport 1200 wide the margins leave 1160: the column stops at 820 and the stretches
    // beside it take the other 340. Below 860 the column has the whole width between the margins.
    column->setMaximumWidth(maxColumnWidth);
    centre->addStretch(0);
    centre->addWidget(column, 1);
    centre->addStretch(0);
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(6);

    auto* heading =
        new ThemedLabel(QStringLiteral("设置"), 26, QFont::Bold, &AppPalette::textPrimary, column);
    // The heading has no shadow of its own, so it takes a card's left shadow margin to line up
    // with the cards.
    heading->setContentsMargins(cardShadowMargins().left(), 0, 0, 6);
    cards->addWidget(heading);
    cards->addWidget(new AppUpdateCard(context.updates, column));
    cards->addWidget(buildAppearanceCard(column));
    cards->addWidget(buildPracticeCard(column));
    cards->addWidget(buildTextSizeCard(column));
    cards->addWidget(buildUserDataCard(column));
    cards->addStretch(1);

    scroll->setWidget(page);
    styleScrollArea(scroll);
    // The first fill comes once the cards exist; from then on the store's signal repeats it.
    refresh();
    connect(&store_, &AppStore::changed, this, &SettingsScreen::refresh);
}

QWidget* SettingsScreen::buildAppearanceCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    AppCard* card = newCard(parent, column);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(cardHeading(QStringLiteral("外观"), card));
    titles->addWidget(
        hint(QStringLiteral(
                 "浅色、深色或跟随系统；皮肤决定配色与圆角。切换后即时生效，练习数据不受影响。"),
             card));
    column->addLayout(titles);

    appearance_ = new AppearanceSelector(card);
    // The selector shows the new mode when refresh passes it back, not at the click itself.
    appearance_->setChooseHandler([this](AppearanceMode mode) { store_.setAppearanceMode(mode); });
    column->addWidget(appearance_, 0, Qt::AlignLeft);
    column->addWidget(new Divider(card));
    column->addWidget(new ThemedLabel(QStringLiteral("皮肤"), 11.5, QFont::DemiBold,
                                      &AppPalette::textSecondary, card));

    std::vector<QWidget*> chips;
    for (const ThemeSkin& skin : ThemeTokens::skins()) {
        // chips_ keeps the chips by id for refresh and skinChip; the action holds its own copy of
        // the id.
        auto* chip = new SkinChip(skin.id, card);
        chip->setAction([this, id = skin.id] { store_.setSkinId(id); });
        chips_[skin.id] = chip;
        chips.push_back(chip);
    }
    column->addWidget(flow(card, chips));
    // Empty until refresh writes the current skin's description.
    skinDescription_ = hint(QString(), card);
    column->addWidget(skinDescription_);
    return card;
}

QWidget* SettingsScreen::buildPracticeCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    AppCard* card = newCard(parent, column);
    column->addWidget(cardHeading(QStringLiteral("练习偏好"), card));

    sound_ = new ToggleSwitch(card);
    sound_->setAccessibleName(QStringLiteral("按键音效"));
    connect(sound_, &ToggleSwitch::clicked, this, [this](bool on) {
        // The sound service first, so the very next key already follows the switch.
        sounds_.setEnabled(on);
        store_.setSoundEnabled(on);
    });
    column->addWidget(new SettingRow(QStringLiteral("volume-2"), &AppColors::accent,
                                     QStringLiteral("按键音效"), sound_,
                                     QStringLiteral("敲击正确与错误时播放轻提示音"), card));
    column->addWidget(new Divider(card));

    keyboard_ = new ToggleSwitch(card);
    keyboard_->setAccessibleName(QStringLiteral("显示虚拟键盘"));
    connect(keyboard_, &ToggleSwitch::clicked, this,
            [this](bool on) { store_.setShowKeyboard(on); });
    column->addWidget(new SettingRow(QStringLiteral("keyboard"), &AppColors::teal,
                                     QStringLiteral("显示虚拟键盘"), keyboard_,
                                     QStringLiteral("练习时显示指法键盘并高亮下一个按键"), card));
    column->addWidget(new Divider(card));

    variant_ = new KeyboardVariantPicker(card);
    variant_->setChangeHandler(
        [this](KeyboardVariant variant) { store_.setKeyboardVariant(variant); });
    column->addWidget(new SettingRow(QStringLiteral("keyboard"), &AppColors::indigo,
                                     QStringLiteral("键盘类型"), variant_,
                                     QStringLiteral("练习时也可在虚拟键盘右上角随时切换"), card));
    return card;
}

QWidget* SettingsScreen::buildTextSizeCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    AppCard* card = newCard(parent, column);
    textScale_ = new TextScaleSlider(card);
    // Each step reached while dragging is stored, so the interface follows the slider.
    textScale_->setChangeHandler([this](double scale) { store_.setInterfaceTextScale(scale); });
    column->addWidget(new SettingRow(QStringLiteral("a-large-small"), &AppColors::accent,
                                     QStringLiteral("界面文字大小"), textScale_, QString(), card));
    return card;
}

QWidget* SettingsScreen::buildUserDataCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    AppCard* card = newCard(parent, column);
    column->addWidget(cardHeading(QStringLiteral("用户数据"), card));
    // Both clear buttons are created without an action; refresh and refreshBusy give them one when
    // there is something to clear and no import runs.
    clear_ = new TintedPillButton(QStringLiteral("清空记录"), &AppColors::red, card);
    // The zero count stands until the constructor's refresh writes the real one.
    recordsRow_ = new SettingRow(QStringLiteral("file-text"), &AppColors::orange,
                                 QStringLiteral("本地练习记录"), clear_, recordCountLine(0), card);
    column->addWidget(recordsRow_);
    clearKeyStats_ = new TintedPillButton(QStringLiteral("清空按键统计"), &AppColors::red, card);
    keyStatsRow_ = new SettingRow(QStringLiteral("keyboard"), &AppColors::teal,
                                  QStringLiteral("按键统计"), clearKeyStats_, QString(), card);
    column->addWidget(keyStatsRow_);

    export_ = new OutlinedButton(QStringLiteral("导出备份"), QStringLiteral("upload"), card);
    import_ = new OutlinedButton(QStringLiteral("导入备份"), QStringLiteral("download"), card);
    column->addWidget(flow(card, {export_, import_}));
    importLine_ = hint(importingLine(), card);
    importLine_->hide();
    column->addWidget(importLine_);

    // A holder of their own lets refreshCopies empty and refill these rows without touching the
    // rest of the card.
    copies_ = new QWidget(card);
    auto* copies = new QVBoxLayout(copies_);
    copies->setContentsMargins(0, 0, 0, 0);
    copies->setSpacing(12);
    column->addWidget(copies_);
    // This call also runs refreshBusy, which uses the clear, export and import buttons and
    // importLine_, so those have to be created above.
    refreshCopies();
    connect(&store_, &AppStore::unreadableFilesChanged, this, &SettingsScreen::refreshCopies);
    connect(&store_, &AppStore::importingChanged, this, &SettingsScreen::refreshBusy);
    return card;
}

QString SettingsScreen::unreadableCopyTitle(const QString& fileName) {
    return fileName + QStringLiteral(" 未能读取");
}

QString SettingsScreen::unreadableCopyDetail(const QString& path, bool movedAside) {
    // Tells whether the path names a copy already set aside or the original, which stays in place
    // until the next save.
    return (movedAside ? QStringLiteral("副本保留在 ")
                       : QStringLiteral("文件仍在原处，下次保存时另存：")) +
           path;
}

namespace {
// How the items of a collection file are counted.
QString itemsOf(const QString& fileName) {
    // The unit follows the exact file name; a name other than these two is counted as plain
    // records.
    if (fileName == u"articles.json")
        return QStringLiteral("篇文章");
    if (fileName == u"writing_entries.json")
        return QStringLiteral("篇写作记录");
    return QStringLiteral("条记录");
}
} // namespace

QString SettingsScreen::retriedMessage(const QString& fileName, qsizetype recovered, int damaged,
                                       const QString& keptAt) {
    const QString items = itemsOf(fileName);
    QString text = QStringLiteral("已从 %1 恢复 %2 %3").arg(fileName).arg(recovered).arg(items);
    // Without damaged items the message ends here, even when keptAt is set. With articles.json, 5
    // recovered and 2 damaged, both counts appear, followed by the copy's place if there is one.
    if (damaged == 0)
        return text;
    text += QStringLiteral("，%1 %2无法读取").arg(damaged).arg(items);
    if (!keptAt.isEmpty())
        text += QStringLiteral("；副本保留在 ") + keptAt;
    return text;
}

QString SettingsScreen::retryFailedMessage(const QString& fileName, const QString& error) {
    return QStringLiteral("无法读取 ") + fileName + QStringLiteral("：") + error;
}

void SettingsScreen::refreshCopies() {
    auto* layout = static_cast<QVBoxLayout*>(copies_->layout());
    // takeAt hands over the layout item but not its widget, so each is disposed of separately.
    // Rows are hidden at once and deleted later from the event loop, so a rebuild started by a
    // row's own button does not destroy that button while its handler runs.
    for (QLayoutItem* item; (item = layout->takeAt(0)) != nullptr;) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The old pointers have to go before refreshBusy runs below, or it would set actions on
    // buttons that await deletion.
    copyRows_.clear();
    retryButtons_.clear();
    for (const AppStore::UnreadableFile& file : store_.unreadableFiles()) {
        // refreshBusy skips files by this same test. The two have to agree, because it matches
        // buttons to files by position.
        if (!AppStore::canRetry(file))
            continue;
        layout->addWidget(new Divider(copies_));
        auto* retry = new OutlinedButton(retryLabel(), QStringLiteral("rotate-ccw"), copies_);
        auto* row = new SettingRow(QStringLiteral("circle-alert"), &AppColors::red,
                                   unreadableCopyTitle(file.fileName), retry,
                                   unreadableCopyDetail(file.path, file.movedAside), copies_);
        layout->addWidget(row);
        copyRows_.push_back(row);
        retryButtons_.push_back(retry);
    }
    // Hidden when there are no rows, so that the empty holder does not add a gap to the card.
    copies_->setVisible(!copyRows_.empty());
    // The new retry buttons have no action yet; this call gives them one unless an import is
    // running.
    refreshBusy();
}

void SettingsScreen::refreshBusy() {
    // While the store imports, an empty action leaves these buttons with nothing to run; the call
    // after the import sets the actions again.
    const bool busy = store_.isImporting();
    import_->setLabel(busy ? importingLabel() : QStringLiteral("导入备份"));
    import_->setAction(busy ? std::function<void()>() : [this] { importBackup(); });
    export_->setAction(busy ? std::function<void()>() : [this] { exportBackup(); });
    // A busy store is not enough: importBackup sets backupRunning_ and retryCopy does not, so the
    // waiting line belongs to a backup.
    importLine_->setVisible(busy && backupRunning_);
    const auto& files = store_.unreadableFiles();
    // i counts the retryable files. With A retryable, B not and C retryable, button 0 belongs to A
    // and button 1 to C. The bound matters when the list has grown since the rows were built.
    std::size_t i = 0;
    for (const AppStore::UnreadableFile& file : files) {
        if (!AppStore::canRetry(file) || i >= retryButtons_.size())
            continue;
        // The path is copied into the action, since the list may change before the press.
        retryButtons_[i++]->setAction(busy ? std::function<void()>()
                                           : [this, path = file.path] { retryCopy(path); });
    }
    // With no records and no import the action is left as it is; refresh is what takes it away
    // when the count is zero.
    if (busy)
        clear_->setAction({});
    else if (!store_.records().isEmpty())
        clear_->setAction([this] { confirmClear(); });
    if (busy)
        clearKeyStats_->setAction({});
    else if (!store_.keyStats().empty())
        clearKeyStats_->setAction([this] { confirmClearKeyStats(); });
}

SkinChip* SettingsScreen::skinChip(const QString& skinId) const {
    // An id without a chip gives null.
    const auto it = chips_.find(skinId);
    return it == chips_.end() ? nullptr : it->second;
}

void SettingsScreen::refresh() {
    appearance_->setCurrent(store_.appearanceModeOption());
    // The chips are compared with the skin returned here, not with the stored id, so the selected
    // chip and the description agree.
    const ThemeSkin& skin = ThemeTokens::skin(store_.skinId());
    for (auto& [id, chip] : chips_)
        chip->setSelected(id == skin.id);
    skinDescription_->setText(skin.description);
    sound_->setChecked(store_.soundEnabled());
    keyboard_->setChecked(store_.showKeyboard());
    variant_->setVariant(store_.keyboardVariantOption());
    textScale_->setScale(store_.interfaceTextScale());
    const qsizetype count = store_.records().size();
    recordsRow_->setDetail(recordCountLine(count));
    // The same conditions as in refreshBusy, repeated because the stored data and the import state
    // are announced by different signals.
    if (count > 0 && !store_.isImporting())
        clear_->setAction([this] { confirmClear(); });
    else
        clear_->setAction({});
    const std::uint64_t keys = store_.keyStats().totalKeys();
    // The sentence depends on the number of keys counted, the button below on whether the
    // statistics are empty.
    keyStatsRow_->setDetail(
        keys > 0 ? QStringLiteral("已统计 %1 次按键，用于薄弱按键和专项练习").arg(keys)
                 : QStringLiteral("练习后在这里统计每个按键的错误和速度"));
    if (!store_.keyStats().empty() && !store_.isImporting())
        clearKeyStats_->setAction([this] { confirmClearKeyStats(); });
    else
        clearKeyStats_->setAction({});
}

void SettingsScreen::confirmClearKeyStats() {
    // Checked again at the press, because an import may have begun since the action was set. A
    // dialog that is still held blocks a second one.
    if (store_.keyStats().empty() || clearKeyStatsDialog_ || store_.isImporting())
        return;
    auto* dialog = new ConfirmDialog(
        QStringLiteral("清空按键统计？"),
        QStringLiteral("薄弱按键和专项练习将从头统计，练习记录不受影响。"), QStringLiteral("取消"),
        QStringLiteral("清空"), &AppColors::red, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    clearKeyStatsDialog_ = dialog;
    // open returns at once, so the answer arrives here. With this as the context the connection
    // ends with the screen, and a late answer does not reach a deleted object.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted && isVisible())
            store_.clearKeyStats();
    });
    dialog->open();
}

void SettingsScreen::confirmClear() {
    if (store_.records().isEmpty() || clearDialog_ || store_.isImporting())
        return;
    // The parent is the top-level window, so the open dialog blocks the whole window and not just
    // this page.
    auto* dialog = new ConfirmDialog(QStringLiteral("清空所有练习记录？"),
                                     QStringLiteral("该操作不可撤销，练习成绩会被永久删除。"),
                                     QStringLiteral("取消"), QStringLiteral("清空"),
                                     &AppColors::red, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    clearDialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this](int result) {
        // Only a yes, and only while this screen is still the one on display.
        if (result == QDialog::Accepted && isVisible())
            store_.clearRecords();
    });
    dialog->open();
}

UserDataHost& SettingsScreen::userDataHost() const {
    // The stand-in is a static: it outlives the call.
    return userData_ ? *userData_ : *absentUserDataHost();
}

// Every press ends with one answer (whenHostAnswers), so the buttons never stay blocked.
void SettingsScreen::exportBackup() {
    // The flag is shared with importBackup, so neither starts while the other waits for its
    // answer.
    if (backupRunning_)
        return;
    // Set before the work starts, so a second press during the export or the save dialog returns
    // above.
    backupRunning_ = true;
    // The text is written on a worker (a big backup would hold up the window), then handed to
    // the host, which asks where to save it.
    store_.exportUserDataInBackground().then(this, [this](QByteArray text) {
        whenHostAnswers(userDataHost().saveBackup(std::move(text)), this,
                        [this](const BackupSaveAnswer& answer) {
                            // Cleared for each kind of answer; one that is neither saved nor
                            // failed ends without a message.
                            backupRunning_ = false;
                            if (answer.kind == BackupSaveAnswer::Kind::saved)
                                showMessage(exportedMessage());
                            else if (answer.kind == BackupSaveAnswer::Kind::failed)
                                showMessage(exportFailedMessage());
                        });
    });
}

void SettingsScreen::importBackup() {
    // Two separate states: backupRunning_ already covers the time in which the host is choosing a
    // file and the store has not been given anything.
    if (backupRunning_ || store_.isImporting())
        return;
    backupRunning_ = true;
    whenHostAnswers(userDataHost().openBackup(), this, [this](BackupOpenAnswer answer) {
        // A cancelled choice ends without a message, and the store's data is untouched.
        if (answer.kind == BackupOpenAnswer::Kind::cancelled) {
            backupRunning_ = false;
            return;
        }
        if (answer.kind == BackupOpenAnswer::Kind::failed) {
            backupRunning_ = false;
            return showMessage(importFailedMessage());
        }
        // The store reads and merges on a worker thread; the window goes on meanwhile. The bytes
        // go over whole, so that they are freed once read.
        QFuture<Result<void>> merged = store_.importUserData(std::move(answer.bytes));
        // backupRunning_ is already set, so if the store now reports an import, this shows the
        // waiting line and withdraws the actions.
        refreshBusy();
        merged
            .then(this,
                  [this](const Result<void>& outcome) {
                      // The flag falls first, because refreshBusy reads it to decide on the
                      // waiting line.
                      backupRunning_ = false;
                      refreshBusy();
                      showMessage(outcome.ok() ? importedMessage() : importFailedMessage());
                  })
            .onFailed(this, [this] {
                // An outcome that holds an error ends in the branch above; this one is for an
                // exception carried by the future. Without it backupRunning_ would stay set, and
                // later exports and imports would return at their first check.
                backupRunning_ = false;
                refreshBusy();
                showMessage(importFailedMessage());
            });
    });
}

void SettingsScreen::retryCopy(const QString& path) {
    if (store_.isImporting())
        return;
    const auto it = std::find_if(store_.unreadableFiles().begin(), store_.unreadableFiles().end(),
                                 [&](const AppStore::UnreadableFile& f) { return f.path == path; });
    // Looked up before the retry starts, because the entry may be gone from the list by the time
    // it ends. A path that is not listed gives an empty name.
    const QString fileName = it == store_.unreadableFiles().end() ? QString() : it->fileName;
    store_.retryCopy(path).then(
        this, [this, fileName](const Result<AppStore::RetryOutcome>& outcome) {
            // A failure brings just an error text, so the file name comes from the capture; a
            // success carries its own name and counts.
            if (!outcome.ok())
                return showMessage(retryFailedMessage(fileName, outcome.error()));
            const AppStore::RetryOutcome& r = outcome.value();
            showMessage(retriedMessage(r.fileName, r.recovered, r.damaged, r.keptAt));
        });
}

void SettingsScreen::showMessage(const QString& text) {
    // The asynchronous answers can arrive after the user has left this page; the text is then
    // dropped.
    if (isVisible())
        showToast(this, text);
}

} // namespace keyquill
