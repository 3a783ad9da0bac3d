#pragma once

#include "base/result.h"
#include "models/appearance_mode.h"
#include "models/enum_names.h"
#include "models/game.h"
#include "models/keyboard_variant.h"
#include "models/practice_display.h"
#include "models/writing_paper.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>

namespace keyquill {

// The settings as "settings.json" holds them. Enumerated values are kept by name; the names
// held here are always valid ones because reading replaces unknown names. Every field has its
// row in storeSettingsTable below, which gives it its default.
struct StoreSettings {
    StoreSettings();

    QString appearanceMode;
    QString skinId;
    bool soundEnabled;
    bool showKeyboard;
    QString keyboardVariant;
    double practiceKeyboardHeight;
    double interfaceTextScale;
    double practiceTextScale;
    double practiceTextWidth;
    bool showPinyin;
    QString practiceFont;
    QString writingPaper;
    double writingTextScale;
    QString writingFont;
    QString gameLevelID;
    QString gameChineseTextbookID;
    QString gameEnglishTextbookID;
    QString gameSpeed;
    QString gameKind;
    QString writingEntryID;

    friend bool operator==(const StoreSettings&, const StoreSettings&) = default;
};

// A value range (inclusive).
struct Range {
    double low;
    double high;
    double clamp(double v) const { return v < low ? low : (v > high ? high : v); }
};

// What the reader checks ids against.
struct SettingsChecks {
    std::function<bool(QStringView)> isSkin;
    std::function<bool(QStringView)> isLevel;
    std::function<bool(QStringView)> isTextbook;
    std::function<bool(QStringView)> isWritingEntry;
};

// --- the kinds of rows of storeSettingsTable ---
// Each row names the key, the field and the default; the kind fixes the JSON type. `stored()`
// turns what a setter is given into the field's value, `initial()` is the field's default.

// What a text key does when it is missing or null or holds a value the reader does not accept:
// take the default, or keep the value the field has (for the game's ids the store sets from the
// content at load, and for the entry id it sets from the entries).
enum class Otherwise { takeDefault, keepValue };

// A JSON bool.
struct FlagSetting {
    const char* key;
    bool StoreSettings::*member;
    bool defaultValue;

    bool initial() const { return defaultValue; }
    bool stored(bool on) const { return on; }
};

// Whether the reader clamps a number too, or only the setter does.
enum class Clamp { always, onlyWhenSet };

// A JSON number (an integer too), kept within `range`.
struct NumberSetting {
    const char* key;
    double StoreSettings::*member;
    double defaultValue;
    Range range;
    Clamp clamp = Clamp::always;

    double initial() const { return defaultValue; }
    double stored(double v) const { return range.clamp(v); }
};

// A JSON string holding the name of a value of E; `names` lists them in enumeration order.
template <class E, std::size_t N> struct ChoiceSetting {
    const char* key;
    QString StoreSettings::*member;
    const std::array<const char16_t*, N>& names;
    E defaultValue;
    Otherwise otherwise = Otherwise::takeDefault;

    QString initial() const { return stored(defaultValue); }
    QString stored(E value) const { return enumName(names, value).toString(); }
    bool isName(QStringView name) const {
        for (const char16_t* n : names)
            if (name == QStringView(n))
                return true;
        return false;
    }
    // The value a stored name stands for.
    E option(QStringView name) const { return enumFromName(names, name, defaultValue); }
};

// Spelled out for compilers without class template argument deduction for aggregates.
template <class E, std::size_t N>
ChoiceSetting(const char*, QString StoreSettings::*, const std::array<const char16_t*, N>&, E,
              Otherwise = Otherwise::takeDefault) -> ChoiceSetting<E, N>;

// A JSON string holding an id: the reader takes the ids `check` accepts (the setters that must
// check an id do it themselves).
struct IdSetting {
    const char* key;
    QString StoreSettings::*member;
    QStringView defaultValue;
    std::function<bool(QStringView)> SettingsChecks::*check;
    Otherwise otherwise = Otherwise::takeDefault;

