#pragma once

#include "models/key_stats.h"

#include <QString>

namespace keyquill::bench {

// A run of `keys` keys over every printable key, with a mistake every seventh key and times
// that vary, plus `syllables` pinyin syllables: the most a run can bring to the table.
inline KeyStats busyRun(int keys = 400, int syllables = 120) {
    KeyStatsCollector c;
    std::int64_t t = 0;
    for (int i = 0; i < keys; ++i) {
        const QChar key(char16_t(0x21 + (i * 13) % 94));
        const QString k(key);
        if (i % 7 == 0)
            c.wrongKey(k, QString(QChar(char16_t(0x21 + (i * 5) % 94))));
        c.correctKey(k, t += 120'000 + (i * 37 % 400) * 1000);
    }
    static const char* const names[] = {"zhuang", "shan", "yue", "de",   "xue",   "qing", "ri",
                                        "guo",    "ai",   "er",  "ming", "chuan", "lv",   "n"};
    for (int i = 0; i < syllables; ++i) {
        const QString s = QString::fromLatin1(names[i % 14]) + QString::number(i % 30);
        if (i % 5 == 0)
            c.wrongLetter(s, 0, u"x");
        for (int p = 0; p < s.size(); ++p)
            c.correctLetter(s, p, t += 200'000);
    }
    return c.stats();
}

// A table summed from `runs` busy runs: every key and many syllables filled.
inline KeyStats fullTable(int runs = 50) {
    KeyStats total;
    const KeyStats run = busyRun();
    for (int i = 0; i < runs; ++i)
        total.addRun(run);
    return total;
}

} // namespace keyquill::bench
