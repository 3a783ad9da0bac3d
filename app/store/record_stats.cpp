/*
 * Works out practice and game figures by walking a list of records, keeping nothing between calls.
 * Nearly every figure depends on whether a record is a game, which one predicate decides.
 * Day-based figures follow two different rules: the counts for today compare instants with the
 * bounds of a calendar date, while the streak turns instants into local day numbers. The combined
 * totals repeat the single functions' additions in the same list order, so a change to one of
 * those functions has to be made in both places.
 */
#include "store/record_stats.h"

#include "store/local_days.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>
#include <vector>

namespace keyquill {

namespace {

// Exact for a UTC day only; a local day can last 23 or 25 hours when the clocks change.
constexpr qint64 microsPerDay = 86'400'000'000;

bool isGame(const PracticeRecord& r) {
    return r.mode == PracticeMode::game;
}

// ModeFigures index by the mode's value.
constexpr bool modesInValueOrder() {
    for (std::size_t i = 0; i < allPracticeModes.size(); ++i)
        if (static_cast<std::size_t>(allPracticeModes[i]) != i)
            return false;
    return true;
}
// Mode values index arrays sized by allPracticeModes, here and in recordTotals. A mode added to
// the enumeration must join that list too, or its value would index past their end.
static_assert(modesInValueOrder());

// Whether a record's stored date (in its own zone: local, or UTC for UTC values) falls on the
// local calendar date of `now`.
class TodayTest {
public:
    explicit TodayTest(qint64 nowMicros) {
        const QDate today = DateTime::fromMicros(nowMicros).date();
        // Both local bounds come from a midnight of their own, not from adding 24 hours, so a day
        // with a clock change keeps its true length.
        localStart_ = QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch() * 1000;
        localEnd_ = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch() * 1000;
        utcStart_ = QDateTime(today, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
        utcEnd_ = utcStart_ + microsPerDay;
    }
    bool operator()(const DateTime& d) const {
        const qint64 m = d.microsSinceEpoch();
        // The end is exclusive, so midnight belongs only to the day it starts. With local time at
        // UTC+8 and today 10 May, a date stored as 20:00 UTC on 9 May is not today, though locally
        // it is already 04:00 on 10 May; currentStreak would put it on 10 May.
        return d.isUtc() ? (m >= utcStart_ && m < utcEnd_) : (m >= localStart_ && m < localEnd_);
    }

private:
    qint64 localStart_, localEnd_, utcStart_, utcEnd_;
};

} // namespace

QList<PracticeRecord> practiceRecords(const QList<PracticeRecord>& records) {
    QList<PracticeRecord> out;
    std::copy_if(records.begin(), records.end(), std::back_inserter(out),
                 [](const PracticeRecord& r) { return !isGame(r); });
    return out;
}

QList<PracticeRecord> gameRecords(const QList<PracticeRecord>& records) {
    QList<PracticeRecord> out;
    std::copy_if(records.begin(), records.end(), std::back_inserter(out), isGame);
    return out;
}

QList<PracticeRecord> newestPracticeRuns(const QList<PracticeRecord>& records, qsizetype count) {
    QList<PracticeRecord> out;
    // Stops once `count` runs are found, which are the newest only because the list is newest
    // first. A count of zero or less gives an empty list.
    for (auto it = records.begin(); it != records.end() && out.size() < count; ++it)
        if (!isGame(*it))
            out.append(*it);
    return out;
}

double averageAccuracy(const QList<PracticeRecord>& records) {
    if (records.empty())
        return 0;
    double sum = 0;
    for (const auto& r : records)
        sum += r.accuracy;
    return sum / static_cast<double>(records.size());
}

double totalDuration(const QList<PracticeRecord>& records) {
    double sum = 0;
    for (const auto& r : records)
        sum += r.duration;
    return sum;
}

double bestSpeed(const QList<PracticeRecord>& records) {
    double best = 0;
    for (const auto& r : records)
        if (!isGame(r) && r.speed > best)
            best = r.speed;
    return best;
}

double bestSpeedOfMode(const QList<PracticeRecord>& records, PracticeMode mode) {
    // Without this return the loop would match the games and report their best speed, unlike
    // bestSpeedByMode, whose game figure stays 0.
    if (mode == PracticeMode::game)
        return 0;
    double best = 0;
    for (const auto& r : records)
        if (r.mode == mode && r.speed > best)
            best = r.speed;
    return best;
}

ModeFigures bestSpeedByMode(const QList<PracticeRecord>& records) {
    ModeFigures best;
    for (const auto& r : records)
        if (!isGame(r) && r.speed > best[r.mode])
            best[r.mode] = r.speed;
    return best;
}

std::optional<double> bestSpeedFor(const QList<PracticeRecord>& records, QStringView lessonID) {
    std::optional<double> best;
    for (const auto& r : records)
        if (!isGame(r) && r.lessonID == lessonID && (!best || r.speed > *best))
            best = r.speed;
    return best;
}

LessonSpeeds bestSpeedByLesson(const QList<PracticeRecord>& records) {
    LessonSpeeds best;
    for (const auto& r : records) {
        if (isGame(r))
            continue;
        const auto it = best.find(r.lessonID);
        // The first run of a lesson is stored whatever its speed, as in bestSpeedFor; starting
        // from 0 instead would hide a best that is below 0.
        if (it == best.end())
            best.insert(r.lessonID, r.speed);
        else if (r.speed > *it)
            *it = r.speed;
    }
    return best;
}

double averageSpeedFor(const QList<PracticeRecord>& records, PracticeMode mode) {
    double sum = 0;
    qsizetype count = 0;
    for (const auto& r : records) {
        // Games are not filtered out here, so asking for the game mode averages the games.
        if (r.mode == mode) {
            sum += r.speed;
            ++count;
        }
    }
    return count == 0 ? 0 : sum / static_cast<double>(count);
}

int bestGameScoreFor(const QList<PracticeRecord>& records, QStringView lessonID) {
    int best = 0;
    for (const auto& r : records)
        if (isGame(r) && r.lessonID == lessonID)
            best = std::max(best, r.score.value_or(0));
    return best;
}

int currentStreak(const QList<PracticeRecord>& records, qint64 nowMicros) {
    if (records.empty())
        return 0;
    // A streak cannot be longer than the number of records, so only the days of that window
    // matter: day k of the window is k days before today.
    const qint64 window = static_cast<qint64>(records.size()) + 2;
    // A record more than two days beyond either end of the window cannot fall inside it
    // whatever the offsets from UTC, so it is passed over without asking the time zone: a
    // history that ended months ago costs no look-ups.
    const qint64 first = nowMicros - (window + 2) * microsPerDay;
    // With 3 records the window is 5 days, and the instants let through run from 7 days before now
    // to 2 days after.
    const qint64 last = nowMicros + 2 * microsPerDay;
    // Built over the same bounds as the filter below, so each instant passed to dayOf lies inside
    // the span whose offsets were looked up once.
    const LocalDays days(first, last);
    const qint64 today = days.dayOf(nowMicros);
    std::vector<bool> practised(static_cast<std::size_t>(window), false);
    for (const auto& r : records) {
        const qint64 micros = r.date.microsSinceEpoch();
        if (micros < first || micros > last)
            continue;
        // A record from tomorrow gives k = -1 and is dropped before the cast to an unsigned index.
        // Several records on one day set the same flag, so the day counts once.
        const qint64 k = today - days.dayOf(micros);
        if (k >= 0 && k < window)
            practised[static_cast<std::size_t>(k)] = true;
    }
    // A day without practice so far does not end the streak. The window holds at least 3 days, so
    // index 1 exists. Two records yesterday and one the day before set flags 1 and 2: counting
    // starts at 1, stops at the unset flag 3 and gives 2.
    std::size_t k = practised[0] ? 0 : 1;
    int streak = 0;
    while (k < practised.size() && practised[k]) {
        ++streak;
        ++k;
    }
    return streak;
}

int todayCount(const QList<PracticeRecord>& records, qint64 nowMicros) {
    // Built once per call, so the midnights are worked out once and not for each record.
    const TodayTest isToday(nowMicros);
    return static_cast<int>(std::count_if(
        records.begin(), records.end(), [&](const PracticeRecord& r) { return isToday(r.date); }));
}

double todayDuration(const QList<PracticeRecord>& records, qint64 nowMicros) {
    const TodayTest isToday(nowMicros);
    double sum = 0;
    for (const auto& r : records)
        if (isToday(r.date))
            sum += r.duration;
    return sum;
}

RecordTotals recordTotals(const QList<PracticeRecord>& records) {
    RecordTotals t;
    t.recordCount = records.size();
    double accuracySum = 0;
    ModeFigures speedSum;
    std::array<qsizetype, allPracticeModes.size()> modeCount{};
    for (const auto& r : records) {
        t.totalDuration += r.duration;
        accuracySum += r.accuracy;
        // Games are summed as well, because averageSpeed has a figure for them; only the best
        // speed below leaves them out.
        speedSum[r.mode] += r.speed;
        ++modeCount[static_cast<std::size_t>(r.mode)];
        if (!isGame(r) && r.speed > t.bestSpeed)
            t.bestSpeed = r.speed;
    }
    // An empty list keeps the initial 0, where dividing 0 by 0 would give NaN; the count test in
    // the loop below does the same for a mode without records.
    if (t.recordCount > 0)
        t.averageAccuracy = accuracySum / static_cast<double>(t.recordCount);
    for (const PracticeMode mode : allPracticeModes) {
        const qsizetype count = modeCount[static_cast<std::size_t>(mode)];
        t.averageSpeed[mode] = count == 0 ? 0 : speedSum[mode] / static_cast<double>(count);
    }
    return t;
}

} // namespace keyquill
