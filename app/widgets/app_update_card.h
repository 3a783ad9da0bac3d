#pragma once

#include "theme/components.h"

#include <QDialog>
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

// The dialog that offers a new release: version, running version, release notes, and the
// three choices.
class UpdateDialog final : public QDialog {
    Q_OBJECT
public:
    UpdateDialog(const QString& version, const QString& runningVersion, const QString& notes,
                 QWidget* parent = nullptr);

    // The note lines the dialog lists: trimmed, empty lines dropped.
    static QStringList noteLines(const QString& notes);

Q_SIGNALS:
    void downloadRequested();
    void skipRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace keyquill
