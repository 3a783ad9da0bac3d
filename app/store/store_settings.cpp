#include "store/store_settings.h"

#include "base/json_read.h"
#include "store/collection_file.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <type_traits>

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

// Calls `f` with each row of the table, in order.
template <class F> void forEachSetting(F&& f) {
    std::apply([&](const auto&... row) { (f(row), ...); }, storeSettingsTable);
}

// Puts an accepted text value in the field; otherwise does what the row says.
template <class Row>
void applyText(StoreSettings& s, const Row& row, const std::optional<QString>& value,
               bool accepted) {
    if (accepted)
        s.*row.member = *value;
    else if (row.otherwise == Otherwise::takeDefault)
        s.*row.member = row.initial();
}

void readKey(StoreSettings& s, const KeyReader& r, const SettingsChecks&, const FlagSetting& row) {
    s.*row.member = r.boolean(row.key).value_or(row.defaultValue);
}

void readKey(StoreSettings& s, const KeyReader& r, const SettingsChecks&,
             const NumberSetting& row) {
    const double v = r.number(row.key).value_or(row.defaultValue);
    s.*row.member = row.clamp == Clamp::always ? row.range.clamp(v) : v;
}

template <class E, std::size_t N>
void readKey(StoreSettings& s, const KeyReader& r, const SettingsChecks&,
             const ChoiceSetting<E, N>& row) {
    const auto name = r.string(row.key);
    applyText(s, row, name, name && row.isName(*name));
}

void readKey(StoreSettings& s, const KeyReader& r, const SettingsChecks& checks,
             const IdSetting& row) {
    const auto id = r.string(row.key);
    applyText(s, row, id, id && (checks.*row.check)(*id));
}

} // namespace

StoreSettings::StoreSettings() {
    forEachSetting([this](const auto& row) { this->*row.member = row.initial(); });
}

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
    const KeyReader reader(object);
    try {
        forEachSetting([&](const auto& row) { readKey(settings, reader, checks, row); });
    } catch (const WrongType&) {
        // Reading stops here; the keys applied so far keep their new values.
    }
}

QByteArray encodeSettings(const StoreSettings& s) {
    nlohmann::ordered_json j;
    forEachSetting([&](const auto& row) {
        const auto& value = s.*row.member;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, QString>)
            j[row.key] = value.toStdString();
        else
            j[row.key] = value;
    });
    return QByteArray::fromStdString(j.dump(2));
}

} // namespace keyquill