    QString initial() const { return defaultValue.toString(); }
    QString stored(const QString& id) const { return id; }
};

// Every setting, declared once, in the order the file lists the keys. The file's reader and
// writer, the fields' defaults, the setters' common path and the enumerated getters all come
// from here; a new setting is a field above and a row here. A tuple of small row structs with
// member pointers rather than an X-macro: the fields stay plain named members, and the compiler
// checks the types of each row.
inline constexpr auto storeSettingsTable = [] {
    using S = StoreSettings;
    using C = SettingsChecks;
    constexpr Otherwise keep = Otherwise::keepValue;
    return std::tuple{
        ChoiceSetting{"appearanceMode", &S::appearanceMode, appearanceModeNames,
                      AppearanceMode::system},
        IdSetting{"skinId", &S::skinId, u"default", &C::isSkin},
        FlagSetting{"soundEnabled", &S::soundEnabled, true},
        FlagSetting{"showKeyboard", &S::showKeyboard, true},
        ChoiceSetting{"keyboardVariant", &S::keyboardVariant, keyboardVariantNames,
                      KeyboardVariant::full104},
        NumberSetting{"practiceKeyboardHeight", &S::practiceKeyboardHeight, 220.0,
                      Range{150.0, 520.0}, Clamp::onlyWhenSet},
        NumberSetting{"interfaceTextScale", &S::interfaceTextScale, 1.0, Range{0.85, 1.25}},
        NumberSetting{"practiceTextScale", &S::practiceTextScale, 1.0, Range{0.75, 1.6}},
        NumberSetting{"practiceTextWidth", &S::practiceTextWidth, 1.0, Range{0.55, 1.0}},
        FlagSetting{"showPinyin", &S::showPinyin, true},
        ChoiceSetting{"practiceFont", &S::practiceFont, practiceFontNames, PracticeFont::kaiti},
        ChoiceSetting{"writingPaper", &S::writingPaper, writingPaperNames, WritingPaper::tianzige},
        NumberSetting{"writingTextScale", &S::writingTextScale, 1.0, Range{0.7, 1.6}},
        ChoiceSetting{"writingFont", &S::writingFont, practiceFontNames, PracticeFont::kaiti},
        IdSetting{"gameLevelID", &S::gameLevelID, {}, &C::isLevel, keep},
        IdSetting{"gameChineseTextbookID", &S::gameChineseTextbookID, {}, &C::isTextbook, keep},
        IdSetting{"gameEnglishTextbookID", &S::gameEnglishTextbookID, {}, &C::isTextbook, keep},
        ChoiceSetting{"gameSpeed", &S::gameSpeed, gameSpeedNames, GameSpeed::standard, keep},
        ChoiceSetting{"gameKind", &S::gameKind, gameKindNames, GameKind::falling, keep},
        IdSetting{"writingEntryID", &S::writingEntryID, {}, &C::isWritingEntry, keep},
    };
}();

namespace detail {
template <class A, class B> constexpr bool sameMember(A a, B b) {
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}
} // namespace detail

// The row of the setting kept in `Member`; a field without a row does not compile.
template <auto Member> constexpr const auto& settingRow() {
    constexpr std::size_t index = std::apply(
        [](const auto&... row) {
            std::size_t i = 0;
            std::size_t found = sizeof...(row);
            ((found = detail::sameMember(row.member, Member) ? i : found, ++i), ...);
            return found;
        },
        storeSettingsTable);
    static_assert(index < std::tuple_size_v<std::remove_cvref_t<decltype(storeSettingsTable)>>,
                  "the field has no row in storeSettingsTable");
    return std::get<index>(storeSettingsTable);
}

// The value of E an enumerated setting holds.
template <auto Member> auto settingOption(const StoreSettings& settings) {
    return settingRow<Member>().option(settings.*Member);
}

// Applies the keys of a settings document to `settings`, one by one in the file's key order
// (the table's). A document that is not JSON or not an object changes nothing. A missing or
// null key takes its default; the first key of a wrong type ends the reading there, leaving it
// and every later key as they were. Numbers are clamped to their range unless the row says
// Clamp::onlyWhenSet. A text value the row does not accept (an unknown name, an id `checks`
// rejects) takes the default too; a row saying Otherwise::keepValue keeps the field's value
// instead, for such a value and for a missing or null key.
// Fails with the reader's message when the document could not be read whole: not JSON, not an
// object, or a key of a wrong type. A document that is just null holds no settings and is read.
Result<void> applySettingsFile(StoreSettings& settings, const QByteArray& bytes,
                               const SettingsChecks& checks);

// The twenty keys in their fixed order, indented by two spaces; doubles keep a fraction part.
QByteArray encodeSettings(const StoreSettings& settings);

} // namespace keyquill
