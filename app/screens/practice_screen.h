#pragma once

#include "models/lesson.h"
#include "routes.h"

#include <QWidget>

#include <functional>

namespace keyquill {

// Placeholder until the screen is built: a page with the lesson's title.
class PracticeScreen final : public QWidget {
    Q_OBJECT
public:
    PracticeScreen(LessonData lesson, std::function<void(const AppRoute&)> navigate, QWidget* parent = nullptr);
};

} // namespace keyquill
