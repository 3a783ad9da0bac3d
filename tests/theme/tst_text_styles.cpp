#include "theme/text_styles.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace keyquill;

class TestTextStyles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawnWeight_data();
    void drawnWeight();
    void sharedWeightsDrawTheSame_data();
    void sharedWeightsDrawTheSame();
};

void TestTextStyles::drawnWeight_data() {
    QTest::addColumn<std::vector<int>>("faces");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("drawn");
    const std::vector<int> regularBold{400, 700};
    QTest::newRow("medium drawn with regular") << regularBold << 500 << 400;
    QTest::newRow("demibold drawn with bold") << regularBold << 600 << 700;
    QTest::newRow("bold") << regularBold << 700 << 700;
    QTest::newRow("black drawn with bold") << regularBold << 900 << 700;
    QTest::newRow("light drawn with regular") << regularBold << 300 << 400;
    // Qt emboldens a bold request drawn with a lighter face: the request has to stay.
    QTest::newRow("bold of a regular-only family") << std::vector<int>{400} << 700 << 700;
    QTest::newRow("demibold of a regular-only family") << std::vector<int>{400} << 600 << 400;
    // Two faces as near: which one the font database picks is its business.
    QTest::newRow("tie") << std::vector<int>{400, 600} << 500 << 500;
    QTest::newRow("no faces known") << std::vector<int>{} << 600 << 600;
    QTest::newRow("a face of every weight")
        << std::vector<int>{300, 400, 500, 600, 700} << 600 << 600;
}

void TestTextStyles::drawnWeight() {
    QFETCH(std::vector<int>, faces);
    QFETCH(int, asked);
    QFETCH(int, drawn);
    QCOMPARE(int(keyquill::drawnWeight(faces, QFont::Weight(asked))), drawn);
}

void TestTextStyles::sharedWeightsDrawTheSame_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("weight");
    for (const double size : {9.0, 11.0, 12.5, 13.0, 17.0, 24.0})
        for (const int weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold})
            QTest::addRow("%g/%d", size, weight) << size << weight;
}

// The interface styles share engines between weights that one face draws: text must come out
// exactly as a font of the weight asked for draws it, Chinese, Latin, digits and signs alike.
void TestTextStyles::sharedWeightsDrawTheSame() {
    QFETCH(double, size);
    QFETCH(int, weight);
    const QFont style = appText(size, QFont::Weight(weight));
    QFont asked = style;
    asked.setWeight(QFont::Weight(weight));
    const QString text = QStringLiteral("键位练习 今日建议：F、G、B › KeyQuill 0123.5% ✓★");
    const auto draw = [&](const QFont& font) {
        QImage image(700, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(4, 44), text);
        return image;
    };
    QCOMPARE(draw(style), draw(asked));
    QCOMPARE(QFontMetricsF(style).horizontalAdvance(text),
             QFontMetricsF(asked).horizontalAdvance(text));
}

QTEST_MAIN(TestTextStyles)
#include "tst_text_styles.moc"
