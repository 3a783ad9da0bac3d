/*
 * Checks how the store reads, corrects, changes and saves its settings. The tests put files into a
 * temporary data folder, load a store and compare its settings as the encoder writes them, so a
 * table row needs just a JSON key and an expected value. Reading and setting follow different
 * rules: some values accepted by a setter are replaced at load, and one clamped by its setter is
 * read back unclamped. Files must be in place before loading, and the disk is inspected only after
 * pending writes have finished.
 */
#include "store/app_store.h"
#include "support/store_fixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <unistd.h>

using namespace keyquill;
using test::readBytes;
using test::writeBytes;

namespace {
// One setting as the settings file writes it.
QVariant settingValue(const AppStore& store, const QString& key) {
    return QJsonDocument::fromJson(encodeSettings(store.settings()))
        .object()
        .value(key)
        .toVariant();
}

using StoreAction = std::function<void(AppStore&)>;

QStringList asideCopies(const QString& dir, const QString& name) {
    return QDir(dir).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}

// The later entry stands second, so a store that simply took the first entry of the file would not
// select `new`.
const QByteArray twoEntries = "[" + test::entryJson("old", "2024-01-01T09:00:00.000") + "," +
                              test::entryJson("new", "2024-03-01T09:00:00.000") + "]";
} // namespace

// Makes the function type known to Qt's meta-type system, which the test tables use for their
// columns. It stands outside the unnamed namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(StoreAction)

class TestStoreSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutSettingsFileEverythingHasItsDefault();
    void settingsFileIsRead_data();
    void settingsFileIsRead();
    void wrongTypeStopsReadingAtThatKey();
    void unreadableSettingsFileIsKeptAside_data();
    void unreadableSettingsFileIsKeptAside();
    void nullSettingsFileHoldsNothing();
    void savedFileListsTheKeysInOrder();
    void setters_data();
    void setters();
    void eachSetterChangesOnlyItsKey_data();
    void eachSetterChangesOnlyItsKey();
    void unusableDataFolderKeepsTheStoreInMemory();
};

void TestStoreSettings::withoutSettingsFileEverythingHasItsDefault() {
    test::StoreHarness h;
    writeBytes(h.file("writing_entries.json"), twoEntries);
    auto store = h.loaded();
    // The other fields keep the defaults of the struct. These four IDs are filled in at load, from
    // the catalog and from the entries; without entries the last one stays empty.
    StoreSettings expected;
    expected.gameLevelID = "en-1";
    expected.gameChineseTextbookID = "zh-3a";
    expected.gameEnglishTextbookID = "en-3a";
    expected.writingEntryID = "new";
    QCOMPARE(store->settings(), expected);
    QCOMPARE(store->dataDirectory(), std::optional(h.dataDir()));
    // Waiting first makes the next check meaningful: a write still on its way would otherwise be
    // missed.
    store->waitForPendingWrites();
    QVERIFY2(!QFile::exists(h.file("settings.json")), "loading never writes the settings");
}

