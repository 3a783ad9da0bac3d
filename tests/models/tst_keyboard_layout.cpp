/*
 * Tests the keyboard variants as lists of placed keys, and the lookup from a character to its key,
 * Shift state and finger hint. Each layout is built from a variant and then searched by key id,
 * with positions and sizes in shared layout units. General tests check key counts, board sizes and
 * overlaps for all rows of one table, while others pin single positions and the order of the keys.
 * The remaining tests cover finger assignment, colours, labels and characters that have no key.
 */
#include "models/keyboard_layout.h"

#include <QTest>

#include <set>

using namespace keyquill;

// Needed so the enum can travel through QVariant in the test tables. It has to stand at global
// scope, before the first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(KeyboardVariant)

namespace {
// The pointer leads into the layout's own key list, so the caller must keep the layout in a
// variable while using it. An id held by two keys, such as shift, gives the first one; an unknown
// id gives null.
const KeyDef* find(const KeyboardLayoutData& layout, QStringView id) {
    for (const KeyDef& key : layout.keys)
        if (key.id == id)
            return &key;
    return nullptr;
}
} // namespace

class TestKeyboardLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void variantFromName_data();
    void variantFromName();
    void layouts_data();
    void layouts();
    void keysStayInsideTheBoardAndDoNotOverlap_data();
    void keysStayInsideTheBoardAndDoNotOverlap();
    void compact68SideColumn();
    void functionRowGroups();
    void fingerForSkipsShift();
    void keyInfoAndHint_data();
    void keyInfoAndHint();
};

void TestKeyboardLayout::variantFromName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<KeyboardVariant>("variant");
    QTest::newRow("known") << "compact87" << KeyboardVariant::compact87;
    // An unknown, wrongly cased or missing name falls back to the full board and is not an error.
    QTest::newRow("unknown") << "compact60" << KeyboardVariant::full104;
    QTest::newRow("wrong case") << "Compact68" << KeyboardVariant::full104;
    QTest::newRow("missing") << QString() << KeyboardVariant::full104;
}

void TestKeyboardLayout::variantFromName() {
    QFETCH(QString, name);
    QTEST(keyboardVariantFromName(name), "variant");
}

void TestKeyboardLayout::layouts_data() {
    QTest::addColumn<KeyboardVariant>("variant");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("hasEsc");
    QTest::addColumn<bool>("hasInsert");
    QTest::addColumn<bool>("hasNumpad");
    QTest::addColumn<double>("leftArrowX");
    QTest::newRow("full104") << KeyboardVariant::full104 << 23.0 << 6.5 << true << true << true
                             << 15.5;
    QTest::newRow("compact98") << KeyboardVariant::compact98 << 22.5 << 6.5 << true << false << true
                               << 15.25;
    QTest::newRow("compact87") << KeyboardVariant::compact87 << 18.5 << 6.5 << true << true << false
                               << 15.5;
    // There is no function row and so no esc. The board is 1.5 lower than the others, 5.0 against
    // 6.5, which is the height at which the main block begins in full104.
    QTest::newRow("compact68") << KeyboardVariant::compact68 << 18.25 << 5.0 << false << false
                               << false << 15.25;
}

void TestKeyboardLayout::layouts() {
    QFETCH(KeyboardVariant, variant);
    const KeyboardLayoutData layout = keyboardLayoutFor(variant);
    // The count is kept apart from the key list, so a key added to a layout has to be reflected in
    // both.
    QCOMPARE(int(layout.keys.size()), keyboardVariantKeyCount(variant));
    QTEST(layout.width, "width");
    QTEST(layout.height, "height");
    QTEST(find(layout, u"esc") != nullptr, "hasEsc");
    QTEST(find(layout, u"insert") != nullptr, "hasInsert");
    QTEST(find(layout, u"num7") != nullptr, "hasNumpad");
    QTEST(find(layout, u"left")->x, "leftArrowX");
    // The main block is there in every variant, with one finger per typing key.
    for (QStringView id : {u"a", u"5", u"/", u"space", u"enter"})
        QVERIFY2(find(layout, id), qPrintable(id.toString()));
    QCOMPARE(find(layout, u"q")->label, QStringLiteral("Q"));
    QCOMPARE(find(layout, u"\\")->width, 1.5);
}

