#pragma once

#include "models/key_weakness.h"
#include "ui/app_context.h"
#include "ui/components.h"

#include <array>

namespace keyquill {

class HeadingRow;
class ThemedLabel;
class VirtualKeyboard;

// "F · 错误率 12% · 中位 320 毫秒 · 常把 F 敲成 G": one weak key or syllable as the list shows it.
QString weakEntryLine(const WeakEntry& entry, bool syllable);
// What the section says while there are too few keys: how many more it needs.
QString morePracticeLine(std::uint64_t keys);

// The statistics page's "薄弱按键" card: the on-screen keyboard as a heat map of weakness, the
// five weakest keys and (after Chinese practice) syllables, and the buttons that start drills
// of them. With fewer than keysForWeakness keys it says how much more practice it needs.
class WeakKeysSection final : public AppCard {
    Q_OBJECT
public:
    WeakKeysSection(const AppContext& context, QWidget* parent = nullptr);
    // Re-reads the store's key statistics.
    void refresh();

    VirtualKeyboard* keyboard() const { return keyboard_; }
    PrimaryButton* drillButton() const { return drill_; }
    SecondaryButton* syllableDrillButton() const { return syllableDrill_; }
    ThemedLabel* notEnoughLine() const { return notEnough_; }
    QStringList keyLines() const;
    QStringList syllableLines() const;

private:
    AppContext context_;
    HeadingRow* heading_;
    PrimaryButton* drill_;
    SecondaryButton* syllableDrill_;
    ThemedLabel* notEnough_;
    VirtualKeyboard* keyboard_;
    QWidget* details_;
    ThemedLabel* keysTitle_;
    std::array<ThemedLabel*, 5> keys_{};
    ThemedLabel* syllablesTitle_;
    std::array<ThemedLabel*, 5> syllables_{};
};

} // namespace keyquill
