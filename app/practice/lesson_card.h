#pragma once

#include "models/lesson.h"
#include "ui/hoverable.h"

#include <QString>

#include <functional>
#include <optional>

namespace keyquill {

// A card for one lesson: title, difficulty, subtitle, a one-line preview of the text, its
// length and the best speed reached in it. Tapping anywhere runs the action.
class LessonCard final : public Hoverable {
public:
    LessonCard(LessonData lesson, std::optional<double> bestSpeed, std::function<void()> action,
               QWidget* parent = nullptr);

    const LessonData& lesson() const { return lesson_; }
    const std::optional<double>& bestSpeed() const { return bestSpeed_; }
    void setBestSpeed(std::optional<double> speed);

    // The preview line: line breaks as spaces, cut to 46 UTF-16 code units when longer.
    static QString previewText(const QString& text);
    // "入门" (1), "进阶" (2), "挑战" (anything else).
    static QString difficultyLabel(int difficulty);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LessonData lesson_;
    std::optional<double> bestSpeed_;
    QString preview_;
};

} // namespace keyquill
