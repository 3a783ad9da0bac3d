// The poem library with 700 poems (the shipped ones, repeated under new ids): filtering on a
// keystroke of the search field, and opening the poem tab.
#include "library/article_editor_dialog.h"
#include "library/chinese_library_screen.h"
#include "library/library_poem_filter.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace keyquill;

namespace {

constexpr int poemCount = 700;
const QSize viewport(1040, 760);

// Writes an asset folder whose catalog holds 700 poems and loads it.
CatalogPtr largeCatalog(const QTemporaryDir& dir) {
    const QString source = QStringLiteral(KEYQUILL_SOURCE_DIR "/assets/data/");
    const QString target = dir.path() + QStringLiteral("/assets/data/");
    QDir().mkpath(target);
    for (const char* name : {"pinyin.json", "game_textbooks.json"})
        QFile::copy(source + QLatin1String(name), target + QLatin1String(name));
    QFile in(source + QStringLiteral("catalog.json"));
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read the catalog");
    QJsonObject catalog = QJsonDocument::fromJson(in.readAll()).object();
    const QJsonArray shipped = catalog.value(QStringLiteral("poems")).toArray();
    QJsonArray poems;
    for (int i = 0; i < poemCount; ++i) {
        QJsonObject poem = shipped.at(i % shipped.size()).toObject();
        const QString id = QStringLiteral("poem-bench-%1").arg(i);
        poem.insert(QStringLiteral("id"), id);
        poem.insert(QStringLiteral("lessonID"), id);
        poems.append(poem);
    }
    catalog.insert(QStringLiteral("poems"), poems);
    QFile out(target + QStringLiteral("catalog.json"));
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write the catalog");
    out.write(QJsonDocument(catalog).toJson(QJsonDocument::Compact));
    out.close();
    auto loaded = Catalog::loadFrom(dir.path());
    if (!loaded.ok())
        qFatal("%s", qPrintable(loaded.error()));
    return loaded.value();
}

// Paints what a window of the viewport's size shows of the widget.
void paintViewport(QWidget& widget) {
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(QRect(QPoint(), viewport)));
    benchmark::DoNotOptimize(image.constBits());
}

// What a learner types into the search field, one keystroke at a time, and back out.
const QStringList keystrokes = {QStringLiteral("明"),     QStringLiteral("明月"),
                                QStringLiteral("明"),     QString(),
                                QStringLiteral("l"),      QStringLiteral("li"),
                                QStringLiteral("li "),    QStringLiteral("li"),
                                QStringLiteral("l"),      QString(),
                                QStringLiteral("春"),     QStringLiteral("春风"),
                                QStringLiteral("春风不"), QStringLiteral("春风"),
                                QStringLiteral("春"),     QString()};

test::StoreRoot* store = nullptr;

void BM_FilterOnly(benchmark::State& state) {
    const PoemFilter filter(store->catalog().poems());
    int i = 0;
    for (auto _ : state) {
        auto kept = filter.filter(PoemFilter::allDynasties(), keystrokes[i++ % keystrokes.size()]);
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["poems"] = filter.size();
}
BENCHMARK(BM_FilterOnly)->Unit(benchmark::kMicrosecond);

// One keystroke: the field's change filters, updates the count and the grid, and the visible
// part of the page is painted again.
void BM_SearchKeystroke(benchmark::State& state) {
    ChineseLibraryScreen screen(store->context(), &store->root());
    screen.setCurrentTab(ChineseTab::poems);
    screen.resize(viewport.width(), screen.heightForWidth(viewport.width()));
    int i = 0;
    for (auto _ : state) {
        screen.searchField()->setText(keystrokes[i++ % keystrokes.size()]);
        screen.resize(viewport.width(), screen.heightForWidth(viewport.width()));
        paintViewport(screen);
    }
    state.counters["poems"] = double(store->catalog().poems().size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// The library is built, the poem tab with every poem is laid out and its first screen painted.
void BM_OpenPoemTab(benchmark::State& state) {
    for (auto _ : state) {
        ChineseLibraryScreen screen(store->context(), &store->root());
        screen.setCurrentTab(ChineseTab::poems);
        screen.resize(viewport.width(), screen.heightForWidth(viewport.width()));
        paintViewport(screen);
    }
    state.counters["poems"] = double(store->catalog().poems().size());
}
BENCHMARK(BM_OpenPoemTab)->Unit(benchmark::kMillisecond);

// A key typed into the editor's body after pasting 20,000 characters, until the counters
// and the hint have caught up. Argument: characters per paragraph of the pasted text.
void BM_EditorKeystrokeAfterPaste(benchmark::State& state) {
    const int paragraph = int(state.range(0));
    QString text;
    const QString sample =
        QStringLiteral("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。abc 123 ");
    while (text.size() < 20000) {
        text += sample.left(
            std::min<qsizetype>(sample.size(), paragraph - text.size() % (paragraph + 1)));
        if ((text.size() + 1) % (paragraph + 1) == 0)
            text += u'\n';
    }
    text.truncate(20000);
    ArticleEditorDialog dialog(std::nullopt, &store->root());
    dialog.titleField()->setText(QStringLiteral("标题"));
    dialog.bodyField()->setPlainText(text);
    dialog.show();
    QCoreApplication::processEvents();
    dialog.bodyField()->setFocus();
    dialog.bodyField()->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QTest::keyClick(dialog.bodyField(), 'a');
        dialog.flushCounts();
        QCoreApplication::processEvents();
    }
    state.counters["chars"] = double(dialog.bodyField()->toPlainText().size());
}
BENCHMARK(BM_EditorKeystrokeAfterPaste)->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installApplicationFont();
    QTemporaryDir assets;
    test::StoreRoot root({}, largeCatalog(assets));
    store = &root;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    store = nullptr;
    return 0;
}