void TestKeyboardLayout::keysStayInsideTheBoardAndDoNotOverlap_data() {
    // Reuses the table for its variants; the other columns are not fetched.
    layouts_data();
}

void TestKeyboardLayout::keysStayInsideTheBoardAndDoNotOverlap() {
    QFETCH(KeyboardVariant, variant);
    const KeyboardLayoutData layout = keyboardLayoutFor(variant);
    const auto& keys = layout.keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyDef& a = keys[i];
        // The small tolerance absorbs rounding in sums of positions and widths, for keys that end
        // exactly at the edge.
        QVERIFY2(a.x >= 0 && a.y >= 0 && a.x + a.width <= layout.width + 1e-9 &&
                     a.y + a.height <= layout.height + 1e-9,
                 qPrintable(a.id));
        // Starting at i + 1 compares each pair once and never a key with itself.
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            const KeyDef& b = keys[j];
            // Two keys overlap only when their ranges cross on both axes. Keys that merely touch
            // pass: with a from 0 to 1 and b starting at 1, the test 1 < 1 - 1e-9 fails.
            const bool overlap = a.x < b.x + b.width - 1e-9 && b.x < a.x + a.width - 1e-9 &&
                                 a.y < b.y + b.height - 1e-9 && b.y < a.y + a.height - 1e-9;
            QVERIFY2(!overlap, qPrintable(a.id + " overlaps " + b.id));
        }
    }
}

void TestKeyboardLayout::compact68SideColumn() {
    const KeyboardLayoutData layout = keyboardLayoutFor(KeyboardVariant::compact68);
    QCOMPARE(layout.keys.front().id, QStringLiteral("`"));
    QCOMPARE(layout.keys.back().id, QStringLiteral("right"));
    // The column starts at 17.25 on a board 18.25 wide, which leaves it one unit at the right
    // edge.
    for (QStringView id : {u"delete", u"home", u"pageup"})
        QCOMPARE(find(layout, id)->x, 17.25);
    QCOMPARE(find(layout, u"`")->y, 0.0);
    QCOMPARE(find(layout, u"space")->y, 4.0);
}

void TestKeyboardLayout::functionRowGroups() {
    const KeyboardLayoutData layout = keyboardLayoutFor(KeyboardVariant::full104);
    // Function row, main block, navigation, arrows, pad: the order a keyboard view draws in.
    QCOMPARE(layout.keys[0].id, QStringLiteral("esc"));
    // The indices follow from the group sizes: 16 keys in the function row, then 61 in the main
    // block up to 77, then 6 navigation keys up to 83. Inserting a key shifts everything after it.
    QCOMPARE(layout.keys[16].id, QStringLiteral("`"));
    QCOMPARE(layout.keys[77].id, QStringLiteral("insert"));
    QCOMPARE(layout.keys[83].id, QStringLiteral("up"));
    QCOMPARE(layout.keys.back().id, QStringLiteral("numdecimal"));
    // Function keys are one unit apart within a group, with an extra quarter between groups: f4 at
    // 4.5 is followed by f5 at 5.75, and f8 at 8.75 by f9 at 10.0.
    QCOMPARE(find(layout, u"f1")->x, 1.5);
    QCOMPARE(find(layout, u"f4")->x, 4.5);
    QCOMPARE(find(layout, u"f5")->x, 5.75);
    QCOMPARE(find(layout, u"f8")->x, 8.75);
    QCOMPARE(find(layout, u"f9")->x, 10.0);
    QCOMPARE(find(layout, u"f12")->label, QStringLiteral("F12"));
    QCOMPARE(find(layout, u"f12")->x, 13.0);
    QCOMPARE(find(layout, u"numadd")->height, 2.0);
    QCOMPARE(find(layout, u"num0")->width, 2.0);
    QCOMPARE(find(layout, u"`")->y, 1.5);
    // No key outside the main block has a finger.
    std::set<QString> fingered;
    // The set merges the two Shift keys, which share an id, so they count once in the total below.
    for (const KeyDef& key : layout.keys)
        if (key.finger)
            fingered.insert(key.id);
    QCOMPARE(int(fingered.size()), 47 + 2); // 47 typing keys, Shift (one id for both) and space
    QVERIFY(fingered.count("shift"));
}

