// Catalog::loadFrom over content the size of the shipped one: about 300 lessons and poems,
// the 8,105 general standard characters, and 3,000 game words. Also loads the shipped assets.
#include "data/catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace keyquill;
using nlohmann::ordered_json;

namespace {

// Appending instead of operator+ keeps GCC 12's -Wrestrict false positive away.
std::string cat(const char* prefix, int n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

// One UTF-16 unit is enough here: the callers keep i below 8105, so the highest code is 0x4E00 +
// 8104 = 0x6DA8, below the surrogates. toStdString then gives the UTF-8 that the JSON needs.
std::string hanzi(int i) {
    return QString(QChar(char16_t(0x4E00 + i))).toStdString();
}

// The same count and seed give the same units, so runs can be compared. Every eighth unit is a
// comma with null req and py: 6 of a poem's 48.
ordered_json chineseUnits(int count, int seed) {
    ordered_json units = ordered_json::array();
    for (int i = 0; i < count; ++i) {
        if (i % 8 == 7) {
            units.push_back({{"c", "，"}, {"req", nullptr}, {"py", nullptr}});
        } else if (i % 24 == 23) {
            units.push_back({{"c", "\n"}, {"req", nullptr}, {"py", nullptr}, {"nl", true}});
        } else {
            // The seed moves the first character by 31 per text: seed 2 begins at hanzi(62), seed
            // 3 at hanzi(93), so neighbouring texts overlap without being equal. The remainder
            // keeps the index among the 8,105 characters that pinyin.json gets.
            units.push_back(
                {{"c", hanzi((seed * 31 + i) % 8105)}, {"req", "zhuang"}, {"py", "zhuāng"}});
        }
    }
    return units;
}

// Opening creates the file but not its folder, so the folder must exist already or the process
// aborts. The QFile destructor closes the file, which flushes it before a benchmark can read it.
void writeFile(const QString& path, const ordered_json& j) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    const std::string s = j.dump();
    f.write(s.data(), qint64(s.size()));
}

// Writes three JSON files and returns the root to hand to Catalog::loadFrom. The path is good only
// while `dir` lives, because QTemporaryDir deletes its folder when destroyed.
QString makeRealSizeAssets(const QTemporaryDir& dir) {
    QDir(dir.path()).mkpath("assets/data");
    ordered_json lessons = ordered_json::array();
    const char* modes[] = {"keyboard", "words", "articles", "chinese"};
    for (int i = 0; i < 100; ++i) {
        const char* mode = modes[i % 4];
        ordered_json units = ordered_json::array();
        // std::string compares the characters, where == on two char pointers would compare
        // addresses. The four modes take turns, so 25 of the 100 lessons are Chinese.
        if (std::string(mode) == "chinese") {
            units = chineseUnits(300, i);
        } else {
            for (int k = 0; k < 400; ++k) {
                const std::string c(1, char('a' + k % 26));
                units.push_back({{"c", c}, {"req", c}});
            }
        }
        // A braced list becomes a JSON object when every item is a pair that begins with a string,
        // hence the nested pairs.
        lessons.push_back({{"id", cat("l", i)},
                           {"mode", mode},
                           {"title", "Lesson"},
                           {"subtitle", "Sub"},
                           {"difficulty", 1 + i % 3},
                           {"text", "text"},
                           {"units", units}});
    }
    ordered_json poems = ordered_json::array();
    // The two strings in `lines` are plain values, not pairs, so that list becomes a JSON array.
    for (int i = 0; i < 200; ++i)
        poems.push_back({{"id", cat("p", i)},
                         {"lessonID", cat("poem-", i)},
                         {"title", "静夜思"},
                         {"author", "李白"},
                         {"dynasty", "唐"},
                         {"form", "五言绝句"},
                         {"difficulty", 1},
                         {"lines", {"床前明月光，", "疑是地上霜。"}},
                         {"text", "t"},
                         {"units", chineseUnits(48, i)}});
    writeFile(dir.path() + "/assets/data/catalog.json", {{"lessons", lessons}, {"poems", poems}});

    // ordered_json searches its keys one after another, so these 8,105 insertions cost about 33
    // million comparisons. They happen once, before any timing.
    ordered_json pinyin = ordered_json::object();
    for (int i = 0; i < 8105; ++i)
        pinyin[hanzi(i)] = "zhuāng";
    writeFile(dir.path() + "/assets/data/pinyin.json", pinyin);

    // 20 books of 5 levels with 30 words each make the 3,000 words.
    ordered_json levels = ordered_json::array(), books = ordered_json::array();
    for (int b = 0; b < 20; ++b) {
        ordered_json ids = ordered_json::array();
        for (int l = 0; l < 5; ++l) {
            const std::string id = cat("lv-", b) + cat("-", l);
            ordered_json words = ordered_json::array();
            for (int w = 0; w < 30; ++w)
                words.push_back({{"text", "秋天"},
                                 {"pinyin", "qiutian"},
                                 {"displayPinyin", "qiū tiān"},
                                 {"isChinese", true}});
            levels.push_back({{"id", id},
                              {"title", "第1关"},
                              {"subtitle", "s"},
                              {"textbookID", "b"},
                              {"textbookTitle", "t"},
                              {"script", b < 12 ? "chinese" : "english"},
                              {"words", words},
                              {"speedScale", 1.0},
                              {"spawnScale", 1.0}});
            // The level and its book share this id, so each entry of levelIDs has a level: book b3
            // lists lv-3-0 to lv-3-4.
            ids.push_back(id);
        }
        books.push_back({{"id", cat("b", b)},
                         {"title", "语文三年级上册"},
                         {"shortTitle", "三上"},
                         {"grade", 1 + b % 6},
                         {"script", b < 12 ? "chinese" : "english"},
                         {"levelIDs", ids}});
    }
    writeFile(dir.path() + "/assets/data/game_textbooks.json",
              {{"levels", levels}, {"textbooks", books}});
    return dir.path();
}

// The result is destroyed at the end of each iteration, so that cost is part of the measured time.
void loadFrom(benchmark::State& state, const QString& root) {
    for (auto _ : state) {
        auto result = Catalog::loadFrom(root);
        if (!result.ok()) {
            state.SkipWithError(result.error().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(result);
    }
}

// The load, then every lesson's and poem's units, as if each were opened once.
void loadAndBuildAll(benchmark::State& state, const QString& root) {
    for (auto _ : state) {
        auto result = Catalog::loadFrom(root);
        if (!result.ok()) {
            state.SkipWithError(result.error().toStdString().c_str());
            return;
        }
        // The sum gives the units() calls a use, so the compiler cannot drop them.
        size_t units = 0;
        for (const auto& lesson : (*result)->lessons())
            units += lesson.units().size();
        for (const auto& poem : (*result)->poems())
            units += poem.units().size();
        benchmark::DoNotOptimize(units);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Runs before the benchmark flags are read, so the files are written even when a filter picks
    // only the shipped assets.
    const QString synthetic = makeRealSizeAssets(dir);
    // Registering only stores the lambda, which runs inside RunSpecifiedBenchmarks. It holds the
    // path by reference, so the string must live until then.
    benchmark::RegisterBenchmark("BM_CatalogLoad/real_size_synthetic", [&](benchmark::State& s) {
        loadFrom(s, synthetic);
    })->Unit(benchmark::kMillisecond);
    const QString shipped = QStringLiteral(KEYQUILL_SOURCE_DIR);
    benchmark::RegisterBenchmark("BM_CatalogLoad/shipped_assets", [&](benchmark::State& s) {
        loadFrom(s, shipped);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CatalogLoad/shipped_assets_every_unit_built",
                                 [&](benchmark::State& s) { loadAndBuildAll(s, shipped); })
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
