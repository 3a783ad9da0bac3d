#pragma once

#include "ui/components.h"

#include <QWidget>

class QProgressBar;

namespace keyquill {

class UpdateController;
enum class UpdatePhase;

// The status line the update card shows for the controller's state; empty for none.
QString updateStatusLine(const UpdateController& controller);
// The label of the card's button for a phase.
QString updateButtonLabel(UpdatePhase phase);

// The update card of the settings screen: title, status line, the action of the phase, and
// the progress of a download. Redrawn on every change of the controller.
class AppUpdateCard final : public AppCard {
public:
    explicit AppUpdateCard(UpdateController& controller, QWidget* parent = nullptr);

    QString statusLine() const;
    PrimaryButton* actionButton() const { return action_; }
    ClickableWidget* postponeButton() const { return postpone_; }

private:
    void refresh();

    UpdateController& controller_;
    class UpdateCardHeader* header_;
    PrimaryButton* action_;
    ClickableWidget* postpone_;
    QProgressBar* progress_;
};

} // namespace keyquill