void TestStoreSettings::settingsFileIsRead_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    // Each row is a file with a single key, so the other settings take their defaults and cannot
    // influence the result.
    auto row = [](const char* name, const QByteArray& file, const char* key, QVariant v) {
        QTest::newRow(name) << file << QString::fromUtf8(key) << v;
    };
    // 2 lies above the upper limit of 1.25 and comes back as 1.25, not as the default 1.0.
    row("scale above range is clamped", R"({"interfaceTextScale":2})", "interfaceTextScale", 1.25);
    row("width below range is clamped", R"({"practiceTextWidth":0.3})", "practiceTextWidth", 0.55);
    // The setter would turn 900 into 520, but a height read from the file is kept as it stands.
    row("keyboard height is not clamped", R"({"practiceKeyboardHeight":900})",
        "practiceKeyboardHeight", 900.0);
    row("integer is a number", R"({"writingTextScale":1})", "writingTextScale", 1.0);
    row("null takes the default", R"({"soundEnabled":null})", "soundEnabled", true);
    row("known skin", R"({"skinId":"cute"})", "skinId", "cute");
    // Unknown names fall back to the default of their own setting and do not make the file
    // unreadable.
    row("unknown skin", R"({"skinId":"neon"})", "skinId", "default");
    row("unknown appearance", R"({"appearanceMode":"purple"})", "appearanceMode", "system");
    row("known variant", R"({"keyboardVariant":"compact68"})", "keyboardVariant", "compact68");
    row("unknown font", R"({"writingFont":"comic"})", "writingFont", "kaiti");
    row("unknown paper", R"({"writingPaper":"graph"})", "writingPaper", "tianzige");
    row("unknown game kind", R"({"gameKind":"racing"})", "gameKind", "falling");
    row("known game kind", R"({"gameKind":"mole"})", "gameKind", "mole");
    row("known speed", R"({"gameSpeed":"fast"})", "gameSpeed", "fast");
    row("level the catalog lacks", R"({"gameLevelID":"zz-9"})", "gameLevelID", "en-1");
    // Only presence in the catalog is checked, not the language, so a Chinese textbook is accepted
    // for the English setting.
    row("textbook the catalog has", R"({"gameEnglishTextbookID":"zh-3a"})", "gameEnglishTextbookID",
        "zh-3a");
    row("textbook the catalog lacks", R"({"gameChineseTextbookID":"zh-9z"})",
        "gameChineseTextbookID", "zh-3a");
    row("existing entry", R"({"writingEntryID":"old"})", "writingEntryID", "old");
    // An ID without a matching entry is replaced by that of the latest entry, the same choice as
    // when the file has no ID at all.
    row("vanished entry", R"({"writingEntryID":"gone"})", "writingEntryID", "new");
}

void TestStoreSettings::settingsFileIsRead() {
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    test::StoreHarness h;
    // The entries must exist at load, or the ID `old` would have nothing to match and be replaced.
    writeBytes(h.file("writing_entries.json"), twoEntries);
    writeBytes(h.file("settings.json"), file);
    auto store = h.loaded();
    QCOMPARE(settingValue(*store, key), expected);
}

void TestStoreSettings::wrongTypeStopsReadingAtThatKey() {
    test::StoreHarness h;
    // `soundEnabled` holds a string where a bool is needed. The two keys before it are kept; it
    // and the keys after it take their defaults, even though their own values are valid.
    writeBytes(h.file("settings.json"), R"({"appearanceMode":"dark","skinId":"cute",
        "soundEnabled":"no","showKeyboard":false,"interfaceTextScale":1.2,"gameKind":"mole"})");
    auto store = h.loaded();
    QCOMPARE(store->appearanceMode(), QStringLiteral("dark"));
    QCOMPARE(store->skinId(), QStringLiteral("cute"));
    QCOMPARE(store->soundEnabled(), true);
    QCOMPARE(store->showKeyboard(), true);
    // 1.2 is within the allowed range, so 1.0 can only mean that the key was not read.
    QCOMPARE(store->interfaceTextScale(), 1.0);
    QCOMPARE(store->gameKind(), QStringLiteral("falling"));
    // The IDs are still filled in from the catalog after reading has stopped.
    QCOMPARE(store->gameLevelID(), QStringLiteral("en-1"));
}

