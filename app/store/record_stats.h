#pragma once

#include "models/practice_mode.h"
#include "models/record.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace keyquill {

// Statistics over a list of records, newest first as the store keeps them. Every function
// depends on its arguments only; what needs the time of day takes "now" as microseconds since
// the epoch, as a Clock gives them.
//
// A game is a record of PracticeMode::game; every other record is a practice run. Sums and
// averages add the records in list order, so two functions that agree on a figure give the
// very same double. Figures are taken as stored, NaN included: a NaN speed never beats a best
// that already holds a number, while a NaN in a sum makes the sum NaN.

// One figure per practice mode, game included.
struct ModeFigures {
    std::array<double, allPracticeModes.size()> values{};

    double& operator[](PracticeMode mode) { return values[static_cast<std::size_t>(mode)]; }
    double operator[](PracticeMode mode) const { return values[static_cast<std::size_t>(mode)]; }
};

// Lesson id -> the best practice speed recorded for it.
using LessonSpeeds = QHash<QString, double>;

// The practice runs, and the games, in list order.
QList<PracticeRecord> practiceRecords(const QList<PracticeRecord>& records);
QList<PracticeRecord> gameRecords(const QList<PracticeRecord>& records);

// At most `count` of the newest practice runs, newest first; games are passed over.
QList<PracticeRecord> newestPracticeRuns(const QList<PracticeRecord>& records, qsizetype count);

// The mean accuracy of all records, games included; 0 for an empty list.
double averageAccuracy(const QList<PracticeRecord>& records);

// The seconds of all records, games included; 0 for an empty list.
double totalDuration(const QList<PracticeRecord>& records);

// The highest speed of a practice run; 0 when there is none, or none above 0. Games never count.
double bestSpeed(const QList<PracticeRecord>& records);

// The highest speed of the practice runs in `mode`; 0 when there is none, or none above 0.
// Always 0 for PracticeMode::game.
double bestSpeedOfMode(const QList<PracticeRecord>& records, PracticeMode mode);

// bestSpeedOfMode for every mode, in one pass.
ModeFigures bestSpeedByMode(const QList<PracticeRecord>& records);

// The highest speed of the practice runs (any mode) of a lesson; none when the lesson has no
// practice run. Unlike bestSpeed, a speed of 0 or below is still a best, and the newest run
// sets the first value: a NaN speed there makes the result NaN.
std::optional<double> bestSpeedFor(const QList<PracticeRecord>& records, QStringView lessonID);

// bestSpeedFor of every lesson with a practice run, in one pass; lessons without one are absent.
LessonSpeeds bestSpeedByLesson(const QList<PracticeRecord>& records);

// The mean speed of the records in `mode` (for PracticeMode::game, of the games); 0 when
// there is none.
double averageSpeedFor(const QList<PracticeRecord>& records, PracticeMode mode);

// The highest score of the games of a lesson, a game without a score counting as 0; 0 when
// there is none. Practice runs never count.
int bestGameScoreFor(const QList<PracticeRecord>& records, QStringView lessonID);

// The number of consecutive local calendar days with at least one record (games included),
// ending today, or yesterday when there is none today; 0 when neither has one. A record's day
// is the local day of its instant, also for a date stored in UTC. Records after today count
// for nothing.
int currentStreak(const QList<PracticeRecord>& records, qint64 nowMicros);

// The records, games included, whose date falls on today's local calendar date. A record's
// date is read in its own zone: a date stored in UTC counts when its UTC calendar date is
// today's local date.
int todayCount(const QList<PracticeRecord>& records, qint64 nowMicros);
// The seconds of the records todayCount counts; 0 when there is none.
double todayDuration(const QList<PracticeRecord>& records, qint64 nowMicros);

// The figures of the statistics page, gathered in one walk over the records (with tens of
// thousands of records, one pass instead of one per figure). Each equals the function of the
// same name.
struct RecordTotals {
    qsizetype recordCount = 0;
    double totalDuration = 0;
    double bestSpeed = 0;
    double averageAccuracy = 0;
    ModeFigures averageSpeed; // averageSpeedFor of each mode
};
RecordTotals recordTotals(const QList<PracticeRecord>& records);

} // namespace keyquill
