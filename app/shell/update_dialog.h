#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

namespace keyquill {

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
