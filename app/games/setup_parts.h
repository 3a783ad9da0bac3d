#pragma once

#include "models/game.h"
#include "ui/components.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

namespace keyquill {

// The pieces of the game set-up panel (game_setup_panel.h). They sit on its dark card, which
// is the same in the light and the dark appearance, so they draw in white at various
// opacities and in the skin's colours, never in the palette's.

// The heading: a round badge with the kind's icon, the kind's title, its subtitle with
// " · 选择教材与关卡", and, when the chosen level has a best score above 0, a pill with a
// medal and "本关最高 N 分" at the right end (under the texts when the width is short).
class SetupHeading final : public QWidget {
public:
    explicit SetupHeading(QWidget* parent = nullptr);

    void setKind(GameKind kind);
    void setBestScore(int score);
    int bestScore() const { return bestScore_; }
    bool showsBestPill() const { return bestScore_ > 0; }
    QString subtitleText() const;
    QString bestText() const; // "本关最高 N 分"

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr double badgeSize = 56;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF pillSize() const;
    bool pillBesideTexts(double width) const;
    double textsWidth(double width) const;
    double textsHeight(double width) const;
    QStringList subtitleLines(double width) const;

    GameKind kind_ = GameKind::falling;
    int bestScore_ = 0;
};

// One of the two script tabs: "中文教材" with a book, "英文教材" with a text icon. The tab of
// the current script is filled with `pink`.
class ScriptTab final : public ClickableWidget {
public:
    ScriptTab(GameScript script, QWidget* parent = nullptr);

    GameScript script() const { return script_; }
    QString label() const;
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GameScript script_;
    bool selected_ = false;
};

// The box holding the two tabs side by side, with equal widths.
class ScriptTabs final : public QWidget {
public:
    explicit ScriptTabs(QWidget* parent = nullptr);
    ScriptTab* tab(GameScript script) const {
        return script == GameScript::chinese ? chinese_ : english_;
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ScriptTab* chinese_;
    ScriptTab* english_;
};

// A row of the panel: its label in a narrow column at the left, its chips (children of
// `chips()`, which wraps them) and a faint note at the right end. Its height follows its
// width.
class SetupRow final : public QWidget {
public:
    SetupRow(QString label, QWidget* parent = nullptr);

    QWidget* chips() const { return chips_; }
    void setNote(const QString& note);
    const QString& note() const { return note_; }
    const QString& label() const { return label_; }
    // Places the chips again; after chips were added or taken away.
    void relayout();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int chipSpacing = 8;
    static constexpr int runSpacing = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Columns {
        int labelWidth, chipsLeft, chipsWidth, noteWidth;
    };
    Columns columns(int width) const;
    static int labelTop();

    QString label_;
    QString note_;
    QWidget* chips_;
};

// One level of the chosen textbook: an icon of its script, its title and number of words,
// its subtitle and, when above 0, its best score with a medal. Selected: tinted with `pink`.
class LevelCard final : public ClickableWidget {
public:
    LevelCard(const GameLevel& level, QWidget* parent = nullptr);

    const GameLevel& level() const { return *level_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setBestScore(int score);
    int bestScore() const { return bestScore_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const GameLevel* level_;
    bool selected_ = false;
    int bestScore_ = 0;
};

// The rules of the run in a quiet full-width box with a keyboard icon; the text wraps.
class RulesLine final : public QWidget {
public:
    explicit RulesLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace keyquill
