/*
 * Builds keyboard layouts as flat lists of placed key caps and answers which key, Shift state and
 * finger produce a character. The two build functions feed a Builder, share mainBlock for the
 * typing area, and differ in what they place around it. Character lookups go from keyInfo, which
 * works on characters alone, to fingerFor on one cached 104-key layout, so hints do not depend on
 * the variant shown. The ids join the two halves: those keyInfo returns must equal those mainBlock
 * stores.
 */
#include "models/keyboard_layout.h"

namespace keyquill {

namespace {

struct FingerInfo {
    const char16_t* label;
    QRgb color;
};
// Indexed by the numeric value of Finger, so the rows must stay in enumerator order: leftPinky is
// row 0 and thumb is row 8. Reordering either side alone gives keys the wrong name and colour.
constexpr FingerInfo fingerInfo[] = {
    {u"左小指", 0xEF4444},   {u"左无名指", 0xF59E0B}, {u"左中指", 0x22C55E},
    {u"左食指", 0x3B82F6},   {u"右食指", 0x3B82F6},   {u"右中指", 0x22C55E},
    {u"右无名指", 0xF59E0B}, {u"右小指", 0xEF4444},   {u"拇指", 0x8B5CF6},
};

struct VariantInfo {
    const char16_t* label;
    const char16_t* group;
    const char16_t* description;
    int keyCount;
};
// Indexed by the numeric value of KeyboardVariant, in enumerator order. The key counts are written
// by hand, so adding or removing a key in a build function means changing the count here too.
constexpr VariantInfo variantInfo[] = {
    {u"104 键", u"全尺寸", u"标准全尺寸 · 含数字小键盘与独立编辑区", 104},
    {u"98 键", u"紧凑", u"去掉独立编辑区，保留数字小键盘", 98},
    {u"87 键", u"紧凑", u"无数字小键盘（TKL）", 87},
    {u"68 键", u"紧凑", u"65% 配列 · 无 F 区与数字区", 68},
};

// Literal strings are static data in QString, so building a layout allocates only its vector.
QString lit(const char16_t* s) {
    // fromRawData keeps the pointer instead of copying, so the text must outlive every QString
    // made from it. String literals do; a temporary buffer would leave ids and labels dangling.
    return QString::fromRawData(reinterpret_cast<const QChar*>(s),
                                std::char_traits<char16_t>::length(s));
}

using F = Finger;
constexpr std::optional<Finger> none = std::nullopt;

struct Builder {
    std::vector<KeyDef>& keys;
    void add(const char16_t* id, const char16_t* label, double x, double y, double w = 1,
             std::optional<Finger> finger = none, double h = 1) {
        keys.push_back(KeyDef{lit(id), lit(label), x, y, w, h, finger});
    }
    // A key whose label is its id.
    void add(const char16_t* id, double x, double y, std::optional<Finger> finger) {
        // Both fields share one QString, so the literal is measured once.
        const QString s = lit(id);
        keys.push_back(KeyDef{s, s, x, y, 1, 1, finger});
    }
};

// Adds the 61 keys common to all variants, five rows starting at `top`. The widths in each row add
// up to 15 units, for example 1.75 + 9 + 2 + 2.25 in the Caps row, so changing one width means
// moving the keys to its right and rebalancing the row.
void mainBlock(Builder& b, double top) {
    // Row 0: ` 1 … 0 - = and backspace.
    static constexpr const char16_t* row0[] = {u"`", u"1", u"2", u"3", u"4", u"5", u"6",
                                               u"7", u"8", u"9", u"0", u"-", u"="};
    static constexpr Finger row0Fingers[] = {
        F::leftPinky,  F::leftPinky,  F::leftRing,   F::leftMiddle,  F::leftIndex,
        F::leftIndex,  F::rightIndex, F::rightIndex, F::rightMiddle, F::rightRing,
        F::rightPinky, F::rightPinky, F::rightPinky};
    // The ids are the typed characters themselves, which lets keyInfo turn '7' straight into an
    // id. The numpad uses "num7" instead, so it can't be mistaken for this key.
    for (int i = 0; i < 13; ++i)
        b.add(row0[i], i, top, row0Fingers[i]);
    b.add(u"backspace", u"⌫", 13, top, 2);

    // Letter rows share one finger pattern from the left.
    static constexpr Finger letterFingers[] = {
        F::leftPinky,  F::leftRing,   F::leftMiddle,  F::leftIndex, F::leftIndex,
        F::rightIndex, F::rightIndex, F::rightMiddle, F::rightRing, F::rightPinky};
    static constexpr const char16_t* row1Ids[] = {u"q", u"w", u"e", u"r", u"t",
                                                  u"y", u"u", u"i", u"o", u"p"};
    static constexpr const char16_t* row1Labels[] = {u"Q", u"W", u"E", u"R", u"T",
                                                     u"Y", u"U", u"I", u"O", u"P"};
    double y = top + 1;
    b.add(u"tab", u"Tab", 0, y, 1.5);
    for (int i = 0; i < 10; ++i)
        b.add(row1Ids[i], row1Labels[i], 1.5 + i, y, 1, letterFingers[i]);
    b.add(u"[", 11.5, y, F::rightPinky);
    b.add(u"]", 12.5, y, F::rightPinky);
    b.add(u"\\", u"\\", 13.5, y, 1.5, F::rightPinky);

    static constexpr const char16_t* row2Ids[] = {u"a", u"s", u"d", u"f", u"g",
                                                  u"h", u"j", u"k", u"l"};
    static constexpr const char16_t* row2Labels[] = {u"A", u"S", u"D", u"F", u"G",
                                                     u"H", u"J", u"K", u"L"};
    y = top + 2;
    b.add(u"caps", u"Caps", 0, y, 1.75);
    // The index picks both the column and the finger: "j" is i = 6, so it sits at x = 7.75 and
    // gets rightIndex.
    for (int i = 0; i < 9; ++i)
        b.add(row2Ids[i], row2Labels[i], 1.75 + i, y, 1, letterFingers[i]);
    b.add(u";", 10.75, y, F::rightPinky);
    b.add(u"'", 11.75, y, F::rightPinky);
    b.add(u"enter", u"Enter", 12.75, y, 2.25);

    static constexpr const char16_t* row3Ids[] = {u"z", u"x", u"c", u"v", u"b", u"n", u"m"};
    static constexpr const char16_t* row3Labels[] = {u"Z", u"X", u"C", u"V", u"B", u"N", u"M"};
    y = top + 3;
    // This id is added twice with different fingers, which is why fingerFor refuses it.
    b.add(u"shift", u"⇧", 0, y, 2.25, F::leftPinky);
    for (int i = 0; i < 7; ++i)
        b.add(row3Ids[i], row3Labels[i], 2.25 + i, y, 1, letterFingers[i]);
    b.add(u",", 9.25, y, F::rightMiddle);
    b.add(u".", 10.25, y, F::rightRing);
    b.add(u"/", 11.25, y, F::rightPinky);
    b.add(u"shift", u"⇧", 12.25, y, 2.75, F::rightPinky);

    y = top + 4;
    b.add(u"ctrl", u"Ctrl", 0, y, 1.25);
    b.add(u"win", u"Win", 1.25, y, 1.25);
    b.add(u"alt", u"Alt", 2.5, y, 1.25);
    b.add(u"space", u"空格", 3.75, y, 6.25, F::thumb);
    b.add(u"alt", u"Alt", 10, y, 1.25);
    b.add(u"win", u"Win", 11.25, y, 1.25);
    b.add(u"menu", u"Menu", 12.5, y, 1.25);
    b.add(u"ctrl", u"Ctrl", 13.75, y, 1.25);
}

// What sets the three larger variants apart. padX is read only when numpad is true, so the 87-key
// shape passes 0.
struct FullLike {
    bool navigation;
    bool numpad;
    double width;
    double arrowX;
    double padX;
};

KeyboardLayoutData buildFullLike(const FullLike& shape) {
    KeyboardLayoutData layout;
    // 104 is the largest result: 61 main keys, 16 in the top row, 6 for navigation, 4 arrows and
    // 17 on the numpad. Without navigation that leaves 98, without the numpad 87.
    layout.keys.reserve(104);
    Builder b{layout.keys};

    static constexpr const char16_t* fIds[] = {u"f1", u"f2", u"f3", u"f4",  u"f5",  u"f6",
                                               u"f7", u"f8", u"f9", u"f10", u"f11", u"f12"};
    static constexpr const char16_t* fLabels[] = {u"F1", u"F2", u"F3", u"F4",  u"F5",  u"F6",
                                                  u"F7", u"F8", u"F9", u"F10", u"F11", u"F12"};
    b.add(u"esc", u"Esc", 0, 0);
    for (int i = 0; i < 12; ++i) {
        // Splits the function keys into groups of four, a quarter unit apart. F4 ends at 5.5 and
        // F5 starts at 5.75; F8 ends at 9.75 and F9 starts at 10.
        const double groupGap = i >= 8 ? 0.5 : i >= 4 ? 0.25 : 0;
        b.add(fIds[i], fLabels[i], i + 1.5 + groupGap, 0);
    }
    b.add(u"print", u"PrtSc", 15.5, 0);
    b.add(u"scroll", u"ScrLk", 16.5, 0);
    b.add(u"pause", u"Pause", 17.5, 0);

    // The function row is one unit high, so starting at 1.5 leaves a half-unit gap below it.
    mainBlock(b, 1.5);

    if (shape.navigation) {
        b.add(u"insert", u"Ins", 15.5, 1.5);
        b.add(u"home", u"Home", 16.5, 1.5);
        b.add(u"pageup", u"PgUp", 17.5, 1.5);
        b.add(u"delete", u"Del", 15.5, 2.5);
        b.add(u"end", u"End", 16.5, 2.5);
        b.add(u"pagedown", u"PgDn", 17.5, 2.5);
    }

    // The arrows line up with the two lowest rows of the main block, at 1.5 + 3 and 1.5 + 4.
    const double a = shape.arrowX;
    b.add(u"up", u"↑", a + 1, 4.5);
    b.add(u"left", u"←", a, 5.5);
    b.add(u"down", u"↓", a + 1, 5.5);
    b.add(u"right", u"→", a + 2, 5.5);

    if (shape.numpad) {
        const double p = shape.padX;
        b.add(u"numlock", u"Num", p, 1.5);
        b.add(u"numdivide", u"/", p + 1, 1.5);
        b.add(u"nummultiply", u"*", p + 2, 1.5);
        b.add(u"numsubtract", u"-", p + 3, 1.5);
        b.add(u"num7", u"7", p, 2.5);
        b.add(u"num8", u"8", p + 1, 2.5);
        b.add(u"num9", u"9", p + 2, 2.5);
        // Two rows tall: it covers 2.5 to 4.5, and the numpad's enter key continues from there to
        // 6.5. That is why the 4-5-6 and 1-2-3 rows add only three keys.
        b.add(u"numadd", u"+", p + 3, 2.5, 1, none, 2);
        b.add(u"num4", u"4", p, 3.5);
        b.add(u"num5", u"5", p + 1, 3.5);
        b.add(u"num6", u"6", p + 2, 3.5);
        b.add(u"num1", u"1", p, 4.5);
        b.add(u"num2", u"2", p + 1, 4.5);
        b.add(u"num3", u"3", p + 2, 4.5);
        b.add(u"numenter", u"↵", p + 3, 4.5, 1, none, 2);
        b.add(u"num0", u"0", p, 5.5, 2);
        b.add(u"numdecimal", u".", p + 2, 5.5);
    }

    layout.width = shape.width;
    // The main block's top of 1.5 plus its five rows.
    layout.height = 6.5;
    return layout;
}

KeyboardLayoutData buildCompact68() {
    KeyboardLayoutData layout;
    layout.keys.reserve(68);
    Builder b{layout.keys};
    // With no function row the block starts at 0. The 61 keys here and the seven below make 68.
    mainBlock(b, 0);
    b.add(u"delete", u"Del", 17.25, 0);
    b.add(u"home", u"Home", 17.25, 1);
    b.add(u"pageup", u"PgUp", 17.25, 2);
    b.add(u"up", u"↑", 16.25, 3);
    b.add(u"left", u"←", 15.25, 4);
    b.add(u"down", u"↓", 16.25, 4);
    b.add(u"right", u"→", 17.25, 4);
    layout.width = 18.25;
    layout.height = 5;
    return layout;
}

// (unshifted, shifted) pairs of the main block, in lookup order.
constexpr char16_t shiftPairs[][2] = {
    {u'`', u'~'}, {u'1', u'!'}, {u'2', u'@'}, {u'3', u'#'},  {u'4', u'$'}, {u'5', u'%'},
    {u'6', u'^'}, {u'7', u'&'}, {u'8', u'*'}, {u'9', u'('},  {u'0', u')'}, {u'-', u'_'},
    {u'=', u'+'}, {u'[', u'{'}, {u']', u'}'}, {u'\\', u'|'}, {u';', u':'}, {u'\'', u'"'},
    {u',', u'<'}, {u'.', u'>'}, {u'/', u'?'},
};

} // namespace

QString fingerLabel(Finger finger) {
    return QString::fromUtf16(fingerInfo[static_cast<int>(finger)].label);
}

QColor fingerColor(Finger finger) {
    // fromRgb ignores the alpha byte and gives an opaque colour. The table values have a zero
    // alpha byte, so reading them with fromRgba would make them fully transparent.
    return QColor::fromRgb(fingerInfo[static_cast<int>(finger)].color);
}

QString keyboardVariantLabel(KeyboardVariant v) {
    return QString::fromUtf16(variantInfo[static_cast<int>(v)].label);
}
QString keyboardVariantGroup(KeyboardVariant v) {
    return QString::fromUtf16(variantInfo[static_cast<int>(v)].group);
}
QString keyboardVariantDescription(KeyboardVariant v) {
    return QString::fromUtf16(variantInfo[static_cast<int>(v)].description);
}
int keyboardVariantKeyCount(KeyboardVariant v) {
    return variantInfo[static_cast<int>(v)].keyCount;
}

std::optional<Finger> KeyboardLayoutData::fingerFor(QStringView keyId) const {
    // Without this test the loop would stop at the left Shift and answer leftPinky for both.
    if (keyId == u"shift")
        return std::nullopt;
    for (const KeyDef& key : keys)
        if (key.id == keyId)
            return key.finger;
    return std::nullopt;
}

KeyboardLayoutData keyboardLayoutFor(KeyboardVariant variant) {
    switch (variant) {
    case KeyboardVariant::full104:
        // The values are navigation, numpad, width, arrowX and padX. Here the arrows span 15.5 to
        // 18.5 and the numpad 19 to 23, which is the full width; a changed padX needs a matching
        // width.
        return buildFullLike({true, true, 23, 15.5, 19});
    case KeyboardVariant::compact98:
        return buildFullLike({false, true, 22.5, 15.25, 18.5});
    case KeyboardVariant::compact87:
        return buildFullLike({true, false, 18.5, 15.5, 0});
    case KeyboardVariant::compact68:
        return buildCompact68();
    }
    // Reached only by a value outside the four enumerators, which gets the 104-key shape.
    return buildFullLike({true, true, 23, 15.5, 19});
}

std::optional<KeyInfo> KeyboardLayout::keyInfo(QStringView character) {
    // The size counts UTF-16 units, so a character stored as a surrogate pair, such as an emoji,
    // is turned away here as well as empty and longer text.
    if (character.size() != 1)
        return std::nullopt;
    const char16_t c = character[0].unicode();
    if (c == u' ')
        return KeyInfo{QStringLiteral("space"), false};
    if (c >= u'a' && c <= u'z')
        return KeyInfo{QString(QChar(c)), false};
    // Capitals map to the lower-case id, as the layout stores no upper-case ones: 'Q' gives "q"
    // with Shift.
    if (c >= u'A' && c <= u'Z')
        return KeyInfo{QString(QChar(c - u'A' + u'a')), true};
    // Either half of a pair yields the unshifted id: '/' gives "/" without Shift, '?' gives "/"
    // with it. '+' therefore means Shift and "=", not the numpad key. No character occurs twice in
    // the table, so the order does not affect the result.
    for (const auto& pair : shiftPairs) {
        if (c == pair[0])
            return KeyInfo{QString(QChar(pair[0])), false};
        if (c == pair[1])
            return KeyInfo{QString(QChar(pair[0])), true};
    }
    return std::nullopt;
}

std::optional<QString> KeyboardLayout::hint(QStringView character) {
    const auto info = keyInfo(character);
    if (!info)
        return std::nullopt;
    // Space has its own wording, so it returns before the finger lookup.
    if (info->id == u"space")
        return QStringLiteral("空格键 · 拇指");
    const auto finger = reference().fingerFor(info->id);
    if (!finger)
        return std::nullopt;
    QString text = fingerLabel(*finger);
    if (info->shift)
        text += QStringLiteral(" · 按住 Shift");
    return text;
}

const KeyboardLayoutData& KeyboardLayout::reference() {
    // Built by the first call and kept for the life of the program; initialisation of a local
    // static is thread-safe, and the layout is const afterwards.
    static const KeyboardLayoutData layout = keyboardLayoutFor(KeyboardVariant::full104);
    return layout;
}

} // namespace keyquill
