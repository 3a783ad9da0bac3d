#include "store/store_settings.h"

#include "base/json_read.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <type_traits>

namespace keyquill {

namespace {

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

void readKey(StoreSettings& s, const json::ObjectReader& r, const SettingsChecks&,
             const FlagSetting& row) {
    s.*row.member = r.optionalBool(row.key).value_or(row.defaultValue);
}

void readKey(StoreSettings& s, const json::ObjectReader& r, const SettingsChecks&,
             const NumberSetting& row) {
    const double v = r.optionalNumber(row.key).value_or(row.defaultValue);
    s.*row.member = row.clamp == Clamp::always ? row.range.clamp(v) : v;
}

template <class E, std::size_t N>
void readKey(StoreSettings& s, const json::ObjectReader& r, const SettingsChecks&,
             const ChoiceSetting<E, N>& row) {
    const auto name = r.optionalString(row.key);
    applyText(s, row, name, name && row.isName(*name));
}

void readKey(StoreSettings& s, const json::ObjectReader& r, const SettingsChecks& checks,
             const IdSetting& row) {
    const auto id = r.optionalString(row.key);
    applyText(s, row, id, id && (checks.*row.check)(*id));
}

} // namespace

StoreSettings::StoreSettings() {
    forEachSetting([this](const auto& row) { this->*row.member = row.initial(); });
}

Result<void> applySettingsFile(StoreSettings& settings, const QByteArray& bytes,
                               const SettingsChecks& checks) {
    simdjson::dom::parser parser;
    try {
        const simdjson::dom::element doc = json::parseDocument(parser, bytes);
        if (doc.is_null())
            return Result<void>::success();
        const json::Where where("");
        const json::ObjectReader reader(doc, where);
        forEachSetting([&](const auto& row) { readKey(settings, reader, checks, row); });
    } catch (const json::JsonError& e) {
        // Not JSON or not an object: nothing was applied. A key of a wrong type: the reading
        // stops there, and the keys applied before it keep their new values.
        return Result<void>::failure(e.message());
    }
    return Result<void>::success();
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
