#pragma once

#include "ui/app_context.h"
#include "ui/confirm_dialog.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

namespace keyquill {

class AppearanceSelector;
class AppStore;
class KeyboardVariantPicker;
class OutlinedButton;
class SettingRow;
class SkinChip;
class SoundService;
class TextScaleSlider;
class ThemedLabel;
class TintedPillButton;
class ToggleSwitch;
class UpdateController;
class UserDataHost;

// The preferences of the program: the update card, appearance and skin, key sounds and the
// practice keyboard, the interface text size, and the user's data (clearing the records,
// backups). Every control writes straight into the store; the screen redraws from it.
class SettingsScreen final : public QWidget {
    Q_OBJECT
public:
    // The sound switch also turns the context's sounds on and off; the context's user-data host
    // saves and opens the backups (none: they fail).
    explicit SettingsScreen(const AppContext& context, QWidget* parent = nullptr);

    void refresh();

    // The messages the backup buttons leave at the bottom of the window.
    static QString exportedMessage() { return QStringLiteral("已导出备份"); }
    static QString exportFailedMessage() { return QStringLiteral("导出失败，请重新选择保存位置"); }
    static QString importedMessage() { return QStringLiteral("备份已合并到本机数据"); }
    static QString importFailedMessage() {
        return QStringLiteral("导入失败，请检查备份文件后重试");
    }
    static QString recordCountLine(qsizetype count);
    // The import button's label and the card's line while an import is under way.
    static QString importingLabel() { return QStringLiteral("正在导入…"); }
    static QString importingLine() {
        return QStringLiteral("正在读取并合并备份，完成前不能再次导入或清空记录");
    }
    // A kept copy of a file that could not be read at start, and the message after retrying it.
    static QString unreadableCopyTitle(const QString& fileName);
    static QString unreadableCopyDetail(const QString& path, bool movedAside);
    static QString retryLabel() { return QStringLiteral("重新读取"); }
    static QString retriedMessage(const QString& fileName, qsizetype recovered, int damaged,
                                  const QString& keptAt);
    static QString retryFailedMessage(const QString& fileName, const QString& error);

    // The parts a test or a screenshot reaches for.
    AppearanceSelector* appearanceSelector() const { return appearance_; }
    SkinChip* skinChip(const QString& skinId) const;
    ThemedLabel* skinDescription() const { return skinDescription_; }
    ToggleSwitch* soundSwitch() const { return sound_; }
    ToggleSwitch* keyboardSwitch() const { return keyboard_; }
    KeyboardVariantPicker* keyboardVariantPicker() const { return variant_; }
    TextScaleSlider* textScaleSlider() const { return textScale_; }
    SettingRow* recordsRow() const { return recordsRow_; }
    TintedPillButton* clearButton() const { return clear_; }
    SettingRow* keyStatsRow() const { return keyStatsRow_; }
    TintedPillButton* clearKeyStatsButton() const { return clearKeyStats_; }
    OutlinedButton* exportButton() const { return export_; }
    OutlinedButton* importButton() const { return import_; }
    // The line that shows while an import is under way.
    ThemedLabel* importLine() const { return importLine_; }
    // One per kept copy the card offers to read again, in the order of the store's list.
    const std::vector<SettingRow*>& copyRows() const { return copyRows_; }
    const std::vector<OutlinedButton*>& retryButtons() const { return retryButtons_; }
    // The open confirmation before clearing the records, if any.
    ConfirmDialog* clearDialog() const { return clearDialog_; }
    // The open confirmation before clearing the key statistics, if any.
    ConfirmDialog* clearKeyStatsDialog() const { return clearKeyStatsDialog_; }
    // Whether a backup call is waiting for the host.
    bool isBackupRunning() const { return backupRunning_; }

private:
    QWidget* buildAppearanceCard(QWidget* parent);
    QWidget* buildPracticeCard(QWidget* parent);
    QWidget* buildTextSizeCard(QWidget* parent);
    QWidget* buildUserDataCard(QWidget* parent);

    void confirmClear();
    void confirmClearKeyStats();
    void exportBackup();
    void importBackup();
    void retryCopy(const QString& path);
    // The buttons an import holds back, and the import button's busy state.
    void refreshBusy();
    // The rows of the kept copies, rebuilt from the store's list.
    void refreshCopies();
    // The host the backup buttons call.
    UserDataHost& userDataHost() const;
    // Shows a backup message, only while this screen is still displayed.
    void showMessage(const QString& text);

    AppStore& store_;
    SoundService& sounds_;
    UserDataHost* userData_;
    AppearanceSelector* appearance_ = nullptr;
    std::map<QString, SkinChip*> chips_;
    ThemedLabel* skinDescription_ = nullptr;
    ToggleSwitch* sound_ = nullptr;
    ToggleSwitch* keyboard_ = nullptr;
    KeyboardVariantPicker* variant_ = nullptr;
    TextScaleSlider* textScale_ = nullptr;
    SettingRow* recordsRow_ = nullptr;
    TintedPillButton* clear_ = nullptr;
    SettingRow* keyStatsRow_ = nullptr;
    TintedPillButton* clearKeyStats_ = nullptr;
    OutlinedButton* export_ = nullptr;
    OutlinedButton* import_ = nullptr;
    ThemedLabel* importLine_ = nullptr;
    QWidget* copies_ = nullptr;
    std::vector<SettingRow*> copyRows_;
    std::vector<OutlinedButton*> retryButtons_;
    QPointer<ConfirmDialog> clearDialog_;
    QPointer<ConfirmDialog> clearKeyStatsDialog_;
    bool backupRunning_ = false;
};

} // namespace keyquill
