/*
 * Runs one lesson on screen: it builds the header, prompt, typing area and footer around a single
 * typing session and ties them to that session and to the application store. Keys arrive at
 * handleKey, which passes them to the session; the session's change notification comes back
 * through sessionChanged, which stores a finished run and then redraws by way of showSession and
 * updatePhase. Store changes take a separate path through refresh, which leaves the run alone.
 * updatePhase turns the session's phase into the state of the timer, the typing focus, the pause
 * button and the card over the screen.
 */
#include "practice/practice_screen.h"

#include "data/catalog.h"
#include "data/weak_key_drill.h"
#include "engine/typing_session.h"
#include "models/keyboard_variant.h"
#include "practice/display_settings.h"
#include "practice/practice_area.h"
#include "practice/practice_footer.h"
#include "practice/practice_header.h"
#include "practice/practice_overlay.h"
#include "practice/prompt_bar.h"
#include "practice/typing_text_view.h"
#include "services/sound_service.h"
#include "services/typing_keys.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "ui/keyboard_focus.h"
#include "ui/virtual_keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace keyquill {

PracticeScreen::PracticeScreen(LessonData lesson, const AppContext& context, QWidget* parent)
    : PracticeScreen(std::move(lesson), context, parent, Clock::system(),
                     int(TypingSession::defaultFlashDuration.count())) {}

// Members are initialised in declaration order, so lesson_ has taken over the moved lesson before
// the session is built from it. The parameter `lesson` is spent by then and must not be read
// below.
PracticeScreen::PracticeScreen(LessonData lesson, const AppContext& context, QWidget* parent,
                               const Clock& clock, int flashMs)
    : QWidget(parent)
    , lesson_(std::move(lesson))
    , context_(context)
    , session_(new TypingSession(lesson_, clock, std::chrono::milliseconds(flashMs), this))
    , focus_(new KeyboardFocus(this))
    , clock_(new QTimer(this)) {
    setObjectName(QStringLiteral("practice:") + lesson_.id());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 14, 24, 16);
    column->setSpacing(14);
    header_ = new PracticeHeader(lesson_, body);
    prompt_ = new PromptBar(*session_, body);
    area_ = new PracticeArea(*session_, body);
    footer_ = new PracticeFooter(lesson_.mode(), body);
    column->addWidget(header_);
    column->addWidget(prompt_);
    column->addWidget(area_, 1);
    column->addSpacing(-4);
    column->addWidget(footer_);
    focus_->setContent(body);
    focus_->setKeyHandler([this](const QKeyEvent& event) { return handleKey(event); });
    // The key sounds are made ready when the first practice opens, not at start: until a key
    // is typed nothing needs the sound server, and the first key comes well after the screen.
    context_.sounds.init();

    const PracticeMode mode = lesson_.mode();
    header_->back->setAction([this, mode] { context_.navigate(PickerRoute{mode}); });
    // The store keeps the setting and the sound service acts on it, so both are told. The button's
    // look is left to refresh, which is connected to the store's changed signal.
    header_->sound->setAction([this] {
        AppStore& store = context_.store;
        const bool on = !store.soundEnabled();
        store.setSoundEnabled(on);
        context_.sounds.setEnabled(on);
        refocus();
    });
    header_->keyboard->setAction([this] {
        AppStore& store = context_.store;
        store.setShowKeyboard(!store.showKeyboard());
        refocus();
    });
    header_->restart->setAction([this] { restart(); });
    area_->settings->setAction([this] { showDisplaySettings(); });
    area_->keyboard->setVariantChangeHandler([this](KeyboardVariant v) {
        context_.store.setKeyboardVariant(v);
        refocus();
    });
    // Dragging up makes the keyboard taller, from the height it had at the press.
    auto dragStart = std::make_shared<double>(0);
    // The height at the press stays fixed during the drag, so steps do not add up: from 200, a dy
    // of -30 gives 230 and a later dy of -10 gives 210.
    area_->handle->onDragStart = [this, dragStart] { *dragStart = area_->keyboardExtent(); };
    area_->handle->onDrag = [this, dragStart](double dy) {
        setKeyboardHeight(*dragStart - dy, false);
    };
    // The steps of a drag change the layout without touching the store; the height is stored once,
    // when the drag ends.
    area_->handle->onDragEnd = [this] { setKeyboardHeight(area_->keyboardExtent(), true); };

    connect(session_, &TypingSession::changed, this, &PracticeScreen::sessionChanged);
    clock_->setInterval(clockIntervalMs);
    connect(clock_, &QTimer::timeout, this, &PracticeScreen::updateFigures);

    // refresh does not read the keyboard height, so the stored value is applied here, once, when
    // the screen opens.
    area_->setKeyboardHeight(context_.store.practiceKeyboardHeight());
    refresh();
    connect(&context_.store, &AppStore::changed, this, &PracticeScreen::refresh);
    // Shown as it starts; only a notification of the session can end a run and store it.
    showSession();
}

