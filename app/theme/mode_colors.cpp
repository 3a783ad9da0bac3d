/*
 * Maps practice modes and accuracy figures to colours, taking tints from the active skin and
 * gradients from a fixed table.
 */
#include "theme/mode_colors.h"

#include "theme/tokens.h"

namespace keyquill {

QColor practiceModeTint(PracticeMode mode) {
    const SkinPrimitives& p = ThemeTokens::activePrimitives();
    switch (mode) {
    case PracticeMode::keyboard:
        return p.accent;
    case PracticeMode::words:
        return p.teal;
    case PracticeMode::articles:
        return p.indigo;
    case PracticeMode::chinese:
        return p.orange;
    case PracticeMode::free:
        return p.green;
    case PracticeMode::game:
        return p.pink;
    }
    // Reached only by a value outside the cases above.
    return p.accent;
}

std::array<QColor, 2> practiceModeGradient(PracticeMode mode) {
    static constexpr quint32 colors[][2] = {
        {0x3B82F6, 0x6366F1}, {0x14B8A6, 0x0EA5E9}, {0x8B5CF6, 0x6366F1},
        {0xF59E0B, 0xF97316}, {0x22C55E, 0x14B8A6}, {0xEC4899, 0x8B5CF6},
    };
    // The enumerator's number is the row index, unchecked: modes must stay within 0 to 5, in the
    // table's order.
    const auto& pair = colors[static_cast<int>(mode)];
    return {hexColor(pair[0]), hexColor(pair[1])};
}

QColor accuracyColor(double accuracy) {
    return accuracy >= 95 ? AppColors::green() : AppColors::orange();
}

} // namespace keyquill
