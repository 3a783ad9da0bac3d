/*
 * Checks that practice records, writing entries and custom articles survive JSON decoding,
 * encoding and copying, and that titles, previews and character counts come out of their text as
 * expected. Decoding goes through one helper that turns a thrown JsonError into an empty optional,
 * so tests check acceptance and refusal alike. The record tests share one valid JSON text and edit
 * copies of it. The methods ending in _data() fill tables, and Qt Test runs the method of the same
 * name once per row.
 */
#include "base/json_read.h"
#include "models/article.h"
#include "models/record.h"
#include "models/writing_entry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace keyquill;

namespace {
// Decodes one JSON value with the program's reader and builds T from it.
template <class T> std::optional<T> read(const QByteArray& bytes, QString* error = nullptr) {
    // A simdjson DOM document lives in its parser, so the parser must stay alive until fromJson()
    // has built T.
    simdjson::dom::parser parser;
    try {
        const auto doc = json::parseDocument(parser, bytes, QStringLiteral("test.json"));
        return T::fromJson(doc, json::Where("test.json"));
    } catch (const json::JsonError& e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

// The tests below cut and replace pieces of this text byte for byte, so its spacing and key
// spelling must stay in step with their patterns.
const QByteArray goodRecord = R"({"id":"1700000000000001","date":"2024-05-01T10:00:00.000",
  "mode":"words","lessonID":"w1","lessonTitle":"常用词","speed":120,"accuracy":97.5,
  "duration":30,"characters":60,"errors":2,"score":null})";
} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void practiceRecordRoundTripsInKeyOrder();
    void practiceRecordRejects_data();
    void practiceRecordRejects();
    void writingEntryDefaultsMissingTexts();
    void displayTitle_data();
    void displayTitle();
    void characterCounts();
    void copyWithKeepsIdentity();
};

void TestRecords::practiceRecordRoundTripsInKeyOrder() {
    const auto rec = read<PracticeRecord>(goodRecord);
    QVERIFY(rec);
    QCOMPARE(rec->mode, PracticeMode::words);
    QVERIFY(!rec->score);
    // Comparing the dumped text rather than parsed values also checks key order and number form:
    // speed goes in as 120 and comes out as 120.0, while characters stays 60.
    const std::string dumped = rec->toJson().dump();
    QCOMPARE(QString::fromStdString(dumped),
             QStringLiteral(
                 R"({"id":"1700000000000001","date":"2024-05-01T10:00:00.000",)"
                 R"("mode":"words","lessonID":"w1","lessonTitle":"常用词","speed":120.0,)"
                 R"("accuracy":97.5,"duration":30.0,"characters":60,"errors":2,"score":null})"));
    PracticeRecord game = *rec;
    game.score = 340;
    // An empty optional never equals a record, so a refused read fails here too.
    QCOMPARE(read<PracticeRecord>(QByteArray::fromStdString(game.toJson().dump())), game);

    // A missing "score" reads as none.
    QByteArray noScore = goodRecord;
    // replace() does nothing when the pattern is absent, so this must match the spelling in
    // goodRecord.
    noScore.replace(R"(,"score":null)", "");
    QCOMPARE(read<PracticeRecord>(noScore), rec);
}

void TestRecords::practiceRecordRejects_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("errorPart");
    // 5.0 is a whole number in value, but its written form makes it a floating-point number, which
    // score refuses.
    QTest::newRow("fractional score")
        << QByteArray(R"("score":null)") << QByteArray(R"("score":5.0)") << "score";
    QTest::newRow("fractional characters")
        << QByteArray(R"("characters":60)") << QByteArray(R"("characters":60.5)") << "characters";
    QTest::newRow("unknown mode") << QByteArray(R"("mode":"words")")
                                  << QByteArray(R"("mode":"poetry")") << "mode";
    QTest::newRow("unparseable date") << QByteArray(R"("date":"2024-05-01T10:00:00.000")")
                                      << QByteArray(R"("date":"May 1")") << "date";
    QTest::newRow("speed as string")
        << QByteArray(R"("speed":120)") << QByteArray(R"("speed":"120")") << "speed";
    // The pattern includes the trailing comma, so what remains is valid JSON and just the key is
    // absent.
    QTest::newRow("missing id") << QByteArray(R"("id":"1700000000000001",)") << QByteArray("")
                                << "id";
}

