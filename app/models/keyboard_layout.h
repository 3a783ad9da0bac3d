#pragma once

#include "models/keyboard_variant.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace keyquill {

// The finger that presses a key. Both hands share a colour finger by finger.
enum class Finger {
    leftPinky,
    leftRing,
    leftMiddle,
    leftIndex,
    rightIndex,
    rightMiddle,
    rightRing,
    rightPinky,
    thumb
};

QString fingerLabel(Finger finger); // "左小指", ...
QColor fingerColor(Finger finger);  // the same in every skin

inline constexpr std::array<KeyboardVariant, 4> allKeyboardVariants = {
    KeyboardVariant::full104, KeyboardVariant::compact98, KeyboardVariant::compact87,
    KeyboardVariant::compact68};

QString keyboardVariantLabel(KeyboardVariant v);       // "104 键"
QString keyboardVariantGroup(KeyboardVariant v);       // "全尺寸" or "紧凑"
QString keyboardVariantDescription(KeyboardVariant v); // one line for the settings
int keyboardVariantKeyCount(KeyboardVariant v);

// One key cap. Positions and sizes are in key units; keys without a finger are function keys.
struct KeyDef {
    QString id;    // lower case: "a", "shift", "num7"; both Shift keys share one id
    QString label; // drawn on the cap
    double x = 0, y = 0;
    double width = 1, height = 1;
    std::optional<Finger> finger;
};

struct KeyboardLayoutData {
    std::vector<KeyDef> keys;
    double width = 0, height = 0; // extent of the whole keyboard in key units

    // The finger of the first key with this id. "shift" is never answered: which Shift to
    // press depends on the other key.
    std::optional<Finger> fingerFor(QStringView keyId) const;
};

// A newly built layout; cheap enough to build on every repaint.
KeyboardLayoutData keyboardLayoutFor(KeyboardVariant variant);

// The key that produces a character, and whether Shift is held for it.
struct KeyInfo {
    QString id;
    bool shift = false;
    friend bool operator==(const KeyInfo&, const KeyInfo&) = default;
};

// Character lookups over the full-size reference layout, whatever variant is on screen.
class KeyboardLayout final {
public:
    // None for an empty text, Chinese and full-width characters, line breaks and anything else
    // no key of the main block types.
    static std::optional<KeyInfo> keyInfo(QStringView character);
    // "左小指", "左小指 · 按住 Shift", "空格键 · 拇指", or none.
    static std::optional<QString> hint(QStringView character);

private:
    static const KeyboardLayoutData& reference();
};

} // namespace keyquill