// Child objects are deleted later, by the base class's destructor, when the members of this class
// are gone. The session's signals are therefore cut first, and dispose comes after the disconnect
// so that a notification it may send no longer reaches this screen.
PracticeScreen::~PracticeScreen() {
    clock_->stop();
    disconnect(session_, nullptr, this, nullptr);
    session_->dispose();
}

void PracticeScreen::refresh() {
    const AppStore& store = context_.store;
    const bool sound = store.soundEnabled();
    header_->sound->setActive(sound);
    header_->sound->setIcon(sound ? QStringLiteral("volume-2") : QStringLiteral("volume-x"));
    header_->sound->setToolTip(sound ? QStringLiteral("关闭按键音效")
                                     : QStringLiteral("开启按键音效"));
    const bool keyboard = store.showKeyboard();
    header_->keyboard->setActive(keyboard);
    header_->keyboard->setToolTip(keyboard ? QStringLiteral("隐藏虚拟键盘")
                                           : QStringLiteral("显示虚拟键盘"));
    area_->setKeyboardShown(keyboard);
    area_->keyboard->setVariant(store.keyboardVariantOption());
    area_->text->setDisplay(TypingTextView::Display{store.practiceTextScale(),
                                                    store.practiceTextWidth(), store.showPinyin(),
                                                    store.practiceFontOption()});
    prompt_->setPracticeFont(store.practiceFontOption());
}

// The order of the tests matters. Commands come before text, so restart, Escape and Backspace are
// not offered to printableCharacter. Backspace is tested before the auto-repeat check, so holding
// it keeps deleting, while a held character key counts once and its repeats are reported as
// unhandled.
bool PracticeScreen::handleKey(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    if (TypingKeys::isRestart(event)) {
        // Repeats of a held restart key are swallowed; otherwise they would restart the run over
        // and over.
        if (event.isAutoRepeat())
            return true;
        restart();
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        togglePause();
        return true;
    }
    if (event.key() == Qt::Key_Backspace) {
        session_->backspace();
        return true;
    }
    if (event.isAutoRepeat())
        return false;
    const std::optional<QString> character = TypingKeys::printableCharacter(event);
    if (!character)
        return false;
    const InputResult verdict = session_->input(*character);
    if (verdict != InputResult::ignored && context_.store.soundEnabled())
        context_.sounds.play(verdict == InputResult::correct);
    // An ignored first key starts the session's clock without a notification; the header's
    // clock follows the session's state all the same.
    updatePhase();
    return true;
}

// The flag goes down before the session restarts, so the notifications of the new run already find
// it clear and its end can be stored in turn.
void PracticeScreen::restart() {
    recordSaved_ = false;
    session_->restart();
    refocus();
}

void PracticeScreen::togglePause() {
    session_->togglePause();
    refocus();
}