void TestStoreSettings::unreadableSettingsFileIsKeptAside_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("locked"); // no one may read it
    QTest::newRow("array") << QByteArray(R"([{"appearanceMode":"dark"}])") << false;
    // The text breaks off after the first pair. Nothing of it is used, so the appearance stays
    // `system`.
    QTest::newRow("not json") << QByteArray(R"({"appearanceMode":"dark",)") << false;
    // The byte 0xff cannot occur in valid UTF-8.
    QTest::newRow("invalid utf-8") << QByteArray("{\"skinId\":\"\xff\"}") << false;
    // About a million opening brackets, far beyond the nesting depth Qt's JSON parser accepts;
    // loading must report this and not run out of stack.
    QTest::newRow("deep nesting") << QByteArray(1 << 20, '[') << false;
    // Valid JSON, but still treated as unreadable, because saving would otherwise lose the
    // `showPinyin` value that was never read.
    QTest::newRow("key of a wrong type")
        << QByteArray(R"({"soundEnabled":"no","showPinyin":false})") << false;
    QTest::newRow("no access") << QByteArray(R"({"appearanceMode":"dark"})") << true;
}

// A settings file that cannot be read whole is logged once at load, stays as it is, and is
// kept aside (never overwritten) when the settings are saved for the first time.
void TestStoreSettings::unreadableSettingsFileIsKeptAside() {
    QFETCH(QByteArray, file);
    QFETCH(bool, locked);
    // Permission bits do not stop the superuser from reading, so the locked row would load
    // normally and fail its checks.
    if (locked && ::geteuid() == 0)
        QSKIP("the superuser reads every file");
    test::StoreHarness h;
    writeBytes(h.file("settings.json"), file);
    if (locked)
        QFile::setPermissions(h.file("settings.json"), {});
    test::LogCapture log;
    auto store = h.loaded();
    QCOMPARE(store->appearanceMode(), QStringLiteral("system"));
    QCOMPARE(store->showPinyin(), true);
    QCOMPARE(store->gameLevelID(), QStringLiteral("en-1"));
    // One message at load; the second line appears only when the file is set aside by the first
    // save.
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines()[0].startsWith(QStringLiteral("无法读取 settings.json：")),
             qPrintable(log.lines()[0]));

    // Two changes in a row must still leave just one copy, since only the first save meets the
    // unreadable file.
    store->setSoundEnabled(false);
    store->setGameSpeed(GameSpeed::fast);
    store->waitForPendingWrites();
    const QStringList copies = asideCopies(h.dataDir(), "settings.json");
    QCOMPARE(copies.size(), 1);
    // The copy of the locked file may still have no permissions, so access is restored before its
    // bytes are compared.
    QFile::setPermissions(h.dataDir() + '/' + copies[0], QFile::ReadOwner | QFile::WriteOwner);
    // Byte for byte the same as before, including text that is not valid JSON or UTF-8.
    QCOMPARE(readBytes(h.dataDir() + '/' + copies[0]), file);
    QCOMPARE(log.lines().size(), 2);
    QVERIFY(log.lines()[1].contains(copies[0]));
    // The new file holds both changes, so the second save did not lose the first.
    const QJsonObject saved = QJsonDocument::fromJson(readBytes(h.file("settings.json"))).object();
    QCOMPARE(saved.value("soundEnabled"), QJsonValue(false));
    QCOMPARE(saved.value("gameSpeed"), QJsonValue("fast"));
}

// A document that is just null holds no settings: nothing to keep, nothing to report.
void TestStoreSettings::nullSettingsFileHoldsNothing() {
    test::StoreHarness h;
    writeBytes(h.file("settings.json"), "null");
    test::LogCapture log;
    auto store = h.loaded();
    QCOMPARE(store->settings().soundEnabled, true);
    store->setSoundEnabled(false);
    store->waitForPendingWrites();
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join('\n')));
    // An array in the same place would be set aside; null is replaced directly by a full object.
    QVERIFY(asideCopies(h.dataDir(), "settings.json").isEmpty());
    QVERIFY(QJsonDocument::fromJson(readBytes(h.file("settings.json"))).isObject());
}

