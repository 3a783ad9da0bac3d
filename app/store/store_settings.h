#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

namespace keyquill {

// The settings as "settings.json" holds them. Enumerated values are kept by name; the names
// held here are always valid ones because reading replaces unknown names.
struct StoreSettings {
    QString appearanceMode = QStringLiteral("system");
    QString skinId = QStringLiteral("default");
    bool soundEnabled = true;
    bool showKeyboard = true;
    QString keyboardVariant = QStringLiteral("full104");
    double practiceKeyboardHeight = 220.0;
    double interfaceTextScale = 1.0;
    double practiceTextScale = 1.0;
    double practiceTextWidth = 1.0;
    bool showPinyin = true;
    QString practiceFont = QStringLiteral("kaiti");
    QString writingPaper = QStringLiteral("tianzige");
    double writingTextScale = 1.0;
    QString writingFont = QStringLiteral("kaiti");
    QString gameLevelID;
    QString gameChineseTextbookID;
    QString gameEnglishTextbookID;
    QString gameSpeed = QStringLiteral("standard");
    QString gameKind = QStringLiteral("falling");
    QString writingEntryID;

    friend bool operator==(const StoreSettings&, const StoreSettings&) = default;
};

// Value ranges shared by the reader and the setters (inclusive).
struct Range {
    double low;
    double high;
    double clamp(double v) const { return v < low ? low : (v > high ? high : v); }
};
inline constexpr Range practiceKeyboardHeightRange{150.0, 520.0};
inline constexpr Range interfaceTextScaleRange{0.85, 1.25};
inline constexpr Range practiceTextScaleRange{0.75, 1.6};
inline constexpr Range practiceTextWidthRange{0.55, 1.0};
inline constexpr Range writingTextScaleRange{0.7, 1.6};

// What the reader checks ids against.
struct SettingsChecks {
    std::function<bool(QStringView)> isSkin;
    std::function<bool(QStringView)> isLevel;
    std::function<bool(QStringView)> isTextbook;
    std::function<bool(QStringView)> isWritingEntry;
};

// Applies the keys of a settings document to `settings`, in file order. A document that is
// not JSON or not an object changes nothing. A missing or null key takes its default; the
// first key of a wrong type ends the reading there, leaving it and every later key as they
// were.
void applySettingsFile(StoreSettings& settings, const QByteArray& bytes,
                       const SettingsChecks& checks);

// The twenty keys in their fixed order, indented by two spaces; doubles keep a fraction part.
QByteArray encodeSettings(const StoreSettings& settings);

} // namespace keyquill
