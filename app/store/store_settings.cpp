#include "store/store_settings.h"

#include "base/json_read.h"
#include "models/appearance_mode.h"
#include "models/game.h"
#include "models/keyboard_variant.h"
#include "models/practice_display.h"
#include "models/writing_paper.h"
#include "store/collection_file.h"

#include <nlohmann/json.hpp>

namespace keyquill {

namespace {

// Ends the reading at the first key of a wrong type.
struct WrongType {};

class KeyReader {
public:
    explicit KeyReader(simdjson::dom::object object)
        : object_(object) {}

    std::optional<QString> string(const char* key) const {
        const auto e = present(key);
        if (!e)
            return std::nullopt;
        std::string_view s;
        if (e->get_string().get(s) != simdjson::SUCCESS)
            throw WrongType{};
        return json::toQString(s);
    }
    std::optional<bool> boolean(const char* key) const {
        const auto e = present(key);
        if (!e)
            return std::nullopt;
        bool v = false;
        if (e->get_bool().get(v) != simdjson::SUCCESS)
            throw WrongType{};
        return v;
    }
    // Integers are numbers too.
    std::optional<double> number(const char* key) const {
        const auto e = present(key);
        if (!e)
            return std::nullopt;
        double v = 0;
        if (e->get_double().get(v) != simdjson::SUCCESS)
            throw WrongType{};
        return v;
    }

private:
    std::optional<simdjson::dom::element> present(const char* key) const {
        simdjson::dom::element e;
        if (object_.at_key(key).get(e) != simdjson::SUCCESS || e.is_null())
            return std::nullopt;
        return e;
    }
    simdjson::dom::object object_;
};

template <class E, std::size_t N>
bool isName(const std::array<const char16_t*, N>& names, QStringView name) {
    for (const char16_t* n : names)
        if (name == QStringView(n))
            return true;
    return false;
}

void applyKeys(StoreSettings& s, const KeyReader& r, const SettingsChecks& checks) {
    const StoreSettings defaults;
    s.appearanceMode =
        appearanceModeName(appearanceModeFromID(r.string("appearanceMode").value_or(QString())));
    const auto skin = r.string("skinId");
    s.skinId = skin && checks.isSkin(*skin) ? *skin : defaults.skinId;
    s.soundEnabled = r.boolean("soundEnabled").value_or(true);
    s.showKeyboard = r.boolean("showKeyboard").value_or(true);
    s.keyboardVariant = keyboardVariantName(
        keyboardVariantFromName(r.string("keyboardVariant").value_or(QString())));
    s.practiceKeyboardHeight =
        r.number("practiceKeyboardHeight").value_or(defaults.practiceKeyboardHeight);
    s.interfaceTextScale =
        interfaceTextScaleRange.clamp(r.number("interfaceTextScale").value_or(1.0));
    s.practiceTextScale = practiceTextScaleRange.clamp(r.number("practiceTextScale").value_or(1.0));
    s.practiceTextWidth = practiceTextWidthRange.clamp(r.number("practiceTextWidth").value_or(1.0));
    s.showPinyin = r.boolean("showPinyin").value_or(true);
    s.practiceFont =
        practiceFontName(practiceFontFromName(r.string("practiceFont").value_or(QString())));
    s.writingPaper =
        writingPaperName(writingPaperFromName(r.string("writingPaper").value_or(QString())));
    s.writingTextScale = writingTextScaleRange.clamp(r.number("writingTextScale").value_or(1.0));
    s.writingFont =
        practiceFontName(practiceFontFromName(r.string("writingFont").value_or(QString())));
    // The keys below replace the value set at load only with one that is still valid.
    if (const auto id = r.string("gameLevelID"); id && checks.isLevel(*id))
        s.gameLevelID = *id;
    if (const auto id = r.string("gameChineseTextbookID"); id && checks.isTextbook(*id))
        s.gameChineseTextbookID = *id;
    if (const auto id = r.string("gameEnglishTextbookID"); id && checks.isTextbook(*id))
        s.gameEnglishTextbookID = *id;
    if (const auto name = r.string("gameSpeed"); name && isName<GameSpeed>(gameSpeedNames, *name))
        s.gameSpeed = *name;
    if (const auto name = r.string("gameKind"); name && isName<GameKind>(gameKindNames, *name))
        s.gameKind = *name;
    if (const auto id = r.string("writingEntryID"); id && checks.isWritingEntry(*id))
        s.writingEntryID = *id;
}

} // namespace

void applySettingsFile(StoreSettings& settings, const QByteArray& bytes,
                       const SettingsChecks& checks) {
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    try {
        if (parseJson(parser, bytes).get_object().get(object) != simdjson::SUCCESS)
            return;
    } catch (const json::JsonError&) {
        return;
    }
    try {
        applyKeys(settings, KeyReader(object), checks);
    } catch (const WrongType&) {
        // Reading stops here; the keys applied so far keep their new values.
    }
}

QByteArray encodeSettings(const StoreSettings& s) {
    const auto str = [](const QString& v) { return v.toStdString(); };
    nlohmann::ordered_json j;
    j["appearanceMode"] = str(s.appearanceMode);
    j["skinId"] = str(s.skinId);
    j["soundEnabled"] = s.soundEnabled;
    j["showKeyboard"] = s.showKeyboard;
    j["keyboardVariant"] = str(s.keyboardVariant);
    j["practiceKeyboardHeight"] = s.practiceKeyboardHeight;
    j["interfaceTextScale"] = s.interfaceTextScale;
    j["practiceTextScale"] = s.practiceTextScale;
    j["practiceTextWidth"] = s.practiceTextWidth;
    j["showPinyin"] = s.showPinyin;
    j["practiceFont"] = str(s.practiceFont);
    j["writingPaper"] = str(s.writingPaper);
    j["writingTextScale"] = s.writingTextScale;
    j["writingFont"] = str(s.writingFont);
    j["gameLevelID"] = str(s.gameLevelID);
    j["gameChineseTextbookID"] = str(s.gameChineseTextbookID);
    j["gameEnglishTextbookID"] = str(s.gameEnglishTextbookID);
    j["gameSpeed"] = str(s.gameSpeed);
    j["gameKind"] = str(s.gameKind);
    j["writingEntryID"] = str(s.writingEntryID);
    return QByteArray::fromStdString(j.dump(2));
}

} // namespace keyquill