void TestStoreSettings::savedFileListsTheKeysInOrder() {
    test::StoreHarness h;
    auto store = h.loaded();
    // One change is enough to write the whole list, including the settings that still have their
    // defaults.
    store->setSoundEnabled(false);
    store->waitForPendingWrites();
    // Compared as text because a parsed QJsonObject sorts its keys and would hide a wrong order.
    // The text also fixes the two-space indent and the decimal point in whole numbers such as
    // 220.0. The entry ID is empty because this folder has no entries.
    QCOMPARE(QString::fromUtf8(readBytes(h.file("settings.json"))), QStringLiteral(R"({
  "appearanceMode": "system",
  "skinId": "default",
  "soundEnabled": false,
  "showKeyboard": true,
  "keyboardVariant": "full104",
  "practiceKeyboardHeight": 220.0,
  "interfaceTextScale": 1.0,
  "practiceTextScale": 1.0,
  "practiceTextWidth": 1.0,
  "showPinyin": true,
  "practiceFont": "kaiti",
  "writingPaper": "tianzige",
  "writingTextScale": 1.0,
  "writingFont": "kaiti",
  "gameLevelID": "en-1",
  "gameChineseTextbookID": "zh-3a",
  "gameEnglishTextbookID": "en-3a",
  "gameSpeed": "standard",
  "gameKind": "falling",
  "writingEntryID": ""
})"));
}

void TestStoreSettings::setters_data() {
    QTest::addColumn<StoreAction>("action");
    QTest::addColumn<bool>("notifies");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    // Signal and save are separate columns because a setter may do one without the other, as the
    // keyboard height does.
    auto row = [](const char* name, StoreAction a, bool notifies, bool writes, const char* key,
                  QVariant v) {
        QTest::newRow(name) << a << notifies << writes << QString::fromUtf8(key) << v;
    };
    row(
        "same appearance", [](AppStore& s) { s.setAppearanceMode(AppearanceMode::system); }, false,
        false, "appearanceMode", "system");
    row(
        "new appearance", [](AppStore& s) { s.setAppearanceMode(AppearanceMode::dark); }, true,
        true, "appearanceMode", "dark");
    // A skin the store does not know is ignored: the old one stays, with no signal and no save.
    row(
        "unknown skin", [](AppStore& s) { s.setSkinId("neon"); }, false, false, "skinId",
        "default");
    row(
        "same skin", [](AppStore& s) { s.setSkinId("default"); }, false, false, "skinId",
        "default");
    row(
        "new skin", [](AppStore& s) { s.setSkinId("cute"); }, true, true, "skinId", "cute");
    // Unlike the appearance, the sound setting is not compared with its old value, so setting it
    // to the same value still signals and saves.
    row(
        "same sound still saves", [](AppStore& s) { s.setSoundEnabled(true); }, true, true,
        "soundEnabled", true);
    row(
        "same keyboard", [](AppStore& s) { s.setKeyboardVariant(KeyboardVariant::full104); }, false,
        false, "keyboardVariant", "full104");
    row(
        "new keyboard", [](AppStore& s) { s.setKeyboardVariant(KeyboardVariant::compact87); }, true,
        true, "keyboardVariant", "compact87");
    // 900 is cut to 520 and saved, but listeners get no signal; code that shows the height cannot
    // rely on `changed` for it.
    row(
        "keyboard height clamped, silent", [](AppStore& s) { s.setPracticeKeyboardHeight(900); },
        false, true, "practiceKeyboardHeight", 520.0);
    row(
        "keyboard height low", [](AppStore& s) { s.setPracticeKeyboardHeight(10); }, false, true,
        "practiceKeyboardHeight", 150.0);
    // 0.5 is raised to the lower limit 0.85. The limits differ between settings: the practice
    // scale below is cut from 2 to 1.6.
    row(
        "interface scale", [](AppStore& s) { s.setInterfaceTextScale(0.5); }, true, true,
        "interfaceTextScale", 0.85);
    row(
        "practice scale", [](AppStore& s) { s.setPracticeTextScale(2); }, true, true,
        "practiceTextScale", 1.6);
    row(
        "practice width", [](AppStore& s) { s.setPracticeTextWidth(0.1); }, true, true,
        "practiceTextWidth", 0.55);
    row(
        "writing scale", [](AppStore& s) { s.setWritingTextScale(1.6); }, true, true,
        "writingTextScale", 1.6);
    row(
        "writing font", [](AppStore& s) { s.setWritingFont(PracticeFont::heiti); }, true, true,
        "writingFont", "heiti");
    row(
        "paper", [](AppStore& s) { s.setWritingPaper(WritingPaper::letter); }, true, true,
        "writingPaper", "letter");
    // The setter takes any ID. The catalog is consulted only at load, where an ID it lacks is
    // replaced by `en-1`.
    row(
        "level unchecked", [](AppStore& s) { s.setGameLevelID("any"); }, true, true, "gameLevelID",
        "any");
    // The script decides which of the two textbook settings is changed; the next row covers the
    // other one.
    row(
        "chinese textbook", [](AppStore& s) { s.setTextbookIDFor(GameScript::chinese, "c"); }, true,
        true, "gameChineseTextbookID", "c");
    row(
        "english textbook", [](AppStore& s) { s.setTextbookIDFor(GameScript::english, "e"); }, true,
        true, "gameEnglishTextbookID", "e");
    row(
        "game speed", [](AppStore& s) { s.setGameSpeed(GameSpeed::relaxed); }, true, true,
        "gameSpeed", "relaxed");
    // Here the setter does check: an ID without an entry is refused and `new`, chosen at load,
    // stays selected.
    row(
        "unknown entry", [](AppStore& s) { s.setWritingEntryID("gone"); }, false, false,
        "writingEntryID", "new");
    row(
        "other entry", [](AppStore& s) { s.setWritingEntryID("old"); }, true, true,
        "writingEntryID", "old");
}

