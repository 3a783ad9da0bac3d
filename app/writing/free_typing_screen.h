#pragma once

#include "base/clock.h"
#include "models/date_time.h"
#include "models/practice_display.h"
#include "models/writing_entry.h"
#include "models/writing_paper.h"
#include "ui/app_context.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

class QLineEdit;
class QStackedWidget;

namespace keyquill {

class AppStore;
class ConfirmDialog;
class PaperEditor;
class Pill;
class PrimaryButton;
class TextLine;
class TextLink;
class WritingEntryList;
class WritingGuideDialog;
class WritingLookBar;

// The free-writing workshop: the user keeps any number of writing entries, picks one from the
// list on the left and writes its title and body on exercise paper on the right. Paper, font
// and text size are settings of the store and apply at once.
//
// Nothing typed is lost. Every change of the title or the body (caret moves included) re-arms
// one one-shot autosave timer; when it fires, the open entry is stored if its fields differ
// from the stored entry. The open entry is also stored at once before another entry is opened
// or a new one is made, when the screen is hidden (the shell hides a screen it leaves), when
// the application is about to quit and when the screen is destroyed. The store's write queue
// finishes every queued write before the store goes, so the root view destroys the screens
// before the store.
class FreeTypingScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultAutosaveDelay{600};

    struct Options {
        // The time stamps of saved entries; none: the system clock.
        const Clock* clock = nullptr;
        std::chrono::milliseconds autosaveDelay = defaultAutosaveDelay;
    };

    explicit FreeTypingScreen(const AppContext& context, QWidget* parent = nullptr);
    FreeTypingScreen(const AppContext& context, QWidget* parent, Options options);
    // Stores the open entry once more.
    ~FreeTypingScreen() override;

    // Re-reads the store: header, list, settings chips, paper look and the editor's lines.
    void refresh();

    // --- what the user does ---
    // Stores the open entry and makes a new one, with the caret in its empty body.
    void newEntry();
    // Opens the entry (storing the open one first); the caret goes to the end of its body.
    void selectEntry(const QString& id);
    // Asks whether to delete the entry; returns the question, or none for an unknown id.
    ConfirmDialog* deleteEntry(const QString& id);
    // The body takes the focus with the caret at its end.
    void continueWriting();
    // Stores the open entry now if its fields differ from the stored entry.
    void save();
    WritingGuideDialog* openGuide();

    // --- what the screen shows ---
    const std::optional<QString>& currentID() const { return currentID_; }
    // The fields differ from the stored entry of the current id.
    bool isDirty() const;
    bool autosavePending() const { return autosave_.isActive(); }
    std::chrono::milliseconds autosaveDelay() const { return autosave_.intervalAsDuration(); }
    const std::optional<DateTime>& lastSaveTime() const { return lastSave_; }
    // "正在自动保存…", "已保存 HH:MM" or nothing.
    QString saveStatus() const;
    // "<n> 字符 · <m> 行".
    QString countText() const;
    // The line under the paper: the first writing suggestion, else whether all is saved.
    QString footerText() const;
    QString headerSummary() const;
    QString titleHint() const;
    bool showsEmptyState() const;

    // Code points other than tab, line feed, carriage return and space.
    static int characterCount(const QString& text);
    // 0 for an empty text, else one more than its line feeds.
    static int lineCount(QStringView text);

    // --- parts, for tests ---
    PaperEditor* editor() const { return editor_; }
    QLineEdit* titleField() const { return title_; }
    WritingEntryList* entryList() const { return list_; }
    WritingLookBar* lookBar() const { return look_; }
    QWidget* emptyState() const { return empty_; }
    QWidget* workspace() const { return workspace_; }
    PrimaryButton* firstEntryButton() const { return firstEntry_; }
    PrimaryButton* newEntryButton() const { return newEntry_; }
    TextLink* continueButton() const { return continue_; }

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Gives the paper the keyboard focus again when an entry is open.
    void refocusPaper();
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QWidget* buildWorkspace();
    QWidget* buildEditor();

    void applyEntry(const WritingEntry& entry);
    void clearEditor();
    void onEdited();
    void refreshEditorLines();
    void applyLook();
    void restyle();
    const WritingEntry* currentEntry() const;

    AppContext context_;
    // The store may go before the screen (a test's fixture); then nothing is stored any more.
    QPointer<AppStore> store_;
    const Clock& clock_;
    QTimer autosave_;
    std::optional<QString> currentID_;
    std::optional<DateTime> lastSave_;
    bool applying_ = false;
    bool disposing_ = false;
    struct Look {
        WritingPaper paper;
        PracticeFont font;
        double scale;
        bool operator==(const Look&) const = default;
    };
    std::optional<Look> appliedLook_;

    Pill* summary_ = nullptr;
    PrimaryButton* newEntry_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* empty_ = nullptr;
    PrimaryButton* firstEntry_ = nullptr;
    QWidget* workspace_ = nullptr;
    WritingEntryList* list_ = nullptr;
    QLineEdit* title_ = nullptr;
    TextLine* status_ = nullptr;
    TextLink* continue_ = nullptr;
    TextLine* counts_ = nullptr;
    WritingLookBar* look_ = nullptr;
    PaperEditor* editor_ = nullptr;
    class WritingFooter* footer_ = nullptr;
};

} // namespace keyquill
