#pragma once

#include "base/clock.h"
#include "models/key_stats.h"
#include "models/lesson.h"
#include "models/record.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace keyquill {

enum class SessionPhase { ready, running, paused, finished };
enum class InputResult { correct, wrong, ignored };

// One run of one lesson: judges every typed character, moves through the text, passes over
// units that need no typing, keeps the clock with pause and resume, counts keys, and at the end
// makes the practice record. Notifies `changed()` after every visible change.
class TypingSession final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultFlashDuration{300};

    explicit TypingSession(LessonData lesson, const Clock& clock = Clock::system(),
                           std::chrono::milliseconds flashDuration = defaultFlashDuration,
                           QObject* parent = nullptr);

    InputResult input(QStringView character);
    void backspace();
    void pause();
    void resume();
    void togglePause();
    void restart();
    void dispose();

    const LessonData& lesson() const { return lesson_; }
    int index() const { return index_; }
    // The pinyin letters of the current unit typed so far: a prefix of its `req`.
    QStringView typedPinyin() const;
    SessionPhase phase() const { return phase_; }
    bool errorFlash() const { return errorFlash_; }
    const std::optional<QString>& wrongKey() const { return wrongKey_; }
    int completedUnits() const { return completedUnits_; }
    int correctKeys() const { return correctKeys_; }
    int wrongKeys() const { return wrongKeys_; }
    bool finished() const { return finished_; }
    qint64 accumulatedMicros() const { return accumulated_; }
    std::optional<qint64> startedAtMicros() const { return startedAt_; }
    qint64 finalElapsedMs() const { return finalElapsedMs_; }
    int flashToken() const { return flashToken_; }
    bool disposed() const { return disposed_; }

    double elapsed() const;  // seconds
    double speed() const;    // completed units per minute
    double progress() const; // 0..1
    double accuracy() const; // percent; 100 before any key is judged
    int currentLineID() const;
    std::optional<QString> nextKey() const;
    bool needsShift() const;
    PracticeRecord makeRecord() const;
    // The keys of this run so far: each expected key with its mistakes and its time from the
    // previous correct key (paused time never counts); for pinyin also each syllable, initial
    // and final. Filled in a fixed table, so judging a key still allocates nothing.
    const KeyStats& keyStats() const { return keyStats_.stats(); }

Q_SIGNALS:
    void changed();

private:
    const PracticeUnit* currentUnit() const;
    void ensureStarted();
    void advance();
    void skipAutoUnits();
    void finish();
    void flashError(QStringView character);
    void endFlash();
    void notify();

    LessonData lesson_;
    const Clock& clock_;
    QTimer flashTimer_;
    int index_ = 0;
    qsizetype typedLength_ = 0; // typed pinyin is the current unit's req up to this length
    SessionPhase phase_ = SessionPhase::ready;
    bool errorFlash_ = false;
    std::optional<QString> wrongKey_;
    int completedUnits_ = 0;
    int correctKeys_ = 0;
    int wrongKeys_ = 0;
    bool finished_ = false;
    qint64 accumulated_ = 0;
    std::optional<qint64> startedAt_;
    qint64 finalElapsedMs_ = 0;
    int flashToken_ = 0;
    int pendingFlashToken_ = 0;
    bool disposed_ = false;
    KeyStatsCollector keyStats_;
};

} // namespace keyquill