void TestStoreSettings::setters() {
    QFETCH(StoreAction, action);
    QFETCH(bool, notifies);
    QFETCH(bool, writes);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    test::StoreHarness h;
    writeBytes(h.file("writing_entries.json"), twoEntries);
    auto store = h.loaded();
    // Attached after loading, because loading itself emits `changed` and would be counted too.
    QSignalSpy spy(store.get(), &AppStore::changed);
    action(*store);
    store->waitForPendingWrites();
    QCOMPARE(spy.size(), notifies ? 1 : 0);
    // Loading writes no settings file, so the file exists at this point only if the action saved
    // it.
    QCOMPARE(QFile::exists(h.file("settings.json")), writes);
    QCOMPARE(settingValue(*store, key), expected);
    // Checks the disk as well as the memory, so a clamped value has to be saved in its clamped
    // form.
    if (writes) {
        const auto saved = QJsonDocument::fromJson(readBytes(h.file("settings.json"))).object();
        QCOMPARE(saved.value(key).toVariant(), expected);
    }
}

// Every setter must reach the field its key is written from, and no other: a table row that
// pairs a key with another field of the same type would go unnoticed elsewhere.
void TestStoreSettings::eachSetterChangesOnlyItsKey_data() {
    QTest::addColumn<StoreAction>("action");
    QTest::addColumn<QString>("key");
    // The key also serves as the row's name, so a failure names the setting. Each value must
    // differ from the default, or the comparison would find no change.
    auto row = [](const char* key, StoreAction a) {
        QTest::newRow(key) << a << QString::fromUtf8(key);
    };
    row("appearanceMode", [](AppStore& s) { s.setAppearanceMode(AppearanceMode::dark); });
    row("skinId", [](AppStore& s) { s.setSkinId("cute"); });
    row("soundEnabled", [](AppStore& s) { s.setSoundEnabled(false); });
    row("showKeyboard", [](AppStore& s) { s.setShowKeyboard(false); });
    row("keyboardVariant", [](AppStore& s) { s.setKeyboardVariant(KeyboardVariant::compact68); });
    row("practiceKeyboardHeight", [](AppStore& s) { s.setPracticeKeyboardHeight(300); });
    row("interfaceTextScale", [](AppStore& s) { s.setInterfaceTextScale(1.1); });
    row("practiceTextScale", [](AppStore& s) { s.setPracticeTextScale(1.1); });
    row("practiceTextWidth", [](AppStore& s) { s.setPracticeTextWidth(0.8); });
    row("showPinyin", [](AppStore& s) { s.setShowPinyin(false); });
    row("practiceFont", [](AppStore& s) { s.setPracticeFont(PracticeFont::songti); });
    row("writingPaper", [](AppStore& s) { s.setWritingPaper(WritingPaper::blank); });
    row("writingTextScale", [](AppStore& s) { s.setWritingTextScale(1.1); });
    row("writingFont", [](AppStore& s) { s.setWritingFont(PracticeFont::songti); });
    row("gameLevelID", [](AppStore& s) { s.setGameLevelID("any"); });
    row("gameChineseTextbookID", [](AppStore& s) { s.setChineseTextbookID("any"); });
    row("gameEnglishTextbookID", [](AppStore& s) { s.setEnglishTextbookID("any"); });
    row("gameSpeed", [](AppStore& s) { s.setGameSpeed(GameSpeed::fast); });
    row("gameKind", [](AppStore& s) { s.setGameKind(GameKind::tiles); });
    // Needs a real entry, as the setter ignores unknown IDs; the level and textbook rows above can
    // use any text.
    row("writingEntryID", [](AppStore& s) { s.setWritingEntryID("old"); });
}