void PracticeScreen::refocus() {
    // Over a card the keys go to its default button; in a run, to the typing.
    if (overlay_ && overlay_->defaultButton()) {
        focusDefaultButton();
        return;
    }
    focus_->setRefocusToken(++focusToken_);
}

// The card is the timer's context, so deleting it in the meantime cancels the call. While a modal
// dialog is open the focus is left with that dialog.
void PracticeScreen::focusDefaultButton() {
    // After the typing area's own pending request for the focus.
    QTimer::singleShot(0, overlay_, [overlay = QPointer<PracticeOverlay>(overlay_)] {
        if (overlay && overlay->defaultButton() && !QApplication::activeModalWidget())
            overlay->defaultButton()->setFocus(Qt::OtherFocusReason);
    });
}

void PracticeScreen::showDisplaySettings() {
    auto* dialog =
        new DisplaySettingsDialog(context_.store, lesson_.mode() == PracticeMode::chinese, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Time spent adjusting the display is not practice: a running session rests meanwhile,
    // without the paused card, and goes on when the dialog closes.
    const bool wasRunning = session_->phase() == SessionPhase::running && !session_->finished();
    // The flag must be up before the pause: the session's notification leads to updatePhase, which
    // would otherwise lay the paused card over the screen.
    if (wasRunning) {
        pausedForSettings_ = true;
        session_->pause();
    }
    // A run that was already paused when the dialog opened stays paused. The work sits in this
    // handler because open() returns at once, without waiting for the dialog to close.
    connect(dialog, &QDialog::finished, this, [this, wasRunning] {
        pausedForSettings_ = false;
        if (wasRunning && session_->phase() == SessionPhase::paused)
            session_->resume();
        refocus();
    });
    dialog->open();
}

// What gets stored is the extent the area reports after taking the height, not the height that was
// asked for.
void PracticeScreen::setKeyboardHeight(double height, bool save) {
    area_->setKeyboardHeight(height);
    if (save)
        context_.store.setPracticeKeyboardHeight(area_->keyboardExtent());
}

void PracticeScreen::sessionChanged() {
    // A run ends with a record only when something was typed: a lesson with nothing to type
    // "finishes" as soon as it starts and leaves nothing behind.
    if (session_->finished() && !recordSaved_ && session_->correctKeys() > 0) {
        // The flag is set first, so further notifications of the same finished run do not store it
        // again. Storing comes before showSession because the finished card built there is handed
        // recordSave_.
        recordSaved_ = true;
        context_.store.addKeyStats(session_->keyStats());
        recordSave_ = context_.store.addRecord(session_->makeRecord());
    }
    showSession();
}

void PracticeScreen::showSession() {
    updateFigures();
    prompt_->sessionChanged();
    footer_->setProgress(session_->progress());
    area_->keyboard->setKeys(session_->nextKey(), session_->needsShift(), session_->wrongKey());
    updatePhase();
}

// A lesson without any units counts as well, since none_of is true for an empty range.
bool PracticeScreen::nothingToType() const {
    const auto& units = lesson_.units();
    return std::none_of(units.begin(), units.end(), [](const PracticeUnit& u) { return u.req; });
}

void PracticeScreen::updateFigures() {
    header_->setFigures(*session_);
}

// shownPhase_ remembers what was last shown, and the early return makes it cheap to call this
// after each key; without it a card would be torn down and rebuilt on every notification. A
// finished session counts as finished whatever phase it reports.
void PracticeScreen::updatePhase() {
    const SessionPhase phase = session_->phase();
    const bool finished = session_->finished();
    const int shown = finished ? int(SessionPhase::finished) : int(phase);
    if (shown == shownPhase_)
        return;
    shownPhase_ = shown;

    // The clock only moves while a run is under way.
    if (phase == SessionPhase::running && !finished)
        clock_->start();
    else
        clock_->stop();
    // Typing is open in the ready phase too, because the first key is what starts the run.
    focus_->setTypingEnabled(!finished &&
                             (phase == SessionPhase::ready || phase == SessionPhase::running));
    footer_->setPaused(phase == SessionPhase::paused);
    const bool paused = phase == SessionPhase::paused;
    header_->pause->setIcon(paused ? QStringLiteral("play") : QStringLiteral("pause"));
    header_->pause->setToolTip(paused ? QStringLiteral("继续 (Esc)")
                                      : QStringLiteral("暂停 (Esc)"));
    if (finished)
        header_->pause->setAction({});
    else
        header_->pause->setAction([this] { togglePause(); });

    // This may be running inside a button handler of the very card being replaced, such as resume
    // or restart, so the card is deleted later, from the event loop. Until then it is hidden, and
    // clearing the pointer keeps resizeEvent and refocus away from it.
    if (overlay_) {
        overlay_->hide();
        overlay_->deleteLater();
        overlay_ = nullptr;
    }
    const PracticeMode mode = lesson_.mode();
    const auto backToLessons =
        PracticeOverlay::Action{QStringLiteral("返回课程"), QStringLiteral("backToLessons"), false,
                                [this, mode] { context_.navigate(PickerRoute{mode}); }};
    // This case is tested before the general one: such a lesson is finished too and would
    // otherwise get a result card with no typing behind it.
    if (finished && nothingToType()) {
        overlay_ = PracticeOverlay::nothingToType(
            lesson_.title(),
            {{QStringLiteral("返回课程"), QStringLiteral("backToLessons"), true,
              [this, mode] { context_.navigate(PickerRoute{mode}); }}},
            this);
    } else if (finished) {
        std::vector<PracticeOverlay::Action> actions;
        // A drill's next lesson is a new drill, made from the statistics this run added to.
        std::function<void()> nextAction;
        if (lesson_.id() == weakKeysLessonID()) {
            nextAction = [this, mode] { context_.navigate(weakKeyDrillRoute(mode)); };
        } else if (const auto next =
                       context_.catalog.nextLesson(lesson_, context_.store.articles())) {
            // The id is copied into the closure, since `next` is gone by the time the button is
            // pressed.
            nextAction = [this, mode, id = next->id()] {
                context_.navigate(PracticeRoute{mode, id});
            };
        }
        if (nextAction) {
            actions.push_back(
                {QStringLiteral("下一课"), QStringLiteral("nextLesson"), true, nextAction});
            actions.push_back({QStringLiteral("再练一次"), QStringLiteral("again"), false,
                               [this] { restart(); }});
        } else {
            actions.push_back(
                {QStringLiteral("再练一次"), QStringLiteral("again"), true, [this] { restart(); }});
        }
        actions.push_back(backToLessons);
        overlay_ = PracticeOverlay::finished(session_->makeRecord(), lesson_.title(),
                                             mode == PracticeMode::chinese, recordSave_,
                                             std::move(actions), this);
    } else if (paused && !pausedForSettings_) {
        overlay_ =
            PracticeOverlay::paused(session_->progress(),
                                    {{QStringLiteral("继续练习"), QStringLiteral("resume"), true,
                                      [this] {
                                          session_->resume();
                                          refocus();
                                      }},
                                     {QStringLiteral("重新开始"), QStringLiteral("overlayRestart"),
                                      false, [this] { restart(); }},
                                     backToLessons},
                                    this);
    }
    if (overlay_) {
        overlay_->setGeometry(rect());
        overlay_->show();
        overlay_->raise();
        focusDefaultButton();
    }
}

// Neither the focus widget nor the card sits in a layout of this screen, so both are given the
// full size by hand.
void PracticeScreen::resizeEvent(QResizeEvent*) {
    focus_->setGeometry(rect());
    if (overlay_)
        overlay_->setGeometry(rect());
}

void PracticeScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), activePalette().canvas);
}

} // namespace keyquill
