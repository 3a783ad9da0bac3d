#include "games/board_view.h"

namespace keyquill {

BoardView::BoardView(QWidget* parent)
    : QWidget(parent) {
    // A picture only: the pointer goes to the game screen around it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace keyquill