void TestStoreSettings::eachSetterChangesOnlyItsKey() {
    QFETCH(StoreAction, action);
    QFETCH(QString, key);
    test::StoreHarness h;
    writeBytes(h.file("writing_entries.json"), twoEntries);
    auto store = h.loaded();
    // Taken after loading, when the IDs have been filled in, so that those replacements do not
    // show up as changes made by the setter.
    const QJsonObject before = QJsonDocument::fromJson(encodeSettings(store->settings())).object();
    action(*store);
    const QJsonObject after = QJsonDocument::fromJson(encodeSettings(store->settings())).object();
    QStringList changed;
    for (const QString& k : after.keys())
        if (after.value(k) != before.value(k))
            changed << k;
    // Comparing the whole list catches both failures: an empty list if the setter had no effect, a
    // longer one if it touched another key.
    QCOMPARE(changed, QStringList{key});
}

void TestStoreSettings::unusableDataFolderKeepsTheStoreInMemory() {
    test::StoreHarness h;
    // A plain file has the name of the parent folder, so no data folder can be created beneath it.
    writeBytes(h.root() + "/blocker", "a file where a folder should be");
    test::LogCapture log;
    // The store is made without loading it, so that the spy is attached before `load` runs.
    auto store = h.make(h.root() + "/blocker");
    QSignalSpy spy(store.get(), &AppStore::changed);
    QVERIFY(test::waitFor(store->load()));
    // Loading signals once even when the folder cannot be used, so listeners still learn that the
    // defaults are in place.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(log.linesStartingWith(QStringLiteral("无法打开用户数据目录：")).size(), 1);
    // An empty value tells callers that nothing is being kept on disk.
    QVERIFY(!store->dataDirectory());
    QCOMPARE(store->gameLevelID(), QStringLiteral("en-1"));

    store->setSoundEnabled(false);
    store->addRecord(PracticeRecord{});
    store->waitForPendingWrites();
    // Both changes remain visible in memory although there is nowhere to save them.
    QCOMPARE(store->soundEnabled(), false);
    QCOMPARE(store->records().size(), 1);
    QCOMPARE(log.lines().size(), 1); // saves are skipped without a message
}

QTEST_GUILESS_MAIN(TestStoreSettings)
#include "tst_store_settings.moc"
