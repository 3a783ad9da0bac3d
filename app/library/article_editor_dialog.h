#pragma once

#include "models/article.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace keyquill {

class PrimaryButton;
class SecondaryButton;

// What the article editor hands back when the user saves.
struct ArticleEditorResult {
    QString title; // trimmed, at most 40 UTF-16 code units
    QString text;  // trimmed
    bool startPractice = false;
    friend bool operator==(const ArticleEditorResult&, const ArticleEditorResult&) = default;
};

// The modal dialog in which the user writes or pastes an article. It stores nothing: it
// validates as the user types and returns the cleaned title and text.
class ArticleEditorDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int titleLimit = 40;

    explicit ArticleEditorDialog(const std::optional<CustomArticle>& article,
                                 QWidget* parent = nullptr);

    // Set when the dialog closed through one of the save buttons.
    const std::optional<ArticleEditorResult>& editorResult() const { return result_; }

    // Saves with the given choice, when the input allows it.
    void save(bool startPractice);

    // Chinese characters of a text: U+4E00..U+9FFF and U+3400..U+4DBF, pairs decoded.
    static int cjkCount(QStringView text);

    // What the dialog shows, as of the last count (the count runs once per batch of edits,
    // right after them; `flushCounts` runs a pending one now).
    void flushCounts();
    bool isNew() const { return isNew_; }
    QString titleCounterText() const;
    bool titleOverLimit() const { return titleLength_ > titleLimit; }
    QString bodyCounterText() const;
    // The hint naming the first missing piece, or none.
    std::optional<QString> hint() const;
    bool canSave() const { return titleLength_ > 0 && cjk_ > 0 && practisable_; }
    // Tells whether a text holds anything to type (a character with pinyin); without it every
    // text with a Chinese character counts as practisable.
    void setPractisableCheck(std::function<bool(const QString&)> check);

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* bodyField() const { return body_; }
    PrimaryButton* savePracticeButton() const { return savePractice_; }
    SecondaryButton* saveButton() const { return save_; }
    SecondaryButton* cancelButton() const { return cancel_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleCount();
    void recount();
    void restyle();

    bool isNew_;
    QLineEdit* title_;
    QPlainTextEdit* body_;
    class EditorLine* titleCounter_;
    class EditorLine* bodyCounter_;
    class EditorHintRow* hintRow_;
    class EditorHeader* header_;
    SecondaryButton* cancel_;
    SecondaryButton* save_;
    PrimaryButton* savePractice_;
    QTimer* countTimer_;

    int titleLength_ = 0;
    int cjk_ = 0;
    bool practisable_ = true;
    std::function<bool(const QString&)> practisableCheck_;
    int bodyLength_ = 0;
    std::optional<ArticleEditorResult> result_;
};

// Shows the editor for an article (none: a new one), window-modal over `parent`'s window, and
// calls `done` with the result (none when cancelled) once it closes, unless `context` is gone
// by then. Returns the open dialog.
ArticleEditorDialog* showArticleEditor(QWidget* parent, const std::optional<CustomArticle>& article,
                                       QObject* context,
                                       std::function<void(std::optional<ArticleEditorResult>)> done,
                                       std::function<bool(const QString&)> practisableCheck = {});

} // namespace keyquill
