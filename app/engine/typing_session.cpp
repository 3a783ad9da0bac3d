/*
 * Takes the user through a lesson unit by unit, judging keys and keeping time, counts and a brief
 * error display. input() compares a key with the current unit's req; a completed unit leads
 * through advance() to skipAutoUnits(), which calls finish() when no unit is left. Time is
 * accumulated_ plus the stretch since startedAt_, which is set only while the session runs, so
 * pause(), resume() and finish() must change both together. Changes are announced through notify()
 * until dispose() silences it.
 */
#include "engine/typing_session.h"

namespace keyquill {

namespace {
bool isPinyinKey(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}
} // namespace

TypingSession::TypingSession(LessonData lesson, const Clock& clock,
                             std::chrono::milliseconds flashDuration, QObject* parent)
    : QObject(parent)
    , lesson_(std::move(lesson))
    , clock_(clock) {
    flashTimer_.setSingleShot(true);
    flashTimer_.setInterval(flashDuration);
    connect(&flashTimer_, &QTimer::timeout, this, &TypingSession::endFlash);
    // A lesson may open with units that need no key. If it has no others, the session is finished
    // before any input.
    skipAutoUnits();
}

const PracticeUnit* TypingSession::currentUnit() const {
    const auto& units = lesson_.units();
    // After the last unit index_ equals the number of units, and the result is null.
    return index_ >= 0 && index_ < static_cast<int>(units.size()) ? &units[index_] : nullptr;
}

QStringView TypingSession::typedPinyin() const {
    const PracticeUnit* unit = currentUnit();
    if (!unit || !unit->req || finished_)
        return {};
    return QStringView(*unit->req).left(typedLength_);
}

InputResult TypingSession::input(QStringView character) {
    if ((phase_ != SessionPhase::ready && phase_ != SessionPhase::running) || finished_)
        return InputResult::ignored;
    const PracticeUnit* unit = currentUnit();
    if (!unit || !unit->req)
        return InputResult::ignored;
    // The clock starts with the first key that gets this far, even if that key is then ignored or
    // wrong.
    ensureStarted();
    const QString& req = *unit->req;

    if (lesson_.mode() == PracticeMode::chinese) {
        if (character.size() != 1 || character[0] == u' ')
            return InputResult::ignored;
        // Lower-casing a single code unit; letters outside ASCII never match the key pattern.
        const char16_t letter = QChar(character[0]).toLower().unicode();
        if (!isPinyinKey(letter))
            return InputResult::ignored;
        // The typed letters are always a prefix of req, so req begins with the candidate
        // exactly when its next letter is this one.
        if (typedLength_ >= req.size() || req[typedLength_] != letter) {
            keyStats_.wrongLetter(req, int(typedLength_), character);
            ++wrongKeys_;
            // flashError() notifies by itself, so leaving before the notify() below loses no
            // change.
            flashError(character);
            return InputResult::wrong;
        }
        // The statistics need typedLength_ before it is raised, as the index of the letter just
        // judged. With "ha" of "hao" typed it is 2; the "o" then makes it 3, the full length, and
        // the unit is complete.
        keyStats_.correctLetter(req, int(typedLength_), clock_.steadyMicros());
        ++typedLength_;
        ++correctKeys_;
        if (typedLength_ == req.size()) {
            typedLength_ = 0;
            advance();
        }
    } else {
        // In the other modes one key completes a unit, and the comparison is case-sensitive.
        if (character != req) {
            keyStats_.wrongKey(req, character);
            ++wrongKeys_;
            flashError(character);
            return InputResult::wrong;
        }
        keyStats_.correctKey(req, clock_.steadyMicros());
        ++correctKeys_;
        advance();
    }
    notify();
    return InputResult::correct;
}

void TypingSession::ensureStarted() {
    if (phase_ == SessionPhase::ready) {
        phase_ = SessionPhase::running;
        startedAt_ = clock_.steadyMicros();
    }
}

void TypingSession::advance() {
    ++index_;
    // Only typed units count; those passed over by skipAutoUnits() move index_ alone.
    ++completedUnits_;
    skipAutoUnits();
}

void TypingSession::skipAutoUnits() {
    const auto& units = lesson_.units();
    const int n = static_cast<int>(units.size());
    while (index_ < n && !units[index_].req)
        ++index_;
    if (index_ >= n)
        finish();
}

void TypingSession::finish() {
    if (finished_)
        return;
    // startedAt_ is unset when the lesson ends without a key, as with one that has nothing to
    // type.
    if (startedAt_)
        accumulated_ += clock_.steadyMicros() - *startedAt_;
    startedAt_.reset();
    // Microseconds become milliseconds, with a minimum of 500, so a run of 120 ms is kept as 500
    // ms.
    finalElapsedMs_ = std::max<qint64>(accumulated_ / 1000, 500);
    phase_ = SessionPhase::finished;
    finished_ = true;
    typedLength_ = 0;
}

void TypingSession::flashError(QStringView character) {
    wrongKey_ = character.toString();
    errorFlash_ = true;
    // Each error takes a new token and restarts the timer, so the flash lasts its full time after
    // the latest error. restart() raises flashToken_ alone, and the mismatch makes endFlash() do
    // nothing.
    pendingFlashToken_ = ++flashToken_;
    flashTimer_.start();
    notify();
}

void TypingSession::endFlash() {
    if (disposed_ || flashToken_ != pendingFlashToken_)
        return;
    errorFlash_ = false;
    wrongKey_.reset();
    notify();
}

void TypingSession::backspace() {
    if (phase_ != SessionPhase::ready && phase_ != SessionPhase::running)
        return;
    // Only a partly typed Chinese unit can be stepped back; a completed unit stays completed. The
    // key counts are left as they are.
    if (lesson_.mode() != PracticeMode::chinese || typedLength_ == 0)
        return;
    --typedLength_;
    notify();
}

void TypingSession::pause() {
    if (phase_ != SessionPhase::running)
        return;
    // The running stretch is banked before startedAt_ is cleared, and resume() opens a new one, so
    // the break is not counted: 3 s of typing, a 10 s pause and 2 s more give 5 s.
    if (startedAt_)
        accumulated_ += clock_.steadyMicros() - *startedAt_;
    startedAt_.reset();
    keyStats_.breakTiming();
    phase_ = SessionPhase::paused;
    notify();
}

void TypingSession::resume() {
    if (phase_ != SessionPhase::paused)
        return;
    startedAt_ = clock_.steadyMicros();
    phase_ = SessionPhase::running;
    notify();
}

void TypingSession::togglePause() {
    if (phase_ == SessionPhase::running)
        pause();
    else if (phase_ == SessionPhase::paused)
        resume();
}

void TypingSession::restart() {
    index_ = 0;
    typedLength_ = 0;
    phase_ = SessionPhase::ready;
    errorFlash_ = false;
    wrongKey_.reset();
    completedUnits_ = correctKeys_ = wrongKeys_ = 0;
    finished_ = false;
    accumulated_ = 0;
    startedAt_.reset();
    finalElapsedMs_ = 0;
    ++flashToken_; // a pending flash end no longer owns the flash
    flashTimer_.stop();
    keyStats_.reset();
    // This needs index_ and finished_ already reset, because it starts at index_ and finish() does
    // nothing while finished_ is set.
    skipAutoUnits();
    notify();
}

void TypingSession::dispose() {
    // No method here sets this back, so even a later restart() announces nothing.
    disposed_ = true;
    flashTimer_.stop();
    disconnect(this, &TypingSession::changed, nullptr, nullptr);
}

void TypingSession::notify() {
    if (!disposed_)
        Q_EMIT changed();
}

double TypingSession::elapsed() const {
    if (finished_)
        return double(finalElapsedMs_) / 1000.0;
    qint64 micros = accumulated_;
    if (startedAt_)
        micros += clock_.steadyMicros() - *startedAt_;
    // The integer division cuts to whole milliseconds: 1,234,567 microseconds give 1.234 s.
    return double(std::max<qint64>(micros, 0) / 1000) / 1000.0;
}

double TypingSession::speed() const {
    const double e = elapsed();
    // Units per minute: 30 units in 45 s give 40. Up to 0.8 s the result is 0, since so short a
    // time would give a wildly high figure.
    return e > 0.8 ? completedUnits_ / (e / 60.0) : 0.0;
}

double TypingSession::progress() const {
    const int count = lesson_.characterCount();
    if (count == 0)
        return 0.0;
    return std::clamp(double(completedUnits_) / count, 0.0, 1.0);
}

double TypingSession::accuracy() const {
    const int judged = correctKeys_ + wrongKeys_;
    // Before any key is judged the accuracy is 100; 45 correct and 5 wrong keys give 90.
    return judged == 0 ? 100.0 : double(correctKeys_) / judged * 100.0;
}

int TypingSession::currentLineID() const {
    const auto& lines = lesson_.lines();
    // The first line whose end lies beyond index_ holds the current unit. With lines of ten units
    // starting at 0 and 10, index 10 fails 10 < 10 and falls to the second line. Once the lesson
    // is done, the last line is reported.
    for (const auto& line : lines)
        if (index_ < line.firstUnit + static_cast<int>(line.units.size()))
            return line.index;
    return lines.empty() ? 0 : lines.back().index;
}

std::optional<QString> TypingSession::nextKey() const {
    const PracticeUnit* unit = currentUnit();
    if (!unit || !unit->req)
        return std::nullopt;
    if (lesson_.mode() != PracticeMode::chinese)
        return unit->c;
    if (typedLength_ < unit->req->size())
        return QString(unit->req->at(typedLength_));
    return std::nullopt;
}

bool TypingSession::needsShift() const {
    const PracticeUnit* unit = currentUnit();
    if (lesson_.mode() == PracticeMode::chinese || !unit)
        return false;
    // True only where lower-casing changes the character, so for "A" but not for "a".
    return unit->c != unit->c.toLower();
}

PracticeRecord TypingSession::makeRecord() const {
    // The minimum of 1 s keeps the division below from zero and very short runs from huge speeds.
    // finalElapsedMs_ is 0 until finish() sets it, so the record has a real duration only for a
    // finished session.
    const double seconds = std::max(double(finalElapsedMs_) / 1000.0, 1.0);
    const qint64 now = clock_.nowMicros();
    return PracticeRecord{.id = idFromMicros(now),
                          .date = DateTime::fromMicros(now),
                          .mode = lesson_.mode(),
                          .lessonID = lesson_.id(),
                          .lessonTitle = lesson_.title(),
                          .speed = completedUnits_ / (seconds / 60.0),
                          .accuracy = accuracy(),
                          .duration = seconds,
                          .characters = completedUnits_,
                          .errors = wrongKeys_,
                          .score = std::nullopt};
}

} // namespace keyquill
