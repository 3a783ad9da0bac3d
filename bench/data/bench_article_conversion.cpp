// A user's article of 20,000 characters turned into a pinyin lesson, with the shipped tables:
// the reading of the article tables (phrases and further characters) that the first
// conversion pays once, and each conversion after it, beside the same conversion by the
// pinyin table alone.
#include "data/article_readings.h"
#include "data/catalog.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace keyquill;

namespace {

QByteArray asset(const char* name) {
    QFile f(QStringLiteral(KEYQUILL_SOURCE_DIR "/assets/data/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

// Paragraphs of the shipped Chinese lessons and poems, in turn, up to `length` code units.
QString articleText(const Catalog& catalog, qsizetype length) {
    QStringList paragraphs;
    for (const auto& lesson : catalog.lessonsFor(PracticeMode::chinese))
        paragraphs << lesson.text().split(u'\n');
    for (const auto& poem : catalog.poems())
        paragraphs << poem.text().split(u'\n');
    QString text;
    for (qsizetype i = 0; text.size() < length; ++i)
        text += paragraphs[i % paragraphs.size()] + u'\n';
    text.truncate(length);
    return text;
}

void convert(benchmark::State& state, const Catalog& catalog, const QString& text) {
    const CustomArticle article{QStringLiteral("1"), QStringLiteral("t"), text, {}, {}};
    catalog.lessonFromArticle(article); // the first one reads the article tables
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.lessonFromArticle(article));
    state.counters["chars"] = double(text.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString root = QStringLiteral(KEYQUILL_SOURCE_DIR);
    auto withTables = Catalog::loadFrom(root);
    auto tableOnly = Catalog::fromBytes(asset("catalog.json"), asset("pinyin.json"),
                                        asset("game_textbooks.json"));
    if (!withTables.ok() || !tableOnly.ok())
        return 1;
    const QString text = articleText(*withTables.value(), 20000);

    benchmark::RegisterBenchmark("BM_ArticleTables/lazy_load", [&](benchmark::State& s) {
        for (auto _ : s) {
            const ArticleReadings readings = ArticleReadings::loadFrom(root);
            benchmark::DoNotOptimize(readings.phraseCount());
            s.counters["phrases"] = double(readings.phraseCount());
            s.counters["characters"] = double(readings.characterCount());
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "BM_ArticleConversion/20000_chars_phrases",
        [&](benchmark::State& s) { convert(s, *withTables.value(), text); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ArticleConversion/20000_chars_table_only",
                                 [&](benchmark::State& s) { convert(s, *tableOnly.value(), text); })
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
