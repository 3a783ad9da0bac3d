#pragma once

#include "models/practice_mode.h"

#include <QColor>

#include <array>

namespace keyquill {

// Presentation of a practice mode. The title is practiceModeTitle (practice_mode.h).
// The tint follows the active skin; the gradient (first to last colour) is the same in every skin.
QColor practiceModeTint(PracticeMode mode);
std::array<QColor, 2> practiceModeGradient(PracticeMode mode);

// The colour of an accuracy figure: green from 95 %, orange below.
QColor accuracyColor(double accuracy);

} // namespace keyquill
