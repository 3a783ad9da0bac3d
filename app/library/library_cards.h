#pragma once

#include "library/library_card_grid.h"
#include "models/article.h"
#include "models/lesson.h"
#include "models/poem.h"
#include "store/record_stats.h"

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace keyquill {

// Best speed of the practice records (games excluded) by lesson id: bestSpeedByLesson.
using BestSpeeds = LessonSpeeds;

// The tint of a poem form's badge.
QColor poemFormTint(const QString& form);

// The dashed outline of the add-article card: dashes of 6 and gaps of 4 along a rounded
// rectangle of radius 16 over the whole rect, 1.2 wide, `orange` at 40 %.
void paintDashedBorder(QPainter& painter, const QRectF& rect);

// The cards of the basic lessons: title, difficulty badge, subtitle, a preview line and the
// best speed.
class LessonCardGrid final : public LibraryCardGrid {
public:
    explicit LessonCardGrid(const BestSpeeds* speeds, QWidget* parent = nullptr);
    void setLessons(std::vector<LessonData> lessons);
    const std::vector<LessonData>& lessons() const { return lessons_; }
    std::function<void(const LessonData&)> onOpen;

    // The lesson text on one line, cut to 46 code units when it is longer.
    static QString previewOf(const LessonData& lesson);
    // "最佳 N 字/分" of a card, when its lesson has a best speed.
    std::optional<QString> speedText(int index) const;

protected:
    int count() const override { return int(lessons_.size()); }
    double tileHeight() const override;
    void paintTile(QPainter& p, int index, const QRectF& body, bool hovered) override;
    void activateTile(int index, QPoint pos) override;

private:
    std::vector<LessonData> lessons_;
    const BestSpeeds* speeds_;
};

// The poem cards of the current filter: positions into the catalog's poem list.
class PoemCardGrid final : public LibraryCardGrid {
public:
    PoemCardGrid(const std::vector<PoemData>* poems, const BestSpeeds* speeds,
                 QWidget* parent = nullptr);
    void setShown(std::vector<int> positions);
    const std::vector<int>& shown() const { return shown_; }
    // "N 字/分" of a card, when its poem has a best speed.
    std::optional<QString> speedText(int index) const;
    std::function<void(const PoemData&)> onOpen;

protected:
    int count() const override { return int(shown_.size()); }
    double tileHeight() const override;
    void paintTile(QPainter& p, int index, const QRectF& body, bool hovered) override;
    void activateTile(int index, QPoint pos) override;

private:
    const std::vector<PoemData>* poems_;
    const BestSpeeds* speeds_;
    std::vector<int> shown_;
};

// The user's article cards, each with a menu button, followed by the add-article card.
class ArticleCardGrid final : public LibraryCardGrid {
public:
    explicit ArticleCardGrid(const BestSpeeds* speeds, QWidget* parent = nullptr);
    void setArticles(std::vector<CustomArticle> articles);
    const std::vector<CustomArticle>& articles() const { return articles_; }

    // The menu button of an article card, relative to its body.
    static QRect menuButtonRect(const QRectF& body);
    // The footer of an article's card: "尚未练习" or "最佳 N 字/分".
    QString footerText(int index) const;
    bool hasBestSpeed(int index) const;
    static constexpr double minAddCardHeight = 158;

    std::function<void(const CustomArticle&)> onOpen;
    // The menu button was clicked; `anchor` is the button in global coordinates.
    std::function<void(const CustomArticle&, QRect anchor)> onMenu;
    std::function<void()> onAdd;

protected:
    int count() const override { return int(articles_.size()) + 1; }
    double tileHeight() const override;
    void paintTile(QPainter& p, int index, const QRectF& body, bool hovered) override;
    void activateTile(int index, QPoint pos) override;
    QString toolTipAt(int index, QPoint pos) const override;

private:
    void paintAddCard(QPainter& p, const QRectF& body, bool hovered);
    std::vector<CustomArticle> articles_;
    const BestSpeeds* speeds_;
};

// A small pop-up list of actions; the chosen one's value goes to `chosen`, closing it any
// other way chooses nothing.
class LibraryPopupMenu final : public QWidget {
public:
    struct Item {
        QString label;
        QString value;
        std::function<QColor()> color; // none: the primary text colour
    };
    LibraryPopupMenu(std::vector<Item> items, std::function<void(const QString&)> chosen,
                     QWidget* parent);
    // Shows the menu below the right end of `anchor` (global coordinates).
    void popupBelow(QRect anchor);
    QRect itemRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int itemAt(QPoint pos) const;
    void choose(int index);
    std::vector<Item> items_;
    std::function<void(const QString&)> chosen_;
    int hovered_ = -1;
};

} // namespace keyquill