void TestKeyboardLayout::fingerForSkipsShift() {
    const KeyboardLayoutData layout = keyboardLayoutFor(KeyboardVariant::full104);
    QVERIFY(find(layout, u"shift")->finger.has_value());
    // The key itself carries a finger, but the id stands for a Shift key on either side, so asking
    // by id gives no answer.
    QVERIFY(!layout.fingerFor(u"shift"));
    QCOMPARE(layout.fingerFor(u"space"), std::optional(Finger::thumb));
    QCOMPARE(layout.fingerFor(u"6"), std::optional(Finger::rightIndex));
    // A pad key exists without a finger and the next id does not exist at all; both give an empty
    // result.
    QVERIFY(!layout.fingerFor(u"num5"));
    QVERIFY(!layout.fingerFor(u"nonsense"));
    // Both hands share colours finger by finger, opaque and the same in every skin.
    QCOMPARE(fingerColor(Finger::rightRing), fingerColor(Finger::leftRing));
    QCOMPARE(fingerColor(Finger::leftPinky), QColor(0xEF, 0x44, 0x44));
    QCOMPARE(fingerColor(Finger::thumb).alpha(), 255);
    QCOMPARE(fingerLabel(Finger::rightRing), QStringLiteral("右无名指"));
    QCOMPARE(keyboardVariantLabel(KeyboardVariant::compact68), QStringLiteral("68 键"));
    QCOMPARE(keyboardVariantGroup(KeyboardVariant::full104), QStringLiteral("全尺寸"));
}

void TestKeyboardLayout::keyInfoAndHint_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("id"); // empty: no key
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("hint"); // empty: none
    const QString shift = QStringLiteral(" · 按住 Shift");
    QTest::newRow("a") << "a"
                       << "a" << false << "左小指";
    // An upper-case letter leads to the same key id as the lower-case one, with Shift added. The
    // finger named is the one for the letter, not the one holding Shift.
    QTest::newRow("A") << "A"
                       << "a" << true << "左小指" + shift;
    QTest::newRow("!") << "!"
                       << "1" << true << "左小指" + shift;
    QTest::newRow("6") << "6"
                       << "6" << false << "右食指";
    QTest::newRow("double quote") << "\""
                                  << "'" << true << "右小指" + shift;
    QTest::newRow("backslash") << "\\"
                               << "\\" << false << "右小指";
    QTest::newRow("pipe") << "|"
                          << "\\" << true << "右小指" + shift;
    QTest::newRow("question") << "?"
                              << "/" << true << "右小指" + shift;
    QTest::newRow("comma") << ","
                           << "," << false << "右中指";
    // Space is the one row whose hint names the key as well as the finger.
    QTest::newRow("space") << " "
                           << "space" << false << "空格键 · 拇指";
    QTest::newRow("chinese") << "好"
                             << "" << false << "";
    // Looks like the ASCII comma but is a different character, so it must not be mapped to that
    // key.
    QTest::newRow("full-width comma") << "，"
                                      << "" << false << "";
    QTest::newRow("line feed") << "\n"
                               << "" << false << "";
    QTest::newRow("empty") << ""
                           << "" << false << "";
    // The lookup takes exactly one character and must not settle for the first of several.
    QTest::newRow("two letters") << "ab"
                                 << "" << false << "";
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "" << false << "";
    QTest::newRow("accented") << "é"
                              << "" << false << "";
}

void TestKeyboardLayout::keyInfoAndHint() {
    QFETCH(QString, character);
    QFETCH(QString, id);
    QFETCH(bool, shift);
    QFETCH(QString, hint);
    const auto info = KeyboardLayout::keyInfo(character);
    // An empty id in the table means that no key is expected, so info is dereferenced only in the
    // other branch.
    if (id.isEmpty()) {
        QVERIFY(!info);
    } else {
        QVERIFY(info);
        QCOMPARE(info->id, id);
        QCOMPARE(info->shift, shift);
    }
    // A missing hint becomes an empty string to match the table, so a hint that is present but
    // empty would pass as well.
    QCOMPARE(KeyboardLayout::hint(character).value_or(QString()), hint);
}

// Runs without an application object; layouts, colours and hints are plain data here.
QTEST_APPLESS_MAIN(TestKeyboardLayout)
#include "tst_keyboard_layout.moc"