void TestRecords::practiceRecordRejects() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, errorPart);
    QByteArray bytes = goodRecord;
    // Without a match the record would stay valid, and the failure would look like a decoding
    // problem.
    QVERIFY(bytes.contains(from));
    bytes.replace(from, to);
    QString error;
    QVERIFY(!read<PracticeRecord>(bytes, &error));
    QVERIFY2(error.contains(errorPart), qPrintable(error));
}

void TestRecords::writingEntryDefaultsMissingTexts() {
    // One text is null and the other is absent; both must read as empty, which then brings up the
    // placeholders for title and preview.
    const auto entry = read<WritingEntry>(
        R"({"id":"1","title":null,"createdAt":"2024-01-01T00:00:00.000","updatedAt":"2024-01-01T00:00:00.000"})");
    QVERIFY(entry);
    QCOMPARE(entry->title, QString());
    QCOMPARE(entry->text, QString());
    QCOMPARE(entry->displayTitle(), QStringLiteral("未命名练习"));
    QCOMPARE(entry->preview(), QStringLiteral("还没有内容"));
    QVERIFY(!read<WritingEntry>(R"({"id":"1","createdAt":"2024-01-01"})"));
}

void TestRecords::displayTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("title wins") << " 标题 "
                                << "正文"
                                << "标题";
    // The leading line feed makes the first line empty, so the second line is taken and its spaces
    // are trimmed.
    QTest::newRow("first non-blank line")
        << "   " << QString::fromUtf16(u"\n  第一行  \n第二行") << "第一行";
    QTest::newRow("ideographic spaces only")
        << QString::fromUtf16(u"\u3000") << QString::fromUtf16(u"\u3000\n\t") << "未命名练习";
}

void TestRecords::displayTitle() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    WritingEntry entry{"1", title, text, {}, {}};
    QCOMPARE(entry.displayTitle(), expected);
}

void TestRecords::characterCounts() {
    // Two ideographs, a comma, a space, five Latin letters and a line feed.
    const QString text = QStringLiteral("你好, hello\n");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Only 你 and 好 count here.
    QCOMPARE((CustomArticle{"1", "t", text, {}, {}}.characterCount()), 2);
    // Entries count everything but whitespace here: 2 ideographs + 1 comma + 5 letters = 8.
    QCOMPARE((WritingEntry{"1", "t", text, {}, {}}.characterCount()), 8);
    // U+20000 is outside the counted ranges for articles but one code point for entries.
    const QString astral = QString::fromUcs4(U"\U00020000中");
    QCOMPARE((CustomArticle{"1", "t", astral, {}, {}}.characterCount()), 1);
    // U+20000 takes two UTF-16 units, so the string's size is 3, and a result of 2 shows that the
    // pair counts once.
    QCOMPARE((WritingEntry{"1", "t", astral, {}, {}}.characterCount()), 2);
    QCOMPARE((WritingEntry{"1", "", QString::fromUtf16(u"  a\u3000\n\n b  "), {}, {}}.preview()),
             QStringLiteral("a b"));
}

void TestRecords::copyWithKeepsIdentity() {
    const CustomArticle article{"42", "旧", "旧文", DateTime::fromMicros(1),
                                DateTime::fromMicros(2)};
    // The new text is the first argument, although the initializer above has it third.
    const auto changed = article.copyWith("新文", "新", DateTime::fromMicros(3));
    QCOMPARE(changed.id, article.id);
    QCOMPARE(changed.createdAt, article.createdAt);
    QCOMPARE(changed.text, QStringLiteral("新文"));
    QCOMPARE(changed.updatedAt, DateTime::fromMicros(3));
    QCOMPARE(read<CustomArticle>(QByteArray::fromStdString(changed.toJson().dump())), changed);
}

// No widgets are used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
